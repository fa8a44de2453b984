#pragma once

#include "kestrovale/speech/voice_focus.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

#include <deque>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

// The vocabulary between the main side and a recogniser worker. Every
// message is a value copied into the receiver's inbox, except the audio
// bytes of `ToneAudio`, which are moved. A message's kind is its type:
// receivers dispatch on the alternative of `ToneCommand` / `ToneReply`.
// Durations are microseconds; sample counts are 16 kHz samples.

namespace kestrovale {

/// Which channel of stereo input the downmix takes, in this order.
enum class StereoMix { both, left, right };

/// "StereoMix.both", "StereoMix.left", "StereoMix.right".
QString stereoMixText(StereoMix mix);

/// How a windowed recogniser shapes its utterances.
struct OfflineWindowProfile {
    qint64 maxWindowUs = 0;
    qint64 partialEveryUs = 0;
    qint64 finalSilenceUs = 0;

    static OfflineWindowProfile dictation() { return {20'000'000, 600'000, 1'100'000}; }
    static OfflineWindowProfile reading() { return {8'000'000, 600'000, 500'000}; }

    friend bool operator==(const OfflineWindowProfile &, const OfflineWindowProfile &) = default;
};

// ---- Commands, main side to worker ---------------------------------------

/// Load the recogniser. Paths are ASCII-safe.
struct ToneLoad {
    QString family; ///< "toneCtc", "nemoTransducer", "nemoOfflineCtc" or "nemoOfflineTransducer"
    QString tokens; ///< the pack's "tokens.txt"
    std::optional<QString> model;
    std::optional<QString> encoder;
    std::optional<QString> decoder;
    std::optional<QString> joiner;
    bool padsFinalFrame = false;
    std::optional<QString> version;
    /// The pack's files were digest-checked against a listed release, so
    /// the worker may open them in its own process. Any other pack is first
    /// opened by a short-lived probe process, because the library ends the
    /// whole process on some bad files. Not part of the load's identity:
    /// the same files serve either way once loaded.
    bool trusted = false;

    /// Equality over the eight fields that say what is loaded.
    friend bool operator==(const ToneLoad &a, const ToneLoad &b)
    {
        return a.family == b.family && a.tokens == b.tokens && a.model == b.model && a.encoder == b.encoder
            && a.decoder == b.decoder && a.joiner == b.joiner && a.padsFinalFrame == b.padsFinalFrame
            && a.version == b.version;
    }
};

/// Begin one recognition session.
struct ToneBegin {
    qint64 session = 0;
    std::optional<QString> language;
    OfflineWindowProfile window;
    std::optional<VoiceFocusSetup> focus;
    qint64 staleAfterUs = 0; ///< 0: never skip
    std::optional<QString> presenceModel;
};

/// Format of the audio that follows: interleaved 16-bit samples.
struct ToneInput {
    qint64 sampleRate = 16000;
    qint64 channels = 1;
};

/// One chunk of captured audio. Move it into the inbox: the bytes are
/// transferred, not copied.
struct ToneAudio {
    qint64 seq = 0;
    qint64 durationUs = 0;
    qint64 stampUs = 0; ///< posting time on the process-wide monotonic clock
    QByteArray pcm;     ///< little-endian signed 16-bit, channels interleaved

    ToneAudio() = default;
    ToneAudio(qint64 seq_, qint64 durationUs_, qint64 stampUs_, QByteArray &&pcm_)
        : seq(seq_), durationUs(durationUs_), stampUs(stampUs_), pcm(std::move(pcm_))
    {
    }
    ToneAudio(ToneAudio &&) = default;
    ToneAudio &operator=(ToneAudio &&) = default;
    // No copies: the sender must not keep the bytes it handed over.
    ToneAudio(const ToneAudio &) = delete;
    ToneAudio &operator=(const ToneAudio &) = delete;
};

struct ToneFlush {};
struct ToneEnd {
    qint64 session = 0;
    bool keepFocus = false;
};
struct ToneReset {};
struct ToneSetFocus {
    qint64 id = 0; ///< 1, 2, ... per lease; 0 belongs to `ToneBegin`'s request
    std::optional<VoiceFocusSetup> setup;
};
struct ToneDropFocus {};
/// The empty message: free every native resource and end the worker.
struct ToneQuit {};

using ToneCommand = std::variant<ToneLoad, ToneBegin, ToneInput, ToneAudio, ToneFlush, ToneEnd, ToneReset,
                                 ToneSetFocus, ToneDropFocus, ToneQuit>;

// ---- Replies, worker to main side ----------------------------------------

struct ToneReady {};
struct ToneBegun {
    qint64 session = 0;
};
/// Trimmed, never empty. A partial is the whole current hypothesis.
struct ToneText {
    QString text;
    bool isFinal = false;
    friend bool operator==(const ToneText &, const ToneText &) = default;
};
struct ToneLevel {
    double level = 0;             ///< 0..1 in steps of 1/40
    std::optional<bool> speech;   ///< none without a verdict younger than 2.5 s
    double peakRms = 0;           ///< highest chunk RMS since the previous level
    std::optional<StereoMix> mix; ///< none for mono input
    friend bool operator==(const ToneLevel &, const ToneLevel &) = default;
};
struct ToneConsumed {
    qint64 seq = 0;
    qint64 workUs = 0;
    qint64 focusUs = 0;
    qint64 durationUs = 0;
    bool focused = false;
    friend bool operator==(const ToneConsumed &, const ToneConsumed &) = default;
};
struct ToneSkipped {
    qint64 samples = 0;
};
struct ToneFlushed {};
struct ToneEnded {
    qint64 session = 0;
    std::optional<VoiceFocusSetup> keptFocus;
};
struct ToneError {
    QString message;
};
struct FocusApplied {
    qint64 id = 0;
    bool running = false;
    std::optional<QString> reason;
    qint64 denoisers = 0;
};

using ToneReply = std::variant<ToneReady, ToneBegun, ToneText, ToneLevel, ToneConsumed, ToneSkipped,
                               ToneFlushed, ToneEnded, ToneError, FocusApplied>;

// ---- Events the lease derives for the speech engine -----------------------

struct WorkerLoad {
    qint64 workUs = 0;
    qint64 focusUs = 0;
    qint64 audioUs = 0;
    bool fresh = false;
    bool focused = false;
};
struct AudioSkipped {
    qint64 ms = 0;
    /// `samples` × 1000 ÷ 16000 of a `ToneSkipped`.
    static AudioSkipped of(const ToneSkipped &skipped) { return {skipped.samples * 1000 / 16000}; }
};

// ---- Plans and helpers -----------------------------------------------------

/// Built by the speech engine, carried in the host request, turned into
/// `ToneBegin` at grant.
struct ToneSessionPlan {
    std::optional<QString> presenceModel;
    std::optional<QString> language;
    OfflineWindowProfile window;
    std::optional<VoiceFocusSetup> focus;
    bool guardStale = true;
    bool dictation = false;
};

/// The host's stale limit for live sessions.
inline constexpr qint64 kLiveStaleAfterUs = 1'500'000;

/// The `ToneBegin` of a plan for the lease `session`: stale audio is skipped
/// only when the plan guards it and is not dictation.
ToneBegin beginOf(const ToneSessionPlan &plan, qint64 session);

/// One prepared chunk inside a worker: 16 kHz mono float samples (full
/// scale ±1) and the RMS of the device-rate mono signal before resampling.
struct FocusAudio {
    std::vector<float> samples;
    double rms = 0;
};

/// Frames of a chunk: bytes ÷ (2 × channels).
qint64 framesOf(qint64 bytes, qint64 channels);
/// frames × 1,000,000 ÷ rate (integer division).
qint64 durationUsOf(qint64 bytes, qint64 channels, qint64 sampleRate);
/// 16 kHz samples a skipped chunk counts: frames × 16000 ÷ rate.
qint64 skippedSamplesOf(qint64 bytes, const ToneInput &format);

/// The sender's count of audio chunks not yet acknowledged (one per lease).
class ToneAudioLedger
{
public:
    /// The chunk to send for these bytes. `channels` and `sampleRate` are
    /// those announced in `ToneInput` and must not be 0.
    ToneAudio post(QByteArray &&pcm, qint64 channels, qint64 stampUs, qint64 sampleRate);
    /// Retires `seq` and every older chunk still pending.
    void consumed(qint64 seq);
    qint64 inFlight() const { return m_inFlight; }
    qint64 nextSeq() const { return m_nextSeq; }
    qsizetype pendingCount() const { return qsizetype(m_pending.size()); }

private:
    qint64 m_nextSeq = 1;
    std::deque<std::pair<qint64, qint64>> m_pending;
    qint64 m_inFlight = 0;
};

} // namespace kestrovale

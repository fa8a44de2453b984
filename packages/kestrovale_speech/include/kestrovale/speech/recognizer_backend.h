#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/speech/audio_conditioning.h"
#include "kestrovale/speech/recognizer_library.h"
#include "kestrovale/speech/speech_presence.h"
#include "kestrovale/speech/tone_messages.h"
#include "kestrovale/speech/utterance_window.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <thread>
#include <utility>
#include <vector>

namespace kestrovale {

// ---- Audio helpers, shared with the speech engine --------------------------

struct DecodedPcm {
    std::vector<float> samples;
    double rms = 0;
};
/// 16-bit signed little-endian samples as floats (÷ 32768) and their RMS.
DecodedPcm decodePcm(const QByteArray &bytes);
/// The RMS of a float array, 0 when empty.
double rmsOf(std::span<const float> samples);
/// clamp((20 log10(rms + 1e-9) + 60) ÷ 60, 0, 1): 60 dB from −60 dBFS.
double levelFromRms(double rms);
/// The level rounded to the nearest 1/40, halves away from zero.
double quantizedLevel(double level);
/// Pads with zeros so that the feature frames fill a whole multiple of
/// four, as models that write punctuation need for their last word.
std::vector<float> padForFinalFrame(std::span<const float> samples);

// ---- Loading ----------------------------------------------------------------

/// Everything checked before the library is asked to create a recogniser,
/// because the library ends the whole process (`_Exit`, abort) on a missing
/// file, a tokens file without a blank token, missing model metadata or a
/// corrupt model. Returns the provider text to load with.
using RecognizerLoadGuard = std::function<Result<QString, SpeechError>(const ToneLoad &load)>;

/// The model files a load names, by family; an error when one is missing
/// from the message.
Result<QList<QString>, SpeechError> modelFilesOf(const ToneLoad &load);

/// The checks that need no library: every named file is a regular,
/// non-empty file; tokens.txt names "<blk>", "<eps>" or "<blank>"; a model
/// file starts as an ONNX model and, for the NeMo CTC family, carries the
/// metadata the library requires.
Result<void, SpeechError> checkPackFiles(const ToneLoad &load);

struct RecognizerLoadGuardSettings {
    /// Where the provider file goes; with an empty folder, the system's
    /// (`systemWorkerProviderEnvironment`), read at each load.
    WorkerProviderEnvironment provider;
    /// The probe helper program (`kestrovale_speech_probe`) that opens an
    /// untrusted pack in a short-lived process of its own; when empty, the
    /// one beside the running program.
    QString probeProgram;
    int probeTimeoutMs = 120'000;
};

/// The guard of the real library: the file checks, the provider (its file
/// checked again before each load, else "cpu"), and for an untrusted pack
/// the probe in a child process, whose crash or failure fails the load.
/// This is the only place an untrusted pack is probed: once per load.
RecognizerLoadGuard standardLoadGuard(RecognizerLoadGuardSettings settings = {});

/// Runs the probe helper for `load`; an error text when it did not load.
Result<void, SpeechError> probeInChildProcess(const ToneLoad &load, const QString &provider,
                                              const QString &probeProgram, int timeoutMs);

// ---- The backend ------------------------------------------------------------

/// Posts one reply to the host's inbox.
using ToneWorkerLink = std::function<void(ToneReply)>;

struct RecognizerBackendSettings {
    ToneWorkerLink link;
    std::shared_ptr<RecognizerLibrary> library;
    /// Runs before every create; a backend without one loads nothing.
    RecognizerLoadGuard guard;
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
};

/// Owns the speech recognition library's objects inside one recogniser
/// worker and turns prepared audio into `ToneText` and `ToneLevel`
/// replies. Lives and is destroyed on the worker's thread. Failures are
/// returned as texts; the worker loop sends them as `ToneError`.
class RecognizerBackend
{
public:
    explicit RecognizerBackend(RecognizerBackendSettings settings);
    ~RecognizerBackend();
    RecognizerBackend(const RecognizerBackend &) = delete;
    RecognizerBackend &operator=(const RecognizerBackend &) = delete;

    Result<void, SpeechError> load(const ToneLoad &load);
    Result<void, SpeechError> begin(const ToneBegin &begin);
    void input(const ToneInput &input);
    /// Decodes, downmixes and resamples one chunk (the converters keep
    /// state from chunk to chunk).
    FocusAudio prepare(const ToneAudio &audio);
    Result<void, SpeechError> hear(const std::optional<FocusAudio> &audio);
    Result<void, SpeechError> absorb(const std::optional<FocusAudio> &held);
    Result<void, SpeechError> flush(const std::optional<FocusAudio> &held = std::nullopt);
    void reset();
    void end();
    /// Frees the stream, the streaming recogniser, the windowed recogniser
    /// and the presence, in this order.
    void release();
    /// The same four releases as separate actions, in that order, so the
    /// worker can go on with the next when one fails.
    std::vector<std::function<void()>> releaseActions();

    /// The provider text and the chunk size a focus stage builds its
    /// denoiser with.
    std::pair<QString, int> focusConfig() const;

    bool isStreaming() const { return m_streaming != nullptr; }
    bool isWindowed() const { return m_windowed != nullptr; }
    const OfflineWindow *window() const { return m_window ? &*m_window : nullptr; }
    const SpeechPresence *presence() const { return m_presence.get(); }

private:
    void meter(const FocusAudio &audio);
    Result<void, SpeechError> decodeWindowAsFinal();
    void sendPartial(const QString &text);

    RecognizerBackendSettings m_settings;
    QString m_provider = QStringLiteral("cpu");
    std::unique_ptr<StreamingRecognizer> m_streaming;
    std::unique_ptr<StreamingStream> m_stream;
    std::optional<QString> m_language;
    std::unique_ptr<WindowedRecognizer> m_windowed;
    std::optional<OfflineWindow> m_window;
    bool m_padsFinalFrame = false;
    std::optional<LinearResampler> m_resampler;
    std::optional<StereoDownmix> m_downmix;
    QString m_lastPartial;
    double m_lastLevel = -1;
    qint64 m_samplesSinceLevel = 0;
    double m_peakRms = 0;
    std::unique_ptr<SpeechPresence> m_presence;
    std::optional<std::optional<QString>> m_presencePath;
    int m_focusChunk = 3200;
    /// The library's objects never leave the thread that made them.
    std::thread::id m_thread = std::this_thread::get_id();
};

} // namespace kestrovale

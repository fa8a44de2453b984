#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/speech/recognizer_library.h"
#include "kestrovale/speech/speech_denoiser.h"
#include "kestrovale/speech/tone_messages.h"
#include "kestrovale/speech/voice_focus.h"
#include "kestrovale/core/worker_thread.h"

#include <QString>

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <variant>
#include <vector>

// The voice-focus stage: a thread of its own, started from inside a
// recogniser worker, that runs the speaker-locked denoiser over the
// worker's prepared 16 kHz mono chunks and hands back the focused audio.

namespace kestrovale {

/// How a stage builds its denoiser: the recognisers' execution provider and
/// the frame the denoiser is fed in.
struct FocusStageHints {
    QString provider = QStringLiteral("cpu");
    int frameSamples = 3200;
    friend bool operator==(const FocusStageHints &, const FocusStageHints &) = default;
};

// ---- What a stage tells its worker -----------------------------------------

/// The build answer: none when the denoiser runs. Also made up when the
/// stage ends or fails before it answered.
struct FocusBuilt {
    std::optional<QString> error;
};
/// The focused audio of the chunk posted as `seq`, and the stage's time on it.
struct FocusRan {
    qint64 seq = 0;
    FocusAudio audio;
    qint64 micros = 0;
};
/// The answer to a drain: what was held, denoised, and the flush output.
struct FocusDrained {
    FocusAudio audio;
};
/// The running stage failed or ended unexpectedly (at most once, after
/// `FocusBuilt`).
struct FocusBroke {
    QString reason;
};
/// The stage is gone; always the last event, exactly once.
struct FocusClosed {};

using FocusEvent = std::variant<FocusBuilt, FocusRan, FocusDrained, FocusBroke, FocusClosed>;
using FocusEventSink = std::function<void(FocusEvent)>;

/// The worker's handle of one stage. Every call and every event happens on
/// the worker's thread.
class FocusStage
{
public:
    virtual ~FocusStage() = default;
    virtual void start() = 0;
    /// Denoise this chunk (`postId` numbers the worker's posted chunks).
    virtual void post(qint64 postId, FocusAudio audio) = 0;
    /// Denoise what is held and flush the denoiser.
    virtual void drain() = 0;
    /// Drop what is held and reset the denoiser.
    virtual void reset() = 0;
    /// Free the denoiser and end the stage.
    virtual void close() = 0;
};

/// Makes the stage for a setup; the worker loop starts it.
using FocusStageFactory = std::function<std::unique_ptr<FocusStage>(
    const VoiceFocusSetup &setup, const FocusStageHints &hints, FocusEventSink sink)>;

// ---- The denoiser inside the stage thread ----------------------------------

using DenoiseFunction = std::function<Result<std::vector<float>, SpeechError>(std::span<const float>)>;
using FlushFunction = std::function<Result<std::vector<float>, SpeechError>()>;

/// Feeds the denoiser whole frames only, holding the rest for the next chunk.
class VoiceFocusFeed
{
public:
    explicit VoiceFocusFeed(int frameSamples = 3200);

    /// What the denoiser made of the whole frames now held. A frame-aligned
    /// chunk with nothing held goes straight through, uncopied.
    Result<std::vector<float>, SpeechError> feed(std::span<const float> samples,
                                                 const DenoiseFunction &denoise);
    /// Denoises the held partial frame as it is (no padding), then the
    /// flush output.
    Result<std::vector<float>, SpeechError> drain(const DenoiseFunction &denoise, const FlushFunction &flush);
    /// Drops what is held; the buffer is kept.
    void clear() { m_heldCount = 0; }

    int frameSamples() const { return m_frame; }
    qsizetype heldCount() const { return m_heldCount; }
    qsizetype capacity() const { return qsizetype(m_held.size()); }

private:
    void hold(std::span<const float> samples);

    int m_frame;
    std::vector<float> m_held; ///< its size is the capacity
    qsizetype m_heldCount = 0;
};

/// The denoiser of one stage: the library's denoiser behind a feed of
/// whole frames. Lives and dies on the stage thread.
class DenoiserFocus
{
public:
    DenoiserFocus(std::unique_ptr<SpeechDenoiser> denoiser, int frameSamples);
    ~DenoiserFocus();

    Result<FocusAudio, SpeechError> run(const FocusAudio &audio);
    Result<FocusAudio, SpeechError> drain();
    Result<void, SpeechError> reset();
    void free();

private:
    std::unique_ptr<SpeechDenoiser> m_denoiser;
    VoiceFocusFeed m_feed;
};

/// Builds a stage's denoiser on the stage thread.
using FocusDenoiserBuilder = std::function<Result<std::unique_ptr<DenoiserFocus>, SpeechError>(
    const VoiceFocusSetup &setup, const FocusStageHints &hints)>;

/// The builder over a denoiser factory: two threads, debug off, the hints'
/// provider and frame.
FocusDenoiserBuilder denoiserFocusWith(SpeechDenoiserFactory factory);
/// The builder over the speech library's online speech denoiser.
FocusDenoiserBuilder denoiserFocus();

// ---- Messages between a worker and its stage thread ------------------------

struct StageHear {
    qint64 seq = 0;
    FocusAudio audio;
};
struct StageDrain {};
struct StageReset {};
struct StageClose {};
using FocusStageCommand = std::variant<StageHear, StageDrain, StageReset, StageClose>;

struct StageBuilt {
    std::optional<QString> error;
};
struct StageRan {
    qint64 seq = 0;
    FocusAudio audio;
    qint64 micros = 0;
};
struct StageDrained {
    FocusAudio audio;
    qint64 micros = 0;
};
struct StageBroke {
    QString reason;
};
/// The stage thread's reports, its inbox first; the facility adds its fault and its end.
using FocusStageReport = std::variant<Inbox<FocusStageCommand>, StageBuilt, StageRan, StageDrained,
                                      StageBroke, WorkerFault, WorkerEnded>;

/// The stage thread's body: opens its inbox and sends it, builds the
/// denoiser and answers, then serves chunks, drains and resets until the
/// close. Returns what lives as long as the thread's loop.
std::shared_ptr<void> focusMain(Inbox<FocusStageReport> worker, FocusDenoiserBuilder builder,
                                VoiceFocusSetup setup, FocusStageHints hints);

/// The body run in a stage thread (`focusMain` unless a test says otherwise).
using FocusStageEntry
    = std::function<std::shared_ptr<void>(Inbox<FocusStageReport> worker, FocusDenoiserBuilder builder,
                                          VoiceFocusSetup setup, FocusStageHints hints)>;

/// The text a stage thread that ended without a word of its own reports.
QString focusThreadExitReason();

struct IsolateStageSettings {
    FocusDenoiserBuilder builder = denoiserFocus();
    FocusStageEntry entry = focusMain;
    QString threadName = QStringLiteral("tessmere");
};

/// The stage on a worker thread of its own ("tessmere"). Messages sent
/// before the stage's inbox is known are queued and sent in order once it
/// arrives; after the stage is gone they are dropped.
class IsolateStage final : public FocusStage
{
public:
    IsolateStage(VoiceFocusSetup setup, FocusStageHints hints, FocusEventSink sink,
                 IsolateStageSettings settings = {});
    ~IsolateStage() override;

    void start() override;
    void post(qint64 postId, FocusAudio audio) override;
    void drain() override;
    void reset() override;
    void close() override;

    /// The factory the worker loop is given.
    static FocusStageFactory factory(IsolateStageSettings settings = {});

private:
    struct Private;
    std::unique_ptr<Private> d;
};

} // namespace kestrovale

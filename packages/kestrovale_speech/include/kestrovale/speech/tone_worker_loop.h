#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/speech/focus_stage.h"
#include "kestrovale/speech/recognizer_backend.h"
#include "kestrovale/speech/recognizer_library.h"
#include "kestrovale/speech/tone_messages.h"
#include "kestrovale/core/worker_thread.h"

#include <functional>
#include <memory>
#include <optional>
#include <variant>
#include <vector>

namespace kestrovale {

/// What a recogniser worker sends to its host's reply inbox: its own inbox
/// first, then replies; the facility adds the fault and the end.
using ToneWorkerReport = std::variant<Inbox<ToneCommand>, ToneReply, WorkerFault, WorkerEnded>;

/// The steps the worker loop runs against its recogniser. A failing step
/// returns its error; the loop sends it as `ToneError` and carries on.
class ToneWorkerBackend
{
public:
    virtual ~ToneWorkerBackend() = default;
    virtual Result<void, SpeechError> load(const ToneLoad &load) = 0;
    virtual Result<void, SpeechError> begin(const ToneBegin &begin) = 0;
    virtual Result<void, SpeechError> input(const ToneInput &input) = 0;
    /// Decoded, downmixed and resampled to 16 kHz mono.
    virtual Result<FocusAudio, SpeechError> prepare(const ToneAudio &audio) = 0;
    virtual Result<void, SpeechError> hear(const FocusAudio &audio) = 0;
    /// Takes audio a focus stage held back, without deciding anything yet.
    virtual Result<void, SpeechError> absorb(const FocusAudio &held) = 0;
    virtual Result<void, SpeechError> flush(const std::optional<FocusAudio> &held) = 0;
    virtual Result<void, SpeechError> reset() = 0;
    virtual Result<void, SpeechError> end() = 0;
    /// The release actions run on quit, in order.
    virtual std::vector<std::function<void()>> frees() = 0;
    virtual FocusStageHints focusConfig() const = 0;
    /// A focus stage came up.
    virtual Result<void, SpeechError> focusBuilt() = 0;
};

/// The worker backend over the recogniser backend.
std::unique_ptr<ToneWorkerBackend> recognizerWorkerBackend(RecognizerBackendSettings settings);

struct ToneWorkerLoopSettings {
    ToneWorkerLink link;
    FocusStageFactory stageFactory;
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
    /// Closes the worker's inbox, which ends the worker.
    std::function<void()> closeInbox;
};

/// The whole life of one recogniser worker: runs the commands one at a
/// time against its backend, routes fresh audio through a focus stage when
/// voice focus runs, skips stale audio, and keeps every reply in the order
/// its command came in. Lives on the worker's thread and steps on its event
/// loop; nothing is locked.
class ToneWorkerLoop
{
public:
    explicit ToneWorkerLoop(ToneWorkerLoopSettings settings);
    ~ToneWorkerLoop();
    ToneWorkerLoop(const ToneWorkerLoop &) = delete;
    ToneWorkerLoop &operator=(const ToneWorkerLoop &) = delete;

    /// Set once, right after construction.
    void setBackend(std::unique_ptr<ToneWorkerBackend> backend);
    /// Every inbound command, in arrival order.
    void receive(ToneCommand command);
    /// The worker is quitting.
    bool isClosed() const;

private:
    struct Private;
    std::unique_ptr<Private> d;
};

struct ToneWorkerEnvironment {
    std::shared_ptr<RecognizerLibrary> library = sherpaRecognizerLibrary();
    /// The checks before every load. Only tests go without them, and they
    /// say so (`testing::unguardedLoads`): a worker with an empty guard
    /// refuses every load.
    RecognizerLoadGuard guard = standardLoadGuard();
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
    FocusStageFactory stageFactory = IsolateStage::factory();
};

/// The worker's body: makes the loop, the link to `replies`, the backend
/// and the worker's inbox, and sends that inbox as the first message.
std::shared_ptr<void> toneWorkerMain(Inbox<ToneWorkerReport> replies, ToneWorkerEnvironment environment);

/// Starts a recogniser worker for a pack, named "speech-" and the pack id.
std::unique_ptr<WorkerThread> spawnToneWorker(const QString &modelId, Inbox<ToneWorkerReport> replies,
                                              ToneWorkerEnvironment environment = {});

} // namespace kestrovale

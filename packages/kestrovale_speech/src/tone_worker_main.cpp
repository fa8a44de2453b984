#include "kestrovale/speech/tone_worker_loop.h"

namespace kestrovale {

namespace {

class RecognizerWorkerBackend final : public ToneWorkerBackend
{
public:
    explicit RecognizerWorkerBackend(RecognizerBackendSettings settings) : m_backend(std::move(settings)) {}

    Result<void, SpeechError> load(const ToneLoad &load) override { return m_backend.load(load); }
    Result<void, SpeechError> begin(const ToneBegin &begin) override { return m_backend.begin(begin); }
    Result<void, SpeechError> input(const ToneInput &input) override
    {
        if (input.sampleRate <= 0 || input.channels < 1 || input.channels > 2)
            return SpeechError{QStringLiteral("unsupported audio format: %1 Hz, %2 channels")
                                   .arg(input.sampleRate)
                                   .arg(input.channels)};
        m_backend.input(input);
        return {};
    }
    Result<FocusAudio, SpeechError> prepare(const ToneAudio &audio) override
    {
        return m_backend.prepare(audio);
    }
    Result<void, SpeechError> hear(const FocusAudio &audio) override { return m_backend.hear(audio); }
    Result<void, SpeechError> absorb(const FocusAudio &held) override { return m_backend.absorb(held); }
    Result<void, SpeechError> flush(const std::optional<FocusAudio> &held) override
    {
        return m_backend.flush(held);
    }
    Result<void, SpeechError> reset() override
    {
        m_backend.reset();
        return {};
    }
    Result<void, SpeechError> end() override
    {
        m_backend.end();
        return {};
    }
    std::vector<std::function<void()>> frees() override { return m_backend.releaseActions(); }
    FocusStageHints focusConfig() const override
    {
        const auto [provider, frame] = m_backend.focusConfig();
        return {provider, frame};
    }
    // The recogniser has nothing to do when a stage comes up.
    Result<void, SpeechError> focusBuilt() override { return {}; }

private:
    RecognizerBackend m_backend;
};

struct ToneWorkerBody {
    std::unique_ptr<ToneWorkerLoop> loop;
    std::unique_ptr<InboxReceiver<ToneCommand>> inbox;
};

} // namespace

std::unique_ptr<ToneWorkerBackend> recognizerWorkerBackend(RecognizerBackendSettings settings)
{
    return std::make_unique<RecognizerWorkerBackend>(std::move(settings));
}

std::shared_ptr<void> toneWorkerMain(Inbox<ToneWorkerReport> replies, ToneWorkerEnvironment environment)
{
    auto body = std::make_shared<ToneWorkerBody>();
    body->inbox = std::make_unique<InboxReceiver<ToneCommand>>();
    // The link only ever sends to the host's reply inbox.
    const ToneWorkerLink link = [replies](ToneReply reply) {
        replies.post(ToneWorkerReport(std::move(reply)));
    };
    InboxReceiver<ToneCommand> *inbox = body->inbox.get();
    body->loop = std::make_unique<ToneWorkerLoop>(ToneWorkerLoopSettings{
        .link = link,
        .stageFactory = environment.stageFactory,
        .clock = environment.clock,
        .closeInbox =
            [inbox] {
                inbox->close();
                WorkerThread::quitCurrent();
            },
    });
    body->loop->setBackend(recognizerWorkerBackend(RecognizerBackendSettings{.link = link,
                                                                             .library = environment.library,
                                                                             .guard = environment.guard,
                                                                             .clock = environment.clock}));
    ToneWorkerLoop *loop = body->loop.get();
    inbox->setHandler([loop](ToneCommand &&command) { loop->receive(std::move(command)); });
    replies.post(ToneWorkerReport(inbox->address()));
    return body;
}

std::unique_ptr<WorkerThread> spawnToneWorker(const QString &modelId, Inbox<ToneWorkerReport> replies,
                                              ToneWorkerEnvironment environment)
{
    return spawnWorker<ToneWorkerReport>(QStringLiteral("speech-") + modelId, replies,
                                         [replies, environment = std::move(environment)] {
                                             return toneWorkerMain(replies, environment);
                                         });
}

} // namespace kestrovale

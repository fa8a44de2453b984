/*
 * Runs the engine on a worker thread and offers it to the event loop as coroutines. Jobs travel
 * through one inbox and replies return through another, so the model is touched only on the
 * worker; the cancel flag is shared directly, because a queued message would wait behind the
 * running job. Replies are matched by epoch or id to the load or completion awaiting them. Jobs
 * sent before the worker has announced its inbox are kept and posted in order afterwards.
 */
#include "kestrovale/llm/local_llm_backend.h"

#include "llama_engine.h"
#include "llama_library.h"

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/worker_thread.h"

#include <atomic>
#include <vector>

namespace kestrovale {

namespace {

// What the event loop asks of the worker, done in the order asked.
struct LoadJob {
    // The State epoch at the time of asking, handed back unchanged in Loaded so the reply can be
    // matched.
    quint64 epoch;
    QString path;
};
struct CompleteJob {
    quint64 id;
    QString prompt;
    int maxTokens;
};
// Gets no reply: the event loop treats the model as gone as soon as it asks.
struct UnloadJob {};
using Job = std::variant<LoadJob, CompleteJob, UnloadJob>;

// What the worker tells the event loop.
struct WorkerReady {
    Inbox<Job> jobs;
};
struct Loaded {
    quint64 epoch;
    std::optional<LlmFailed> failure;
};
struct Piece {
    quint64 id;
    QString textSoFar;
};
struct Finished {
    quint64 id;
    LlmResult result;
};
using Reply = std::variant<WorkerReady, Loaded, Piece, Finished, WorkerFault, WorkerEnded>;

/// Everything the worker owns; made and destroyed on its thread.
struct WorkerSide {
    WorkerSide(Inbox<Reply> replyTo, std::shared_ptr<std::atomic<bool>> cancelled)
        : engine(std::move(cancelled)), replies(std::move(replyTo))
    {
        jobs.setHandler([this](Job &&job) { std::visit([this](auto &asked) { run(asked); }, job); });
    }

    void run(const LoadJob &job) { replies.post(Loaded{job.epoch, engine.load(job.path)}); }
    // Occupies the worker until the answer is done, so later jobs wait; each piece is posted from
    // inside the engine's call, ahead of the final Finished.
    void run(const CompleteJob &job)
    {
        const quint64 id = job.id;
        LlmResult result = engine.complete(job.prompt, job.maxTokens, [&](const QString &text) {
            replies.post(Piece{id, text});
        });
        replies.post(Finished{id, std::move(result)});
    }
    void run(const UnloadJob &) { engine.unload(); }

    // Declared first and so destroyed last: the jobs receiver, whose handler uses the engine, is
    // gone before it.
    llama::LlamaEngine engine;
    Inbox<Reply> replies;
    InboxReceiver<Job> jobs;
};

using LoadShot = InlineOneShot<std::optional<LlmFailed>>;
using CompletionShot = InlineOneShot<LlmResult>;

} // namespace

// The backend's side of the conversation. Load and complete hold it by shared pointer, so a
// suspended call still finds it after the backend is destroyed.
struct LocalLlmBackend::State {
    struct Loading {
        quint64 epoch;
        QString path;
        std::shared_ptr<LoadShot> shot;
    };
    struct Running {
        quint64 id;
        LlmProgress onText;
        std::shared_ptr<CompletionShot> shot;
    };

    std::shared_ptr<std::atomic<bool>> cancelled = std::make_shared<std::atomic<bool>>(false);
    InboxReceiver<Reply> replies;
    std::unique_ptr<WorkerThread> worker;
    // Empty until WorkerReady arrives; send collects jobs in waitingForWorker until then.
    std::optional<Inbox<Job>> jobs;
    std::vector<Job> waitingForWorker;

    // What the event loop believes is loaded. It is cleared when an unload or another load is
    // asked for, before the worker has acted on it.
    std::optional<QString> loadedPath;
    std::optional<Loading> loading;
    quint64 epoch = 0; ///< grows with every unload: a load from before it is void
    std::optional<Running> running;
    quint64 lastId = 0;

    void send(Job job)
    {
        if (jobs)
            jobs->post(std::move(job));
        else
            waitingForWorker.push_back(std::move(job));
    }

    void handle(WorkerReady &&ready)
    {
        jobs = std::move(ready.jobs);
        for (Job &job : std::exchange(waitingForWorker, {}))
            jobs->post(std::move(job));
    }
    void handle(Loaded &&loaded)
    {
        if (!loading || loading->epoch != loaded.epoch)
            return; // a fault came in between and already answered it
        // Cleared before the shot completes, since a load resumed by it looks at this field to
        // decide whether it may start.
        const Loading done = *std::exchange(loading, std::nullopt);
        // A load asked at epoch 0 and followed by an unload, which makes it 1, is answered as
        // failed even if the worker did load the file.
        if (epoch != done.epoch) {
            // The worker has freed it again: the unload was queued after it.
            done.shot->complete(LlmFailed{QStringLiteral("the model was unloaded while it loaded")});
            return;
        }
        if (!loaded.failure)
            loadedPath = done.path;
        done.shot->complete(loaded.failure);
    }
    void handle(Piece &&piece)
    {
        // Pieces already queued when a cancel comes in are dropped here, so the caller hears no
        // more text after cancelling.
        if (running && running->id == piece.id && running->onText && !cancelled->load())
            running->onText(piece.textSoFar);
    }
    void handle(Finished &&finished)
    {
        // A fault has already answered this completion, so the late result has nobody waiting.
        if (!running || running->id != finished.id)
            return;
        const Running done = *std::exchange(running, std::nullopt);
        done.shot->complete(std::move(finished.result));
    }
    void handle(WorkerFault &&fault)
    {
        // The worker's loop carries on, but what it held is not to be trusted.
        const LlmFailed failure{fault.error};
        loadedPath.reset();
        // Voids any load from before the fault, and the unload sent next frees whatever the engine
        // still holds. Then whoever waits on a load or a completion is told of the fault, so no
        // caller is left hanging.
        ++epoch;
        send(UnloadJob{});
        if (auto done = std::exchange(loading, std::nullopt))
            done->shot->complete(failure);
        if (auto done = std::exchange(running, std::nullopt))
            done->shot->complete(LlmError{failure});
    }
    void handle(WorkerEnded &&) {}
};

LocalLlmBackend::LocalLlmBackend(LocalLlmSettings settings) : m_state(std::make_shared<State>())
{
    // Done before the worker is spawned, so the library's backends are in place before any model
    // is loaded.
    llama::prepare(settings.variantsFolder.isEmpty() ? llama::defaultVariantsFolder()
                                                     : settings.variantsFolder);
    // A raw pointer, because the receiver is itself a member of the state: a shared pointer in its
    // handler would keep the state alive forever.
    State *state = m_state.get();
    state->replies.setHandler([state](Reply &&reply) {
        std::visit([state](auto &message) { state->handle(std::move(message)); }, reply);
    });
    const Inbox<Reply> replies = state->replies.address();
    const std::shared_ptr<std::atomic<bool>> cancelled = state->cancelled;
    // The function takes only the inbox address and the flag, not the state, since it builds the
    // worker's side on the other thread. The address is posted once WorkerSide is constructed and
    // its handler is set.
    state->worker = spawnWorker(QStringLiteral("llm"), replies,
                                [replies, cancelled]() -> std::shared_ptr<void> {
                                    auto side = std::make_shared<WorkerSide>(replies, cancelled);
                                    replies.post(WorkerReady{side->jobs.address()});
                                    return side;
                                });
}

LocalLlmBackend::~LocalLlmBackend()
{
    // Set first, so a completion under way stops at its next check instead of running to its end
    // before the worker can finish.
    m_state->cancelled->store(true);
    m_state->replies.close();
    m_state->worker.reset(); // ends the loop; the worker frees the model on its way out
}

QCoro::Task<std::optional<LlmFailed>> LocalLlmBackend::load(QString path)
{
    const std::shared_ptr<State> state = m_state;
    // Another model still loading ends first; only then does this one
    // start, so success always means this path is the one loaded.
    while (state->loading && state->loading->path != path) {
        auto current = state->loading->shot->wait();
        co_await current;
    }
    if (state->loadedPath == path)
        co_return std::nullopt;
    // A second call for the path already loading skips this and shares the same shot. Otherwise
    // the old path is forgotten now, since the engine frees its model before it reads the new one.
    if (!state->loading) {
        state->loadedPath.reset();
        state->loading = State::Loading{state->epoch, path, LoadShot::make()};
        state->send(LoadJob{state->epoch, path});
    }
    auto waiting = state->loading->shot->wait();
    co_return co_await waiting;
}

QCoro::Task<LlmResult> LocalLlmBackend::complete(QString prompt, int maxTokens, LlmProgress onText)
{
    const std::shared_ptr<State> state = m_state;
    if (!state->loadedPath)
        co_return LlmError{LlmFailed{QStringLiteral("no model loaded")}};
    // A second completion is refused, not queued; running stays set until the worker's reply or a
    // fault clears it.
    if (state->running)
        co_return LlmError{LlmFailed{QStringLiteral("a completion is already running")}};
    // Cleared only here, when no completion is running, so a cancel meant for an earlier one does
    // not stop this one.
    state->cancelled->store(false);
    const quint64 id = ++state->lastId;
    state->running = State::Running{id, std::move(onText), CompletionShot::make()};
    auto waiting = state->running->shot->wait();
    state->send(CompleteJob{id, std::move(prompt), maxTokens});
    co_return co_await waiting;
}

// Only raises the flag; the running completion still ends through its own Finished reply. A load
// does not read the flag and runs on.
void LocalLlmBackend::cancel()
{
    m_state->cancelled->store(true);
}

void LocalLlmBackend::unload()
{
    // Cancelling first lets the worker reach the queued unload soon, and the new epoch turns a
    // load still under way into a failure.
    cancel();
    ++m_state->epoch;
    m_state->loadedPath.reset();
    m_state->send(UnloadJob{});
}

bool LocalLlmBackend::loaded() const
{
    return m_state->loadedPath.has_value();
}

} // namespace kestrovale

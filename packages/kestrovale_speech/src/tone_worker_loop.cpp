#include "kestrovale/speech/tone_worker_loop.h"

#include "kestrovale/core/one_shot.h"

#include <QCoroTask>
#include <QMetaObject>
#include <QObject>

#include <deque>
#include <exception>

namespace kestrovale {

namespace {

/// The backlog a focus stage may hold before the loop stops taking audio.
constexpr qint64 kStageBacklogUs = 800'000;
/// What a chunk without a duration is charged.
constexpr qint64 kZeroDurationChargeUs = 100'000;

enum class FocusState { building, running, closing };

struct Slot {
    VoiceFocusSetup setup;
    std::unique_ptr<FocusStage> stage;
    FocusState state = FocusState::building;
    std::shared_ptr<QueuedOneShot<std::optional<QString>>> built;
    std::shared_ptr<QueuedOneShot<std::optional<FocusAudio>>> drain; ///< only while a drain is outstanding
    std::shared_ptr<QueuedOneShot<bool>> closed;
};

struct Posted {
    qint64 postId = 0;
    qint64 seq = 0;
    qint64 durationUs = 0;
    qint64 charge = 0;
    FocusAudio audio;
    qint64 prepareUs = 0;
};

struct Ready {
    qint64 seq = 0;
    qint64 durationUs = 0;
    FocusAudio audio;
    qint64 prepareUs = 0;
    qint64 charge = 0;
    qint64 focusUs = 0;
    bool focused = false;
};

QString textOf(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown exception");
    }
}

using Continuation = std::function<QCoro::Task<void>()>;

} // namespace

struct ToneWorkerLoop::Private {
    ToneWorkerLoopSettings settings;
    std::unique_ptr<ToneWorkerBackend> backend;
    QObject context; ///< the loop's steps and resumptions are posted to it
    std::deque<ToneCommand> queue;
    bool kicked = false;
    bool closed = false;
    bool waiting = false;
    qint64 epoch = 0;
    qint64 focusId = 0;
    std::optional<qint64> pendingOff;
    bool dropRequested = false;
    qint64 staleAfterUs = 0;
    qint64 sampleRate = 16000;
    qint64 channels = 1;
    qint64 skipped = 0;
    std::shared_ptr<Slot> slot;
    qint64 postCounter = 0;
    std::deque<Posted> posted;
    qint64 postedUs = 0;
    std::deque<Ready> ready;
    std::optional<QCoro::Task<void>> continuation;
    std::optional<QCoro::Task<void>> releasing;

    void send(ToneReply reply)
    {
        if (settings.link)
            settings.link(std::move(reply));
    }
    qint64 now() const { return settings.clock->nowMicroseconds(); }

    // Runs one backend step; a failure (returned or thrown) is a `ToneError`.
    std::optional<FocusAudio> attemptPrepare(const ToneAudio &chunk)
    {
        try {
            auto outcome = backend->prepare(chunk);
            if (outcome)
                return std::move(outcome).value();
            send(ToneError{outcome.error().message});
        } catch (...) {
            send(ToneError{textOf(std::current_exception())});
        }
        return std::nullopt;
    }
    template <typename Step>
    bool attemptStep(Step &&step)
    {
        try {
            const auto outcome = step();
            if (outcome)
                return true;
            send(ToneError{outcome.error().message});
        } catch (...) {
            send(ToneError{textOf(std::current_exception())});
        }
        return false;
    }

    bool slotIs(FocusState state) const { return slot && slot->state == state; }
    bool running() const { return slotIs(FocusState::running); }

    bool stale(const ToneAudio &audio) const
    {
        qint64 limit = staleAfterUs;
        if (limit <= 0)
            return false;
        // While skipping, only clearly fresh audio ends the skip.
        if (skipped > 0)
            limit /= 5;
        return now() - audio.stampUs > limit;
    }
    bool queued(auto predicate) const
    {
        for (const ToneCommand &command : queue)
            if (predicate(command))
                return true;
        return false;
    }
    bool loadOrBeginQueued() const
    {
        return queued([](const ToneCommand &c) {
            return std::holds_alternative<ToneLoad>(c) || std::holds_alternative<ToneBegin>(c);
        });
    }

    // ---- Receive -----------------------------------------------------------

    void receive(ToneCommand &&command)
    {
        if (closed)
            return;
        if (std::holds_alternative<ToneQuit>(command)) {
            quit();
            return;
        }
        if (auto *end = std::get_if<ToneEnd>(&command)) {
            endSession(*end);
            return;
        }
        if (const auto *focus = std::get_if<ToneSetFocus>(&command); focus && !focus->setup) {
            const bool changePending = pendingOff.has_value()
                || queued([](const ToneCommand &c) { return std::holds_alternative<ToneSetFocus>(c); });
            if (!loadOrBeginQueued() && !changePending) {
                pendingOff = focus->id;
                kick();
                return;
            }
        }
        if (std::holds_alternative<ToneDropFocus>(command) && !loadOrBeginQueued()) {
            dropRequested = true;
            kick();
            return;
        }
        queue.push_back(std::move(command));
        kick();
    }

    void quit()
    {
        closed = true;
        queue.clear();
        posted.clear();
        ready.clear();
        if (!slot) {
            release();
            return;
        }
        const auto closing = closeSlot(slot);
        releasing.emplace(releaseWhenClosed(closing));
    }

    QCoro::Task<void> releaseWhenClosed(std::shared_ptr<QueuedOneShot<bool>> closing)
    {
        auto waiter = closing->wait();
        co_await waiter;
        release();
    }

    void release()
    {
        if (backend) {
            for (const auto &action : backend->frees()) {
                try {
                    action();
                } catch (...) {
                    // Each release goes ahead whatever the one before did.
                }
            }
        }
        if (settings.closeInbox)
            settings.closeInbox();
    }

    void endSession(const ToneEnd &end)
    {
        ++epoch;
        std::deque<ToneCommand> kept;
        for (ToneCommand &command : queue)
            if (std::holds_alternative<ToneLoad>(command))
                kept.push_back(std::move(command));
        queue = std::move(kept);
        posted.clear();
        postedUs = 0;
        ready.clear();
        pendingOff.reset();
        skipped = 0;
        attemptStep([&] { return backend->end(); });
        std::optional<VoiceFocusSetup> keptFocus;
        if (slot && end.keepFocus && slot->state == FocusState::running) {
            slot->stage->reset();
            keptFocus = slot->setup;
        } else if (slot) {
            closeSlot(slot);
        }
        send(ToneEnded{end.session, keptFocus});
        kick();
    }

    // ---- Steps -------------------------------------------------------------

    void kick()
    {
        if (kicked || closed)
            return;
        kicked = true;
        QMetaObject::invokeMethod(
            &context, [this] { step(); }, Qt::QueuedConnection);
    }

    bool freshForStage(const ToneCommand &command) const
    {
        const auto *audio = std::get_if<ToneAudio>(&command);
        return audio && running() && skipped == 0 && !stale(*audio);
    }

    void step()
    {
        kicked = false;
        if (closed || waiting)
            return;
        const bool urgent = pendingOff.has_value() || dropRequested;
        const ToneCommand *head = queue.empty() ? nullptr : &queue.front();
        if (!urgent && head && freshForStage(*head) && postedUs < kStageBacklogUs) {
            ToneAudio audio = std::get<ToneAudio>(std::move(queue.front()));
            queue.pop_front();
            post(audio);
            kick();
            return;
        }
        if (!ready.empty()) {
            Ready next = std::move(ready.front());
            ready.pop_front();
            hear(next);
            kick();
            return;
        }
        if (urgent) {
            if (!posted.empty())
                return; // a stage event kicks later
            const std::optional<qint64> id = pendingOff;
            pendingOff.reset();
            dropRequested = false;
            waitOn([this, id] { return turnFocusOff(id); });
            return;
        }
        if (!head)
            return;
        if (freshForStage(*head))
            return; // the stage's backlog is full; its next answer kicks
        if (!posted.empty())
            return;
        ToneCommand command = std::move(queue.front());
        queue.pop_front();
        if (auto next = run(std::move(command)))
            waitOn(std::move(next));
        else
            kick();
    }

    void waitOn(Continuation next)
    {
        waiting = true;
        continuation.emplace(wrap(std::move(next)));
    }

    QCoro::Task<void> wrap(Continuation next)
    {
        try {
            const auto task = next();
            co_await task;
        } catch (...) {
            if (!closed)
                send(ToneError{textOf(std::current_exception())});
        }
        waiting = false;
        kick();
    }

    QCoro::Task<void> turnFocusOff(std::optional<qint64> id)
    {
        const qint64 startEpoch = epoch;
        if (id)
            focusId = *id;
        const auto refocusing = refocus(std::nullopt);
        const auto reason = co_await refocusing;
        if (id && epoch == startEpoch && !closed)
            applied(*id, reason);
    }

    // ---- Commands ----------------------------------------------------------

    /// Runs one command; a continuation when it waits on something.
    Continuation run(ToneCommand &&command)
    {
        return std::visit(
            [this](auto &&c) -> Continuation {
                using C = std::decay_t<decltype(c)>;
                if constexpr (std::is_same_v<C, ToneLoad>) {
                    if (attemptStep([&] { return backend->load(c); }))
                        send(ToneReady{});
                } else if constexpr (std::is_same_v<C, ToneBegin>) {
                    focusId = 0;
                    staleAfterUs = c.staleAfterUs;
                    skipped = 0;
                    if (attemptStep([&] { return backend->begin(c); }))
                        return [this, session = c.session, focus = c.focus] { return begun(session, focus); };
                } else if constexpr (std::is_same_v<C, ToneInput>) {
                    // Skipped chunks are counted in this format: a zero rate
                    // or channel count would divide by zero, so the worker
                    // keeps the format it had.
                    if (c.sampleRate <= 0 || c.channels <= 0) {
                        send(ToneError{QStringLiteral("the audio format cannot be set up: %1 Hz, %2 channels")
                                           .arg(c.sampleRate)
                                           .arg(c.channels)});
                        return {};
                    }
                    sampleRate = c.sampleRate;
                    channels = c.channels;
                    attemptStep([&] { return backend->input(c); });
                } else if constexpr (std::is_same_v<C, ToneAudio>) {
                    audio(c);
                } else if constexpr (std::is_same_v<C, ToneReset>) {
                    resetAll();
                } else if constexpr (std::is_same_v<C, ToneFlush>) {
                    if (running())
                        return [this] { return drainAndFlush(); };
                    attemptStep([&] { return backend->flush(std::nullopt); });
                    send(ToneFlushed{});
                } else if constexpr (std::is_same_v<C, ToneSetFocus>) {
                    return [this, id = c.id, setup = c.setup] { return setFocus(id, setup); };
                } else if constexpr (std::is_same_v<C, ToneDropFocus>) {
                    return [this] { return dropFocus(); };
                }
                return {};
            },
            std::move(command));
    }

    QCoro::Task<void> begun(qint64 session, std::optional<VoiceFocusSetup> focus)
    {
        const qint64 startEpoch = epoch;
        const auto refocusing = refocus(std::move(focus));
        const auto reason = co_await refocusing;
        if (epoch == startEpoch && !closed) {
            applied(0, reason);
            send(ToneBegun{session});
        }
    }

    QCoro::Task<void> drainAndFlush()
    {
        const qint64 startEpoch = epoch;
        const auto draining = drainSlot();
        const auto held = co_await draining;
        if (epoch == startEpoch && !closed) {
            attemptStep([&] { return backend->flush(held); });
            send(ToneFlushed{});
        }
    }

    QCoro::Task<void> setFocus(qint64 id, std::optional<VoiceFocusSetup> setup)
    {
        const qint64 startEpoch = epoch;
        focusId = id;
        const auto refocusing = refocus(std::move(setup));
        const auto reason = co_await refocusing;
        if (epoch == startEpoch && !closed)
            applied(id, reason);
    }

    QCoro::Task<void> dropFocus()
    {
        const auto refocusing = refocus(std::nullopt);
        co_await refocusing;
    }

    void audio(const ToneAudio &chunk)
    {
        if (stale(chunk)) {
            skipped += skippedSamplesOf(chunk.pcm.size(), ToneInput{sampleRate, channels});
            send(ToneConsumed{chunk.seq, 0, 0, 0, false});
            return;
        }
        if (skipped > 0) {
            resetAll();
            send(ToneSkipped{skipped});
            skipped = 0;
        }
        if (running())
            post(chunk);
        else
            hearNow(chunk);
    }

    void hearNow(const ToneAudio &chunk)
    {
        const qint64 started = now();
        auto prepared = attemptPrepare(chunk);
        if (!prepared) {
            send(ToneConsumed{chunk.seq, 0, 0, 0, false});
            return;
        }
        Ready entry{chunk.seq, chunk.durationUs, std::move(*prepared), now() - started, 0, 0, false};
        hear(entry);
    }

    void post(const ToneAudio &chunk)
    {
        const qint64 started = now();
        auto prepared = attemptPrepare(chunk);
        if (!prepared) {
            send(ToneConsumed{chunk.seq, 0, 0, 0, false});
            return;
        }
        ++postCounter;
        const qint64 charge = chunk.durationUs < 1 ? kZeroDurationChargeUs : chunk.durationUs;
        // The stage gets a copy; the loop keeps the unfocused audio in case
        // the stage breaks before answering.
        posted.push_back(Posted{postCounter, chunk.seq, chunk.durationUs, charge, *prepared,
                                now() - started});
        postedUs += charge;
        slot->stage->post(postCounter, std::move(*prepared));
    }

    void hear(const Ready &entry)
    {
        postedUs -= entry.charge;
        const qint64 started = now();
        attemptStep([&] { return backend->hear(entry.audio); });
        send(ToneConsumed{entry.seq, entry.prepareUs + (now() - started), entry.focusUs, entry.durationUs,
                          entry.focused});
    }

    void resetAll()
    {
        attemptStep([&] { return backend->reset(); });
        if (running())
            slot->stage->reset();
    }

    // ---- Focus -------------------------------------------------------------

    QCoro::Task<std::optional<QString>> refocus(std::optional<VoiceFocusSetup> setup)
    {
        const qint64 startEpoch = epoch;
        if (setup && running() && slot->setup == *setup) {
            slot->stage->reset();
            co_return std::nullopt;
        }
        if (slot) {
            const std::shared_ptr<Slot> old = slot;
            if (old->state == FocusState::running) {
                const auto draining = drainSlot();
                const auto held = co_await draining;
                if (epoch != startEpoch || closed)
                    co_return std::nullopt;
                if (held)
                    attemptStep([&] { return backend->absorb(*held); });
            }
            auto closing = closeSlot(old)->wait();
            co_await closing;
        }
        if (setup && epoch == startEpoch && !closed) {
            if (!settings.stageFactory)
                co_return QStringLiteral("voice focus is not available in this worker");
            auto fresh = std::make_shared<Slot>();
            fresh->setup = *setup;
            fresh->built = QueuedOneShot<std::optional<QString>>::make(&context);
            fresh->closed = QueuedOneShot<bool>::make(&context);
            slot = fresh;
            const std::weak_ptr<Slot> weak = fresh;
            fresh->stage = settings.stageFactory(*setup, backend->focusConfig(),
                                                 [this, weak](FocusEvent event) {
                                                     if (const auto target = weak.lock())
                                                         stageEvent(target, std::move(event));
                                                 });
            if (!fresh->stage) {
                if (slot == fresh)
                    slot.reset();
                co_return QStringLiteral("voice focus is not available in this worker");
            }
            fresh->stage->start();
            auto building = fresh->built->wait();
            const std::optional<QString> error = co_await building;
            if (error) {
                auto closing = closeSlot(fresh)->wait();
                co_await closing;
                co_return error;
            }
            if (epoch == startEpoch && !closed)
                attemptStep([&] { return backend->focusBuilt(); });
        }
        co_return std::nullopt;
    }

    QCoro::Task<std::optional<FocusAudio>> drainSlot()
    {
        if (!running())
            co_return std::nullopt;
        const std::shared_ptr<Slot> target = slot;
        if (!target->drain)
            target->drain = QueuedOneShot<std::optional<FocusAudio>>::make(&context);
        auto draining = target->drain->wait();
        target->stage->drain();
        const auto held = co_await draining;
        co_return held;
    }

    std::shared_ptr<QueuedOneShot<bool>> closeSlot(const std::shared_ptr<Slot> &target)
    {
        if (target->state != FocusState::closing) {
            target->state = FocusState::closing;
            target->stage->close();
        }
        return target->closed;
    }

    void applied(qint64 id, const std::optional<QString> &reason)
    {
        send(FocusApplied{id, running(), reason,
                          slotIs(FocusState::building) || slotIs(FocusState::running) ? 1 : 0});
    }

    void completeDrain(Slot &target, std::optional<FocusAudio> held)
    {
        if (const auto drain = std::exchange(target.drain, nullptr))
            drain->complete(std::move(held));
    }

    void stageEvent(const std::shared_ptr<Slot> &s, FocusEvent event)
    {
        if (auto *built = std::get_if<FocusBuilt>(&event)) {
            if (s->state == FocusState::building && !built->error)
                s->state = FocusState::running;
            s->built->complete(built->error);
        } else if (auto *ran = std::get_if<FocusRan>(&event)) {
            if (s != slot || posted.empty() || posted.front().postId != ran->seq)
                return;
            Posted done = std::move(posted.front());
            posted.pop_front();
            ready.push_back(Ready{done.seq, done.durationUs, std::move(ran->audio), done.prepareUs,
                                  done.charge, ran->micros, true});
            kick();
        } else if (auto *drained = std::get_if<FocusDrained>(&event)) {
            completeDrain(*s, std::move(drained->audio));
        } else if (auto *broke = std::get_if<FocusBroke>(&event)) {
            const bool wasRunning = s->state == FocusState::running;
            completeDrain(*s, std::nullopt);
            s->built->complete(broke->reason);
            if (s == slot && wasRunning) {
                s->state = FocusState::closing;
                // What the stage still held is heard as it was captured.
                for (Posted &entry : posted)
                    ready.push_back(Ready{entry.seq, entry.durationUs, std::move(entry.audio),
                                          entry.prepareUs, entry.charge, 0, false});
                posted.clear();
                s->stage->close();
                applied(focusId, broke->reason);
                kick();
            } else {
                closeSlot(s);
            }
        } else if (std::holds_alternative<FocusClosed>(event)) {
            s->state = FocusState::closing;
            completeDrain(*s, std::nullopt);
            s->built->complete(QStringLiteral("Tessmere closed"));
            if (s == slot) {
                // The stage is inside its own call: let it go once that returns.
                QMetaObject::invokeMethod(
                    &context, [gone = std::move(slot)] {}, Qt::QueuedConnection);
                slot.reset();
            }
            s->closed->complete(true);
            kick();
        }
    }
};

ToneWorkerLoop::ToneWorkerLoop(ToneWorkerLoopSettings settings) : d(std::make_unique<Private>())
{
    d->settings = std::move(settings);
    if (!d->settings.clock)
        d->settings.clock = MonotonicClock::system();
}

ToneWorkerLoop::~ToneWorkerLoop() = default;

void ToneWorkerLoop::setBackend(std::unique_ptr<ToneWorkerBackend> backend)
{
    d->backend = std::move(backend);
}

void ToneWorkerLoop::receive(ToneCommand command)
{
    d->receive(std::move(command));
}

bool ToneWorkerLoop::isClosed() const
{
    return d->closed;
}

} // namespace kestrovale

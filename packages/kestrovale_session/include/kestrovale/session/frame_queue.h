#pragma once

#include "kestrovale/core/one_shot.h"

#include <QCoroTask>

#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>

namespace kestrovale {

/// The error of a task that was still waiting in a `FrameQueue` when the
/// queue was destroyed: it never ran.
class FrameQueueClosed : public std::runtime_error
{
public:
    FrameQueueClosed() : std::runtime_error("the frame queue was closed before this task ran") {}
};

/// Keeps asynchronous frame work in order: tasks run strictly one after
/// another in the order they were added, each starting only when the one
/// before it has finished, background work included, whether that one
/// succeeded or failed. One failing task never holds up the next.
///
/// The queue runs its tasks as one loop of coroutines, so a long line of
/// tasks that finish at once costs no stack depth. A task may add further
/// tasks, which run after it; it must not await one of them (that one
/// waits for it). Destroying the queue lets the task in flight finish (it
/// must guard what it touches) and drops the tasks still waiting: their
/// entries end with `FrameQueueClosed`, inside the destructor.
///
///     FrameQueue sending;
///     sending.add([channel, socket, message]() -> QCoro::Task<> {
///         if (const auto wire = co_await channel.seal(message)) socket->sendTextMessage(*wire);
///     });
class FrameQueue
{
public:
    FrameQueue() : m_state(std::make_shared<State>()) {}
    FrameQueue(const FrameQueue &) = delete;
    FrameQueue &operator=(const FrameQueue &) = delete;
    ~FrameQueue()
    {
        m_state->closed = true;
        std::deque<Entry> dropped = std::exchange(m_state->pending, {});
        for (Entry &entry : dropped)
            entry.abandon();
    }

    /// Queues `task` (a callable giving a `QCoro::Task<T>`, called when its
    /// turn comes) and returns its entry, which completes with the task's
    /// own value or error. The entry need not be awaited.
    template <typename Make>
    auto add(Make task) -> std::invoke_result_t<Make &>
    {
        using Value = typename TaskValue<std::invoke_result_t<Make &>>::type;
        auto slot = InlineOneShot<Outcome<Value>>::make();
        if (m_state->closed) {
            // Only from a waiter resumed by the destructor.
            slot->complete(Outcome<Value>{std::make_exception_ptr(FrameQueueClosed())});
            return awaitOutcome<Value>(slot);
        }
        m_state->pending.push_back(Entry{
            .run = [task = std::move(task), slot]() mutable { return runInto<Value>(task, slot); },
            .abandon =
                [slot] { slot->complete(Outcome<Value>{std::make_exception_ptr(FrameQueueClosed())}); },
        });
        if (!m_state->draining) {
            m_state->draining = true;
            // Not awaited: the loop runs on its own and holds the state.
            drain(m_state);
        }
        return awaitOutcome<Value>(slot);
    }

    /// Whether no task is running or waiting.
    bool isIdle() const { return !m_state->draining; }

private:
    template <typename T>
    struct TaskValue;
    template <typename T>
    struct TaskValue<QCoro::Task<T>> {
        using type = T;
    };
    template <typename T>
    using Stored = std::conditional_t<std::is_void_v<T>, std::monostate, T>;
    template <typename T>
    using Outcome = std::variant<Stored<T>, std::exception_ptr>;

    struct Entry {
        std::function<QCoro::Task<>()> run;
        std::function<void()> abandon;
    };
    struct State {
        std::deque<Entry> pending;
        bool draining = false;
        bool closed = false;
    };

    template <typename T, typename Make>
    static QCoro::Task<> runInto(Make &task, std::shared_ptr<InlineOneShot<Outcome<T>>> slot)
    {
        // Caught here so that the loop itself never fails.
        std::optional<Outcome<T>> outcome;
        try {
            auto running = task();
            if constexpr (std::is_void_v<T>) {
                co_await running;
                outcome.emplace(std::monostate{});
            } else {
                outcome.emplace(co_await running);
            }
        } catch (...) {
            outcome.emplace(std::current_exception());
        }
        slot->complete(std::move(*outcome));
    }

    template <typename T>
    static QCoro::Task<T> awaitOutcome(std::shared_ptr<InlineOneShot<Outcome<T>>> slot)
    {
        auto waiting = slot->wait();
        Outcome<T> outcome = co_await waiting;
        if (auto *error = std::get_if<std::exception_ptr>(&outcome))
            std::rethrow_exception(*error);
        if constexpr (!std::is_void_v<T>)
            co_return std::move(std::get<0>(outcome));
    }

    static QCoro::Task<> drain(std::shared_ptr<State> state)
    {
        while (!state->closed && !state->pending.empty()) {
            Entry entry = std::move(state->pending.front());
            state->pending.pop_front();
            // Named: g++ 12 destroys temporaries inside a co_await twice.
            QCoro::Task<> running = entry.run();
            co_await running;
        }
        state->draining = false;
        // What the task in flight added after the queue was destroyed.
        std::deque<Entry> dropped = std::exchange(state->pending, {});
        for (Entry &entry : dropped)
            entry.abandon();
    }

    std::shared_ptr<State> m_state;
};

} // namespace kestrovale

#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/timer_source.h"

#include <QCoroTask>

#include <chrono>
#include <coroutine>
#include <memory>
#include <type_traits>
#include <utility>

namespace kestrovale {

/// Runs jobs one at a time in call order, for work a platform plug-in must
/// not see overlap: each job starts on a later turn of the timer source,
/// once the one before it ended, whatever its outcome, and its caller
/// awaits the job's own result. So calls made in one turn are all queued
/// before the first job runs, and a job can tell it was overtaken. After
/// `close` (its owner is going) waiting jobs do not run and answer a
/// default value.
class SerialJobQueue
{
public:
    explicit SerialJobQueue(std::shared_ptr<TimerSource> timers) : m_timers(std::move(timers)) {}
    SerialJobQueue(const SerialJobQueue &) = delete;
    SerialJobQueue &operator=(const SerialJobQueue &) = delete;
    ~SerialJobQueue() { close(); }

    /// `job` is called when its turn comes and returns a task.
    template <typename Job>
    auto run(Job job) -> decltype(job())
    {
        std::shared_ptr<InlineOneShot<bool>> previous = std::exchange(m_last, InlineOneShot<bool>::make());
        return runAfter(m_timers, std::move(previous), m_last, m_open, std::move(job));
    }

    void close() { *m_open = false; }

private:
    /// Resumes on the next turn of the timer source.
    struct NextTurn {
        TimerSource &timers;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting)
        {
            timers.singleShot(std::chrono::microseconds(0), [waiting] { waiting.resume(); });
        }
        void await_resume() const noexcept {}
    };

    template <typename Job>
    static auto runAfter(std::shared_ptr<TimerSource> timers, std::shared_ptr<InlineOneShot<bool>> previous,
                         std::shared_ptr<InlineOneShot<bool>> done, std::shared_ptr<bool> open, Job job)
        -> decltype(job())
    {
        using Answer = typename decltype(job())::value_type;
        // The next job starts when this one ends, whatever happens here.
        struct Done {
            std::shared_ptr<InlineOneShot<bool>> shot;
            ~Done() { shot->complete(true); }
        } finished{std::move(done)};
        co_await NextTurn{*timers};
        if (previous) {
            auto waiting = previous->wait();
            co_await waiting;
        }
        if (!*open) {
            if constexpr (std::is_void_v<Answer>)
                co_return;
            else
                co_return Answer{};
        }
        if constexpr (std::is_void_v<Answer>)
            co_await job();
        else
            co_return co_await job();
    }

    std::shared_ptr<TimerSource> m_timers;
    std::shared_ptr<InlineOneShot<bool>> m_last;
    std::shared_ptr<bool> m_open = std::make_shared<bool>(true);
};

} // namespace kestrovale

#pragma once

#include <QString>

#include <QCoroTask>

#include <coroutine>
#include <exception>

namespace kestrovale {

namespace detail {

/// A coroutine that owns itself: it runs on its own and frees its frame
/// when it ends, so nobody has to keep it.
struct DetachedRun {
    struct promise_type {
        DetachedRun get_return_object() noexcept { return {}; }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept {}
    };
};

void logDetachedFailure(const QString &what, std::exception_ptr failure);

template <typename T>
DetachedRun runDetached(QCoro::Task<T> task, QString what)
{
    try {
        co_await task;
    } catch (...) {
        logDetachedFailure(what, std::current_exception());
    }
}

} // namespace detail

/// The one way to start a task without waiting for it: it runs to its end
/// on its own, and an exception that escapes it is written to the log
/// ("[engine] detached task failed: ") instead of being lost.
template <typename T>
void detach(QCoro::Task<T> task, QString what = {})
{
    detail::runDetached(std::move(task), std::move(what));
}

} // namespace kestrovale

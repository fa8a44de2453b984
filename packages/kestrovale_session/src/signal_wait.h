#pragma once

#include "kestrovale/core/timer_source.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>
#include <QWebSocket>

#include <chrono>
#include <coroutine>
#include <memory>
#include <optional>

namespace kestrovale {

/// Awaits the first of a socket's outcomes, with a limit on a timer source
/// (virtual in tests): true when the socket opened, false when it failed,
/// ended or the limit passed first. The caller keeps the socket alive.
class SocketOpenWait
{
public:
    SocketOpenWait(QWebSocket &socket, TimerSource &timers, std::chrono::milliseconds limit);
    ~SocketOpenWait();

    bool await_ready() const noexcept { return m_state->result.has_value(); }
    void await_suspend(std::coroutine_handle<> waiting) { m_state->waiting = waiting; }
    bool await_resume() const noexcept { return m_state->result.value_or(false); }

private:
    struct State : std::enable_shared_from_this<State> {
        std::optional<bool> result;
        std::coroutine_handle<> waiting;
        QMetaObject::Connection connected, ended, failed;
        TimerSource *timers = nullptr;
        TimerId timer = 0;
        void finish(bool opened);
    };
    std::shared_ptr<State> m_state;
};

/// Awaits a socket's first message for at most the limit: its text, or
/// none when it is binary, the socket fails or ends, or the limit passes
/// first. Later messages are not looked at. The caller keeps the socket
/// alive.
class SocketAnswerWait
{
public:
    SocketAnswerWait(QWebSocket &socket, TimerSource &timers, std::chrono::milliseconds limit);
    ~SocketAnswerWait();

    bool await_ready() const noexcept { return m_state->done; }
    void await_suspend(std::coroutine_handle<> waiting) { m_state->waiting = waiting; }
    std::optional<QString> await_resume() const
    {
        return m_state->answered ? std::optional(m_state->answer) : std::nullopt;
    }

private:
    struct State : std::enable_shared_from_this<State> {
        bool done = false;
        // Not an optional: g++ 12 sees one moved through a callback as
        // "maybe uninitialized".
        bool answered = false;
        QString answer;
        std::coroutine_handle<> waiting;
        QMetaObject::Connection onText, onBinary, onEnd, onError;
        TimerSource *timers = nullptr;
        TimerId timer = 0;
        /// `text` counts only when `isText`.
        void finish(bool isText, const QString &text);
    };
    std::shared_ptr<State> m_state;
};

/// Awaits a socket's end (or its object's destruction) for at most the
/// limit; afterwards the socket is aborted if it is still open.
class SocketEndWait
{
public:
    SocketEndWait(QWebSocket *socket, TimerSource &timers, std::chrono::milliseconds limit);
    ~SocketEndWait();

    bool await_ready() const noexcept { return m_state->done; }
    void await_suspend(std::coroutine_handle<> waiting) { m_state->waiting = waiting; }
    void await_resume() const noexcept {}

private:
    struct State : std::enable_shared_from_this<State> {
        bool done = false;
        std::coroutine_handle<> waiting;
        QPointer<QWebSocket> socket;
        QMetaObject::Connection ended, destroyed;
        TimerSource *timers = nullptr;
        TimerId timer = 0;
        void finish();
    };
    std::shared_ptr<State> m_state;
};

/// Awaits the task for at most the limit; a failure of the task ends the
/// wait like its success. A task still running at the limit runs on alone.
QCoro::Task<> awaitAtMost(QCoro::Task<> task, std::shared_ptr<TimerSource> timers,
                          std::chrono::milliseconds limit);

/// A normal close without a code, waiting at most 3 seconds for its end;
/// errors are ignored. The socket may be gone when this resumes.
QCoro::Task<> closeQuietly(QPointer<QWebSocket> socket, std::shared_ptr<TimerSource> timers);

} // namespace kestrovale

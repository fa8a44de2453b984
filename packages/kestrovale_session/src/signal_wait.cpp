#include "signal_wait.h"

#include <QCoreApplication>
#include <QCoroTask>

namespace kestrovale {
namespace {

/// Resumes after the current event, never inside the signal or timer that
/// finished the wait, so that the waiting code does not run while a
/// socket is still inside its own emission. `waiter` lives as long as the
/// awaiting frame: a frame destroyed before the posted resume runs is not
/// resumed.
void resumeLater(std::weak_ptr<const void> waiter, std::coroutine_handle<> waiting)
{
    if (waiting)
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [waiter = std::move(waiter), waiting] {
                if (!waiter.expired())
                    waiting.resume();
            },
            Qt::QueuedConnection);
}

} // namespace

void SocketOpenWait::State::finish(bool opened)
{
    if (result)
        return;
    result = opened;
    QObject::disconnect(connected);
    QObject::disconnect(ended);
    QObject::disconnect(failed);
    timers->cancel(timer);
    resumeLater(weak_from_this(), std::exchange(waiting, {}));
}

SocketOpenWait::SocketOpenWait(QWebSocket &socket, TimerSource &timers, std::chrono::milliseconds limit)
    : m_state(std::make_shared<State>())
{
    m_state->timers = &timers;
    std::weak_ptr<State> weak = m_state;
    auto finish = [weak](bool opened) {
        if (const auto state = weak.lock())
            state->finish(opened);
    };
    m_state->connected = QObject::connect(&socket, &QWebSocket::connected, [finish] { finish(true); });
    m_state->ended = QObject::connect(&socket, &QWebSocket::disconnected, [finish] { finish(false); });
    m_state->failed = QObject::connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                                       [finish] { finish(false); });
    m_state->timer = timers.singleShot(limit, [finish] { finish(false); });
    if (socket.state() == QAbstractSocket::ConnectedState)
        m_state->finish(true);
}

SocketOpenWait::~SocketOpenWait()
{
    m_state->waiting = {};
    m_state->finish(false);
}

void SocketAnswerWait::State::finish(bool isText, const QString &text)
{
    if (done)
        return;
    done = true;
    answered = isText;
    answer = text;
    QObject::disconnect(onText);
    QObject::disconnect(onBinary);
    QObject::disconnect(onEnd);
    QObject::disconnect(onError);
    timers->cancel(timer);
    resumeLater(weak_from_this(), std::exchange(waiting, {}));
}

SocketAnswerWait::SocketAnswerWait(QWebSocket &socket, TimerSource &timers, std::chrono::milliseconds limit)
    : m_state(std::make_shared<State>())
{
    m_state->timers = &timers;
    std::weak_ptr<State> weak = m_state;
    auto finish = [weak](bool isText, const QString &text) {
        if (const auto state = weak.lock())
            state->finish(isText, text);
    };
    m_state->onText = QObject::connect(&socket, &QWebSocket::textMessageReceived,
                                       [finish](const QString &text) { finish(true, text); });
    m_state->onBinary = QObject::connect(&socket, &QWebSocket::binaryMessageReceived,
                                         [finish](const QByteArray &) { finish(false, {}); });
    m_state->onEnd = QObject::connect(&socket, &QWebSocket::disconnected, [finish] { finish(false, {}); });
    m_state->onError = QObject::connect(&socket, qOverload<QAbstractSocket::SocketError>(&QWebSocket::error),
                                        [finish] { finish(false, {}); });
    m_state->timer = timers.singleShot(limit, [finish] { finish(false, {}); });
    if (socket.state() != QAbstractSocket::ConnectedState)
        m_state->finish(false, {});
}

SocketAnswerWait::~SocketAnswerWait()
{
    m_state->waiting = {};
    m_state->finish(false, {});
}

void SocketEndWait::State::finish()
{
    if (done)
        return;
    done = true;
    QObject::disconnect(ended);
    QObject::disconnect(destroyed);
    timers->cancel(timer);
    if (socket && socket->state() != QAbstractSocket::UnconnectedState)
        socket->abort();
    resumeLater(weak_from_this(), std::exchange(waiting, {}));
}

SocketEndWait::SocketEndWait(QWebSocket *socket, TimerSource &timers, std::chrono::milliseconds limit)
    : m_state(std::make_shared<State>())
{
    m_state->timers = &timers;
    m_state->socket = socket;
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState) {
        m_state->done = true;
        return;
    }
    std::weak_ptr<State> weak = m_state;
    auto finish = [weak] {
        if (const auto state = weak.lock())
            state->finish();
    };
    m_state->ended = QObject::connect(socket, &QWebSocket::disconnected, finish);
    m_state->destroyed = QObject::connect(socket, &QObject::destroyed, finish);
    m_state->timer = timers.singleShot(limit, finish);
}

SocketEndWait::~SocketEndWait()
{
    m_state->waiting = {};
    m_state->finish();
}

namespace {

struct Race {
    bool done = false;
    std::coroutine_handle<> waiting;
    /// Alive as long as the waiting frame's `RaceWait`.
    std::weak_ptr<const void> waiter;
    void finish()
    {
        if (done)
            return;
        done = true;
        resumeLater(std::exchange(waiter, {}), std::exchange(waiting, {}));
    }
};

struct RaceWait {
    std::shared_ptr<Race> race;
    // The race outlives the waiting frame (the timer and the watched task
    // hold it too), so the frame's lifetime is marked by a token of its own.
    std::shared_ptr<const bool> frameAlive = std::make_shared<const bool>(true);
    bool await_ready() const noexcept { return race->done; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        race->waiting = waiting;
        race->waiter = frameAlive;
    }
    void await_resume() const noexcept {}
};

QCoro::Task<> watch(QCoro::Task<> task, std::shared_ptr<Race> race)
{
    try {
        co_await task;
    } catch (...) {
    }
    race->finish();
}

} // namespace

QCoro::Task<> awaitAtMost(QCoro::Task<> task, std::shared_ptr<TimerSource> timers,
                          std::chrono::milliseconds limit)
{
    const auto race = std::make_shared<Race>();
    const TimerId timer = timers->singleShot(limit, [race] { race->finish(); });
    QCoro::Task<> watching = watch(std::move(task), race);
    RaceWait wait{race};
    co_await wait;
    timers->cancel(timer);
}

QCoro::Task<> closeQuietly(QPointer<QWebSocket> socket, std::shared_ptr<TimerSource> timers)
{
    if (!socket || socket->state() == QAbstractSocket::UnconnectedState)
        co_return;
    socket->close();
    SocketEndWait ended(socket.data(), *timers, std::chrono::seconds(3));
    co_await ended;
}

} // namespace kestrovale

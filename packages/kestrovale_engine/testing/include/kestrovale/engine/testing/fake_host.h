#pragma once

#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/method_channel.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

namespace kestrovale::testing {

/// The host program's side of an engine's channel for tests: each method
/// the test declares answers, fails or is held; a method it does not
/// declare answers missing, and so does a channel it serves nothing on.
/// Every call that reaches a served channel is recorded.
class FakeHost
{
public:
    using Answer = std::function<MethodResult(const Value &arguments)>;

    FakeHost();
    ~FakeHost();

    /// The end to give the engine.
    const std::shared_ptr<ChannelEndpoint> &engineEnd() const { return m_engineEnd; }
    const std::shared_ptr<ChannelEndpoint> &hostEnd() const { return m_hostEnd; }

    void answer(const QString &channel, const QString &method, Answer answer);
    /// Answers null.
    void accept(const QString &channel, const QString &method);
    void fail(const QString &channel, const QString &method, const QString &code, const QString &message);
    /// Calls of the method wait until `release`, then answer null.
    void hold(const QString &channel, const QString &method);
    /// Answers the held calls of the method; how many there were.
    int release(const QString &channel, const QString &method);
    /// The channel is served no more: its calls answer missing.
    void removeChannel(const QString &channel);
    /// Every message on the channel goes on, as it is, to the engine of the
    /// other host, and its answer comes back: the host joining two engines,
    /// as it joins a display window to the main window. Relayed calls are
    /// not recorded.
    void relay(const QString &channel, FakeHost &to);

    QList<MethodCall> calls(const QString &channel) const;
    /// The method names called on the channel, in order.
    QStringList methods(const QString &channel) const;
    void clearCalls();

    /// A call from the host to the engine.
    QCoro::Task<MethodResult> invoke(QString channel, QString method, Value arguments = {});

    struct Private;

private:
    std::shared_ptr<ChannelEndpoint> m_engineEnd;
    std::shared_ptr<ChannelEndpoint> m_hostEnd;
    std::shared_ptr<Private> d;
};

/// Lets everything already posted run, and what it posts in turn.
void drainEvents();

/// A wait for a task to end, held apart from the frame that waits, so that
/// nothing of the task ever reaches a frame that is gone.
struct TaskWait {
    QEventLoop loop;
    bool done = false;

    void end()
    {
        done = true;
        loop.quit();
    }
    /// Runs the event loop until `end`. Once the application's own loop has
    /// been quit, Qt ends every new event loop at once (where
    /// `QCoro::waitFor` would return with the task still running): events
    /// are then taken a pass at a time.
    void run()
    {
        while (!done) {
            if (loop.exec() == -1)
                QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
        }
    }
};

/// Runs the event loop until the task ends and gives its result; unlike
/// `QCoro::waitFor` it takes results that have no default value.
template <typename T>
T resultOf(QCoro::Task<T> task)
{
    struct Wait : TaskWait {
        std::optional<T> result;
    };
    auto wait = std::make_shared<Wait>();
    auto keep = [](QCoro::Task<T> running, std::shared_ptr<Wait> into) -> QCoro::Task<void> {
        T value = co_await running;
        into->result.emplace(std::move(value));
        into->end();
    };
    auto kept = keep(std::move(task), wait);
    wait->run();
    return std::move(*wait->result);
}

inline void resultOf(QCoro::Task<void> task)
{
    auto wait = std::make_shared<TaskWait>();
    auto keep = [](QCoro::Task<void> running, std::shared_ptr<TaskWait> into) -> QCoro::Task<void> {
        co_await running;
        into->end();
    };
    auto kept = keep(std::move(task), wait);
    wait->run();
}

} // namespace kestrovale::testing

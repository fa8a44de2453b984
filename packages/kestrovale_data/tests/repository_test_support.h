#pragma once

// Driving coroutines and streams from tests: no sleeps, only the event loop
// and the thread pool, with a generous safety limit that fails the test
// instead of hanging it.

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/script_stream.h"

#include <QAbstractEventDispatcher>
#include <QAtomicInt>
#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QMutex>
#include <QSemaphore>
#include <QThreadPool>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <system_error>
#include <vector>

namespace kestrovale::testing {

constexpr int safetyLimitMs = 30000;

/// Waits until no background job runs and no event is left to handle, so
/// that whatever would still be delivered has been.
inline void settle()
{
    QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance();
    QDeadlineTimer deadline(safetyLimitMs);
    for (int quietRounds = 0; quietRounds < 3 && !deadline.hasExpired();) {
        QThreadPool::globalInstance()->waitForDone(safetyLimitMs);
        const bool handled = dispatcher->processEvents(QEventLoop::AllEvents);
        quietRounds = handled ? 0 : quietRounds + 1;
    }
}

template <typename T>
QCoro::Task<> storeResult(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result)
{
    T value = co_await task;
    result->emplace(std::move(value));
}

/// Starts a task; its result appears once the event loop has run it.
template <typename T>
class Started
{
public:
    explicit Started(QCoro::Task<T> task) : m_result(std::make_shared<std::optional<T>>())
    {
        storeResult(std::move(task), m_result);
    }
    bool done() const { return m_result->has_value(); }
    /// Runs the event loop until the task has finished.
    const T &wait() const
    {
        EXPECT_TRUE(waitUntil([this] { return done(); })) << "the task never finished";
        return **m_result;
    }

private:
    std::shared_ptr<std::optional<T>> m_result;
};

/// The result of a task, running the event loop until it is there.
template <typename T>
T await(QCoro::Task<T> task)
{
    Started<T> started(std::move(task));
    return started.wait();
}

/// Listens to a stream and keeps what it delivers.
class StreamProbe
{
public:
    explicit StreamProbe(std::unique_ptr<ScriptStream> stream) : m_stream(std::move(stream))
    {
        QObject::connect(m_stream.get(), &ScriptStream::scriptsChanged,
                         [this](const QList<Script> &scripts) { lists.append(scripts); });
        QObject::connect(m_stream.get(), &ScriptStream::failed,
                         [this](const RepositoryError &error) { errors.append(error); });
    }
    ScriptStream &stream() { return *m_stream; }
    void listen() { m_stream->listen(); }
    /// Runs the event loop until `count` lists have arrived.
    bool waitForLists(qsizetype count)
    {
        return waitUntil([&] { return lists.size() >= count; });
    }
    QStringList idsOf(qsizetype list) const
    {
        QStringList ids;
        for (const Script &script : lists.at(list))
            ids.append(script.id());
        return ids;
    }

    QList<QList<Script>> lists;
    QList<RepositoryError> errors;

private:
    std::unique_ptr<ScriptStream> m_stream;
};

} // namespace kestrovale::testing

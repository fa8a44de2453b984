#pragma once

// Awaiting a coroutine from a test: the event loop runs until the task has
// finished (no sleeps), with a safety limit that fails the test instead of
// hanging it.

#include <QCoreApplication>
#include <QCoroTask>
#include <QDeadlineTimer>
#include <QEventLoop>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kestrovale::testing {

template <typename T>
QCoro::Task<> keepResult(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> result)
{
    T value = co_await task;
    result->emplace(std::move(value));
}

/// Starts a task and tells whether it finished before the event loop ran:
/// work handed to a background job cannot have.
template <typename T>
bool finishesAtOnce(QCoro::Task<T> task)
{
    auto result = std::make_shared<std::optional<T>>();
    keepResult(std::move(task), result);
    const bool atOnce = result->has_value();
    QDeadlineTimer deadline(30000);
    while (!result->has_value() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return atOnce;
}

/// The task's result, the event loop run until it is there.
template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    auto result = std::make_shared<std::optional<T>>();
    keepResult(std::move(task), result);
    QDeadlineTimer deadline(30000);
    while (!result->has_value() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    EXPECT_TRUE(result->has_value()) << "the task never finished";
    return result->has_value() ? **result : T();
}

} // namespace kestrovale::testing

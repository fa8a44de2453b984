#pragma once

// Awaiting a coroutine from a test: the event loop runs until the task has
// finished (no sleeps), with a safety limit that fails the test instead of
// hanging it.

#include "kestrovale/core/testing/wait_until.h"

#include <QCoroTask>
#include <QSemaphore>
#include <QThreadPool>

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

/// Starts the task that `start` makes and tells whether it finished before
/// the event loop ran: work handed to a background job cannot have. Every
/// thread of the global pool is given a task that waits for a gate first, so
/// the job queues behind them and cannot finish before the task reaches its
/// first wait, whatever the timing.
template <typename Start>
bool finishesAtOnce(Start start)
{
    QThreadPool *const pool = QThreadPool::globalInstance();
    const int threads = pool->maxThreadCount();
    QSemaphore gate;
    for (int i = 0; i < threads; ++i)
        pool->start([&gate] { gate.acquire(); });
    auto task = start();
    using Value = typename decltype(task)::value_type;
    auto result = std::make_shared<std::optional<Value>>();
    keepResult(std::move(task), result);
    const bool atOnce = result->has_value();
    gate.release(threads);
    EXPECT_TRUE(waitUntil([&] { return result->has_value(); })) << "the task never finished";
    pool->waitForDone(30000); // the blockers hold the gate's address
    return atOnce;
}

/// The task's result, the event loop run until it is there.
template <typename T>
T awaitTask(QCoro::Task<T> task)
{
    auto result = std::make_shared<std::optional<T>>();
    keepResult(std::move(task), result);
    EXPECT_TRUE(waitUntil([&] { return result->has_value(); })) << "the task never finished";
    return result->has_value() ? **result : T();
}

} // namespace kestrovale::testing

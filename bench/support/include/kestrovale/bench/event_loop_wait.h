#pragma once

// Waiting on the event loop from a benchmark's body, which is not a
// coroutine: until a condition holds, or until a task has finished.

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace kestrovale::bench {

/// Runs the event loop until `condition` holds; false once `limit` passed.
inline bool spinUntil(const std::function<bool()> &condition,
                      std::chrono::milliseconds limit = std::chrono::seconds(20))
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > limit.count())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

/// The task's value, once the event loop has run until it finished.
template <typename T>
T valueOf(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto keep = [](QCoro::Task<T> running, std::optional<T> &into) -> QCoro::Task<void> {
        T value = co_await running;
        into.emplace(std::move(value));
    };
    auto waiting = keep(std::move(task), result);
    spinUntil([&] { return result.has_value(); });
    return std::move(*result);
}

/// Runs the event loop until the task has finished.
inline void finish(QCoro::Task<> task)
{
    bool done = false;
    auto keep = [](QCoro::Task<> running, bool &flag) -> QCoro::Task<void> {
        co_await running;
        flag = true;
    };
    auto waiting = keep(std::move(task), done);
    spinUntil([&] { return done; });
}

/// The "median_ms" and "p95_ms" counters of samples in milliseconds.
inline void reportPercentiles(benchmark::State &state, std::vector<double> samples)
{
    if (samples.empty())
        return;
    std::sort(samples.begin(), samples.end());
    state.counters["median_ms"] = samples[samples.size() / 2];
    state.counters["p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
}

} // namespace kestrovale::bench

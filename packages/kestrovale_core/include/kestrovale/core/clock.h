#pragma once

#include <QtGlobal>

#include <memory>

namespace kestrovale {

/// The one monotonic clock of the process, in microseconds. Audio stamps,
/// staleness, time-outs and retry delays are all measured on it, so every
/// thread compares like with like. Its zero is arbitrary; only differences
/// mean anything.
class MonotonicClock
{
public:
    virtual ~MonotonicClock() = default;
    /// Safe to call from any thread.
    virtual qint64 nowMicroseconds() const = 0;

    /// The process-wide clock (`std::chrono::steady_clock`).
    static std::shared_ptr<MonotonicClock> system();
};

/// The process-wide clock's reading, for code that has no clock injected.
qint64 monotonicMicroseconds();

} // namespace kestrovale

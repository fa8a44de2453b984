#pragma once

#include "kestrovale/core/date_time.h"

#include <QtGlobal>

#include <memory>

namespace kestrovale {

// The process has two clocks, each injected where it is read and never
// swapped for the other:
//
// - the wall clock, for what is shown or stored as a date: a script's save
//   time, the day a check was last made, a file's age, a deadline sent as a
//   date. It may jump, when the computer's clock is set.
// - the monotonic clock, for every duration: audio stamps, staleness,
//   time-outs, retry delays, the spacing of attempts, frame times. It never
//   jumps, and its readings mean nothing as dates.
//
// Tests hand both in as one `kestrovale::testing::VirtualClock`.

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

/// The date and time it is now, for what is shown or stored as a date.
class WallClock
{
public:
    virtual ~WallClock() = default;
    /// The current instant as a UTC value; a caller that keeps local times
    /// takes `toLocal()`. Safe to call from any thread.
    virtual DateTime currentUtc() const = 0;

    /// The computer's clock (`DateTime::currentUtc`).
    static std::shared_ptr<WallClock> system();
};

} // namespace kestrovale

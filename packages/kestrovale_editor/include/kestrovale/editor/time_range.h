#pragma once

#include <QString>

#include <chrono>

namespace kestrovale {

/// A span of time in microseconds: `start` is the first instant inside,
/// `end` the first instant after. Nothing forbids a reversed range; it
/// contains nothing and its duration is negative.
struct TimeRange {
    std::chrono::microseconds start{0};
    std::chrono::microseconds end{0};

    std::chrono::microseconds duration() const { return end - start; }
    /// Half-open: `start` <= t < `end`.
    bool contains(std::chrono::microseconds t) const { return start <= t && t < end; }
    TimeRange withStart(std::chrono::microseconds value) const { return {value, end}; }
    TimeRange withEnd(std::chrono::microseconds value) const { return {start, value}; }
    /// "TimeRange(0..2000ms)": whole milliseconds, the rest dropped toward zero.
    QString toString() const;

    friend bool operator==(const TimeRange &, const TimeRange &) = default;
};

/// Whole milliseconds of a time, the part below dropped toward zero, as the
/// project file and the text forms hold times.
inline qint64 wholeMilliseconds(std::chrono::microseconds time)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
}

} // namespace kestrovale

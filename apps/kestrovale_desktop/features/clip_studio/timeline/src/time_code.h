#pragma once

#include <QString>

#include <chrono>

namespace kestrovale {

/// Whole minutes, a colon and the remaining whole seconds with two digits
/// ("0:07", "12:30", "75:00": minutes do not wrap). A time before zero
/// reads "0:00".
QString timelineTimeCode(std::chrono::microseconds time);

} // namespace kestrovale

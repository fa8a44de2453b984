#pragma once

#include <QString>

#include <chrono>

namespace kestrovale {

/// The video editor's time code: whole minutes, a colon and the remaining
/// whole seconds with two digits ("0:07", "12:30", "75:00": minutes do not
/// wrap, fractions are dropped). A time before zero reads "0:00".
QString clipTimeCode(std::chrono::microseconds time);

} // namespace kestrovale

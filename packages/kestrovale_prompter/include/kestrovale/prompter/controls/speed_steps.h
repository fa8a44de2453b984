#pragma once

#include <QString>

namespace kestrovale {

/// The auto-scroll speeds a read accepts, and its step.
inline constexpr double minScrollSpeed = 0.5;
inline constexpr double maxScrollSpeed = 3.0;
inline constexpr double scrollSpeedStep = 0.1;

/// The speed with exactly one decimal and the "×" sign: "1.0×".
QString formatScrollSpeed(double speed);

/// "Slower" can still lower the speed: it is above the floor. A speed a rounding
/// error off the floor counts as the floor, so the button never looks live
/// while it does nothing.
bool slowerEnabled(double speed);
/// "Faster" can still raise the speed: it is below the ceiling.
bool fasterEnabled(double speed);

/// The side insets of the status pill within `availableWidth` logical pixels: 12
/// with 96 or more, 4 when narrower.
int statusPillSideInset(double availableWidth);
/// The widest the status pill grows: 220 pixels, unbounded (negative) at an
/// accessibility text size.
double statusPillMaxWidth(bool accessibilityTextSize);

} // namespace kestrovale

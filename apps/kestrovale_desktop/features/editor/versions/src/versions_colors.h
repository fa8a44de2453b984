#pragma once

#include <QRgb>

namespace kestrovale {

/// The colours that carry meaning here.
inline constexpr QRgb versionsOrange = 0xFFFF9F0A;
inline constexpr QRgb versionsPurple = 0xFFBF5AF2;
inline constexpr QRgb versionsRed = 0xFFFF453A;

} // namespace kestrovale

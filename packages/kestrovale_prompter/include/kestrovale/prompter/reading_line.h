#pragma once

namespace kestrovale {

/// Where the reading line sits, as a fraction of the view from the top, until
/// the reader moves it: the display settings' default and what a read tells
/// its members before its display settings arrive.
inline constexpr double defaultReadingLine = 0.4;

} // namespace kestrovale

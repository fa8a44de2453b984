#pragma once

#include <QStringView>

#include <chrono>

namespace kestrovale {

/// How long a notice stays: 2000 ms plus 60 ms per unit of weight (3 for each
/// code point from U+2E80 to U+FFEF, the wide East Asian scripts, 1 for any
/// other), kept between 4000 and 12000 ms, then 2000 ms more with an action.
std::chrono::milliseconds noticeLifetimeFor(QStringView text, bool hasAction);

} // namespace kestrovale

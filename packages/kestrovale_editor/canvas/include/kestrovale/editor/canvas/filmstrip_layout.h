#pragma once

#include <QList>
#include <QRectF>
#include <QRgb>
#include <QSizeF>

#include <chrono>

namespace kestrovale {

/// The fill of a cell whose still is missing.
inline constexpr QRgb filmstripFrameFallback = 0xFF252C35;
inline constexpr double filmstripCornerRadius = 5.0;
inline constexpr double filmstripCellGap = 1.0;

/// Where the stills of a strip are taken, from the file's start: the middle
/// of each of `frameCount` equal parts of `span`, in whole milliseconds
/// (the span's fraction of a millisecond dropped, each offset to the
/// nearest, halves away from zero). None when the span has no whole
/// millisecond.
QList<std::chrono::milliseconds> filmstripStillTimes(std::chrono::microseconds start,
                                                     std::chrono::microseconds span, int frameCount);

/// `frameCount` equal cells across `size`, one pixel apart, each of full height.
QList<QRectF> filmstripCells(QSizeF size, int frameCount);

/// The part of an image of `image` size that covers a cell of `cell` size
/// at full height or width, centred, the overflow cut off.
QRectF coverSourceRect(QSizeF image, QSizeF cell);

} // namespace kestrovale

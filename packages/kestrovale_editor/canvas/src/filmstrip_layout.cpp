/*
 * Works out the numbers behind a filmstrip without any widget: the moments to take stills at, the
 * cells to put them in, and the part of a still that fills its cell. Times and cells match by
 * index for the same frame count.
 */
#include "kestrovale/editor/canvas/filmstrip_layout.h"

#include <cmath>

namespace kestrovale {

using std::chrono::duration_cast;
using std::chrono::milliseconds;

QList<milliseconds> filmstripStillTimes(std::chrono::microseconds start, std::chrono::microseconds span,
                                        int frameCount)
{
    // The cast drops fractions, so a span under one millisecond gives no times.
    const qint64 spanMs = duration_cast<milliseconds>(span).count();
    if (spanMs <= 0 || frameCount <= 0)
        return {};
    const milliseconds from = duration_cast<milliseconds>(start);
    QList<milliseconds> times;
    times.reserve(frameCount);
    // Each time is the middle of its slice: 12 s in 9 frames gives 667 ms first and 11333 ms last.
    for (int i = 0; i < frameCount; ++i) {
        // std::llround rounds halves away from zero.
        const double offset = (i + 0.5) / frameCount * static_cast<double>(spanMs);
        times.append(from + milliseconds(std::llround(offset)));
    }
    return times;
}

QList<QRectF> filmstripCells(QSizeF size, int frameCount)
{
    if (frameCount <= 0)
        return {};
    const double width = (size.width() - (frameCount - 1) * filmstripCellGap) / frameCount;
    QList<QRectF> cells;
    cells.reserve(frameCount);
    for (int i = 0; i < frameCount; ++i)
        cells.append(QRectF(i * (width + filmstripCellGap), 0, width, size.height()));
    return cells;
}

QRectF coverSourceRect(QSizeF image, QSizeF cell)
{
    if (image.isEmpty() || cell.isEmpty())
        return {};
    // The larger ratio fills the cell and crops the rest: 1600x900 in a 100x100 cell keeps a
    // 900x900 square starting at x 350.
    const double scale = std::max(cell.width() / image.width(), cell.height() / image.height());
    const QSizeF shown(cell.width() / scale, cell.height() / scale);
    return QRectF(QPointF((image.width() - shown.width()) / 2.0, (image.height() - shown.height()) / 2.0),
                  shown);
}

} // namespace kestrovale

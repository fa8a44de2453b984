/*
 * Paints the four status shapes and computes the opacity of a breathing dot. The radii and stroke
 * widths are absolute and meant for a 10 by 10 area; the size passed in sets the centre alone, so
 * other sizes need a scaled painter.
 */
#include "kestrovale/prompter/controls/status_glyph_painter.h"

#include <QPainter>

namespace kestrovale {

namespace {

constexpr double strokeWidth = 1.4;
constexpr qint64 breathMs = 1400;
constexpr double faintest = 0.35;

} // namespace

void StatusGlyphPainter::paint(QPainter &painter, const QSizeF &size) const
{
    const QPointF centre(size.width() / 2.0, size.height() / 2.0);
    const QColor colour = QColor::fromRgba(m_color);
    QPen stroke(colour, strokeWidth, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);

    // Pen, brush and render hint are put back at the end, so the caller's painter comes out as it
    // went in.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (m_shape) {
    case StatusGlyphShape::hollow:
        painter.setPen(stroke);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 3.5, 3.5);
        break;
    case StatusGlyphShape::filled:
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(centre, 4.0, 4.0);
        break;
    case StatusGlyphShape::haloed:
        // A thinner stroke keeps the ring inside the area: 4.3 + 0.55 = 4.85 of the 5 units
        // available.
        stroke.setWidthF(1.1);
        painter.setPen(stroke);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 4.3, 4.3);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        painter.drawEllipse(centre, 2.1, 2.1);
        break;
    case StatusGlyphShape::struck:
        painter.setPen(stroke);
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(centre, 3.8, 3.8);
        painter.drawLine(centre + QPointF(-3.4, 3.4), centre + QPointF(3.4, -3.4));
        break;
    }
    painter.restore();
}

double statusDotPulseOpacity(qint64 elapsedMs)
{
    // Opaque at the start, and negative times never reach the remainder below, which would come
    // out negative.
    if (elapsedMs <= 0)
        return 1.0;
    // A triangle wave of 2800 ms: down to 0.35 at 1400 ms, then back up. At 2100 ms, t is (2800 -
    // 2100) / 1400 = 0.5 and the opacity 1 - 0.65 * 0.5 = 0.675.
    const qint64 phase = elapsedMs % (2 * breathMs);
    const double t = phase < breathMs ? double(phase) / breathMs : double(2 * breathMs - phase) / breathMs;
    return 1.0 + (faintest - 1.0) * t;
}

} // namespace kestrovale

#include "sequence_ruler_painter.h"

#include "sequence_geometry.h"

#include <QFont>
#include <QPainter>
#include <QSize>

namespace kestrovale::sequence {

QFont stripFont(double pixels, int weight)
{
    QFont font;
    // Points at 96 dpi: the logical pixels the layout is measured in, and
    // sizes such as 10.5 that a pixel size cannot hold.
    font.setPointSizeF(pixels * 72 / 96);
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

void SequenceRulerPainter::paint(QPainter &painter, QSize size) const
{
    const double width = size.width();
    const double height = size.height();
    const QList<RulerTick> ticks = rulerTicks(totalMs, width);
    if (ticks.isEmpty())
        return;
    painter.save();
    painter.setFont(stripFont(9, QFont::Normal));
    for (const RulerTick &tick : ticks) {
        painter.setPen(QPen(QColor::fromRgba(tickColor), 1));
        painter.drawLine(QPointF(tick.x, height - 4), QPointF(tick.x, height));
        painter.setPen(QColor::fromRgba(labelColor));
        painter.drawText(QRectF(tick.x + 2, 0, 60, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                         tick.label);
    }
    painter.restore();
}

} // namespace kestrovale::sequence

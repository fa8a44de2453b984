#include "kestrovale/design/notices/notice_tone_glyph.h"

#include <QPainter>
#include <QPainterPath>
#include <QPainterPathStroker>

#include <algorithm>

namespace kestrovale {

namespace {

// The glyphs are drawn on a 24-unit grid, like the desk icons.
constexpr double grid = 24.0;

QPainterPath stroked(const QPainterPath &path, double width)
{
    QPainterPathStroker stroker;
    stroker.setWidth(width);
    stroker.setCapStyle(Qt::RoundCap);
    stroker.setJoinStyle(Qt::RoundJoin);
    return stroker.createStroke(path);
}

QPainterPath circle(double cx, double cy, double r)
{
    QPainterPath path;
    path.addEllipse(QPointF(cx, cy), r, r);
    return path;
}

QPainterPath segment(QPointF from, QPointF to)
{
    QPainterPath path(from);
    path.lineTo(to);
    return path;
}

QPainterPath ring()
{
    return stroked(circle(12, 12, 9), 2.0);
}

QPainterPath glyphPath(NoticeTone tone)
{
    switch (tone) {
    case NoticeTone::success: {
        QPainterPath check(QPointF(7.4, 12.4));
        check.lineTo(10.6, 15.6);
        check.lineTo(16.8, 8.9);
        return circle(12, 12, 10).subtracted(stroked(check, 2.3));
    }
    case NoticeTone::error:
        return ring().united(stroked(segment({12, 7.4}, {12, 12.8}), 2.2)).united(circle(12, 16.4, 1.25));
    case NoticeTone::warning: {
        QPainterPath triangle(QPointF(12, 4.2));
        triangle.lineTo(20.6, 19.4);
        triangle.lineTo(3.4, 19.4);
        triangle.closeSubpath();
        const QPainterPath rounded = triangle.united(stroked(triangle, 3.2));
        const QPainterPath mark = stroked(segment({12, 9.6}, {12, 13.6}), 2.1).united(circle(12, 16.6, 1.2));
        return rounded.subtracted(mark);
    }
    case NoticeTone::info:
        break;
    }
    return ring().united(circle(12, 7.7, 1.25)).united(stroked(segment({12, 11}, {12, 16.4}), 2.2));
}

} // namespace

void paintNoticeToneGlyph(QPainter &painter, NoticeTone tone, const QRectF &box, const QColor &color)
{
    const double side = std::min(box.width(), box.height());
    if (side <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(box.center().x() - side / 2.0, box.center().y() - side / 2.0);
    painter.scale(side / grid, side / grid);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(glyphPath(tone));
    painter.restore();
}

} // namespace kestrovale

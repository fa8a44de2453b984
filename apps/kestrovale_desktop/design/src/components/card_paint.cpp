#include "kestrovale/desk/components/card_paint.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/icons/desk_icon_table.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QFontMetricsF>

#include <algorithm>

namespace kestrovale {

QFont cardFont(const QFont &base, double pixels, QFont::Weight weight)
{
    QFont font = base;
    setLogicalPixelSize(font, pixels);
    font.setWeight(weight);
    return font;
}

void paintCardIcon(QPainter &painter, const QString &name, QPointF topLeft, double size, QRgb color,
                   std::optional<bool> fill, double stroke)
{
    const QPainterPath &path = deskIconPath(name);
    if (path.isEmpty())
        return;
    paintVectorIcon(painter, path, topLeft, size, QColor::fromRgba(color), stroke,
                    fill.value_or(isFilledByDefault(name)));
}

double paintCardLine(QPainter &painter, const QString &text, const QFont &font, QRgb color, QPointF topLeft,
                     double width)
{
    const QFontMetricsF metrics(font);
    const QString shown = metrics.elidedText(text, Qt::ElideRight, width);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(color));
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), shown);
    return metrics.horizontalAdvance(shown);
}

void paintMakeCardContent(QPainter &painter, const QRectF &box, const DeskColors &colors, const QFont &base,
                          const QString &title, const QString &sub)
{
    constexpr double circle = 44;
    constexpr double gap = 12;
    const QFont titleFont = cardFont(base, 14, QFont::DemiBold);
    const QFont subFont = cardFont(base, 12);
    const QFontMetricsF titleMetrics(titleFont);
    const QFontMetricsF subMetrics(subFont);
    double y = box.center().y() - (circle + gap + titleMetrics.height() + 2 + subMetrics.height()) / 2;
    const QPointF centre(box.center().x(), y + circle / 2);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.accentFill()));
    painter.drawEllipse(centre, circle / 2, circle / 2);
    paintCardIcon(painter, QStringLiteral("plus"), centre - QPointF(10, 10), 20, 0xFFFFFFFF);
    y += circle + gap;
    // A line longer than the room is cut, and then starts where the room does.
    const double room = box.width() - 24;
    const auto centred = [&](const QString &text, const QFontMetricsF &metrics) {
        return QPointF(box.center().x() - std::min(room, metrics.horizontalAdvance(text)) / 2, y);
    };
    paintCardLine(painter, title, titleFont, colors.text, centred(title, titleMetrics), room);
    y += titleMetrics.height() + 2;
    paintCardLine(painter, sub, subFont, colors.text3, centred(sub, subMetrics), room);
}

} // namespace kestrovale

#include "kestrovale/desk/components/card_paint.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/desk/icons/desk_icon_table.h"

#include <QFontMetricsF>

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

} // namespace kestrovale

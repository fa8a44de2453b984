/*
 * Keeps a label and a value and paints them directly, without child widgets. `setRow` repaints
 * only on a real change, which matters because the clip tab calls it at every refresh. An empty
 * value switches the painting to the heading form.
 */
#include "info_row.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_type.h"

#include <QFontMetricsF>
#include <QPainter>

namespace kestrovale {

InfoRow::InfoRow(QWidget *parent) : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void InfoRow::setRow(const QString &label, const QString &value)
{
    if (label == m_label && value == m_value)
        return;
    m_label = label;
    m_value = value;
    update();
}

QSize InfoRow::sizeHint() const
{
    // With the fixed vertical policy this height is the row's actual height; the width is only a
    // preference.
    return {200, rowHeight};
}

void InfoRow::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (m_value.isEmpty()) {
        const QFont font = cardFont(this->font(), 13, QFont::DemiBold);
        paintCardLine(painter, m_label, font, colors.text,
                      QPointF(0, (height() - QFontMetricsF(font).height()) / 2), width());
        return;
    }
    const QFont valueFont = DeskType::mono(colors.text, 12).font;
    const QFontMetricsF valueMetrics(valueFont);
    // The value is measured first because the label gets what is left: in a row 200 wide, a value
    // of 60 leaves 200 - 60 - 12 = 128. A value wider than the row leaves the label 0, not a
    // negative width.
    const double valueWidth = valueMetrics.horizontalAdvance(m_value);
    painter.setFont(valueFont);
    painter.setPen(QColor::fromRgba(colors.text));
    painter.drawText(QRectF(width() - valueWidth, 0, valueWidth, height()), Qt::AlignVCenter | Qt::AlignRight,
                     m_value);
    const QFont labelFont = cardFont(this->font(), 12.5);
    paintCardLine(painter, m_label, labelFont, colors.text2,
                  QPointF(0, (height() - QFontMetricsF(labelFont).height()) / 2),
                  std::max(0.0, width() - valueWidth - 12));
}

} // namespace kestrovale

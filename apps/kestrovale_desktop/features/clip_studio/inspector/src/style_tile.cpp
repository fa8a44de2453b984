/*
 * Paints a selectable, labelled tile and runs a callback on a tap. A tap does not select the tile
 * by itself: the owner calls `setSelected`, as `SubtitlesTab` does from the project's style at
 * each refresh. Both setters ignore an unchanged value, so frequent refreshes cause no repaints.
 */
#include "style_tile.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>

namespace kestrovale {

StyleTile::StyleTile(QString label, std::function<void()> onTap, QWidget *parent)
    : DeskControl(parent), m_label(std::move(label)), m_onTap(std::move(onTap))
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void StyleTile::setLabel(const QString &label)
{
    if (label == m_label)
        return;
    m_label = label;
    update();
}

void StyleTile::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

void StyleTile::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QRgb ground = m_selected ? colors.selected : colors.fill3;
    // Hover changes the ground only of an unselected tile, so the selected look stays steady under
    // the pointer.
    if (!m_selected && isHovered())
        ground = colors.hover;
    painter.setPen(QPen(QColor::fromRgba(colors.hairline), 1));
    painter.setBrush(QColor::fromRgba(ground));
    painter.drawRoundedRect(box, radius, radius);
    if (const auto edge = deskSelectionEdge(colors, m_selected, radius))
        paintDeskSelectionEdge(painter, box, *edge, layoutDirection());
    // The weight follows the selection, so it is chosen anew at each paint.
    QFont font = cardFont(this->font(), 13, m_selected ? QFont::Bold : QFont::DemiBold);
    painter.setFont(font);
    painter.setPen(QColor::fromRgba(colors.text));
    painter.drawText(box, Qt::AlignCenter, m_label);
}

// A width of 150 fixes the height at 50. Setting the height sends another resize, but the width is
// unchanged then and the comparison holds, so it stops there.
void StyleTile::resizeEvent(QResizeEvent *event)
{
    DeskControl::resizeEvent(event);
    // The grid gives the width; the height follows it.
    if (height() != width() / 3)
        setFixedHeight(width() / 3);
}

void StyleTile::tapped(QPointF at)
{
    Q_UNUSED(at)
    if (m_onTap)
        m_onTap();
}

} // namespace kestrovale

/*
 * Draws a rounded square in the soft accent colour with a centred icon, which is a child widget
 * and so is painted above it.
 */
#include "accent_icon_tile.h"

#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QPainter>

namespace kestrovale {

AccentIconTile::AccentIconTile(Look look, QWidget *parent) : QWidget(parent), m_look(std::move(look))
{
    setFixedSize(m_look.side, m_look.side);
    m_icon = new DeskIcon(DeskIconSpec{.name = m_look.icon, .size = m_look.iconSide}, this);
    // Centres the icon: with the default sides, (34 - 18) / 2 gives 8 pixels on each side.
    const int inset = qRound((m_look.side - m_look.iconSide) / 2);
    m_icon->move(inset, inset);
}

void AccentIconTile::paintEvent(QPaintEvent *)
{
    // Colours are looked up at each paint, so a repaint is enough to take on a changed theme.
    const DeskColors &colors = desk(this);
    m_icon->setColor(colors.accent);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(colors.accentSoft()));
    painter.drawRoundedRect(QRectF(rect()), m_look.cornerRadius, m_look.cornerRadius);
}

} // namespace kestrovale

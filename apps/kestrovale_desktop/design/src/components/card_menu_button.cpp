#include "kestrovale/desk/components/card_menu_button.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

CardMenuButton::CardMenuButton(Actions actions, QWidget *parent)
    : DeskControl(parent), m_actions(std::move(actions))
{
    setFixedSize(size, size);
}

DeskMenu *CardMenuButton::openMenu()
{
    return showDeskMenu(m_actions ? m_actions() : QList<DeskMenuAction>(), this);
}

void CardMenuButton::tapped(QPointF)
{
    openMenu();
}

void CardMenuButton::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(isHovered() ? colors.hover : colors.fill2));
    painter.drawRoundedRect(QRectF(rect()), 6, 6);
    // Its dots are bare round caps: at 14 px they need a heavier stroke to show.
    paintCardIcon(painter, u"ellipsisV"_s, QPointF(4, 4), 14, colors.text2, std::nullopt, 3.2);
}

} // namespace kestrovale

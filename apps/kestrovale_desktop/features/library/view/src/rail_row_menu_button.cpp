/*
 * Opens a menu from a small icon button. A tap goes through openMenu, which asks the entries
 * callback for its list at that moment, so the menu shows the state of the row as it is then.
 */
#include "rail_row_menu_button.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/library_view/keys.h"

#include <QPainter>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

constexpr double iconSize = 15;
constexpr double hoverRadius = 7;

} // namespace

RailRowMenuButton::RailRowMenuButton(Entries entries, QWidget *parent)
    : DeskControl(parent), m_entries(std::move(entries))
{
    setObjectName(library_keys::railRowMenu.toString());
    setFixedSize(size, size);
}

DeskMenu *RailRowMenuButton::openMenu()
{
    // An unset callback gives an empty list here, since calling an empty std::function would
    // throw.
    return showDeskMenu(m_entries ? m_entries() : QList<DeskMenuAction>(), this);
}

void RailRowMenuButton::tapped(QPointF)
{
    openMenu();
}

void RailRowMenuButton::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (isHovered()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(colors.hover));
        painter.drawRoundedRect(QRectF(rect()), hoverRadius, hoverRadius);
    }
    // Bare round dots need a heavier stroke than the outline icons to show.
    const double inset = (size - iconSize) / 2;
    // The icon is centred: a box of 24 and an icon of 15 leave an inset of 4.5.
    paintCardIcon(painter, u"ellipsisV"_s, QPointF(inset, inset), iconSize, colors.text2, std::nullopt, 3.2);
}

} // namespace kestrovale

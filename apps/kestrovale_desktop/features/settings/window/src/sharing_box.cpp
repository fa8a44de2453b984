/*
 * Paints the rounded background that widgets derived from the box share.
 */
#include "sharing_box.h"

#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>

namespace kestrovale {

SharingBox::SharingBox(QWidget *parent) : QWidget(parent) {}

void SharingBox::paintEvent(QPaintEvent *)
{
    const DeskColors &colors = desk(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor::fromRgba(colors.hairline), 1));
    painter.setBrush(QColor::fromRgba(colors.fill3));
    // A 1-pixel pen straddles its path, so the half-pixel inset keeps the whole edge inside the
    // widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
}

} // namespace kestrovale

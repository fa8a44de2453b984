/*
 * Draws a label in a colour fetched from the window's DeskColors at each paint, through the
 * function pointer it was built with.
 */
#include "ink_label.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"

namespace kestrovale {

InkLabel::InkLabel(const QString &text, double pixels, QFont::Weight weight, Ink ink, QWidget *parent)
    : QLabel(text, parent), m_ink(ink)
{
    setFont(cardFont(font(), pixels, weight));
}

void InkLabel::paintEvent(QPaintEvent *event)
{
    const QColor color = QColor::fromRgba(m_ink(desk(this)));
    // Setting a palette asks for a repaint, so an unchanged colour leaves it alone and the
    // painting settles.
    if (palette().color(QPalette::WindowText) != color) {
        QPalette inked = palette();
        inked.setColor(QPalette::WindowText, color);
        setPalette(inked);
    }
    QLabel::paintEvent(event);
}

namespace ink {

QRgb text(const DeskColors &colors)
{
    return colors.text;
}

QRgb text2(const DeskColors &colors)
{
    return colors.text2;
}

} // namespace ink

} // namespace kestrovale

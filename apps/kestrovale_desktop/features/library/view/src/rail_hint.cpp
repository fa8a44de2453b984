/*
 * Draws a small wrapped text and tells layouts how high it is at a given width. Measuring and
 * painting share layOut with the same font and line step, so the height asked for fits the lines
 * drawn. A change of either call has to be made in both.
 */
#include "rail_hint.h"

#include "kestrovale/desk/components/card_paint.h"
#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>
#include <QTextLayout>

#include <cmath>

namespace kestrovale {

namespace {

/// Lays `text` out in lines of `width`, `lineHeight` apart; answers the
/// height it takes.
double layOut(QTextLayout &layout, double width, double lineHeight)
{
    // top grows by one step per line: three lines at 11 * 1.3 = 14.3 take 42.9, which
    // heightForWidth rounds up to 43.
    double top = 0;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        // The line's own height is centred in its 1.3 box.
        line.setPosition(QPointF(0, top + (lineHeight - line.height()) / 2));
        top += lineHeight;
    }
    layout.endLayout();
    return top;
}

} // namespace

RailHint::RailHint(QString text, QWidget *parent) : QWidget(parent), m_text(std::move(text))
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void RailHint::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    // A new text may wrap to another number of lines, so the layout must ask for the height again.
    updateGeometry();
    update();
}

QFont RailHint::textFont() const
{
    return cardFont(font(), textSize);
}

int RailHint::heightForWidth(int width) const
{
    QTextLayout layout(m_text, textFont());
    return int(std::ceil(layOut(layout, width, textSize * lineHeight)));
}

QSize RailHint::sizeHint() const
{
    constexpr int preferredWidth = 200;
    return {preferredWidth, heightForWidth(preferredWidth)};
}

void RailHint::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setPen(QColor::fromRgba(desk(this).text3));
    QTextLayout layout(m_text, textFont());
    layOut(layout, width(), textSize * lineHeight);
    layout.draw(&painter, QPointF(0, 0));
}

} // namespace kestrovale

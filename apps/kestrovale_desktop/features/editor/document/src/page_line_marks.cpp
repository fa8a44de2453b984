/*
 * Paints the marks in the desk's colours, read at each paint, and lets clicks through to the text
 * beneath.
 */
#include "page_line_marks.h"

#include "kestrovale/desk/tokens/desk_colors.h"

#include <QPainter>

namespace kestrovale {

ReadingLineMark::ReadingLineMark(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(markWidth, markHeight);
}

void ReadingLineMark::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(desk(this).text3));
}

LeadLine::LeadLine(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void LeadLine::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QColor accent = QColor::fromRgba(desk(this).accent);
    // In a band 10 high the line starts at (10 - 2) / 2 = 4 and fills rows 4 and 5; the ticks fill
    // the full height.
    painter.fillRect(QRect(0, (height() - lineHeight) / 2, width(), lineHeight), accent);
    painter.fillRect(QRect(0, 0, tickWidth, height()), accent);
    painter.fillRect(QRect(width() - tickWidth, 0, tickWidth, height()), accent);
}

} // namespace kestrovale

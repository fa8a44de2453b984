/*
 * Draws a trim handle whose position and colour come from place(), the exact x being kept beside
 * the rounded widget position.
 */
#include "handle.h"

#include <QPainter>

#include <cmath>

namespace kestrovale {

Handle::Handle(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(barWidth, barHeight);
}

void Handle::place(double x, QRgb color)
{
    m_x = x;
    // For x 100 the 12 px bar starts at 94. Moving alone needs no update().
    move(int(std::lround(x - barWidth / 2.0)), top);
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void Handle::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_color));
    painter.drawRoundedRect(QRectF(0, 0, barWidth, barHeight), 3, 3);
    constexpr double gripWidth = 3;
    // 0.4 * 60 is 24 px, so the grip starts 18 px down.
    constexpr double gripHeight = 0.4 * barHeight;
    painter.setBrush(QColor(255, 255, 255, 230));
    painter.drawRoundedRect(
        QRectF((barWidth - gripWidth) / 2, (barHeight - gripHeight) / 2, gripWidth, gripHeight), 3, 3);
}

} // namespace kestrovale

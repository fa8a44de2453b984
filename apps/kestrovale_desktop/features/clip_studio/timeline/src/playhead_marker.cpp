/*
 * Draws a marker as a cap and a line in one colour, on a narrow widget that is moved along the
 * track instead of being repainted there.
 */
#include "playhead_marker.h"

#include <QPainter>

#include <cmath>

namespace kestrovale {

PlayheadMarker::PlayheadMarker(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void PlayheadMarker::place(double x, int trackHeight, QRgb color)
{
    m_x = x;
    setGeometry(int(std::lround(x - capWidth / 2.0)), 0, capWidth, trackHeight);
    // Qt deals with the move and any resize itself, so update() is needed just for a new colour.
    if (color == m_color)
        return;
    m_color = color;
    update();
}

void PlayheadMarker::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event)
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_color));
    painter.drawRoundedRect(QRectF(0, 0, capWidth, capHeight), 2, 2);
    painter.fillRect(QRectF(capWidth / 2.0 - 1, 0, 2, height()), QColor::fromRgba(m_color));
}

} // namespace kestrovale

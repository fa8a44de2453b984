/*
 * Turns an arc by letting an endless animation ask for repaints; each paint reads the current
 * angle from it.
 */
#include "studio_spinner.h"

#include <QPainter>

namespace kestrovale {

StudioSpinner::StudioSpinner(QWidget *parent) : QWidget(parent)
{
    setFixedSize(side, side);
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(1000);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void StudioSpinner::setColor(QRgb color)
{
    m_color = color;
    update();
}

void StudioSpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor::fromRgba(m_color), 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise, so the minus sign turns
    // the arc clockwise: 90 degrees become -1440. The arc itself spans three quarters of the
    // circle.
    const int start = int(-m_spin.currentValue().toDouble() * 16);
    painter.drawArc(box, start, 270 * 16);
}

// Only a shown spinner turns, so a hidden one costs nothing.
void StudioSpinner::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_spin.start();
}

void StudioSpinner::hideEvent(QHideEvent *event)
{
    m_spin.stop();
    QWidget::hideEvent(event);
}

} // namespace kestrovale

/*
 * Paints a faint full circle with a stronger quarter arc on it, and turns the arc while the widget
 * is shown. The looping animation only supplies an angle: each new value asks for a repaint, and
 * paintEvent reads the angle back. showEvent and a change of the reduced-motion setting both go
 * through syncTurning, the one place that starts the animation.
 */
#include "spinning_ring.h"

#include "kestrovale/design/tokens/motion.h"

#include <QPainter>

namespace kestrovale {

SpinningRing::SpinningRing(QRgb color, int size, QWidget *parent)
    : QWidget(parent), m_color(color), m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(size, size);
    m_turn.setStartValue(0.0);
    m_turn.setEndValue(360.0);
    m_turn.setDuration(turnMs);
    m_turn.setLoopCount(-1);
    connect(&m_turn, &QVariantAnimation::valueChanged, this, [this] { update(); });
    KestrovaleMotion::onReducedChanged(this, [this] { syncTurning(); });
}

void SpinningRing::setColor(QRgb color)
{
    m_color = color;
    update();
}

void SpinningRing::syncTurning()
{
    const bool turning = isVisible() && !KestrovaleMotion::reduced();
    if (turning && m_turn.state() != QAbstractAnimation::Running)
        m_turn.start();
    else if (!turning)
        m_turn.stop();
    update();
}

void SpinningRing::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    syncTurning();
}

void SpinningRing::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Also when the window is minimised, which leaves the ring "visible".
    m_turn.stop();
}

void SpinningRing::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half the 2 px stroke plus half a pixel is 1.5 px on each side, so an 18 px ring is drawn in
    // a 15 px square and its pen is not cut off.
    const double inset = stroke / 2 + 0.5;
    const QRectF ring = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    QColor faint = QColor::fromRgba(m_color);
    faint.setAlphaF(faint.alphaF() * 0.25);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(faint, stroke));
    painter.drawEllipse(ring);
    QPen arc(QColor::fromRgba(m_color), stroke);
    arc.setCapStyle(Qt::RoundCap);
    painter.setPen(arc);
    // Qt's angles run counter-clockwise from three o'clock in 1/16 degree;
    // the arc turns clockwise from twelve.
    const double turned = isTurning() ? m_turn.currentValue().toDouble() : 0.0;
    // At 90 degrees turned the start is 0, three o'clock, and the negative span takes the arc
    // clockwise to six.
    painter.drawArc(ring, int((90 - turned) * 16), -90 * 16);
}

} // namespace kestrovale

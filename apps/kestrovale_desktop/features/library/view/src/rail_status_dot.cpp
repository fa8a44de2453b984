/*
 * Draws a round dot whose opacity follows a looping animation. setLook starts or stops the loop,
 * each animation step asks for a repaint, and paintEvent reads the opacity of that moment.
 */
#include "rail_status_dot.h"

#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/desk/components/status_marks.h"

#include <QPainter>

namespace kestrovale {

RailStatusDot::RailStatusDot(QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    // Only the desk pulse's measures are taken, which need none of its code.
    m_breath.setStartValue(0.0);
    m_breath.setEndValue(1.0);
    m_breath.setDuration(2 * Pulse::halfPeriodMs);
    m_breath.setLoopCount(-1);
    connect(&m_breath, &QVariantAnimation::valueChanged, this, [this] { update(); });
}

void RailStatusDot::setLook(QRgb color, bool pulsing)
{
    m_color = color;
    m_pulsing = pulsing;
    const bool breathes = pulsing && !KestrovaleMotion::reduced();
    // A loop already running is left alone, so repeated calls do not throw the breath back to its
    // start.
    if (breathes && m_breath.state() != QAbstractAnimation::Running)
        m_breath.start();
    else if (!breathes)
        m_breath.stop();
    update();
}

double RailStatusDot::opacity() const
{
    // A stopped dot is drawn in full, not at the value where the loop halted.
    if (m_breath.state() != QAbstractAnimation::Running)
        return 1.0;
    // Down over the first half period, back up over the second.
    const double progress = m_breath.currentValue().toDouble();
    // Folds the loop into down and up: progress 0.25 and 0.75 both give 0.5, and 0.5 gives 1, the
    // faintest point.
    const double down = progress < 0.5 ? 2 * progress : 2 - 2 * progress;
    static const QEasingCurve easeInOut = cubicBezier(0.42, 0.0, 0.58, 1.0);
    return 1.0 - (1.0 - Pulse::lowestOpacity) * easeInOut.valueForProgress(down);
}

void RailStatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(opacity());
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_color));
    painter.drawEllipse(QRectF(0, 0, size, size));
}

} // namespace kestrovale

#include "kestrovale/design/tokens/tween.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/tokens/motion.h"

#include <QWidget>

namespace kestrovale {

Tween::Tween(QWidget *owner, int durationMs, QEasingCurve curve, QObject *parent)
    : QObject(parent ? parent : owner), m_owner(owner)
{
    m_progress.setStartValue(0.0);
    m_progress.setEndValue(1.0);
    m_progress.setDuration(durationMs);
    m_progress.setEasingCurve(curve);
    connect(&m_progress, &QVariantAnimation::valueChanged, this, [this] {
        if (m_owner)
            m_owner->update();
    });
}

double Tween::progress() const
{
    if (m_progress.state() == QAbstractAnimation::Stopped)
        return 1.0;
    return m_progress.currentValue().toDouble();
}

double Tween::value() const
{
    return m_from + (m_to - m_from) * progress();
}

void Tween::setTarget(double target)
{
    if (!m_started || KestrovaleMotion::reduced() || m_progress.duration() <= 0) {
        m_started = true;
        jumpTo(target);
        return;
    }
    if (target == m_to)
        return;
    m_from = value();
    m_to = target;
    m_progress.stop();
    m_progress.start();
}

void Tween::jumpTo(double value)
{
    m_progress.stop();
    m_from = value;
    m_to = value;
    m_started = true;
    if (m_owner)
        m_owner->update();
}

void Tween::finish()
{
    if (isRunning())
        m_progress.setCurrentTime(m_progress.duration());
}

ColorTween::ColorTween(QWidget *owner, int durationMs, QEasingCurve curve)
    : QObject(owner), m_tween(owner, durationMs, std::move(curve), this)
{
}

QRgb ColorTween::value() const
{
    return lerpColor(m_from, m_to, m_tween.value());
}

void ColorTween::setTarget(QRgb target)
{
    if (!m_started) {
        m_started = true;
        m_from = m_to = target;
        m_tween.jumpTo(1.0);
        return;
    }
    if (target == m_to)
        return;
    m_from = value();
    m_to = target;
    // Progress runs 0 → 1 on every move: jump to 0, then head for 1.
    m_tween.jumpTo(0.0);
    m_tween.setTarget(1.0);
}

} // namespace kestrovale

#include "kestrovale/desk/components/status_marks.h"

#include "kestrovale/design/icons/vector_icon.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/desk/icons/desk_icon_table.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>

#include <cmath>

namespace kestrovale {

Pulse *Pulse::attach(QWidget *child, bool active)
{
    return new Pulse(child, active);
}

Pulse::Pulse(QWidget *child, bool active)
    : QObject(child), m_effect(new QGraphicsOpacityEffect(child)), m_active(active)
{
    child->setGraphicsEffect(m_effect);
    m_animation.setStartValue(0.0);
    m_animation.setEndValue(1.0);
    m_animation.setDuration(2 * halfPeriodMs);
    m_animation.setLoopCount(-1);
    connect(&m_animation, &QVariantAnimation::valueChanged, this,
            [this] { m_effect->setOpacity(opacity()); });
    setActive(active);
}

double Pulse::opacity() const
{
    if (m_animation.state() == QAbstractAnimation::Stopped)
        return 1.0;
    // Forward over the first half period, back over the second.
    const double progress = m_animation.currentValue().toDouble();
    const double there = progress < 0.5 ? 2 * progress : 2 - 2 * progress;
    static const QEasingCurve easeInOut = cubicBezier(0.42, 0.0, 0.58, 1.0);
    return 1.0 - (1.0 - lowestOpacity) * easeInOut.valueForProgress(there);
}

void Pulse::setActive(bool active)
{
    m_active = active;
    if (active && m_animation.state() != QAbstractAnimation::Running)
        m_animation.start();
    else if (!active)
        m_animation.stop();
    m_effect->setOpacity(opacity());
}

StatusDot::StatusDot(QRgb color, double size, bool pulse, QWidget *parent)
    : QWidget(parent), m_color(color), m_size(size)
{
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    if (pulse)
        m_pulse = Pulse::attach(this);
}

QSize StatusDot::sizeHint() const
{
    const int edge = static_cast<int>(std::ceil(m_size));
    return {edge, edge};
}

void StatusDot::setColor(QRgb color)
{
    m_color = color;
    update();
}

void StatusDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor::fromRgba(m_color));
    painter.drawEllipse(QRectF(0, 0, m_size, m_size));
}

SyncDot::SyncDot(SyncState state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(sizeHint());
    m_spin.setStartValue(0.0);
    m_spin.setEndValue(360.0);
    m_spin.setDuration(turnMs);
    m_spin.setLoopCount(-1);
    connect(&m_spin, &QVariantAnimation::valueChanged, this, [this] { update(); });
    m_spin.start();
}

void SyncDot::setState(SyncState state)
{
    m_state = state;
    m_spin.stop();
    m_spin.start();
}

double SyncDot::angle() const
{
    return m_spin.state() == QAbstractAnimation::Stopped ? 0.0 : m_spin.currentValue().toDouble();
}

void SyncDot::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    painter.translate(centre);
    painter.rotate(angle());
    painter.translate(-centre);
    paintVectorIcon(painter, deskIconPath(u"sync"), QPointF(0, 0), 13, QColor::fromRgba(amber), 2.0, false);
}

} // namespace kestrovale

/*
 * Fades a wrapped child down and up while active, and holds it at one lowered opacity when motion
 * is reduced. Activation and motion changes both go through evaluate(), which starts, keeps or
 * cancels the frame timer; step() works out the opacity and show() applies it.
 */
#include "kestrovale/voice_lock/veziz_avor_pulse.h"

#include "kestrovale/design/tokens/motion.h"

#include <QGraphicsOpacityEffect>

#include <chrono>
#include <utility>

namespace kestrovale {

VezizAvorPulse::VezizAvorPulse(QWidget *child, std::shared_ptr<TimerSource> timers,
                               const MonotonicClock &clock, QWidget *parent)
    : QWidget(parent), m_child(child), m_timers(std::move(timers)), m_clock(clock)
{
    m_child->setParent(this);
    m_child->move(0, 0);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    KestrovaleMotion::onReducedChanged(this, [this] { evaluate(); });
}

VezizAvorPulse::~VezizAvorPulse()
{
    // The timer's callback holds a bare this, so it must be cancelled before the widget goes.
    stopSwing();
}

void VezizAvorPulse::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    evaluate();
}

QSize VezizAvorPulse::sizeHint() const
{
    return m_child->sizeHint();
}

void VezizAvorPulse::resizeEvent(QResizeEvent *)
{
    m_child->resize(size());
}

void VezizAvorPulse::evaluate()
{
    if (!m_active) {
        stopSwing();
        show(1.0);
        return;
    }
    if (KestrovaleMotion::reduced()) {
        stopSwing();
        show(reducedOpacity);
        return;
    }
    // A running swing keeps its start time; starting over would make the child jump back to full
    // opacity.
    if (m_frames)
        return;
    m_swingStart = m_clock.nowMicroseconds();
    m_frames = m_timers->periodic(std::chrono::milliseconds(frameMs), [this] { step(); });
    show(1.0);
}

void VezizAvorPulse::step()
{
    // Where the swing is, from the clock rather than by counting frames, so
    // that a late frame lands where it should.
    constexpr qint64 swingMicroseconds = qint64(swingMs) * 1000;
    // With a 600 ms swing, 900 ms in gives way 1.5 and down 0.5: half way back up.
    const qint64 into = (m_clock.nowMicroseconds() - m_swingStart) % (2 * swingMicroseconds);
    const double way = double(into) / double(swingMicroseconds);
    const double down = way <= 1.0 ? way : 2.0 - way;
    show(1.0 - (1.0 - lowOpacity) * down);
}

void VezizAvorPulse::show(double opacity)
{
    m_opacity = opacity;
    // The effect only while the child is see-through: at rest it draws as it is.
    if (opacity >= 1.0) {
        if (m_effect) {
            // Qt deletes an effect that is taken off its widget, so the pointer is cleared along
            // with it.
            m_child->setGraphicsEffect(nullptr);
            m_effect = nullptr;
        }
        return;
    }
    if (!m_effect) {
        m_effect = new QGraphicsOpacityEffect(m_child);
        m_child->setGraphicsEffect(m_effect);
    }
    m_effect->setOpacity(opacity);
}

void VezizAvorPulse::stopSwing()
{
    if (m_frames)
        m_timers->cancel(*std::exchange(m_frames, std::nullopt));
}

} // namespace kestrovale

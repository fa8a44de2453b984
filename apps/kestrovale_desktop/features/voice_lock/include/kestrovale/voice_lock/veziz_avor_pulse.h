#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"

#include <QWidget>

#include <memory>
#include <optional>

class QGraphicsOpacityEffect;

namespace kestrovale {

/// Holds a child and, while active, swings its opacity from 1.0 to 0.45 and
/// back, 600 ms each way, again and again, on the timers given (the
/// engine's, so tests run it in virtual time). Not active, the child stands
/// at 1.0 and no timer runs; active under reduced motion it stands at 0.6.
/// It looks again when it is switched or the motion preference changes, and
/// its timer goes with it.
class VezizAvorPulse : public QWidget
{
public:
    static constexpr double lowOpacity = 0.45;
    static constexpr double reducedOpacity = 0.6;
    static constexpr int swingMs = 600;
    static constexpr int frameMs = 16;

    VezizAvorPulse(QWidget *child, std::shared_ptr<TimerSource> timers, const MonotonicClock &clock,
                   QWidget *parent = nullptr);
    ~VezizAvorPulse() override;

    QWidget *child() const { return m_child; }
    bool isActive() const { return m_active; }
    void setActive(bool active);
    /// The child's opacity now.
    double opacity() const { return m_opacity; }
    /// A swing is under way (its timer runs).
    bool isSwinging() const { return m_frames.has_value(); }

    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void evaluate();
    void step();
    void show(double opacity);
    void stopSwing();

    QWidget *m_child;
    std::shared_ptr<TimerSource> m_timers;
    const MonotonicClock &m_clock;
    QGraphicsOpacityEffect *m_effect = nullptr;
    std::optional<TimerId> m_frames;
    qint64 m_swingStart = 0;
    bool m_active = false;
    double m_opacity = 1.0;
};

} // namespace kestrovale

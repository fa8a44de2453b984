#pragma once

#include "kestrovale/core/clock.h"

#include <QObject>

#include <memory>

class QTimer;
class QWidget;

namespace kestrovale {

/// The per-frame tick of one window. Every surface of the window that moves
/// by itself (the prompter text, its cue pills) listens to the same clock, so
/// they advance together and the window wakes once a frame, not once per
/// surface. It ticks every floor(1000 / refresh rate) ms on a precise timer
/// while at least one surface holds it, and reports the time since it was
/// made.
///
/// With the environment variable "KESTROVALE_FRAME_STATS" set to 1 the clock
/// also logs the real intervals between the paints its surfaces report: the
/// pacing the reader sees, not what a frame costs.
class FrameClock : public QObject
{
    Q_OBJECT

public:
    /// A clock that ticks at the refresh rate of `window`'s screen and
    /// follows the window to another screen; it is a child of `window`.
    explicit FrameClock(QWidget *window);
    ~FrameClock() override;

    /// The clock of `widget`'s window: the first clock among the top-level
    /// widget's direct children, made there on first use. A test installs a
    /// `FakeFrameClock` by making it a child of the window first.
    static FrameClock *of(QWidget *widget);

    /// The timer interval for a refresh rate in hertz: floor(1000 / rate),
    /// at least 1; 16 when the rate is unknown (0 or less).
    static int intervalMillisecondsFor(double refreshRateHz);

    /// Holding the clock keeps it ticking; it stops when the last holder lets go.
    void hold();
    void letGo();
    bool isTicking() const { return m_ticking; }
    int intervalMilliseconds() const { return m_intervalMs; }

    /// The time of the latest tick since the clock was made, 0 before the first.
    qint64 elapsedMicroseconds() const { return m_lastElapsedUs; }

    /// A surface painted on screen; feeds the frame statistics when they are on.
    void notePainted();

Q_SIGNALS:
    /// One frame; `elapsedMicroseconds` never goes back.
    void ticked(qint64 elapsedMicroseconds);

protected:
    /// A clock whose ticks a subclass delivers through `deliver`; the paint
    /// statistics read `clock`, which outlives this one.
    FrameClock(QObject *parent, const MonotonicClock &clock);

    void deliver(qint64 elapsedMicroseconds);
    virtual void startTicking();
    virtual void stopTicking();
    void setIntervalMilliseconds(int intervalMs);

private:
    void followScreen(QWidget *window);

    const MonotonicClock &m_clock;
    QTimer *m_timer = nullptr;
    qint64 m_madeAtUs = 0;
    int m_holders = 0;
    bool m_ticking = false;
    int m_intervalMs = 16;
    qint64 m_lastElapsedUs = 0;

    struct PaintStats;
    std::unique_ptr<PaintStats> m_paintStats;
};

} // namespace kestrovale

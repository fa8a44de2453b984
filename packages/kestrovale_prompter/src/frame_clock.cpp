/*
 * Gives the animations of one window a common beat, paced by the refresh rate of its screen.
 * Widgets fetch the window's clock, connect to its tick signal and take a hold; the timer runs
 * while at least one hold is out. Every tick carries the time since the clock was made, so
 * listeners work from elapsed time instead of counting frames. On request through an environment
 * variable, it also logs how evenly the window paints.
 */
#include "kestrovale/prompter/frame_clock.h"

#include "prompter_log.h"

#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace kestrovale {

namespace {

bool frameStatsWanted()
{
    return qEnvironmentVariableIntValue("KESTROVALE_FRAME_STATS") == 1;
}

/// Paints counted over this long make one line of the log.
constexpr qint64 statsWindowUs = 2'000'000;

} // namespace

/// The intervals between paints on screen, logged as one line every two
/// seconds of painting.
struct FrameClock::PaintStats {
    // A reference, so the clock has to outlive these statistics.
    const MonotonicClock &clock;
    // Below zero means no paint yet: the first one opens the window and yields no interval.
    qint64 lastPaintUs = -1;
    qint64 windowStartUs = 0;
    std::vector<qint64> intervalsUs;

    void notePaint()
    {
        const qint64 now = clock.nowMicroseconds();
        if (lastPaintUs >= 0)
            intervalsUs.push_back(now - lastPaintUs);
        else
            windowStartUs = now;
        lastPaintUs = now;
        // Checked at paints only, so a window closes with the first paint at or after two seconds.
        if (now - windowStartUs >= statsWindowUs && !intervalsUs.empty())
            flush(now);
    }

    // Needs at least one interval, as it reads the last element; notePaint checks that first.
    void flush(qint64 now)
    {
        std::vector<qint64> sorted = intervalsUs;
        std::sort(sorted.begin(), sorted.end());
        // Nearest rank: of 10 sorted intervals, 0.5 picks index 4 and 0.95 picks ceil(9.5) - 1 =
        // 9.
        const auto at = [&](double q) {
            const auto i = size_t(std::ceil(q * double(sorted.size()))) - 1;
            return double(sorted[std::min(i, sorted.size() - 1)]) / 1000.0;
        };
        const int over = int(std::count_if(sorted.begin(), sorted.end(),
                                           [](qint64 us) { return us > 20'000; }));
        qCInfo(prompterLog).noquote()
            << QStringLiteral("[frames] %1 intervals: p50 %2 ms, p95 %3 ms, max %4 ms, %5 over 20 ms")
                   .arg(sorted.size())
                   .arg(at(0.5), 0, 'f', 2)
                   .arg(at(0.95), 0, 'f', 2)
                   .arg(double(sorted.back()) / 1000.0, 0, 'f', 2)
                   .arg(over);
        intervalsUs.clear();
        windowStartUs = now;
    }
};

FrameClock::FrameClock(QWidget *window)
    : QObject(window), m_clock(*MonotonicClock::system()), m_madeAtUs(m_clock.nowMicroseconds())
{
    if (frameStatsWanted())
        m_paintStats = std::make_unique<PaintStats>(PaintStats{m_clock});
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    // The time is read from the clock at each timeout, so a late or skipped timeout doesn't slow
    // an animation down.
    connect(m_timer, &QTimer::timeout, this, [this] { deliver(m_clock.nowMicroseconds() - m_madeAtUs); });
    followScreen(window);
}

// Makes no timer, so holds merely change the count and the ticking flag, and ticks come from calls
// to deliver.
FrameClock::FrameClock(QObject *parent, const MonotonicClock &clock)
    : QObject(parent), m_clock(clock), m_madeAtUs(clock.nowMicroseconds())
{
    if (frameStatsWanted())
        m_paintStats = std::make_unique<PaintStats>(PaintStats{m_clock});
}

FrameClock::~FrameClock() = default;

// One clock per top-level window, made on first use and owned by it. The search stops at direct
// children, so a dialog below the window gets a clock of its own.
FrameClock *FrameClock::of(QWidget *widget)
{
    QWidget *window = widget->window();
    if (auto *clock = window->findChild<FrameClock *>(QString(), Qt::FindDirectChildrenOnly))
        return clock;
    return new FrameClock(window);
}

int FrameClock::intervalMillisecondsFor(double refreshRateHz)
{
    // Written as a negation so that NaN is caught along with zero and negative rates.
    if (!(refreshRateHz > 0))
        return 16;
    // Rounded down so that the timer doesn't lag behind the screen: 60 Hz gives 16 ms, 144 Hz
    // gives 6. Rates above 1000 Hz would give 0 and are raised to 1.
    return std::max(1, int(std::floor(1000.0 / refreshRateHz)));
}

void FrameClock::followScreen(QWidget *window)
{
    const auto apply = [this](QScreen *screen) {
        setIntervalMilliseconds(intervalMillisecondsFor(screen ? screen->refreshRate() : 0.0));
    };
    apply(window->screen());
    // The native window exists only once the window is shown; until then
    // the primary screen's rate serves.
    if (QWindow *handle = window->windowHandle())
        connect(handle, &QWindow::screenChanged, this, apply);
}

void FrameClock::setIntervalMilliseconds(int intervalMs)
{
    // A QTimer with an interval of 0 fires on every pass of the event loop, hence the floor of 1.
    m_intervalMs = std::max(1, intervalMs);
    if (m_timer)
        m_timer->setInterval(m_intervalMs);
}

// The first hold starts the ticking; later ones just raise the count. Each hold needs its own
// letGo.
void FrameClock::hold()
{
    if (m_holders++ == 0) {
        m_ticking = true;
        startTicking();
    }
}

void FrameClock::letGo()
{
    // A surplus call is ignored, so the count can't drop below zero and upset later holds.
    if (m_holders == 0)
        return;
    if (--m_holders == 0) {
        m_ticking = false;
        stopTicking();
    }
}

void FrameClock::startTicking()
{
    if (m_timer)
        m_timer->start(m_intervalMs);
}

void FrameClock::stopTicking()
{
    if (m_timer)
        m_timer->stop();
}

void FrameClock::deliver(qint64 elapsedMicroseconds)
{
    // Listeners never see time run backwards: after 500, a delivery of 400 is sent out as 500
    // again.
    m_lastElapsedUs = std::max(m_lastElapsedUs, elapsedMicroseconds);
    Q_EMIT ticked(m_lastElapsedUs);
}

void FrameClock::notePainted()
{
    if (m_paintStats)
        m_paintStats->notePaint();
}

} // namespace kestrovale

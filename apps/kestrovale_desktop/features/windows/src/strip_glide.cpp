/*
 * Moves a fractional word position smoothly from one heard word to the next. `hear` sets the
 * start, target and duration, `shown` works out the position from the clock whenever it is asked,
 * and the periodic timer serves to announce `moved` and to end the glide. A set `m_timer` is what
 * marks a glide as running.
 */
#include "kestrovale/windows/strip_glide.h"

#include "kestrovale/design/tokens/motion.h"

#include "strip_layout.h"

#include <QEasingCurve>

#include <algorithm>

namespace kestrovale {

namespace {

const QEasingCurve &easeOut()
{
    static const QEasingCurve curve = easeOutCurve();
    return curve;
}

} // namespace

StripGlide::StripGlide(std::shared_ptr<MonotonicClock> clock, std::shared_ptr<TimerSource> timers,
                       int position)
    : m_clock(std::move(clock)), m_timers(std::move(timers)), m_start(position), m_target(position)
{
}

StripGlide::~StripGlide()
{
    if (m_timer)
        m_timers->cancel(*m_timer);
}

std::optional<qint64> StripGlide::glideMs() const
{
    if (!m_timer)
        return std::nullopt;
    return m_glideUs / 1000;
}

double StripGlide::shown() const
{
    if (!m_timer)
        return m_target;
    const double progress = std::clamp(
        double(m_clock->nowMicroseconds() - m_glideStartUs) / double(m_glideUs), 0.0, 1.0);
    return m_start + (m_target - m_start) * easeOut().valueForProgress(progress);
}

void StripGlide::hear(int word)
{
    const qint64 now = m_clock->nowMicroseconds();
    const std::optional<qint64> since = m_lastHeardUs ? std::optional(now - *m_lastHeardUs) : std::nullopt;
    m_lastHeardUs = now;
    // Read before the fields below change, so a new word continues from the point the running
    // glide has reached.
    const double from = shown();
    if (KestrovaleMotion::reduced() || from > word || word - from > longestGlide) {
        cut(word);
        return;
    }
    m_start = from;
    m_target = word;
    m_glideStartUs = now;
    // The glide lasts as long as the gap between the last two words, within limits: 250 ms stays
    // 250 ms, 100 ms becomes 160 ms, and a first word takes 400 ms.
    m_glideUs = since ? std::clamp<qint64>(*since, 160'000, 400'000) : 400'000;
    if (!m_timer)
        m_timer = m_timers->periodic(strip_layout::frameInterval, [this] { tick(); });
    Q_EMIT moved();
}

void StripGlide::cut(int word)
{
    stop();
    m_start = word;
    m_target = word;
    Q_EMIT moved();
}

void StripGlide::tick()
{
    // Stopping comes before the signal, so listeners then read the exact target.
    if (m_clock->nowMicroseconds() - m_glideStartUs >= m_glideUs)
        stop();
    Q_EMIT moved();
}

void StripGlide::stop()
{
    if (m_timer)
        m_timers->cancel(*m_timer);
    m_timer.reset();
    m_start = m_target;
}

} // namespace kestrovale

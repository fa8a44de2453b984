#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"

#include <QObject>

#include <memory>
#include <optional>

namespace kestrovale {

/// The strip's shown position as it follows the read: a forward step of up
/// to 12 words glides there (ease-out, control points (0, 0) and (0.58, 1))
/// over the time since the step before, kept within 160 to 400 ms; a longer
/// jump, any step back, or reduced motion cuts there at once. It runs on the
/// engine's clock and timers, and tells every frame of a glide.
class StripGlide final : public QObject
{
    Q_OBJECT

public:
    static constexpr int longestGlide = 12;

    StripGlide(std::shared_ptr<MonotonicClock> clock, std::shared_ptr<TimerSource> timers, int position = 0);
    ~StripGlide() override;

    /// The word the strip is heading to.
    int target() const { return m_target; }
    /// Where the strip stands now: between the glide's start and its target.
    double shown() const;
    bool gliding() const { return m_timer.has_value(); }
    /// The length of the running glide.
    std::optional<qint64> glideMs() const;

    /// The read moved to `word`.
    void hear(int word);
    /// Stands at `word` at once.
    void cut(int word);

Q_SIGNALS:
    /// A frame of the glide, and its end.
    void moved();

private:
    void tick();
    void stop();

    std::shared_ptr<MonotonicClock> m_clock;
    std::shared_ptr<TimerSource> m_timers;
    double m_start = 0;
    int m_target = 0;
    std::optional<qint64> m_lastHeardUs;
    qint64 m_glideStartUs = 0;
    qint64 m_glideUs = 0;
    std::optional<TimerId> m_timer;
};

} // namespace kestrovale

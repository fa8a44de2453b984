#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/session_screen_messages.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What the strip pad shows and sends while the user places a screen's
/// strip, without a widget: the display shown, the strip's frame on it, and
/// the placements handed to `place`, in the display's units.
///
/// While the user drags, placements go out at most once per send interval:
/// the first at once (opening an interval), the latest of those that come
/// during the interval when it ends (without opening another). A release
/// sends the final frame at once. The user's frame is kept for the hold
/// (600 ms) after the last release, so that the strip does not jump back
/// to a report the screen sent before it had moved; then the screen's
/// report is shown again. Destroying the placing cancels both timers.
class StripPlacing
{
public:
    using Place = std::function<void(const StripRect &)>;

    static constexpr std::chrono::milliseconds defaultSendInterval{60};
    static constexpr std::chrono::milliseconds hold{600};

    StripPlacing(StripState state, bool snap, Place place, std::shared_ptr<TimerSource> timers,
                 std::chrono::milliseconds sendInterval = defaultSendInterval);
    ~StripPlacing();
    StripPlacing(const StripPlacing &) = delete;
    StripPlacing &operator=(const StripPlacing &) = delete;

    /// Called after every change of what is shown.
    void setChanged(std::function<void()> changed) { m_changed = std::move(changed); }

    /// The screen's latest report. A user's frame on a display the report
    /// no longer lists is dropped: it would land on another display.
    void setState(StripState state);
    const StripState &state() const { return m_state; }
    void setSnap(bool snap) { m_snap = snap; }
    bool snap() const { return m_snap; }

    /// The display shown: the one chosen by the user, else the one the
    /// reported strip is on, else the first listed; none without displays.
    /// Displays without a positive finite size do not count as listed.
    std::optional<StripRect> shownDisplay() const;
    /// The listed displays other than the shown one, in list order.
    QList<StripRect> otherDisplays() const;
    /// The strip's frame on the shown display: the user's, else the
    /// reported one when it is on that display, else the default (centred,
    /// 0.6 of the width but at most 760, top at 0.74 of the height, 150
    /// high). Empty without a shown display.
    QRectF currentFrame() const;
    /// The user's frame is held (dragging or within the hold after release).
    bool holdsUserFrame() const { return m_userFrame.has_value(); }

    /// A drag of the strip by `delta` display units.
    void move(QPointF delta);
    /// A drag of the strip's bottom-right corner by `delta` display units.
    void resize(QPointF delta);
    /// The end or cancel of a drag: the frame goes out now and is held.
    void release();
    /// Moves the strip to the listed display `displayId`, keeping its size
    /// and position as far as that display allows, and sends at once.
    void chooseDisplay(const QString &displayId);

private:
    std::optional<StripRect> listedDisplay(const QString &id) const;
    void placeFrame(const QRectF &frame, const StripRect &display, bool resizing);
    void send();
    void throttleEnded();
    void holdEnded();
    void cancelTimer(std::optional<TimerId> &timer);
    void changed();

    StripState m_state;
    bool m_snap;
    Place m_place;
    std::shared_ptr<TimerSource> m_timers;
    std::chrono::milliseconds m_sendInterval;
    std::function<void()> m_changed;
    std::optional<QRectF> m_userFrame;
    std::optional<QString> m_chosenDisplay;
    std::optional<TimerId> m_throttle;
    std::optional<TimerId> m_holdTimer;
    bool m_pending = false;
};

} // namespace kestrovale

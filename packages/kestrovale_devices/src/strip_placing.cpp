/*
 * Tracks a strip's frame while the user drags, resizes or moves it to another display, and sends
 * the result through `m_place`. The user's own frame and display override the reported state from
 * the first change until `hold` has passed after `release`, so a late report does not pull the
 * strip back. Sends during a drag are limited by a throttle timer, and `release` sends the final
 * frame at once.
 */
#include "kestrovale/devices/strip_placing.h"

#include "kestrovale/devices/strip_placed.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace kestrovale {

namespace {

// The finite checks matter because an infinite size would pass the comparison with 0.
bool hasRoom(const StripRect &display)
{
    return std::isfinite(display.width) && std::isfinite(display.height) && display.width > 0
        && display.height > 0;
}

QSizeF sizeOf(const StripRect &display)
{
    return QSizeF(display.width, display.height);
}

// A display of 1920 by 1080 gives a width of 760 (0.6 would be 1152), x 580 and y 799.2; one 1000
// wide gives a width of 600 and x 200.
QRectF defaultFrame(const StripRect &display)
{
    const double width = std::min(0.6 * display.width, 760.0);
    return QRectF((display.width - width) / 2, 0.74 * display.height, width, 150);
}

} // namespace

StripPlacing::StripPlacing(StripState state, bool snap, Place place, std::shared_ptr<TimerSource> timers,
                           std::chrono::milliseconds sendInterval)
    : m_state(std::move(state)), m_snap(snap), m_place(std::move(place)), m_timers(std::move(timers)),
      m_sendInterval(sendInterval)
{
}

StripPlacing::~StripPlacing()
{
    // Both callbacks capture `this`, so neither timer may outlive the object.
    cancelTimer(m_throttle);
    cancelTimer(m_holdTimer);
}

void StripPlacing::setState(StripState state)
{
    m_state = std::move(state);
    // The display being placed on is gone or has no room: the frame made for it is dropped
    // together with its waiting send.
    if (m_chosenDisplay && !listedDisplay(*m_chosenDisplay)) {
        cancelTimer(m_throttle);
        cancelTimer(m_holdTimer);
        m_pending = false;
        m_userFrame.reset();
        m_chosenDisplay.reset();
    }
    changed();
}

std::optional<StripRect> StripPlacing::listedDisplay(const QString &id) const
{
    for (const StripRect &display : m_state.displays)
        if (display.display == id && hasRoom(display))
            return display;
    return std::nullopt;
}

std::optional<StripRect> StripPlacing::shownDisplay() const
{
    // The user's choice comes before the reported display; if the wanted one is not usable, the
    // first display with room is shown.
    const std::optional<QString> wanted = m_chosenDisplay
        ? m_chosenDisplay
        : (m_state.rect ? std::optional(m_state.rect->display) : std::nullopt);
    if (wanted)
        if (std::optional<StripRect> display = listedDisplay(*wanted))
            return display;
    for (const StripRect &display : m_state.displays)
        if (hasRoom(display))
            return display;
    return std::nullopt;
}

QList<StripRect> StripPlacing::otherDisplays() const
{
    const std::optional<StripRect> shown = shownDisplay();
    QList<StripRect> others;
    if (!shown)
        return others;
    for (const StripRect &display : m_state.displays)
        if (hasRoom(display) && display.display != shown->display)
            others.append(display);
    return others;
}

QRectF StripPlacing::currentFrame() const
{
    const std::optional<StripRect> display = shownDisplay();
    if (!display)
        return {};
    if (m_userFrame)
        return *m_userFrame;
    // Reported coordinates count only on their own display; on another one the default frame is
    // used.
    if (m_state.rect && m_state.rect->display == display->display)
        return QRectF(m_state.rect->x, m_state.rect->y, m_state.rect->width, m_state.rect->height);
    return defaultFrame(*display);
}

void StripPlacing::move(QPointF delta)
{
    const std::optional<StripRect> display = shownDisplay();
    if (!display)
        return;
    placeFrame(currentFrame().translated(delta), *display, false);
}

void StripPlacing::resize(QPointF delta)
{
    const std::optional<StripRect> display = shownDisplay();
    if (!display)
        return;
    const QRectF frame = currentFrame();
    placeFrame(QRectF(frame.topLeft(),
                      QSizeF(std::max(1.0, frame.width() + delta.x()),
                             std::max(1.0, frame.height() + delta.y()))),
               *display, true);
}

void StripPlacing::placeFrame(const QRectF &frame, const StripRect &display, bool resizing)
{
    const QRectF placed = stripPlaced(frame, sizeOf(display), m_snap, resizing);
    // A new drag during the hold must keep its frame, which `holdEnded` would otherwise clear.
    cancelTimer(m_holdTimer);
    m_userFrame = placed;
    m_chosenDisplay = display.display;
    changed();
    // The first change goes out at once and later ones wait. With an interval of 100 ms, changes
    // at 0, 30 and 60 ms send at 0 and, with the newest frame only, at 100.
    if (!m_throttle) {
        send();
        m_throttle = m_timers->singleShot(m_sendInterval, [this] { throttleEnded(); });
    } else {
        m_pending = true;
    }
}

void StripPlacing::throttleEnded()
{
    m_throttle.reset();
    if (!m_pending)
        return;
    m_pending = false;
    send();
}

void StripPlacing::release()
{
    // Stops the throttle so that the final frame is not followed by a second, delayed send.
    cancelTimer(m_throttle);
    m_pending = false;
    send();
    cancelTimer(m_holdTimer);
    m_holdTimer = m_timers->singleShot(hold, [this] { holdEnded(); });
}

void StripPlacing::holdEnded()
{
    m_holdTimer.reset();
    m_userFrame.reset();
    m_chosenDisplay.reset();
    changed();
}

void StripPlacing::chooseDisplay(const QString &displayId)
{
    const std::optional<StripRect> target = listedDisplay(displayId);
    if (!target || !shownDisplay())
        return;
    // Must run before `m_chosenDisplay` changes: without a user frame, `currentFrame` depends on
    // the display shown now.
    m_userFrame = stripPlaced(currentFrame(), sizeOf(*target), false);
    m_chosenDisplay = target->display;
    changed();
    release();
}

void StripPlacing::send()
{
    const std::optional<StripRect> display = shownDisplay();
    // Without a user frame there is nothing to send, so a `release` with no change before it
    // places nothing.
    if (!display || !m_userFrame || !m_place)
        return;
    m_place(StripRect{display->display, m_userFrame->x(), m_userFrame->y(), m_userFrame->width(),
                      m_userFrame->height()});
}

void StripPlacing::cancelTimer(std::optional<TimerId> &timer)
{
    if (timer)
        m_timers->cancel(*timer);
    timer.reset();
}

void StripPlacing::changed()
{
    if (m_changed)
        m_changed();
}

} // namespace kestrovale

/*
 * Drives playback, scrubbing, shuttling and zoom for a single clip or for a sequence played clip
 * by clip through one current player. Player ticks update the playheads, and in sequence mode they
 * also detect a clip's end and queue the move to the next. Scrubs, frame steps and reverse shuttle
 * steps all end in a pause followed by a seek. Since a wait can outlast the controller or its
 * player, the coroutines check both again before going on where they still need them. The shuttle
 * rate is shared state: positive plays forward, negative steps back on a timer, zero means no
 * shuttle.
 */
#include "kestrovale/clip_studio/desktop_editor_controller.h"

#include "clamping.h"

#include "kestrovale/engine/detach.h"

#include <QMetaObject>

#include <cmath>

namespace kestrovale {

using editor_clamping::clampTo;
using std::chrono::microseconds;

namespace {

/// The first of 1, 2, 4, 8 above the rate; 8 at the top.
double nextShuttleStep(double rate)
{
    // The comparison is strict, so a rate of 2 gives 4, and 8 falls through to 8 again.
    for (const double step : {1.0, 2.0, 4.0, 8.0})
        if (step > rate)
            return step;
    return 8.0;
}

} // namespace

microseconds DesktopEditorController::frameLength(double fps)
{
    // Written as a negation so that NaN is caught along with zero and negative rates. A rate of 25
    // gives 40,000 microseconds.
    if (!(fps > 0))
        return microseconds(33'333);
    return microseconds(std::llround(1000.0 / fps * 1000.0));
}

void DesktopEditorController::onPlayerTick()
{
    if (!m_player)
        return;
    if (inSequenceMode()) {
        onSequenceTick();
        return;
    }
    // A paused player leaves the playhead alone, so a position set by a scrub is not overwritten
    // by a tick.
    if (m_player->isPlaying())
        m_playhead = m_player->position();
    notify();
}

void DesktopEditorController::onSequenceTick()
{
    const QList<MediaSource> clips = sequenceClips();
    const int index = m_sequenceIndex;
    // A looping player reports itself idle while it goes back to the start;
    // the last position is kept across that.
    if (index < 0 || index >= clips.size() || !m_player->isPlaying()) {
        notify();
        return;
    }
    // The player goes on with the old clip until the next one is open.
    if (m_advancing) {
        notify();
        return;
    }
    const TimeRange span = clipSpanOf(clips[index]);
    const microseconds position = m_player->position();
    // A clip that runs to its file's end never reports that end: the
    // looping player goes back to the file's start instead. Every seek of
    // the controller forgets the last position, so only that wrap moves
    // the position back.
    const bool wrapped = m_lastPlayingPosition && position < *m_lastPlayingPosition;
    m_lastPlayingPosition = position;
    m_playhead = position;
    if (position < span.end && !wrapped) {
        // Turns a file position into a sequence position: if the clip's span is 2 s to 5 s and it
        // starts at 10 s in the sequence, position 3 s becomes 11 s.
        m_sequencePlayhead = sequenceStartOf(index) + position - span.start;
    } else if (index < clips.size() - 1) {
        m_sequencePlayhead = sequenceStartOf(index) + std::max(span.duration(), microseconds(0));
        // The player keeps reporting the old clip until the next one is
        // open; only the first of those reports moves on.
        if (!m_advancing)
            scheduleAdvance(index + 1);
    } else {
        // The playhead is pinned to the exact end, which togglePlay tests for when deciding to
        // start over from the first clip.
        m_sequencePlayhead = sequenceDuration();
        m_lastPlayingPosition.reset();
        detach(m_player->pause(), QStringLiteral("editor pause at the end"));
    }
    notify();
}

// The flag is raised at once, but the move runs from the event loop after the current tick has
// returned. Ticks in between see the flag and do not queue a second move.
void DesktopEditorController::scheduleAdvance(int index)
{
    m_advancing = true;
    QMetaObject::invokeMethod(
        this, [this, index] { detach(advanceTo(index), QStringLiteral("editor advance")); },
        Qt::QueuedConnection);
}

QCoro::Task<void> DesktopEditorController::advanceTo(int index)
{
    const QPointer<DesktopEditorController> self(this);
    // Lowers the flag on every way out, including early returns; otherwise sequence ticks would
    // stay ignored. The guarded pointer covers a controller destroyed during a wait.
    struct ClearAdvancing {
        QPointer<DesktopEditorController> controller;
        ~ClearAdvancing()
        {
            if (controller)
                controller->m_advancing = false;
        }
    } clearAdvancing{self};

    const QList<MediaSource> clips = sequenceClips();
    if (index < 0 || index >= clips.size())
        co_return;
    co_await select(clips[index].id);
    // Another selection may have taken over during the wait, in which case this move must not
    // start playback.
    if (!self || m_disposed || m_sequenceIndex != index || !m_player)
        co_return;
    VideoPlaybackController *const player = m_player.get();
    if (m_shuttleRate > 0) {
        // A forward shuttle keeps its speed from clip to clip.
        co_await player->setPlaybackSpeed(m_shuttleRate);
        if (!self || m_player.get() != player)
            co_return;
    }
    co_await player->play();
}

QCoro::Task<void> DesktopEditorController::togglePlay()
{
    const QPointer<DesktopEditorController> self(this);
    // During a shuttle, the play control only stops it; playback is not toggled as well.
    if (m_shuttleRate != 0) {
        co_await stopShuttle();
        co_return;
    }
    if (!inSequenceMode()) {
        if (!m_player)
            co_return;
        VideoPlaybackController *const player = m_player.get();
        // Playing from the end starts over at zero. The seek finishes before the toggle, so
        // playback begins from the new place.
        if (!player->isPlaying() && m_playhead >= duration()) {
            co_await player->seekTo(microseconds(0));
            if (!self || m_player.get() != player)
                co_return;
            m_playhead = microseconds(0);
        }
        co_await player->toggle();
        if (self)
            notify();
        co_return;
    }
    if (!m_player || m_sequencePlayhead >= sequenceDuration()) {
        co_await advanceTo(0);
        co_return;
    }
    co_await m_player->toggle();
    if (self)
        notify();
}

QCoro::Task<void> DesktopEditorController::scrubTo(microseconds time)
{
    return scrub(time, false);
}

QCoro::Task<void> DesktopEditorController::scrub(microseconds time, bool byShuttle)
{
    const QPointer<DesktopEditorController> self(this);
    // A scrub from outside ends the shuttle first. The shuttle's own steps pass true here, or each
    // would cancel the shuttle it belongs to.
    if (!byShuttle && m_shuttleRate != 0) {
        co_await stopShuttle();
        if (!self)
            co_return;
    }
    if (!inSequenceMode()) {
        const microseconds target = clampTo(time, microseconds(0), duration());
        m_playhead = target;
        notify();
        co_await pauseAndSeek(target);
        co_return;
    }
    const microseconds target = clampTo(time, microseconds(0), sequenceDuration());
    m_sequencePlayhead = target;
    const SequencePlace place = clipAtSequenceTime(target);
    const QList<MediaSource> clips = sequenceClips();
    // A new clip is opened only when the target lies outside the current one; within it, a seek is
    // enough.
    if (place.index != m_sequenceIndex || m_selectedId != clips[place.index].id) {
        co_await select(clips[place.index].id);
        if (!self || m_disposed)
            co_return;
        // Selecting put the playhead at the clip's start.
        m_sequencePlayhead = target;
    }
    notify();
    co_await pauseAndSeek(place.localTime);
}

QCoro::Task<void> DesktopEditorController::pauseAndSeek(microseconds time)
{
    if (!m_player)
        co_return;
    const QPointer<DesktopEditorController> self(this);
    VideoPlaybackController *const player = m_player.get();
    m_lastPlayingPosition.reset();
    if (player->isPlaying()) {
        co_await player->pause();
        if (!self || m_player.get() != player)
            co_return;
    }
    // Ticks during the pause may have stored a position again. Left in place, it would make a
    // backward seek look like the player wrapping round, and the sequence would move on to the
    // next clip.
    m_lastPlayingPosition.reset();
    co_await player->seekTo(time);
}

QCoro::Task<void> DesktopEditorController::scrubActiveLocal(microseconds time)
{
    if (!inSequenceMode()) {
        co_await scrub(time, false);
        co_return;
    }
    const QList<MediaSource> clips = sequenceClips();
    if (m_sequenceIndex < 0 || m_sequenceIndex >= clips.size())
        co_return;
    const TimeRange span = clipSpanOf(clips[m_sequenceIndex]);
    // The time is in the clip's own file. With a span of 2 s to 5 s starting at 10 s in the
    // sequence, a request for 6 s is held at 5 s and shows as 13 s.
    const microseconds target = clampTo(time, span.start, span.end);
    m_playhead = target;
    m_sequencePlayhead = sequenceStartOf(m_sequenceIndex) + target - span.start;
    notify();
    co_await pauseAndSeek(target);
}

QCoro::Task<void> DesktopEditorController::stepFrame(int frames)
{
    // A negative count steps back; scrub limits the result to the timeline.
    co_await scrub(displayPlayhead() + frames * frameLength(m_project.format.fps), false);
}

QCoro::Task<void> DesktopEditorController::shuttle(int direction)
{
    if (!m_player)
        co_return;
    if (direction == 0) {
        co_await stopShuttle();
        co_return;
    }
    // Pressing again in the same direction doubles the speed up to 8, while turning round starts
    // at 1: from 4, forward gives 8 and backward gives -1.
    const double rate = direction > 0 ? (m_shuttleRate > 0 ? nextShuttleStep(m_shuttleRate) : 1.0)
                                      : (m_shuttleRate < 0 ? -nextShuttleStep(-m_shuttleRate) : -1.0);
    co_await applyShuttleRate(rate);
}

// Forward rates use the player's own speed. Reverse keeps the player paused and seeks back on a
// timer instead.
QCoro::Task<void> DesktopEditorController::applyShuttleRate(double rate)
{
    m_shuttleRate = rate;
    cancelShuttleTimer();
    if (!m_player)
        co_return;
    const QPointer<DesktopEditorController> self(this);
    VideoPlaybackController *const player = m_player.get();
    if (rate > 0) {
        co_await player->setPlaybackSpeed(rate);
        if (!self || m_player.get() != player)
            co_return;
        co_await player->play();
    } else {
        co_await player->pause();
        // A later press or a stop has taken over meanwhile.
        if (!self || m_disposed || m_shuttleRate != rate)
            co_return;
        // Two reverse presses at the top speed share the rate -8, so both pass the check above;
        // cancelling again keeps the earlier one's timer from running on unowned.
        cancelShuttleTimer();
        m_shuttleTimer = m_settings.timers->periodic(reverseShuttleInterval, [self] {
            if (self)
                self->reverseStep();
        });
    }
    if (self)
        notify();
}

void DesktopEditorController::cancelShuttleTimer()
{
    // The stored timer is emptied before it is cancelled, so repeated calls do nothing.
    if (const auto timer = std::exchange(m_shuttleTimer, std::nullopt))
        m_settings.timers->cancel(*timer);
}

void DesktopEditorController::reverseStep()
{
    // A tick that arrives after a stop or a turn to forward has no effect.
    if (!(m_shuttleRate < 0))
        return;
    // The rate is negative, so the step is too: at -2 it is minus twice the interval's count.
    const microseconds step(std::llround(m_shuttleRate * double(reverseShuttleInterval.count())));
    // Reverse never crosses into the clip before.
    const microseconds floor = inSequenceMode() ? sequenceStartOf(m_sequenceIndex) : microseconds(0);
    const microseconds target = displayPlayhead() + step;
    if (target > floor)
        detach(scrub(target, true), QStringLiteral("editor reverse step"));
    else
        detach(reverseToFloor(floor), QStringLiteral("editor reverse end"));
}

QCoro::Task<void> DesktopEditorController::reverseToFloor(microseconds floor)
{
    // No further steps while the last one lands.
    cancelShuttleTimer();
    const QPointer<DesktopEditorController> self(this);
    // Passing true keeps scrub from stopping the shuttle itself, so the stop comes after the seek
    // to the floor.
    co_await scrub(floor, true);
    if (self)
        co_await stopShuttle();
}

QCoro::Task<void> DesktopEditorController::stopShuttle()
{
    cancelShuttleTimer();
    // With no shuttle running, the player is left untouched, so ordinary playback is not paused.
    if (m_shuttleRate == 0)
        co_return;
    // Cleared before the first wait, so a second stop or a late reverse step finds nothing to do.
    m_shuttleRate = 0;
    const QPointer<DesktopEditorController> self(this);
    if (VideoPlaybackController *const player = m_player.get()) {
        co_await player->setPlaybackSpeed(1.0);
        if (!self)
            co_return;
        if (m_player.get() == player) {
            co_await player->pause();
            if (!self)
                co_return;
        }
    }
    notify();
}

void DesktopEditorController::setZoom(double zoom)
{
    // A request for 40 becomes 16; if the zoom is already 16, listeners are not notified.
    const double clamped = clampTo(zoom, 1.0, 16.0);
    if (clamped == m_zoom)
        return;
    m_zoom = clamped;
    notify();
}

void DesktopEditorController::setSequenceZoom(double zoom)
{
    const double clamped = clampTo(zoom, 1.0, 16.0);
    if (clamped == m_sequenceZoom)
        return;
    m_sequenceZoom = clamped;
    notify();
}

} // namespace kestrovale

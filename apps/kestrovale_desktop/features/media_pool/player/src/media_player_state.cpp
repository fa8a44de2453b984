/*
 * Turns taps, keys, scrubs and volume changes into asynchronous player calls that are detached,
 * not awaited, while the player's own changes come back through playerChanged() and are passed on
 * as changed(). Seeks run one at a time with only the newest target waiting. A one-shot timer
 * hides the controls during full screen playback. Closing is final: m_closed stops later input,
 * and the shared m_alive flag tells suspended coroutines and timer callbacks whether the object
 * still exists.
 */
#include "kestrovale/media_pool/media_player_state.h"

#include "kestrovale/core/clock.h"
#include "kestrovale/editor/video_playback_controller.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/media_pool/media_player_layout.h"
#include "kestrovale/media_pool/media_sound.h"
#include "kestrovale/media_pool/player_full_screen.h"

#include <algorithm>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using std::chrono::duration_cast;
using std::chrono::milliseconds;

namespace kestrovale {

namespace {

// The by-value parameter makes the coroutine own the player, which therefore lives until dispose()
// has finished even if the state object is gone by then.
QCoro::Task<void> disposeOf(std::unique_ptr<VideoPlaybackController> player)
{
    co_await player->dispose();
}

} // namespace

MediaPlayerState::MediaPlayerState(MediaPlayerStateInputs inputs, QObject *parent)
    : QObject(parent), m_player(std::move(inputs.player)), m_sound(inputs.sound),
      m_fullScreen(inputs.fullScreen), m_timers(std::move(inputs.timers)), m_clock(std::move(inputs.clock)),
      m_audio(inputs.audio)
{
    if (!m_timers)
        m_timers = TimerSource::system();
    if (!m_clock)
        m_clock = MonotonicClock::system();
    // Only copied here; the player is sent these values in playerChanged(), once it is ready.
    if (m_sound) {
        m_volume = m_sound->volume();
        m_muted = m_sound->muted();
    }
    connect(m_player.get(), &VideoPlaybackController::changed, this, &MediaPlayerState::playerChanged);
    if (m_fullScreen)
        connect(m_fullScreen, &PlayerFullScreen::changed, this, &MediaPlayerState::fullScreenChanged);
}

MediaPlayerState::~MediaPlayerState()
{
    // The flag flips for a seek coroutine that is still suspended: it holds its own copy of the
    // shared pointer and reads it before touching this object.
    close();
    *m_alive = false;
}

void MediaPlayerState::open(const QString &source)
{
    if (m_closed)
        return;
    detach(m_player->open(source), u"media player open"_s);
    // A player that knows the file at once has not said so by a change.
    playerChanged();
}

void MediaPlayerState::setPeaks(QList<double> peaks)
{
    // An empty list leaves the earlier peaks in place.
    if (m_closed || peaks.isEmpty())
        return;
    m_peaks = std::move(peaks);
    Q_EMIT changed();
}

bool MediaPlayerState::isReady() const
{
    // The player is null once close() has moved it out, so the getters test it and fall back to
    // false or 0 ms.
    return m_player && m_player->state() == PlaybackState::ready;
}

bool MediaPlayerState::isUnplayable() const
{
    return m_player
        && (m_player->state() == PlaybackState::poster || m_player->state() == PlaybackState::failed);
}

bool MediaPlayerState::isPlaying() const
{
    return m_player && m_player->isPlaying();
}

milliseconds MediaPlayerState::duration() const
{
    return m_player ? duration_cast<milliseconds>(m_player->duration()) : 0ms;
}

milliseconds MediaPlayerState::shownPosition() const
{
    // While dragging, the target is shown instead of the player's position, which lags behind when
    // seeks are queued.
    if (m_scrubbing)
        return m_scrubPosition;
    return m_player ? duration_cast<milliseconds>(m_player->position()) : 0ms;
}

bool MediaPlayerState::isFullScreenLayout() const
{
    return !m_audio && m_fullScreen && m_fullScreen->isActive();
}

void MediaPlayerState::toggle()
{
    if (m_closed || !isReady())
        return;
    const milliseconds length = duration();
    // Pressing play within endSlack of the end starts over from 0. A length of 0 is left out,
    // because every position would then count as the end.
    if (!isPlaying() && length > 0ms && shownPosition() >= length - endSlack)
        detach(m_player->seekTo(0us), u"media player seek"_s);
    detach(m_player->toggle(), u"media player toggle"_s);
    armChrome();
    Q_EMIT changed();
}

// The first tap acts at once instead of waiting to see whether a second follows. Two taps within
// the window toggle playback twice, leaving it as it was, and then switch full screen. Forgetting
// the time after the second tap makes a third one start a new pair.
void MediaPlayerState::stageTap()
{
    if (m_closed)
        return;
    const qint64 now = m_clock->nowMicroseconds();
    const qint64 window = duration_cast<std::chrono::microseconds>(doubleTapWindow).count();
    if (!m_lastStageTapUs || now - *m_lastStageTapUs > window) {
        m_lastStageTapUs = now;
        toggle();
        return;
    }
    // The second tap of a double tap undoes the first one's toggle.
    m_lastStageTapUs.reset();
    toggle();
    toggleFullScreen();
}

void MediaPlayerState::seekTo(milliseconds target)
{
    if (m_closed || !isReady())
        return;
    target = std::max(target, 0ms);
    // With a length of 60 s, a target of 75 s becomes 60 s; while the length is 0 there is no
    // upper limit.
    if (const milliseconds length = duration(); length > 0ms)
        target = std::min(target, length);
    // If a seek to 10 s is running and 12 s and then 15 s are asked for, 15 s overwrites 12 s and
    // is the only one sent afterwards.
    if (m_seeking) {
        m_pendingSeek = target;
        return;
    }
    sendSeek(target);
}

void MediaPlayerState::sendSeek(milliseconds target)
{
    m_seeking = true;
    // The lambda captures nothing and takes everything as parameters: a coroutine frame keeps its
    // parameters, but captures would die with the lambda object when this function returns.
    auto run = [](MediaPlayerState *self, std::shared_ptr<bool> alive,
                  QCoro::Task<void> seeking) -> QCoro::Task<void> {
        try {
            co_await seeking;
        } catch (...) {
            // A failed seek ends the turn as a finished one does.
        }
        // The object may have been destroyed during the wait, so this test must come before any
        // use of self.
        if (!*alive)
            co_return;
        // Cleared before the waiting target is sent, or seekTo() would park that target again and
        // no seek would be left to release it.
        self->m_seeking = false;
        const auto next = std::exchange(self->m_pendingSeek, std::nullopt);
        if (next && !self->m_closed)
            self->seekTo(*next);
    };
    detach(run(this, m_alive, m_player->seekTo(target)), u"media player seek"_s);
}

void MediaPlayerState::seekBy(milliseconds delta)
{
    if (m_closed || !isReady())
        return;
    // Overshoot is left to seekTo(): 5 s back from 2 s gives -3 s, which becomes 0.
    seekTo(duration_cast<milliseconds>(m_player->position()) + delta);
}

void MediaPlayerState::seekToFraction(double fraction)
{
    seekTo(mediaTimeAt(duration(), fraction));
}

void MediaPlayerState::scrubStart(double fraction)
{
    if (m_closed || !isReady())
        return;
    // Read before the pause, which would otherwise hide that playback has to resume in scrubEnd().
    m_resumeAfterScrub = isPlaying();
    if (m_resumeAfterScrub)
        detach(m_player->pause(), u"media player pause"_s);
    scrubMove(fraction);
}

void MediaPlayerState::scrubMove(double fraction)
{
    if (m_closed || !isReady())
        return;
    const milliseconds target = mediaTimeAt(duration(), fraction);
    m_scrubbing = true;
    m_scrubPosition = target;
    seekTo(target);
    Q_EMIT changed();
}

void MediaPlayerState::scrubEnd()
{
    if (m_closed || !m_scrubbing)
        return;
    // No seek is needed here, since scrubMove() has already sent or queued the last target.
    m_scrubbing = false;
    if (m_resumeAfterScrub)
        detach(m_player->play(), u"media player play"_s);
    m_resumeAfterScrub = false;
    Q_EMIT changed();
}

void MediaPlayerState::setVolume(double volume)
{
    if (m_closed)
        return;
    m_volume = std::clamp(volume, 0.0, 1.0);
    // Dragging to zero mutes, and any higher volume unmutes.
    m_muted = m_volume == 0;
    applyVolume();
}

void MediaPlayerState::toggleMute()
{
    if (m_closed)
        return;
    m_muted = !m_muted;
    // Unmuting into silence would sound like nothing happened.
    if (!m_muted && m_volume == 0)
        m_volume = 0.5;
    applyVolume();
}

void MediaPlayerState::applyVolume()
{
    if (m_sound)
        m_sound->save(m_muted, m_volume);
    // The player gets 0 while muted, but m_volume keeps the real level: muting at 0.7 and unmuting
    // returns to 0.7.
    detach(m_player->setVolume(m_muted ? 0.0 : m_volume), u"media player volume"_s);
    Q_EMIT changed();
}

void MediaPlayerState::setSpeedIndex(int index)
{
    if (m_closed)
        return;
    // Stepping past either end lands on the current index and returns below without a signal,
    // whereas advanceSpeed() wraps from the last speed to the first.
    index = std::clamp(index, 0, int(speeds.size()) - 1);
    if (index == m_speedIndex)
        return;
    m_speedIndex = index;
    detach(m_player->setPlaybackSpeed(speed()), u"media player speed"_s);
    Q_EMIT changed();
}

void MediaPlayerState::advanceSpeed()
{
    if (!isReady())
        return;
    setSpeedIndex((m_speedIndex + 1) % int(speeds.size()));
}

void MediaPlayerState::toggleFullScreen()
{
    if (m_closed || m_audio || !m_fullScreen)
        return;
    m_fullScreen->toggle();
}

void MediaPlayerState::pointerMoved()
{
    if (m_closed)
        return;
    // Each move restarts the hide countdown, but listeners are told only when the controls
    // reappear.
    const bool wasHidden = !m_chromeVisible;
    m_chromeVisible = true;
    armChrome();
    if (wasHidden)
        Q_EMIT changed();
}

bool MediaPlayerState::handleKey(const MediaPlayerKeyPress &press)
{
    if (m_closed)
        return false;
    // For actions that must not repeat while a key is held. A repeat still returns true, so the
    // key counts as handled.
    const auto downOnly = [&](auto action) {
        if (!press.autoRepeat)
            action();
        return true;
    };
    switch (press.key) {
    case MediaPlayerKey::escape:
        return downOnly([this] {
            if (m_fullScreen && m_fullScreen->isActive())
                m_fullScreen->leave();
            else
                Q_EMIT closeRequested();
        });
    case MediaPlayerKey::space:
    case MediaPlayerKey::k:
        return downOnly([this] { toggle(); });
    case MediaPlayerKey::left:
        seekBy(press.shift ? -1s : -5s);
        return true;
    case MediaPlayerKey::right:
        seekBy(press.shift ? 1s : 5s);
        return true;
    case MediaPlayerKey::j:
        seekBy(-10s);
        return true;
    case MediaPlayerKey::l:
        seekBy(10s);
        return true;
    case MediaPlayerKey::comma:
    case MediaPlayerKey::period: {
        const int step = press.key == MediaPlayerKey::period ? 1 : -1;
        if (press.shift)
            return downOnly([this, step] { setSpeedIndex(m_speedIndex + step); });
        // A frame step only means something on a still picture.
        if (!isPlaying())
            seekBy(step * 33ms);
        return true;
    }
    case MediaPlayerKey::up:
        setVolume(shownVolume() + 0.1);
        return true;
    case MediaPlayerKey::down:
        setVolume(shownVolume() - 0.1);
        return true;
    case MediaPlayerKey::m:
        return downOnly([this] { toggleMute(); });
    case MediaPlayerKey::f:
        return downOnly([this] { toggleFullScreen(); });
    case MediaPlayerKey::home:
        seekTo(0ms);
        return true;
    case MediaPlayerKey::end:
        seekTo(duration());
        return true;
    default:
        break;
    }
    if (press.shift)
        return false;
    // Keys without a case above are taken as digits, which needs the digit values to be
    // consecutive from digit0: digit7 gives 7 / 10.0, or 70 % of the length. A new key in the enum
    // needs its own case.
    const int tenths = int(press.key) - int(MediaPlayerKey::digit0);
    seekToFraction(tenths / 10.0);
    return true;
}

void MediaPlayerState::close()
{
    if (m_closed)
        return;
    // Set first so that calls arriving during the steps below return at once. The signals are
    // disconnected before full screen is left, so leaving it does not report back here, and before
    // the player is moved out, while its pointer is still valid.
    m_closed = true;
    cancelChrome();
    disconnect(m_player.get(), nullptr, this, nullptr);
    if (m_fullScreen) {
        disconnect(m_fullScreen, nullptr, this, nullptr);
        m_fullScreen->leave();
    }
    detach(disposeOf(std::move(m_player)), u"media player dispose"_s);
}

void MediaPlayerState::playerChanged()
{
    if (m_closed)
        return;
    // Runs once, at the first ready state; later volume changes go straight to the player through
    // applyVolume().
    if (!m_volumeApplied && isReady()) {
        m_volumeApplied = true;
        detach(m_player->setVolume(m_muted ? 0.0 : m_volume), u"media player volume"_s);
    }
    // Play and pause reach the player's flag later than the toggle that asked.
    if (const bool playing = isPlaying(); playing != m_lastPlaying) {
        m_lastPlaying = playing;
        armChrome();
    }
    // Sent for every player change, while the countdown above restarts only when playing flips, so
    // other changes do not keep the controls visible.
    Q_EMIT changed();
}

void MediaPlayerState::fullScreenChanged()
{
    if (m_closed)
        return;
    // Entering and leaving full screen both bring the controls back.
    m_chromeVisible = true;
    armChrome();
    Q_EMIT changed();
}

void MediaPlayerState::cancelChrome()
{
    if (const auto running = std::exchange(m_chromeTimer, std::nullopt))
        m_timers->cancel(*running);
}

void MediaPlayerState::armChrome()
{
    // Any earlier countdown goes first, so at most one runs, and none is started outside full
    // screen or while paused.
    cancelChrome();
    if (!isFullScreenLayout() || !isPlaying())
        return;
    m_chromeTimer = m_timers->singleShot(chromeHideDelay, [this, alive = m_alive] {
        if (!*alive)
            return;
        m_chromeTimer.reset();
        // Checked again because playback or layout may have changed during the delay; a scrub in
        // progress also keeps the controls on screen.
        if (m_closed || !isFullScreenLayout() || !isPlaying() || m_scrubbing)
            return;
        m_chromeVisible = false;
        Q_EMIT changed();
    });
}

} // namespace kestrovale

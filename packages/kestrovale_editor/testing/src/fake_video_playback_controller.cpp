/*
 * Writes each player call into a list and then changes plain fields, with no media behind them.
 * Only open and seekTo can wait, each on its own hold, and both are recorded before waiting. Of
 * the methods here only tick emits changed, so a test decides when listeners hear of a new state.
 */
#include "kestrovale/editor/testing/fake_video_playback_controller.h"

namespace kestrovale::testing {

QCoro::Task<void> FakeVideoPlaybackController::open(QString path)
{
    m_calls << QStringLiteral("open ") + path;
    // The path is only recorded: duration, state and position stay as the test set them.
    if (const auto hold = m_openHold) {
        auto waiting = hold->wait();
        co_await waiting;
    }
}

QCoro::Task<void> FakeVideoPlaybackController::close()
{
    m_calls << QStringLiteral("close");
    co_return;
}

QCoro::Task<void> FakeVideoPlaybackController::play()
{
    m_calls << QStringLiteral("play");
    m_playing = true;
    co_return;
}

QCoro::Task<void> FakeVideoPlaybackController::pause()
{
    m_calls << QStringLiteral("pause");
    m_playing = false;
    co_return;
}

QCoro::Task<void> FakeVideoPlaybackController::toggle()
{
    m_calls << QStringLiteral("toggle");
    m_playing = !m_playing;
    co_return;
}

QCoro::Task<void> FakeVideoPlaybackController::seekTo(std::chrono::microseconds position)
{
    // Recorded in microseconds, so 1.5 s reads "seek 1500000". The position changes before any
    // wait, so it is already visible while the seek is held.
    m_calls << QStringLiteral("seek %1").arg(position.count());
    m_position = position;
    if (const auto hold = m_seekHold) {
        auto waiting = hold->wait();
        co_await waiting;
    }
}

QCoro::Task<void> FakeVideoPlaybackController::setPlaybackSpeed(double rate)
{
    m_calls << QStringLiteral("speed %1").arg(rate);
    m_speed = rate;
    co_return;
}

QCoro::Task<void> FakeVideoPlaybackController::setVolume(double volume)
{
    m_calls << QStringLiteral("volume %1").arg(volume);
    m_volume = volume;
    co_return;
}

QCoro::Task<void> FakeVideoPlaybackController::dispose()
{
    m_calls << QStringLiteral("dispose");
    // Only sets the flag; later calls are still recorded.
    m_disposed = true;
    co_return;
}

void FakeVideoPlaybackController::tick(std::chrono::microseconds position)
{
    // Set before the signal so that listeners read the new position.
    m_position = position;
    Q_EMIT changed();
}

void FakeVideoPlaybackController::holdOpen()
{
    if (!m_openHold)
        m_openHold = InlineOneShot<bool>::make();
}

void FakeVideoPlaybackController::releaseOpen()
{
    if (const auto hold = std::exchange(m_openHold, {}))
        hold->complete(true);
}

void FakeVideoPlaybackController::holdSeeks()
{
    // An existing hold is kept, since seeks may already be waiting on it.
    if (!m_seekHold)
        m_seekHold = InlineOneShot<bool>::make();
}

void FakeVideoPlaybackController::releaseSeeks()
{
    // Emptied before completing, so a seek made by resumed code is not caught by the old hold.
    if (const auto hold = std::exchange(m_seekHold, {}))
        hold->complete(true);
}

} // namespace kestrovale::testing

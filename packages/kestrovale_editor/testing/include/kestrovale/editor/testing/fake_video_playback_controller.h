#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/editor/video_playback_controller.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale::testing {

/// A player whose facts the test sets and whose calls it reads back. Every
/// call completes at once and is recorded as a line ("open a.mp4", "play",
/// "pause", "toggle", "seek 1500000", "speed 2", "volume 0.5", "close",
/// "dispose"); `play`, `pause`, `toggle` and `seekTo` change the scripted
/// playing flag and position as a real player would. `tick` emits `changed`
/// as a player's position report does. `holdOpen` keeps the next opens
/// waiting until `releaseOpen`, `holdSeeks` the next seeks (recorded and
/// applied at once) until `releaseSeeks`.
class FakeVideoPlaybackController final : public VideoPlaybackController
{
    Q_OBJECT

public:
    explicit FakeVideoPlaybackController(QObject *parent = nullptr) : VideoPlaybackController(parent) {}

    QCoro::Task<void> open(QString path) override;
    QCoro::Task<void> close() override;
    QCoro::Task<void> play() override;
    QCoro::Task<void> pause() override;
    QCoro::Task<void> toggle() override;
    QCoro::Task<void> seekTo(std::chrono::microseconds position) override;
    QCoro::Task<void> setPlaybackSpeed(double rate) override;
    QCoro::Task<void> setVolume(double volume) override;
    QCoro::Task<void> dispose() override;

    std::chrono::microseconds position() const override { return m_position; }
    std::chrono::microseconds duration() const override { return m_duration; }
    bool isPlaying() const override { return m_playing; }
    std::optional<double> aspectRatio() const override { return m_aspectRatio; }
    PlaybackState state() const override { return m_state; }
    double volume() const override { return m_volume; }

    void setPosition(std::chrono::microseconds value) { m_position = value; }
    void setDuration(std::chrono::microseconds value) { m_duration = value; }
    void setPlaying(bool value) { m_playing = value; }
    void setAspectRatio(std::optional<double> value) { m_aspectRatio = value; }
    void setState(PlaybackState value) { m_state = value; }
    /// Sets the position and reports it.
    void tick(std::chrono::microseconds position);
    void tick() { Q_EMIT changed(); }

    void holdOpen();
    void releaseOpen();
    void holdSeeks();
    void releaseSeeks();

    const QStringList &calls() const { return m_calls; }
    void clearCalls() { m_calls.clear(); }
    double speed() const { return m_speed; }
    bool isDisposed() const { return m_disposed; }

private:
    QStringList m_calls;
    std::chrono::microseconds m_position{0};
    std::chrono::microseconds m_duration{0};
    bool m_playing = false;
    std::optional<double> m_aspectRatio;
    PlaybackState m_state = PlaybackState::ready;
    double m_volume = 1.0;
    double m_speed = 1.0;
    bool m_disposed = false;
    std::shared_ptr<InlineOneShot<bool>> m_openHold;
    std::shared_ptr<InlineOneShot<bool>> m_seekHold;
};

} // namespace kestrovale::testing

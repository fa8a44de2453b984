#pragma once

#include "kestrovale/core/timer_source.h"
#include "kestrovale/media_pool/media_player_keys.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <array>
#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

class MediaSound;
class MonotonicClock;
class PlayerFullScreen;
class VideoPlaybackController;

struct MediaPlayerStateInputs {
    std::unique_ptr<VideoPlaybackController> player;
    /// Shared by the players of the engine; outlives the state.
    MediaSound *sound = nullptr;
    /// Outlives the state.
    PlayerFullScreen *fullScreen = nullptr;
    std::shared_ptr<TimerSource> timers;
    std::shared_ptr<MonotonicClock> clock;
    /// The audio layout: no picture and no full screen.
    bool audio = false;
};

/// What the media player does with its player: play and pause, seeks sent
/// one at a time, the scrub drag, the volume and mute choice, the speed, the
/// full-screen switch with its controls that hide while playing, the double
/// tap on the stage and the keys. Widgets read it and forward intents; every
/// change emits `changed`.
class MediaPlayerState final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::array<double, 5> speeds{0.5, 1.0, 1.25, 1.5, 2.0};
    /// Two stage taps at most this far apart are a double tap.
    static constexpr std::chrono::milliseconds doubleTapWindow{300};
    static constexpr std::chrono::milliseconds chromeHideDelay{2500};
    /// A paused player this close to the end starts again from the start.
    static constexpr std::chrono::milliseconds endSlack{250};

    explicit MediaPlayerState(MediaPlayerStateInputs inputs, QObject *parent = nullptr);
    /// Ends as `close` does.
    ~MediaPlayerState() override;

    VideoPlaybackController &player() const { return *m_player; }

    /// Opens the file or address; sounds start with the stored volume once
    /// the player is ready.
    void open(const QString &source);
    /// Waveform levels for the scrub bar; an empty list keeps the plain bar.
    void setPeaks(QList<double> peaks);
    const std::optional<QList<double>> &peaks() const { return m_peaks; }

    bool isAudio() const { return m_audio; }
    bool isReady() const;
    /// The file could not be opened.
    bool isUnplayable() const;
    bool isPlaying() const;
    std::chrono::milliseconds duration() const;
    /// The scrub target while dragging, else the player's position.
    std::chrono::milliseconds shownPosition() const;
    bool isScrubbing() const { return m_scrubbing; }
    bool isSeeking() const { return m_seeking; }
    std::optional<std::chrono::milliseconds> pendingSeek() const { return m_pendingSeek; }

    double volume() const { return m_volume; }
    bool isMuted() const { return m_muted; }
    /// What the volume bar shows: 0 while muted.
    double shownVolume() const { return m_muted ? 0.0 : m_volume; }
    /// The speaker glyph is crossed out.
    bool isSilent() const { return m_muted || m_volume <= 0; }

    int speedIndex() const { return m_speedIndex; }
    double speed() const { return speeds[std::size_t(m_speedIndex)]; }

    /// Full screen, in the video layout only.
    bool isFullScreenLayout() const;
    bool isChromeVisible() const { return m_chromeVisible; }
    bool isClosed() const { return m_closed; }

    /// Play and pause, from the start again when paused at the end.
    void toggle();
    void stageTap();
    void seekTo(std::chrono::milliseconds target);
    void seekBy(std::chrono::milliseconds delta);
    void seekToFraction(double fraction);
    void scrubStart(double fraction);
    void scrubMove(double fraction);
    void scrubEnd();
    void setVolume(double volume);
    void toggleMute();
    void setSpeedIndex(int index);
    void advanceSpeed();
    void toggleFullScreen();
    /// The pointer moved over the full-screen picture: the controls show.
    void pointerMoved();
    /// True when the key was the player's (done or swallowed), false when it
    /// passes on.
    bool handleKey(const MediaPlayerKeyPress &press);

    /// Cancels the controls' timer, leaves full screen, stops listening and
    /// disposes of the player in the background. Once only.
    void close();

Q_SIGNALS:
    void changed();
    /// Escape outside full screen: the modal should close.
    void closeRequested();

private:
    void playerChanged();
    void fullScreenChanged();
    void applyVolume();
    void armChrome();
    void cancelChrome();
    void sendSeek(std::chrono::milliseconds target);

    std::unique_ptr<VideoPlaybackController> m_player;
    MediaSound *m_sound;
    QPointer<PlayerFullScreen> m_fullScreen;
    std::shared_ptr<TimerSource> m_timers;
    std::shared_ptr<MonotonicClock> m_clock;
    const bool m_audio;

    bool m_scrubbing = false;
    std::chrono::milliseconds m_scrubPosition{0};
    bool m_resumeAfterScrub = false;
    bool m_seeking = false;
    std::optional<std::chrono::milliseconds> m_pendingSeek;
    double m_volume = 1.0;
    bool m_muted = false;
    int m_speedIndex = 1;
    bool m_volumeApplied = false;
    std::optional<QList<double>> m_peaks;
    bool m_chromeVisible = true;
    std::optional<TimerId> m_chromeTimer;
    std::optional<qint64> m_lastStageTapUs;
    bool m_lastPlaying = false;
    bool m_closed = false;
    /// Seeks in flight look here before going on: the state may be gone.
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kestrovale

#pragma once

#include "kestrovale/core/one_shot.h"
#include "kestrovale/core/worker_thread.h"
#include "kestrovale/editor/video_playback_controller.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <memory>

class QWidget;

namespace kestrovale {

class PlayerCore;
class PlaybackVideoOutput;
struct PlayerWoke;
struct FrameWaiting;

struct DesktopPlaybackSettings {
    /// mpv's audio output (`ao`); empty leaves mpv's choice. The tests give
    /// "null": no sound server, nothing heard.
    QString audioOutput;
};

/// The playback controller over libmpv: one player instance for the
/// controller's whole life. All calls and all of mpv's events are handled
/// on the event loop of the thread that made it; mpv's callbacks only post
/// there. Commands go to mpv as argument lists, never as command strings,
/// so no path is ever parsed by mpv's command language.
///
/// `prepareMediaPlayback` must have run first (mpv needs the "C" numeric
/// locale); otherwise mpv refuses the player and every file stays `poster`.
class DesktopPlaybackController final : public VideoPlaybackController
{
    Q_OBJECT

public:
    DesktopPlaybackController(bool loop, bool autoplay, DesktopPlaybackSettings settings = {},
                              QObject *parent = nullptr);
    /// Without `dispose` the player is released in the background as well.
    ~DesktopPlaybackController() override;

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
    bool isPlaying() const override { return !m_paused && !m_coreIdle; }
    std::optional<double> aspectRatio() const override;
    PlaybackState state() const override { return m_state; }
    double volume() const override { return m_volume; }

    /// A new view of the picture, owned by the caller: of zero size until
    /// the file is `ready`, then the video scaled to fit, centred, between
    /// black bars. Views of one controller share its one picture.
    QWidget *buildSurface(QWidget *parent = nullptr);

    /// A property as the player itself holds it now, in mpv's text form
    /// ("yes", "100.000000"); absent without a player or such a property.
    std::optional<QString> playerProperty(const char *name) const;

private:
    using Reply = QueuedOneShot<int>;

    void drainEvents();
    void handlePropertyChange(std::uint64_t observation, const void *event);
    void subscribe();
    void unsubscribe();
    void markReady();
    void fail();
    void notify();
    /// Sends a command or property write; the reply is an mpv error code
    /// (0 or more: done), at once when mpv refuses to take the request.
    std::shared_ptr<Reply> command(const QStringList &arguments, std::uint64_t *sentAs = nullptr);
    std::shared_ptr<Reply> setProperty(const char *name, const QString &value);
    std::shared_ptr<Reply> requestSent(std::uint64_t request, int submitted);
    void answerAllPending();

    const bool m_loop;
    const bool m_autoplay;
    std::unique_ptr<InboxReceiver<PlayerWoke>> m_woke;
    std::unique_ptr<InboxReceiver<FrameWaiting>> m_frames;
    std::unique_ptr<PlayerCore> m_core;
    PlaybackVideoOutput *m_output = nullptr;

    PlaybackState m_state = PlaybackState::loading;
    bool m_ready = false;
    bool m_opened = false;
    bool m_disposed = false;
    double m_volume = 1.0;
    /// Observations carry their subscription's number, so a late event of
    /// a cancelled subscription is told apart and dropped.
    std::uint64_t m_subscription = 0;
    bool m_subscribed = false;
    /// The open file's loadfile request and its playlist entry (0: none
    /// yet): only that entry's end of file is the open file's failure.
    std::uint64_t m_loadRequest = 0;
    std::int64_t m_entryId = 0;

    std::chrono::microseconds m_position{0};
    std::chrono::microseconds m_duration{0};
    std::int64_t m_width = 0;
    std::int64_t m_height = 0;
    bool m_paused = false;
    bool m_coreIdle = true;

    std::uint64_t m_nextRequest = 1;
    QHash<std::uint64_t, std::shared_ptr<Reply>> m_pending;
};

/// A controller of the app's own: `loop` repeats the file, `autoplay`
/// starts it as soon as it is open; `settings` for the tests' silent output.
std::unique_ptr<DesktopPlaybackController> createDesktopVideoPlayer(bool loop, bool autoplay = true,
                                                                    DesktopPlaybackSettings settings = {});

} // namespace kestrovale

#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/desktop_engine/desktop_activity.h"
#include "kestrovale/editor/audio_waveform_data.h"
#include "kestrovale/editor/editor_project.h"
#include "kestrovale/editor/video_pipeline.h"
#include "kestrovale/editor/video_playback_controller.h"
#include "kestrovale/engine/observable.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// What an editor controller works with; the app's own come from
/// `desktopEditorControllerSettings`, tests give fakes and virtual time.
struct DesktopEditorControllerSettings {
    std::shared_ptr<VideoPipeline> pipeline;
    /// Called once per selection: one player per selected source.
    std::function<std::unique_ptr<VideoPlaybackController>()> makePlayer;
    /// Read for the ids of added sources.
    std::shared_ptr<WallClock> wallClock = WallClock::system();
    /// Drives the reverse shuttle.
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    /// Counts "export" while an export runs; none counts nothing.
    QPointer<DesktopActivity> activity;
};

/// The ffmpeg pipeline, players that loop and wait to be started, the
/// system's clock and timers, and the given activity counter.
DesktopEditorControllerSettings desktopEditorControllerSettings(DesktopActivity &activity);

/// A place on the sequence: the clip and the time within its media.
struct SequencePlace {
    int index = 0;
    std::chrono::microseconds localTime{0};

    friend bool operator==(const SequencePlace &, const SequencePlace &) = default;
};

/// The model of one open video editor: the project value that every edit
/// replaces, the selected source and its player, the playheads, the in and
/// out points being edited, the transport and the zoom of the two
/// timelines. Every change emits `changed`; the screens hold no copy of the
/// project and read everything here. Times are microseconds. Operations
/// clamp their arguments and ignore indexes out of range; those that
/// await stop when a later selection has taken over or the controller is
/// gone by the time the await returns.
class DesktopEditorController final : public Observable
{
    Q_OBJECT

public:
    /// The shortest clip, trim and new caption cue.
    static constexpr std::chrono::microseconds minimumLength{100'000};
    /// Buckets of the selected source's waveform.
    static constexpr int waveformBuckets = 240;
    static constexpr std::chrono::microseconds reverseShuttleInterval{40'000};

    DesktopEditorController(EditorProject project, DesktopEditorControllerSettings settings,
                            QObject *parent = nullptr);
    /// Disposes when `dispose` has not run.
    ~DesktopEditorController() override;

    // State.
    const EditorProject &project() const { return m_project; }
    const std::optional<QString> &selectedId() const { return m_selectedId; }
    VideoPlaybackController *player() const { return m_player.get(); }
    /// What the screens read stills and levels through.
    const std::shared_ptr<VideoPipeline> &pipeline() const { return m_settings.pipeline; }
    /// Within the selected source's media file.
    std::chrono::microseconds playhead() const { return m_playhead; }
    const std::optional<TimeRange> &trimRange() const { return m_trimRange; }
    /// On the sequence: all video clips end to end.
    std::chrono::microseconds sequencePlayhead() const { return m_sequencePlayhead; }
    int sequenceIndex() const { return m_sequenceIndex; }
    bool advancing() const { return m_advancing; }
    /// 0, or 1, 2, 4, 8 forward, or -1, -2, -4, -8 in reverse.
    double shuttleRate() const { return m_shuttleRate; }
    const std::optional<AudioWaveformData> &waveform() const { return m_waveform; }
    /// A source is being probed.
    bool busy() const { return m_busy; }
    /// The message of the last failed source addition or export.
    const std::optional<QString> &lastError() const { return m_lastError; }
    double zoom() const { return m_zoom; }
    double sequenceZoom() const { return m_sequenceZoom; }

    // Derived, computed on every read.
    std::optional<MediaSource> selectedSource() const;
    /// The video sources in project order; audio is never a clip.
    QList<MediaSource> sequenceClips() const;
    /// At least two clips.
    bool inSequenceMode() const;
    bool canCombine() const { return inSequenceMode(); }
    /// The player's when known, else the probed one of the selection, else 0.
    std::chrono::microseconds duration() const;
    /// The part of its media a source's clip uses: its trim kept within the
    /// probed length, or the whole file.
    static TimeRange clipSpanOf(const MediaSource &source);
    static qint64 clipSpanMs(const MediaSource &source);
    std::chrono::microseconds sequenceStartOf(int index) const;
    std::chrono::microseconds sequenceDuration() const;
    /// The clip at a sequence time (the last one past the end) and the time
    /// within its media; index 0 at zero without clips.
    SequencePlace clipAtSequenceTime(std::chrono::microseconds time) const;
    /// The playhead within the current clip's media.
    std::chrono::microseconds activeLocalPlayhead() const;
    std::chrono::microseconds displayPlayhead() const;
    std::chrono::microseconds displayDuration() const;
    bool hasTrim() const;
    /// The first audio source: the music under the sequence.
    std::optional<MediaSource> musicSource() const;
    bool hasCaptions() const;
    double aspectRatio() const;
    bool isPlaying() const;
    /// One frame of the rate, to the nearest microsecond; 30 fps's frame
    /// for a rate of 0 or less.
    static std::chrono::microseconds frameLength(double fps);

    // Editing.
    /// Opens the source in a new player, the previous one disposed first;
    /// an unknown id changes nothing.
    QCoro::Task<void> select(QString id);
    /// Probes the file and appends it; selects it when nothing is selected.
    /// Its id, or none when the pipeline could not read it (the message in
    /// `lastError`); a fault that is not the pipeline's own comes back as
    /// the failure.
    QCoro::Task<VideoPipelineResult<std::optional<QString>>> addSource(
        QString path, std::optional<MediaSourceOrigin> deviceOrigin = {});
    void setInPoint(std::chrono::microseconds time);
    void setOutPoint(std::chrono::microseconds time);
    void setInPointAtPlayhead() { setInPoint(activeLocalPlayhead()); }
    void setOutPointAtPlayhead() { setOutPoint(activeLocalPlayhead()); }
    /// Cuts the selected clip at the active playhead and selects the second part.
    QCoro::Task<void> splitAtPlayhead();
    /// Among the clips; audio sources stay after all of them.
    void reorderClip(int from, int to);
    void addCueAtPlayhead();
    void removeCue(int index);
    void updateCueText(int index, QString text);
    void setCaptionKind(CaptionStyleKind kind);
    void setCaptionSize(double sizeScale);
    void setCaptionPosition(CaptionPosition position);
    void setCaptionAnchor(double x, double y);
    void addVolumePoint(std::chrono::microseconds time, double gain);
    void moveVolumePoint(int index, std::chrono::microseconds time, double gain);
    void removeVolumePoint(int index);
    void setSnap(bool snap);
    void setFormat(ProjectFormat format);

    // Transport.
    /// Stops a shuttle, else plays or pauses; from the start again at the end.
    QCoro::Task<void> togglePlay();
    /// A time on the display timeline; pauses.
    QCoro::Task<void> scrubTo(std::chrono::microseconds time);
    /// A time within the current clip's media; pauses.
    QCoro::Task<void> scrubActiveLocal(std::chrono::microseconds time);
    QCoro::Task<void> stepFrame(int frames);
    /// -1 reverse, 0 stop, 1 forward; repeated presses double the speed up to 8.
    QCoro::Task<void> shuttle(int direction);
    void setZoom(double zoom);
    void zoomIn() { setZoom(m_zoom * 1.5); }
    void zoomOut() { setZoom(m_zoom / 1.5); }
    void zoomToFit() { setZoom(1.0); }
    void setSequenceZoom(double zoom);

    // Export. "export" is counted in the activity while the pipeline writes.
    /// The selected clip, its in and out range or all of it; the written path.
    QCoro::Task<VideoPipelineResult<QString>> exportClip(bool burnCaptions, QString outputPath,
                                                         ExportRange range,
                                                         std::shared_ptr<ToolRunCancel> cancel = {});
    /// All clips end to end at the project's size, with the music and the volume.
    QCoro::Task<VideoPipelineResult<QString>> exportSequence(bool burnCaptions, QString outputPath,
                                                             std::shared_ptr<ToolRunCancel> cancel = {});

    /// Stops the shuttle, lets go of the player and of every listener; once.
    void dispose();

private:
    void notify();
    void replaceProject(EditorProject project);
    void writeBackTrim();
    QString freeSourceId(const QString &wanted) const;
    void onPlayerTick();
    void onSequenceTick();
    void scheduleAdvance(int index);
    QCoro::Task<void> advanceTo(int index);
    QCoro::Task<void> loadWaveform(QString path);
    /// Returns once the player is no longer loading (or is gone).
    QCoro::Task<void> untilSettled(VideoPlaybackController *player);
    QCoro::Task<void> scrub(std::chrono::microseconds time, bool byShuttle);
    QCoro::Task<void> pauseAndSeek(std::chrono::microseconds time);
    QCoro::Task<void> applyShuttleRate(double rate);
    QCoro::Task<void> stopShuttle();
    void cancelShuttleTimer();
    void reverseStep();
    QCoro::Task<void> reverseToFloor(std::chrono::microseconds floor);

    EditorProject m_project;
    DesktopEditorControllerSettings m_settings;
    std::unique_ptr<VideoPlaybackController> m_player;
    ScopedConnection m_playerTicks;
    /// Counts selections, so an older one that is still opening stops.
    quint64 m_selection = 0;
    std::optional<QString> m_selectedId;
    std::chrono::microseconds m_playhead{0};
    std::optional<TimeRange> m_trimRange;
    std::chrono::microseconds m_sequencePlayhead{0};
    int m_sequenceIndex = 0;
    bool m_advancing = false;
    /// The last report of the playing player in the sequence, to see it wrap.
    std::optional<std::chrono::microseconds> m_lastPlayingPosition;
    double m_shuttleRate = 0.0;
    std::optional<TimerId> m_shuttleTimer;
    std::optional<AudioWaveformData> m_waveform;
    bool m_busy = false;
    std::optional<QString> m_lastError;
    double m_zoom = 1.0;
    double m_sequenceZoom = 1.0;
    bool m_disposed = false;
};

} // namespace kestrovale

#pragma once

#include "kestrovale/clip_studio/tool_runner.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/editor/video_pipeline.h"
#include "kestrovale/editor/write_arguments.h"

#include <QString>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

/// The tools a pipeline runs and how; the real ones by default.
struct FfmpegVideoPipelineSettings {
    QString ffmpegPath = QStringLiteral("ffmpeg");
    QString ffprobePath = QStringLiteral("ffprobe");
    ToolRunner runner = runTool;
    /// Where the writes put their results (a faulty one in tests).
    std::shared_ptr<FileSystem> files = FileSystem::system();
    /// Each tool run of a probe, still or level reading is killed after
    /// this long, so that one file that hangs a tool cannot hold its caller
    /// for ever; none waits as long as it takes. Writes have none: their
    /// callers cancel them.
    std::optional<std::chrono::milliseconds> readDeadline;
};

/// The video pipeline over Debian's ffmpeg and ffprobe programs, run as
/// children (a crash on a hostile file stays out of the app, and a child can
/// be killed). Calls may overlap: each run is its own child.
class FfmpegVideoPipeline : public VideoPipeline
{
public:
    explicit FfmpegVideoPipeline(FfmpegVideoPipelineSettings settings);

    QCoro::Task<VideoPipelineResult<VideoMetadata>> probe(QString path) override;
    QCoro::Task<VideoPipelineResult<QByteArray>> thumbnail(QString path, int maxWidth,
                                                           std::chrono::microseconds position) override;
    /// Decodes the first audio stream twice, once to count its frames and
    /// once to measure them, so that the sound is never held in memory.
    QCoro::Task<VideoPipelineResult<AudioWaveformData>> waveform(QString path, int buckets) override;
    QCoro::Task<VideoPipelineResult<QString>> trim(QString inputPath, std::chrono::microseconds start,
                                                   std::chrono::microseconds end, QString outputPath,
                                                   std::shared_ptr<ToolRunCancel> cancel) override;
    QCoro::Task<VideoPipelineResult<QString>> exportClip(QString inputPath, std::chrono::microseconds start,
                                                         std::chrono::microseconds end, QString outputPath,
                                                         QList<BurnCaption> captions,
                                                         std::shared_ptr<ToolRunCancel> cancel) override;
    QCoro::Task<VideoPipelineResult<QString>> exportSequence(SequenceExport request,
                                                             std::shared_ptr<ToolRunCancel> cancel) override;

    /// "subtitles=filename=" and the path escaped for the filter graph.
    static QString subtitlesFilter(const QString &path);
    /// A filter option value escaped for both levels of ffmpeg's filter
    /// parser: "\", "'" and ":" for the option, then "\", "'", ",", ";",
    /// "[" and "]" for the graph.
    static QString escapeFilterValue(const QString &text);

    const QString &ffmpegPath() const { return m_settings.ffmpegPath; }
    const QString &ffprobePath() const { return m_settings.ffprobePath; }

private:
    struct CaptionSupportProbe;
    struct Write;

    QCoro::Task<VideoPipelineResult<QByteArray>> run(QString program, QStringList arguments,
                                                     std::function<void(QByteArrayView)> onOutput = {},
                                                     std::shared_ptr<ToolRunCancel> cancel = {},
                                                     std::optional<std::chrono::milliseconds> deadline = {});
    QCoro::Task<VideoPipelineResult<VideoMetadata>> probeWith(
        QString path, std::shared_ptr<ToolRunCancel> cancel,
        std::optional<std::chrono::milliseconds> deadline = {});
    /// None when this ffmpeg burns captions; the failure otherwise. Asked
    /// once per pipeline: later callers get the remembered outcome, callers
    /// during the first run wait for it.
    QCoro::Task<std::optional<VideoPipelineFailure>> requireCaptionSupport();
    /// Runs a prepared write, verifies what it wrote and puts it in place.
    QCoro::Task<VideoPipelineResult<QString>> finishWrite(std::shared_ptr<Write> write);

    FfmpegVideoPipelineSettings m_settings;
    std::shared_ptr<CaptionSupportProbe> m_captionSupport;
};

/// The tool's path beside the program's own canonical folder when it is
/// there, else its bare name for PATH.
QString findTool(const QString &name);

/// A pipeline whose tools are found by `findTool`, once, now.
std::unique_ptr<FfmpegVideoPipeline> createDesktopVideoPipeline(
    std::optional<std::chrono::milliseconds> readDeadline = {});

} // namespace kestrovale

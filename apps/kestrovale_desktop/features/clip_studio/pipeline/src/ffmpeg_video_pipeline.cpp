/*
 * Runs ffprobe and ffmpeg for what is only read from a video: its metadata, a still and its sound
 * levels. The helpers at the top build the argument lists, the runner in the settings starts each
 * child, and a failed run is handed to the caller unchanged. `run` and `probeWith` also serve the
 * writes, which pass a cancel and no deadline, while the reads here pass the read deadline and no
 * cancel. The tool paths are settled when the pipeline is created and stay the same for its life.
 */
#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"

#include "kestrovale/editor/audio_levels.h"
#include "kestrovale/editor/probe_output.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace kestrovale {

namespace {

constexpr int stillCores = 2;

QStringList probeArguments(const QString &path)
{
    return {QStringLiteral("-v"),
            QStringLiteral("error"),
            QStringLiteral("-print_format"),
            QStringLiteral("json"),
            QStringLiteral("-show_format"),
            QStringLiteral("-show_streams"),
            QStringLiteral("-show_entries"),
            QStringLiteral("stream_side_data=rotation"),
            toolPathArgument(path)};
}

// Gives headerless, interleaved 32-bit little-endian floats on standard output, so the byte count
// alone tells the number of samples. No channel count is asked of ffmpeg, so the stream keeps its
// own. "0:a:0" must stay the same stream as "a:0" in `channelCountArguments`, or bytes would be
// divided by the wrong frame size.
QStringList decodeAudioArguments(const QString &path)
{
    return {QStringLiteral("-v"),   QStringLiteral("error"),     QStringLiteral("-i"),
            toolPathArgument(path), QStringLiteral("-map"),      QStringLiteral("0:a:0"),
            QStringLiteral("-vn"),  QStringLiteral("-f"),        QStringLiteral("f32le"),
            QStringLiteral("-c:a"), QStringLiteral("pcm_f32le"), QStringLiteral("pipe:1")};
}

// The "nw=1:nk=1" format drops the section wrapper and the key, so the output is a bare number
// such as "2" that `toInt` can read after trimming.
QStringList channelCountArguments(const QString &path)
{
    return {QStringLiteral("-v"),
            QStringLiteral("error"),
            QStringLiteral("-select_streams"),
            QStringLiteral("a:0"),
            QStringLiteral("-show_entries"),
            QStringLiteral("stream=channels"),
            QStringLiteral("-of"),
            QStringLiteral("default=nw=1:nk=1"),
            toolPathArgument(path)};
}

} // namespace

// For runs without a core limit: `cores` stays unset here, which is why `thumbnail` builds its own
// `ToolRun`.
QCoro::Task<VideoPipelineResult<QByteArray>> FfmpegVideoPipeline::run(
    QString program, QStringList arguments, std::function<void(QByteArrayView)> onOutput,
    std::shared_ptr<ToolRunCancel> cancel, std::optional<std::chrono::milliseconds> deadline)
{
    // Every task is named before it is awaited: g++ 12 can destroy the
    // temporaries of a co_await operand twice.
    ToolRun toolRun{.program = std::move(program),
                    .arguments = std::move(arguments),
                    .deadline = deadline,
                    .cancel = std::move(cancel),
                    .onOutput = std::move(onOutput)};
    QCoro::Task<VideoPipelineResult<QByteArray>> task = m_settings.runner(std::move(toolRun));
    co_return co_await std::move(task);
}

QString findTool(const QString &name)
{
    // The canonical path follows symbolic links to the real folder. It is empty when the folder
    // cannot be resolved, and the search is then left to PATH.
    const QString folder = QFileInfo(QCoreApplication::applicationDirPath()).canonicalFilePath();
    if (!folder.isEmpty()) {
        const QFileInfo beside(QDir(folder).filePath(name));
        // A folder of that name, or a file without execute permission, is passed over.
        if (beside.isFile() && beside.isExecutable())
            return beside.filePath();
    }
    return name;
}

std::unique_ptr<FfmpegVideoPipeline> createDesktopVideoPipeline(
    std::optional<std::chrono::milliseconds> readDeadline)
{
    return std::make_unique<FfmpegVideoPipeline>(
        FfmpegVideoPipelineSettings{.ffmpegPath = findTool(QStringLiteral("ffmpeg")),
                                    .ffprobePath = findTool(QStringLiteral("ffprobe")),
                                    .readDeadline = readDeadline});
}

FfmpegVideoPipeline::FfmpegVideoPipeline(FfmpegVideoPipelineSettings settings)
    : m_settings(std::move(settings))
{
}

QCoro::Task<VideoPipelineResult<VideoMetadata>> FfmpegVideoPipeline::probe(QString path)
{
    auto probing = probeWith(std::move(path), nullptr, m_settings.readDeadline);
    co_return co_await std::move(probing);
}

// The path is taken by value because a coroutine outlives the call that starts it; a reference
// could dangle after the first suspension.
QCoro::Task<VideoPipelineResult<VideoMetadata>> FfmpegVideoPipeline::probeWith(
    QString path, std::shared_ptr<ToolRunCancel> cancel, std::optional<std::chrono::milliseconds> deadline)
{
    auto running = run(m_settings.ffprobePath, probeArguments(path), {}, std::move(cancel), deadline);
    const auto output = co_await std::move(running);
    if (!output)
        co_return output.error();
    co_return parseProbeOutput(*output);
}

QCoro::Task<VideoPipelineResult<QByteArray>> FfmpegVideoPipeline::thumbnail(
    QString path, int maxWidth, std::chrono::microseconds position)
{
    // "-ss" stands before "-i" so that ffmpeg seeks in the input instead of decoding everything up
    // to the position. A negative position becomes 0.
    QStringList arguments{
        QStringLiteral("-v"),        QStringLiteral("error"),
        QStringLiteral("-ss"),       toolTimeArgument(std::max(position, std::chrono::microseconds(0))),
        QStringLiteral("-i"),        toolPathArgument(path),
        QStringLiteral("-frames:v"), QStringLiteral("1")};
    // Zero or less keeps the source size. With 320, a 1920x1080 source gives 320x180, and a
    // 200-wide one stays 200 wide. The quotes keep the comma inside `min` from ending the filter.
    if (maxWidth > 0) {
        // Never wider than the source; an even height that keeps the aspect.
        arguments << QStringLiteral("-vf")
                  << QStringLiteral("scale='min(iw,") + QString::number(maxWidth) + QStringLiteral(")':-2");
    }
    arguments << QStringLiteral("-f") << QStringLiteral("image2pipe") << QStringLiteral("-c:v")
              << QStringLiteral("png") << QStringLiteral("pipe:1");
    // One frame: two cores decode it as fast as all of them, without
    // starting a decoding thread per core for it.
    ToolRun toolRun{.program = m_settings.ffmpegPath,
                    .arguments = arguments,
                    .deadline = m_settings.readDeadline,
                    .cores = stillCores};
    auto running = m_settings.runner(std::move(toolRun));
    auto output = co_await std::move(running);
    if (!output)
        co_return output.error();
    // ffmpeg can exit with 0 without writing a frame, for example past the end of the video, so an
    // empty output counts as a failure.
    if (output->isEmpty())
        co_return VideoPipelineFailure(VideoPipelineException{QStringLiteral("decode"),
                                                              QStringLiteral("no frame at position")});
    co_return std::move(output).value();
}

QCoro::Task<VideoPipelineResult<AudioWaveformData>> FfmpegVideoPipeline::waveform(QString path, int buckets)
{
    auto probing = probe(path);
    const auto metadata = co_await std::move(probing);
    if (!metadata)
        co_return metadata.error();
    // A silent video is a success with empty data, not a failure.
    if (!metadata->hasAudio)
        co_return AudioWaveformData{};

    auto channelRun = run(m_settings.ffprobePath, channelCountArguments(path), {}, {},
                          m_settings.readDeadline);
    const auto channelText = co_await std::move(channelRun);
    if (!channelText)
        co_return channelText.error();
    bool readable = false;
    const int counted = QString::fromUtf8(*channelText).trimmed().toInt(&readable);
    // Unreadable text counts as stereo, and the floor of 1 keeps the division into frames below
    // from dividing by zero.
    const int channels = std::max(1, readable ? counted : 2);

    // The bucket of a frame needs the number of frames, which only a decode
    // tells: one decode counts the bytes, the next measures them as they
    // come, so memory stays flat however long the file.
    qint64 bytes = 0;
    // The callback writes to a local by reference; that holds because the coroutine frame lives on
    // while the run is awaited. The deadline applies to each run on its own, not to their sum.
    auto countRun = run(
        m_settings.ffmpegPath, decodeAudioArguments(path),
        [&bytes](QByteArrayView chunk) { bytes += chunk.size(); }, {}, m_settings.readDeadline);
    const auto counting = co_await std::move(countRun);
    if (!counting)
        co_return counting.error();
    // Bytes to frames: 384,000 bytes of stereo are 96,000 samples of 4 bytes, so 48,000 frames. A
    // partial frame at the end is rounded away.
    AudioLevelAccumulator levels(channels, buckets, bytes / 4 / channels);
    auto measureRun = run(
        m_settings.ffmpegPath, decodeAudioArguments(path),
        [&levels](QByteArrayView chunk) { levels.add(chunk); }, {}, m_settings.readDeadline);
    const auto measuring = co_await std::move(measureRun);
    if (!measuring)
        co_return measuring.error();
    co_return levels.result();
}

} // namespace kestrovale

/*
 * Writes new videos with ffmpeg: a trimmed clip, a clip with captions burned in, or several clips
 * joined with optional music and captions. Each method first refuses an output that is also an
 * input, then prepares a placement and builds arguments that aim ffmpeg at the placement's
 * temporary file. It hands these over in a `Write` to `finishWrite`, the one place that moves a
 * result to its target, and only after the run succeeded and the new file was probed. None of
 * these runs has a deadline; the caller's cancel reaches the probes and the write, but not the
 * shared question about caption support.
 */
#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"

#include "output_placement.h"

#include "kestrovale/editor/caption_file.h"
#include "kestrovale/editor/sequence_clips.h"
#include "kestrovale/editor/volume_expression.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

namespace kestrovale {

namespace {

VideoPipelineFailure failure(const char *kind, QString message)
{
    return VideoPipelineException{QString::fromLatin1(kind), std::move(message)};
}

// A null cancel means the caller cannot stop the work, so it counts as not cancelled.
bool isCancelled(const std::shared_ptr<ToolRunCancel> &cancel)
{
    return cancel && cancel->isCancelled();
}

// False for a failure of another alternative, such as `PassThroughFault`, which is not a
// `VideoPipelineException`.
bool isKind(const VideoPipelineFailure &fault, const char *kind)
{
    const auto *exception = std::get_if<VideoPipelineException>(&fault);
    return exception && exception->kind == QLatin1String(kind);
}

/// A new folder "kv_caps..." in the system's temporary folder holding
/// "caps.ass" for a `picture`-sized output; it goes with its owner.
Result<std::unique_ptr<QTemporaryDir>, VideoPipelineFailure> writeCaptionFolder(
    FileSystem &files, const QList<BurnCaption> &captions, QSize picture)
{
    // The X's are replaced by random characters, so overlapping exports each get a folder of their
    // own. An early return below removes it again through the owner's destructor.
    auto folder = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kv_capsXXXXXX"));
    if (!folder->isValid())
        return failure("storage", QStringLiteral("cannot write ") + folder->path());
    const QString file = folder->filePath(QStringLiteral("caps.ass"));
    if (const auto written = files.write(file, captionFileText(captions, picture.width(), picture.height()));
        !written)
        return failure("storage", written.error().message());
    return folder;
}

// The name must match the one `writeCaptionFolder` wrote. The path is absolute so that it does not
// depend on a working folder.
QString captionFilePath(const QTemporaryDir &folder)
{
    return QFileInfo(folder.filePath(QStringLiteral("caps.ass"))).absoluteFilePath();
}

} // namespace

// All that a write still needs once its arguments are ready. It owns the placement and the caption
// folder, so both live across the awaits in `finishWrite`.
struct FfmpegVideoPipeline::Write {
    OutputPlacement placement;
    // Starts the message for an unusable result, as in "Trim produced no file."
    QString label;
    QStringList arguments;
    /// Removed as soon as ffmpeg is done with it.
    std::unique_ptr<QTemporaryDir> captionFolder;
    std::shared_ptr<ToolRunCancel> cancel;
};

QCoro::Task<VideoPipelineResult<QString>> FfmpegVideoPipeline::finishWrite(std::shared_ptr<Write> write)
{
    auto running = run(m_settings.ffmpegPath, write->arguments, {}, write->cancel);
    const auto ran = co_await std::move(running);
    // Before the check of the result, so the folder goes after a failed run as well.
    write->captionFolder.reset();
    if (!ran)
        co_return ran.error();

    // One answer for a missing, empty, unreadable or streamless result; the caller cannot tell
    // these apart.
    const VideoPipelineFailure nothing = failure("empty",
                                                 write->label + QStringLiteral(" produced no file."));
    const auto length = write->placement.temporaryLength();
    if (!length)
        co_return length.error();
    // The length has two layers: the call itself may fail, handled above, or succeed with no
    // value. No value and zero bytes are treated alike.
    if (!length->has_value() || **length <= 0)
        co_return nothing;
    // An exit code of 0 and a non-empty file do not prove that the file can be played, so it is
    // read back before it takes the target's place.
    auto probing = probeWith(write->placement.temporary(), write->cancel);
    const auto metadata = co_await std::move(probing);
    if (!metadata) {
        // A probe that could not run, or was stopped, says nothing of the
        // file; any other failure means the file holds nothing readable.
        if (isKind(metadata.error(), "unsupported") || isCancelled(write->cancel))
            co_return metadata.error();
        co_return nothing;
    }
    // Sound without a picture passes, and so does a picture without sound; a file with neither, or
    // with no duration, does not.
    if (metadata->duration < std::chrono::microseconds(1) || (!metadata->hasVideo && !metadata->hasAudio))
        co_return nothing;
    if (const auto placed = write->placement.place(); !placed)
        co_return placed.error();
    co_return write->placement.target();
}

QCoro::Task<VideoPipelineResult<QString>> FfmpegVideoPipeline::trim(
    QString inputPath, std::chrono::microseconds start, std::chrono::microseconds end, QString outputPath,
    std::shared_ptr<ToolRunCancel> cancel)
{
    // Refused before any file is touched. Equal times are refused too: 5 s to 5 s would be an
    // empty clip. An end past the clip's own length is not checked here.
    if (start < std::chrono::microseconds(0) || start >= end)
        co_return failure("range", QStringLiteral("invalid trim range"));
    if (auto refused = refuseOutputAmongInputs(*m_settings.files, outputPath, {inputPath}))
        co_return *refused;
    auto placement = OutputPlacement::prepare(m_settings.files, outputPath);
    if (!placement)
        co_return placement.error();
    // Built before `placement` is moved into the `Write` below, since its temporary path is needed
    // here.
    QStringList arguments = trimArguments(inputPath, start, end, placement->temporary());
    auto write = std::make_shared<Write>(Write{.placement = std::move(placement).value(),
                                               .label = QStringLiteral("Trim"),
                                               .arguments = std::move(arguments),
                                               .cancel = std::move(cancel)});
    auto finishing = finishWrite(std::move(write));
    co_return co_await std::move(finishing);
}

QCoro::Task<VideoPipelineResult<QString>> FfmpegVideoPipeline::exportClip(
    QString inputPath, std::chrono::microseconds start, std::chrono::microseconds end, QString outputPath,
    QList<BurnCaption> captions, std::shared_ptr<ToolRunCancel> cancel)
{
    if (start < std::chrono::microseconds(0) || start >= end)
        co_return failure("range", QStringLiteral("invalid export range"));
    // Nothing to burn in, so this is a plain trim; an unusable result is then reported under the
    // label "Trim", not "Export".
    if (captions.isEmpty()) {
        auto trimming = trim(std::move(inputPath), start, end, std::move(outputPath), std::move(cancel));
        co_return co_await std::move(trimming);
    }
    if (auto refused = refuseOutputAmongInputs(*m_settings.files, outputPath, {inputPath}))
        co_return *refused;
    auto placement = OutputPlacement::prepare(m_settings.files, outputPath);
    if (!placement)
        co_return placement.error();
    // The picture size and frame rate of the source decide those of the output, and the caption
    // file is laid out for that same size.
    auto probing = probeWith(inputPath, cancel);
    const auto source = co_await std::move(probing);
    if (!source)
        co_return source.error();
    const QSize picture = exportPictureSize(*source);
    const int frameRate = exportFrameRate(source->fps);

    // Asked before the caption folder is made, so an ffmpeg that cannot burn captions leaves
    // nothing to remove there.
    auto asking = requireCaptionSupport();
    const std::optional<VideoPipelineFailure> unsupported = co_await std::move(asking);
    if (unsupported)
        co_return *unsupported;
    auto folder = writeCaptionFolder(*m_settings.files, captions, picture);
    if (!folder)
        co_return folder.error();
    auto captionFolder = std::move(folder).value();
    QStringList arguments = captionExportArguments(inputPath, start, end, picture, frameRate,
                                                   subtitlesFilter(captionFilePath(*captionFolder)),
                                                   placement->temporary());
    auto write = std::make_shared<Write>(Write{.placement = std::move(placement).value(),
                                               .label = QStringLiteral("Export"),
                                               .arguments = std::move(arguments),
                                               .captionFolder = std::move(captionFolder),
                                               .cancel = std::move(cancel)});
    auto finishing = finishWrite(std::move(write));
    co_return co_await std::move(finishing);
}

QCoro::Task<VideoPipelineResult<QString>> FfmpegVideoPipeline::exportSequence(
    SequenceExport request, std::shared_ptr<ToolRunCancel> cancel)
{
    // The music counts as an input too, so the output may not replace it either.
    QStringList inputs;
    for (const SequenceSegment &segment : request.segments)
        inputs << segment.path;
    if (request.musicPath)
        inputs << *request.musicPath;
    if (auto refused = refuseOutputAmongInputs(*m_settings.files, request.outputPath, inputs))
        co_return *refused;

    QList<SequenceClip> clips;
    // Bad segments are collected instead of ending the loop, so that one message can name them
    // all. Of five segments with one missing and one unreadable, both are listed against a total
    // of 5.
    QList<DroppedClip> dropped;
    for (const SequenceSegment &segment : request.segments) {
        if (const auto length = m_settings.files->length(segment.path); !length) {
            // Only a missing file counts against the segment; any other file system error ends the
            // export at once.
            if (!length.error().isMissing())
                co_return VideoPipelineFailure(PassThroughFault{length.error().message()});
            dropped.append({segment.path, QStringLiteral("file not found")});
            continue;
        }
        auto probing = probeWith(segment.path, cancel);
        const auto source = co_await std::move(probing);
        if (!source) {
            // A cancelled probe says nothing about the segment, so it must not be listed as
            // unreadable.
            if (isCancelled(cancel) || std::holds_alternative<PassThroughFault>(source.error()))
                co_return source.error();
            dropped.append({segment.path, QStringLiteral("unreadable")});
            continue;
        }
        auto clip = clipOfSegment(segment, *source);
        if (auto *usable = std::get_if<SequenceClip>(&clip))
            clips.append(std::move(*usable));
        else
            dropped.append(std::get<DroppedClip>(std::move(clip)));
    }
    // One dropped segment fails the whole export; no shorter sequence is written in its place.
    if (!dropped.isEmpty())
        co_return failure("clips", droppedClipsMessage(dropped, int(request.segments.size())));
    // Reached with no clips only when the request had no segments. It also guards the
    // `clips.first()` calls below, which need a non-empty list.
    if (clips.isEmpty())
        co_return failure("empty", QStringLiteral("no usable segments"));

    // Unlike a missing segment, missing music is left out and the export goes on without it.
    std::optional<QString> musicPath;
    if (request.musicPath) {
        const auto length = m_settings.files->length(*request.musicPath);
        if (length)
            musicPath = request.musicPath;
        else if (!length.error().isMissing())
            co_return VideoPipelineFailure(PassThroughFault{length.error().message()});
    }

    auto placement = OutputPlacement::prepare(m_settings.files, request.outputPath);
    if (!placement)
        co_return placement.error();
    // The first clip sets the frame rate for the whole sequence, and its metadata goes into
    // choosing the picture size.
    SequencePlan plan{.clips = clips,
                      .picture = sequencePictureSize(request.width, request.height, clips.first().metadata),
                      .frameRate = exportFrameRate(clips.first().metadata.fps),
                      .musicPath = musicPath,
                      .volumeExpression = volumeExpression(request.volumePoints)};
    // Stays null without captions. Otherwise it must move into the `Write`, because ffmpeg reads
    // the caption file while it runs.
    std::unique_ptr<QTemporaryDir> captionFolder;
    if (!request.captions.isEmpty()) {
        auto asking = requireCaptionSupport();
        const std::optional<VideoPipelineFailure> unsupported = co_await std::move(asking);
        if (unsupported)
            co_return *unsupported;
        auto folder = writeCaptionFolder(*m_settings.files, request.captions, plan.picture);
        if (!folder)
            co_return folder.error();
        captionFolder = std::move(folder).value();
        plan.subtitlesFilter = subtitlesFilter(captionFilePath(*captionFolder));
    }
    // Comes after the caption step, which may still add the subtitles filter to the plan.
    QStringList arguments = sequenceArguments(plan, placement->temporary());
    auto write = std::make_shared<Write>(Write{.placement = std::move(placement).value(),
                                               .label = QStringLiteral("Combine"),
                                               .arguments = std::move(arguments),
                                               .captionFolder = std::move(captionFolder),
                                               .cancel = std::move(cancel)});
    auto finishing = finishWrite(std::move(write));
    co_return co_await std::move(finishing);
}

} // namespace kestrovale

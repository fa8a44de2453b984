/*
 * Builds the argument lists for ffmpeg runs that trim a clip, burn captions into one, or join
 * several with optional music. The small helpers give paths, times, picture sizes and frame rates
 * one form that the larger builders share. For a sequence, sequenceArguments lists the inputs and
 * sequenceFilterGraph refers to them by number, so the two must agree on input order: the clips
 * first, then the music. Options stand before the output path, which comes last.
 */
#include "kestrovale/editor/write_arguments.h"

#include <QFileInfo>

#include <algorithm>
#include <climits>
#include <cmath>

namespace kestrovale {

namespace {

using std::chrono::microseconds;
using std::chrono::milliseconds;

// Encoders want even sides for 4:2:0 pictures.
int even(int side)
{
    if (side % 2 == 0)
        return side;
    // Rounds up, 853 to 854, except at INT_MAX, where adding one would overflow.
    return side == INT_MAX ? side - 1 : side + 1;
}

QString secondsOfMs(qint64 ms)
{
    return toolTimeArgument(milliseconds(ms));
}

} // namespace

QString toolPathArgument(const QString &path)
{
    // The prefix and absolute path keep ffmpeg from reading a leading dash as an option or a colon
    // in the name as a protocol.
    return QStringLiteral("file:") + QFileInfo(path).absoluteFilePath();
}

QString toolTimeArgument(std::chrono::microseconds time)
{
    // Fixed notation with six decimals keeps each microsecond and avoids exponents: 1500000 µs
    // becomes "1.500000".
    return QString::number(double(time.count()) / 1e6, 'f', 6);
}

QStringList fastStartArguments(const QString &outputPath)
{
    // Lowercased so that ".MP4" matches too. The flag moves the index to the front of the file,
    // which only the MP4 family understands, so other endings get no arguments.
    const QString lower = outputPath.toLower();
    if (lower.endsWith(u".mp4") || lower.endsWith(u".mov") || lower.endsWith(u".m4a"))
        return {QStringLiteral("-movflags"), QStringLiteral("+faststart")};
    return {};
}

QStringList encoderArguments()
{
    return {QStringLiteral("-c:v"),     QStringLiteral("libx264"), QStringLiteral("-preset"),
            QStringLiteral("slow"),     QStringLiteral("-crf"),    QStringLiteral("18"),
            QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-c:a"),
            QStringLiteral("aac"),      QStringLiteral("-b:a"),    QStringLiteral("192k")};
}

QStringList trimArguments(const QString &inputPath, std::chrono::microseconds start,
                          std::chrono::microseconds end, const QString &outputPath)
{
    // With -ss before -i the seek applies to the input, and -t takes a length, not an end time: 2
    // s to 5 s gives "-ss 2.000000" and "-t 3.000000". Streams are copied without encoding, so the
    // picture can only begin at a keyframe, which may lie before the start; make_zero shifts the
    // timestamps to begin at zero.
    QStringList arguments{QStringLiteral("-y"),          QStringLiteral("-v"),
                          QStringLiteral("error"),       QStringLiteral("-ss"),
                          toolTimeArgument(start),       QStringLiteral("-i"),
                          toolPathArgument(inputPath),   QStringLiteral("-t"),
                          toolTimeArgument(end - start), QStringLiteral("-c"),
                          QStringLiteral("copy"),        QStringLiteral("-avoid_negative_ts"),
                          QStringLiteral("make_zero")};
    arguments << fastStartArguments(outputPath) << toolPathArgument(outputPath);
    return arguments;
}

QSize exportPictureSize(const VideoMetadata &source)
{
    // A side below 2 cannot hold a 4:2:0 picture and also covers metadata left at 0, so a default
    // size stands in.
    if (source.width < 2 || source.height < 2)
        return {1280, 720};
    return {even(source.width), even(source.height)};
}

QSize sequencePictureSize(int width, int height, const VideoMetadata &firstClip)
{
    // One missing side discards both, so the requested and clip shapes never mix: 1920 × 0 with a
    // first clip of 853 × 480 gives 854 × 480. The floor of 2 keeps an unmeasured clip from giving
    // a zero size.
    if (width <= 0 || height <= 0) {
        width = std::max(2, firstClip.width);
        height = std::max(2, firstClip.height);
    }
    return {even(width), even(height)};
}

int exportFrameRate(double fps)
{
    // The negated test catches NaN as well as zero and negative rates. Other rates round to whole
    // frames, 29.97 to 30 and 0.3 up to 1; the cap at 1e6 keeps llround within range.
    if (!(fps > 0.0) || !std::isfinite(fps))
        return 30;
    // A rate below half a frame a second still needs a frame now and then.
    return int(std::clamp<long long>(std::llround(std::min(fps, 1e6)), 1, INT_MAX));
}

QStringList captionExportArguments(const QString &inputPath, std::chrono::microseconds start,
                                   std::chrono::microseconds end, QSize picture, int frameRate,
                                   const QString &subtitlesFilter, const QString &outputPath)
{
    // Scaling comes before the captions, so they are drawn at the final picture size. The chain
    // has a comma before subtitlesFilter, which must therefore name a filter.
    QStringList arguments{QStringLiteral("-y"),
                          QStringLiteral("-v"),
                          QStringLiteral("error"),
                          QStringLiteral("-ss"),
                          toolTimeArgument(start),
                          QStringLiteral("-i"),
                          toolPathArgument(inputPath),
                          QStringLiteral("-t"),
                          toolTimeArgument(end - start),
                          QStringLiteral("-vf"),
                          QStringLiteral("scale=%1:%2,setsar=1,").arg(picture.width()).arg(picture.height())
                              + subtitlesFilter,
                          QStringLiteral("-r"),
                          QString::number(frameRate)};
    arguments << encoderArguments() << fastStartArguments(outputPath) << toolPathArgument(outputPath);
    return arguments;
}

qint64 SequencePlan::totalLengthMs() const
{
    qint64 total = 0;
    for (const SequenceClip &clip : clips)
        total += clip.lengthMs();
    return total;
}

QString sequenceFilterGraph(const SequencePlan &plan)
{
    const qsizetype count = plan.clips.size();
    QString graph;
    QString videoLabels;
    QString voiceLabels;
    for (qsizetype j = 0; j < count; ++j) {
        const QString index = QString::number(j);
        // concat needs equal picture sizes, so each clip is brought to the plan's size, square
        // pixels and frame rate first.
        graph += QStringLiteral("[%1:v]scale=%2:%3,setsar=1,fps=%4[v%1];")
                     .arg(index)
                     .arg(plan.picture.width())
                     .arg(plan.picture.height())
                     .arg(plan.frameRate);
        // concat needs a sound from every clip: a clip without one gives
        // silence of its own length, made inside the graph so that the
        // input numbers stay those of the clips.
        if (plan.clips[j].metadata.hasAudio)
            graph += QStringLiteral("[%1:a]aresample=async=1:first_pts=0[a%1];").arg(index);
        else
            graph += QStringLiteral("anullsrc=channel_layout=stereo:sample_rate=48000,atrim=0:%1,"
                                    "asetpts=PTS-STARTPTS[a%2];")
                         .arg(secondsOfMs(plan.clips[j].lengthMs()), index);
        videoLabels += QStringLiteral("[v%1]").arg(index);
        voiceLabels += QStringLiteral("[a%1]").arg(index);
    }
    // Picture and sound are joined separately so that each can be processed further alone. Two
    // clips give "[v0][v1] concat=n=2:v=1:a=0[vcat];".
    graph += videoLabels + QStringLiteral(" concat=n=%1:v=1:a=0[vcat];").arg(count);
    graph += voiceLabels + QStringLiteral(" concat=n=%1:v=0:a=1[voice0];").arg(count);
    // The quotes keep the expression's commas from splitting the filter chain, and eval=frame
    // recomputes the gain as t advances instead of once. Here t runs over the joined sequence, not
    // a single clip.
    if (plan.volumeExpression)
        graph += QStringLiteral("[voice0]volume=volume='") + *plan.volumeExpression
            + QStringLiteral("':eval=frame[voice];");
    else
        graph += QStringLiteral("[voice0]anull[voice];");
    // The music's input number equals the clip count: after two clips it is [2:a]. It is cut to
    // the total length, and duration=first ends the mix with the voice even if the music is longer
    // or shorter. Both branches end in [aout], which sequenceArguments maps.
    if (plan.musicPath)
        graph += QStringLiteral("[%1:a]atrim=0:%2,asetpts=PTS-STARTPTS,volume=0.45[music];"
                                "[voice][music]amix=inputs=2:normalize=0:duration=first[aout];")
                     .arg(QString::number(count), secondsOfMs(plan.totalLengthMs()));
    else
        graph += QStringLiteral("[voice]anull[aout];");
    if (plan.subtitlesFilter)
        graph += QStringLiteral("[vcat]") + *plan.subtitlesFilter + QStringLiteral("[vout]");
    else
        graph += QStringLiteral("[vcat]copy[vout]");
    return graph;
}

QStringList sequenceArguments(const SequencePlan &plan, const QString &outputPath)
{
    QStringList arguments{QStringLiteral("-y"), QStringLiteral("-v"), QStringLiteral("error")};
    // Options before -i apply to that input alone, so each clip gets its own start and length.
    for (const SequenceClip &clip : plan.clips)
        arguments << QStringLiteral("-ss") << secondsOfMs(clip.startMs) << QStringLiteral("-t")
                  << secondsOfMs(clip.lengthMs()) << QStringLiteral("-i") << toolPathArgument(clip.path);
    // Must follow the clips, since the graph addresses the music by the clip count.
    if (plan.musicPath)
        arguments << QStringLiteral("-i") << toolPathArgument(*plan.musicPath);
    arguments << QStringLiteral("-filter_complex") << sequenceFilterGraph(plan) << QStringLiteral("-map")
              << QStringLiteral("[vout]") << QStringLiteral("-map") << QStringLiteral("[aout]")
              << QStringLiteral("-r") << QString::number(plan.frameRate);
    arguments << encoderArguments() << fastStartArguments(outputPath) << toolPathArgument(outputPath);
    return arguments;
}

} // namespace kestrovale

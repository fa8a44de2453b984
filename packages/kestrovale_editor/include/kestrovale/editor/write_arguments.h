#pragma once

#include "kestrovale/editor/sequence_clips.h"
#include "kestrovale/editor/video_metadata.h"

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

namespace kestrovale {

// The ffmpeg command lines of the pipeline's writes, pure functions of
// their inputs. A path argument is always absolute and behind "file:"
// (`toolPathArgument`), so a file named "-x.mp4" is no option and "a:b.mov"
// no protocol.

/// A path as a tool argument: absolute and behind "file:".
QString toolPathArgument(const QString &path);
/// Seconds with six decimals in any locale: 1.5 s is "1.500000".
QString toolTimeArgument(std::chrono::microseconds time);

/// "-movflags +faststart" for an output ending (in any case) in ".mp4",
/// ".mov" or ".m4a"; nothing otherwise.
QStringList fastStartArguments(const QString &outputPath);
/// libx264 "slow" at quality 18 in yuv420p, aac at 192 kb/s.
QStringList encoderArguments();

/// A stream copy of `start` .. `end` of the input (sought before "-i").
QStringList trimArguments(const QString &inputPath, std::chrono::microseconds start,
                          std::chrono::microseconds end, const QString &outputPath);

/// The picture of a captioned export: the source's size made even, or
/// 1280 by 720 when the source is narrower or lower than 2 pixels.
QSize exportPictureSize(const VideoMetadata &source);
/// The requested size of a sequence, or the first clip's when either side
/// is 0 or less (each at least 2); each side made even by adding 1.
QSize sequencePictureSize(int width, int height, const VideoMetadata &firstClip);
/// Frames per second to the nearest whole number, 30 when not above 0.
int exportFrameRate(double fps);

/// A re-encode of `start` .. `end` scaled to `picture`, square pixels, at
/// `frameRate`, with `subtitlesFilter` burning the captions.
QStringList captionExportArguments(const QString &inputPath, std::chrono::microseconds start,
                                   std::chrono::microseconds end, QSize picture, int frameRate,
                                   const QString &subtitlesFilter, const QString &outputPath);

/// What a sequence export joins and how.
struct SequencePlan {
    QList<SequenceClip> clips;
    QSize picture;
    int frameRate = 30;
    /// A music bed that exists; input number `clips.size()`.
    std::optional<QString> musicPath;
    /// From `volumeExpression`; none leaves the voice as it is.
    std::optional<QString> volumeExpression;
    /// From `FfmpegVideoPipeline::subtitlesFilter`; none burns nothing.
    std::optional<QString> subtitlesFilter;

    /// The sum of the clips' lengths.
    qint64 totalLengthMs() const;
};

/// The "-filter_complex" graph: every clip scaled to the picture at the
/// frame rate and joined; the voices joined, shaped by the volume, the
/// music mixed under them at 0.45; a clip without sound joined as silence
/// of its own length, so that one silent clip does not fail the join.
QString sequenceFilterGraph(const SequencePlan &plan);
/// The whole command line of a sequence export after "ffmpeg".
QStringList sequenceArguments(const SequencePlan &plan, const QString &outputPath);

} // namespace kestrovale

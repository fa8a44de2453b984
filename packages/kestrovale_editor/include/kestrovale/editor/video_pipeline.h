#pragma once

#include "kestrovale/editor/audio_waveform_data.h"
#include "kestrovale/editor/export_records.h"
#include "kestrovale/editor/tool_run_cancel.h"
#include "kestrovale/editor/video_metadata.h"
#include "kestrovale/editor/video_pipeline_exception.h"
#include "kestrovale/editor/volume_envelope.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>
#include <memory>
#include <optional>

namespace kestrovale {

/// The clips of a sequence joined into one file.
struct SequenceExport {
    QList<SequenceSegment> segments;
    QString outputPath;
    /// Timed from the start of the joined sequence.
    QList<BurnCaption> captions;
    /// 0 or less on either side: the first clip's size.
    int width = 0;
    int height = 0;
    /// Mixed under the voices when a file is there; passed over when not.
    std::optional<QString> musicPath;
    /// The voices' volume along the sequence.
    QList<VolumePoint> volumePoints;
};

/// The studio's one way to look into media files. Each operation completes
/// with its value or its failure; calls may overlap.
class VideoPipeline
{
public:
    virtual ~VideoPipeline() = default;

    /// The facts of a media file.
    virtual QCoro::Task<VideoPipelineResult<VideoMetadata>> probe(QString path) = 0;
    /// The PNG bytes of the frame at `position` (negative counts as 0), at
    /// most `maxWidth` pixels wide (0 or less: the source's width);
    /// "decode", "no frame at position" past the end.
    virtual QCoro::Task<VideoPipelineResult<QByteArray>> thumbnail(QString path, int maxWidth,
                                                                   std::chrono::microseconds position)
        = 0;
    /// The levels of the first audio stream in `buckets` buckets (at least
    /// one); no channels for a file without sound.
    virtual QCoro::Task<VideoPipelineResult<AudioWaveformData>> waveform(QString path, int buckets) = 0;

    // The writes give the output path. Each writes beside its output and
    // puts the result in its place only once it holds a picture or sound,
    // so a refused, failed or cancelled write leaves the file that was there
    // and nothing else. An output that is one of the write's inputs is
    // refused as "storage". `cancel` (may be null) kills the write's tool.

    /// `start` .. `end` of the input copied without re-encoding.
    virtual QCoro::Task<VideoPipelineResult<QString>> trim(QString inputPath, std::chrono::microseconds start,
                                                           std::chrono::microseconds end, QString outputPath,
                                                           std::shared_ptr<ToolRunCancel> cancel)
        = 0;
    /// `trim` without captions; with them the range re-encoded with the
    /// captions burned in.
    virtual QCoro::Task<VideoPipelineResult<QString>> exportClip(
        QString inputPath, std::chrono::microseconds start, std::chrono::microseconds end, QString outputPath,
        QList<BurnCaption> captions, std::shared_ptr<ToolRunCancel> cancel)
        = 0;
    /// The segments re-encoded to one size and frame rate and joined, the
    /// voices shaped by the volume points, the music under them, the
    /// captions burned in; refused ("clips") when any segment is unusable.
    virtual QCoro::Task<VideoPipelineResult<QString>> exportSequence(SequenceExport request,
                                                                     std::shared_ptr<ToolRunCancel> cancel)
        = 0;
};

} // namespace kestrovale

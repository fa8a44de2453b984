#pragma once

#include "kestrovale/editor/audio_waveform_data.h"
#include "kestrovale/editor/video_metadata.h"
#include "kestrovale/editor/video_pipeline_exception.h"

#include <QByteArray>
#include <QString>

#include <QCoro/QCoroTask>

#include <chrono>

namespace kestrovale {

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
};

} // namespace kestrovale

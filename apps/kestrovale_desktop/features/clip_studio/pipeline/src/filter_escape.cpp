#include "kestrovale/clip_studio/ffmpeg_video_pipeline.h"

namespace kestrovale {

QString FfmpegVideoPipeline::subtitlesFilter(const QString &path)
{
    return QStringLiteral("subtitles=filename=") + escapeFilterValue(path);
}

QString FfmpegVideoPipeline::escapeFilterValue(const QString &text)
{
    return text; // not yet
}

} // namespace kestrovale

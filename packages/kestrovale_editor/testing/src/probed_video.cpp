/*
 * Fills in a video source by hand, so no file has to exist at its path. The trim is passed on
 * unchanged and is not checked against the duration; none leaves the source untrimmed.
 */
#include "kestrovale/editor/testing/probed_video.h"

#include <chrono>

namespace kestrovale::testing {

MediaSource probedVideo(const QString &id, qint64 durationMs, std::optional<TimeRange> trim)
{
    MediaSource source;
    source.id = id;
    source.path = QStringLiteral("/media/") + id + QStringLiteral(".mp4");
    source.kind = MediaKind::video;
    VideoMetadata facts;
    facts.duration = std::chrono::milliseconds(durationMs);
    facts.hasVideo = true;
    facts.hasAudio = true;
    facts.width = 1280;
    facts.height = 720;
    facts.fps = 25;
    source.metadata = facts;
    source.trim = trim;
    return source;
}

} // namespace kestrovale::testing

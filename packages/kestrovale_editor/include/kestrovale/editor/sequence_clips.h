#pragma once

#include "kestrovale/editor/export_records.h"
#include "kestrovale/editor/video_metadata.h"

#include <QList>
#include <QString>

#include <variant>

namespace kestrovale {

/// A segment a sequence export can use: its range in whole milliseconds of
/// its source, and the source's facts.
struct SequenceClip {
    QString path;
    qint64 startMs = 0;
    qint64 endMs = 0;
    VideoMetadata metadata;

    qint64 lengthMs() const { return endMs - startMs; }

    friend bool operator==(const SequenceClip &, const SequenceClip &) = default;
};

/// A segment a sequence export cannot use, and why: "file not found",
/// "unreadable", "no video track" or "trimmed to nothing".
struct DroppedClip {
    QString path;
    QString reason;

    friend bool operator==(const DroppedClip &, const DroppedClip &) = default;
};

/// A segment whose source was probed: dropped without video; otherwise its
/// start (whole milliseconds, at least 0) to its end, or to the source's end
/// when the segment ends later or does not end after its start; dropped when
/// that leaves nothing.
std::variant<SequenceClip, DroppedClip> clipOfSegment(const SequenceSegment &segment,
                                                      const VideoMetadata &source);

/// "2 of 6 clips could not be used: a.mp4 (file not found), ... Restore the
/// files or remove those clips from the timeline, then combine again.": the
/// first four dropped clips by file name, the rest counted.
QString droppedClipsMessage(const QList<DroppedClip> &dropped, int segmentCount);

} // namespace kestrovale

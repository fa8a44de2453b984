/*
 * Turns timeline segments into clips with whole-millisecond bounds, or into dropped clips with a
 * reason, and words the message that tells the user about the dropped ones.
 */
#include "kestrovale/editor/sequence_clips.h"

#include "kestrovale/editor/time_range.h"

#include <QStringList>

#include <algorithm>

namespace kestrovale {

namespace {

constexpr qsizetype namedDroppedClips = 4;

QString fileNameOf(const QString &path)
{
    // Both separators are looked for, whatever the platform; a path that ends in one is shown
    // whole.
    const qsizetype cut = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    const QString name = path.mid(cut + 1);
    return name.isEmpty() ? path : name;
}

} // namespace

std::variant<SequenceClip, DroppedClip> clipOfSegment(const SequenceSegment &segment,
                                                      const VideoMetadata &source)
{
    if (!source.hasVideo)
        return DroppedClip{segment.path, QStringLiteral("no video track")};
    const qint64 startMs = std::max<qint64>(0, wholeMilliseconds(segment.start));
    const qint64 sourceMs = wholeMilliseconds(source.duration);
    // An end at or before the start means up to the source's end. With a 10 s source, a start of 2
    // s and an end of 0 give 2000 to 10000 ms, and an end of 12 s gives the same.
    const qint64 endMs = segment.end > segment.start ? std::min(wholeMilliseconds(segment.end), sourceMs)
                                                     : sourceMs;
    if (startMs >= endMs)
        return DroppedClip{segment.path, QStringLiteral("trimmed to nothing")};
    return SequenceClip{segment.path, startMs, endMs, source};
}

QString droppedClipsMessage(const QList<DroppedClip> &dropped, int segmentCount)
{
    QStringList named;
    for (qsizetype i = 0; i < std::min(dropped.size(), namedDroppedClips); ++i)
        named.append(fileNameOf(dropped[i].path) + QStringLiteral(" (") + dropped[i].reason + u')');
    QString message
        = QStringLiteral("%1 of %2 clips could not be used: ").arg(dropped.size()).arg(segmentCount)
        + named.join(QStringLiteral(", "));
    // With six dropped clips, four are named and ", and 2 more" follows.
    if (dropped.size() > namedDroppedClips)
        message += QStringLiteral(", and %1 more").arg(dropped.size() - namedDroppedClips);
    return message
        + QStringLiteral(". Restore the files or remove those clips from the timeline, then combine again.");
}

} // namespace kestrovale

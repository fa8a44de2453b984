#pragma once

#include "kestrovale/core/enum_names.h"

namespace kestrovale {

/// The caption drawing styles; the drawing code dispatches on this order.
enum class CaptionStyleKind { clean, karaoke, word, classic };
/// The preset caption places; `CaptionStyle::effectiveAnchor` dispatches on this order.
enum class CaptionPosition { top, center, bottom };
/// The kind of a source; the studio makes only `video` and `audio`.
enum class MediaKind { video, audio, image };
enum class TrackKind { text, video, audio, subtitle };
/// What a pull from a linked device delivered.
enum class MediaQuality { proxy, original };
/// Export the whole clip or only its in and out range.
enum class ExportRange { whole, selection };
/// What a drag on the timeline moves.
enum class TimelineDragTarget { playhead, trimStart, trimEnd };
enum class PlaybackState { loading, poster, ready, failed };
/// The badge of a source: `proxy` when it came from a device as its reduced copy.
enum class ClipOriginState { original, proxy };

// The member names are also the texts of the project file.
constexpr auto enumNamesOf(CaptionStyleKind)
{
    return enumNameList(u"CaptionStyleKind", {u"clean", u"karaoke", u"word", u"classic"});
}
constexpr auto enumNamesOf(CaptionPosition)
{
    return enumNameList(u"CaptionPosition", {u"top", u"center", u"bottom"});
}
constexpr auto enumNamesOf(MediaKind)
{
    return enumNameList(u"MediaKind", {u"video", u"audio", u"image"});
}
constexpr auto enumNamesOf(TrackKind)
{
    return enumNameList(u"TrackKind", {u"text", u"video", u"audio", u"subtitle"});
}
constexpr auto enumNamesOf(MediaQuality)
{
    return enumNameList(u"MediaQuality", {u"proxy", u"original"});
}
constexpr auto enumNamesOf(ExportRange)
{
    return enumNameList(u"ExportRange", {u"whole", u"selection"});
}
constexpr auto enumNamesOf(TimelineDragTarget)
{
    return enumNameList(u"TimelineDragTarget", {u"playhead", u"trimStart", u"trimEnd"});
}
constexpr auto enumNamesOf(PlaybackState)
{
    return enumNameList(u"PlaybackState", {u"loading", u"poster", u"ready", u"failed"});
}
constexpr auto enumNamesOf(ClipOriginState)
{
    return enumNameList(u"ClipOriginState", {u"original", u"proxy"});
}

} // namespace kestrovale

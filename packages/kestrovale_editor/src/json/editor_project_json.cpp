/*
 * Converts an editor project to an ordered JSON object and back. `toMap` walks the project from
 * the top, with one writer for each kind of nested object; `fromMap` takes the same path through
 * matching readers. A reader that gets nothing usable returns none, and its caller then skips the
 * list element, leaves the optional field empty or puts in a default. A type error in a source's
 * metadata is handled differently: it is thrown through the nested readers, and `fromMap` turns it
 * into the error result. Times are stored as whole milliseconds, so a round trip loses anything
 * finer.
 */
#include "kestrovale/editor/editor_project_json.h"

#include "json_reading.h"

#include <algorithm>
#include <optional>

namespace kestrovale::EditorProjectJson {

using namespace json_reading;

namespace {

// Writing: one function per object, keys in the documented order.

OrderedJson _rangeToMap(const TimeRange &range)
{
    // The part below a millisecond is dropped at each end separately: 1500 to 2999 microseconds is
    // written as 1 to 2. The order of the ends is not checked, so a reversed range is written as
    // it stands.
    return OrderedJson{{"startMs", wholeMilliseconds(range.start)}, {"endMs", wholeMilliseconds(range.end)}};
}

OrderedJson _formatToMap(const ProjectFormat &format)
{
    return OrderedJson{{"width", format.width}, {"height", format.height}, {"fps", format.fps}};
}

OrderedJson _metadataToMap(const VideoMetadata &metadata)
{
    return metadata.toMap();
}

OrderedJson _deviceOriginToMap(const MediaSourceOrigin &origin)
{
    return OrderedJson{{"deviceId", toJsonString(origin.deviceId)},
                       {"mediaId", toJsonString(origin.mediaId)},
                       {"quality", toJsonString(enumName(origin.quality))}};
}

OrderedJson _sourceToMap(const MediaSource &source)
{
    // The assignments below follow the key order of the output, so a new key goes at its place in
    // the sequence, not simply at the end.
    OrderedJson map = OrderedJson::object();
    map["id"] = toJsonString(source.id);
    map["path"] = toJsonString(source.path);
    map["kind"] = toJsonString(enumName(source.kind));
    // Optional fields are left out when unset, not written as null; `_sourceFromMap` leaves the
    // same fields empty when it finds nothing for them.
    if (source.metadata)
        map["metadata"] = _metadataToMap(*source.metadata);
    map["linked"] = source.linked;
    if (source.origin)
        map["origin"] = toJsonString(*source.origin);
    if (source.displayName)
        map["displayName"] = toJsonString(*source.displayName);
    if (source.deviceOrigin)
        map["deviceOrigin"] = _deviceOriginToMap(*source.deviceOrigin);
    if (source.trim)
        map["trim"] = _rangeToMap(*source.trim);
    return map;
}

OrderedJson _clipToMap(const EditorClip &clip)
{
    OrderedJson map = OrderedJson::object();
    map["id"] = toJsonString(clip.id);
    map["sourceId"] = toJsonString(clip.sourceId);
    map["sourceRange"] = _rangeToMap(clip.sourceRange);
    map["timelineStartMs"] = wholeMilliseconds(clip.timelineStart);
    if (clip.label)
        map["label"] = toJsonString(*clip.label);
    return map;
}

OrderedJson _trackToMap(const EditorTrack &track)
{
    // Created as an array before the loop, so a track without clips still writes an empty list.
    OrderedJson clips = OrderedJson::array();
    for (const EditorClip &clip : track.clips)
        clips.push_back(_clipToMap(clip));
    OrderedJson map = OrderedJson::object();
    map["id"] = toJsonString(track.id);
    map["kind"] = toJsonString(enumName(track.kind));
    map["name"] = toJsonString(track.name);
    map["clips"] = std::move(clips);
    map["visible"] = track.visible;
    map["locked"] = track.locked;
    return map;
}

OrderedJson _styleToMap(const CaptionStyle &style)
{
    OrderedJson map = OrderedJson::object();
    map["kind"] = toJsonString(enumName(style.kind));
    map["position"] = toJsonString(enumName(style.position));
    map["sizeScale"] = style.sizeScale;
    // Written only for a style that has its own anchor; without the key, the style read back has
    // none and `position` stands alone.
    if (style.anchor)
        map["anchor"] = OrderedJson{{"x", style.anchor->x}, {"y", style.anchor->y}};
    return map;
}

OrderedJson _captionTrackToMap(const CaptionTrack &captions)
{
    OrderedJson cues = OrderedJson::array();
    for (const CaptionCue &cue : captions.cues)
        cues.push_back(OrderedJson{{"range", _rangeToMap(cue.range())}, {"text", toJsonString(cue.text())}});
    return OrderedJson{{"cues", std::move(cues)}, {"style", _styleToMap(captions.style)}};
}

OrderedJson _volumeToMap(const VolumeEnvelope &volume)
{
    OrderedJson points = OrderedJson::array();
    for (const VolumePoint &point : volume.points())
        points.push_back(OrderedJson{{"ms", wholeMilliseconds(point.time)}, {"gain", point.gain}});
    return OrderedJson{{"points", std::move(points)}};
}

// Reading: each reader takes any JSON value and gives its value or none;
// the format and volume readers give their defaults instead.

std::optional<TimeRange> _rangeFromMap(const OrderedJson *value)
{
    // A null pointer stands for an absent key, so a missing range and one that is not an object
    // end the same way.
    if (!value || !value->is_object())
        return std::nullopt;
    // Range ends use the nearest-number reader, while the volume points and the picture size use
    // the dropping one. Exchanging them would change how fractional numbers in a file are read.
    const auto start = readWholeByNearest(*value, "startMs", millisecondLimit);
    const auto end = readWholeByNearest(*value, "endMs", millisecondLimit);
    // One end alone is no range. What none means is up to the caller: a cue is dropped, a clip
    // gets an empty range and a source has no trim.
    if (!start || !end)
        return std::nullopt;
    return TimeRange{fromMilliseconds(*start), fromMilliseconds(*end)};
}

ProjectFormat _formatFromMap(const OrderedJson *value)
{
    if (!value || !value->is_object())
        return {};
    const ProjectFormat fallback;
    // Each member falls back by itself: a map with only a width of 720 gives 720 x 1920 at 30
    // frames per second. `intLimit` is passed because the result is narrowed to int.
    return {int(readWholeByDropping(*value, "width", intLimit).value_or(fallback.width)),
            int(readWholeByDropping(*value, "height", intLimit).value_or(fallback.height)),
            readNumber(*value, "fps").value_or(fallback.fps)};
}

std::optional<VideoMetadata> _metadataFromMap(const OrderedJson *value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    auto metadata = VideoMetadata::fromMap(*value);
    // The readers in between return optionals, which cannot carry an error, so this one is thrown.
    // A width given as text therefore fails the whole project, whereas metadata that is not an
    // object at all merely leaves the source without any.
    if (!metadata)
        throw JsonTypeFailure{metadata.error()};
    return *metadata;
}

std::optional<MediaSourceOrigin> _deviceOriginFromMap(const OrderedJson *value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    const auto deviceId = readString(*value, "deviceId");
    const auto mediaId = readString(*value, "mediaId");
    // Both ids are needed to name the device's media. Without them only this origin is lost; the
    // source that holds it is still read.
    if (!deviceId || !mediaId)
        return std::nullopt;
    return MediaSourceOrigin{*deviceId, *mediaId, readMember(*value, "quality", MediaQuality::proxy)};
}

std::optional<MediaSource> _sourceFromMap(const OrderedJson &value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto id = readString(value, "id");
    const auto path = readString(value, "path");
    // The id and the path are the only members a source cannot do without; the lines below fill in
    // or leave empty the rest.
    if (!id || !path)
        return std::nullopt;
    MediaSource source{*id, *path};
    source.kind = readMember(value, "kind", MediaKind::video);
    source.metadata = _metadataFromMap(member(value, "metadata"));
    source.linked = readBool(value, "linked").value_or(false);
    source.origin = readString(value, "origin");
    source.displayName = readString(value, "displayName");
    source.deviceOrigin = _deviceOriginFromMap(member(value, "deviceOrigin"));
    source.trim = _rangeFromMap(member(value, "trim"));
    return source;
}

// Needs both ids but does not look `sourceId` up among the project's sources, so reading a clip
// does not depend on which sources were kept.
std::optional<EditorClip> _clipFromMap(const OrderedJson &value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto id = readString(value, "id");
    const auto sourceId = readString(value, "sourceId");
    if (!id || !sourceId)
        return std::nullopt;
    EditorClip clip{*id, *sourceId};
    // A clip without a usable range is kept with the empty range 0 to 0, unlike a caption cue,
    // which is dropped in that case.
    clip.sourceRange = _rangeFromMap(member(value, "sourceRange")).value_or(TimeRange{});
    clip.timelineStart = fromMilliseconds(
        readWholeByNearest(value, "timelineStartMs", millisecondLimit).value_or(0));
    clip.label = readString(value, "label");
    return clip;
}

std::optional<EditorTrack> _trackFromMap(const OrderedJson &value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto id = readString(value, "id");
    if (!id)
        return std::nullopt;
    EditorTrack track{*id};
    track.kind = readMember(value, "kind", TrackKind::video);
    track.name = readString(value, "name").value_or(QString());
    if (const OrderedJson *clips = readArray(value, "clips")) {
        // Elements are judged one by one: if the second of three clips has no id, the first and
        // third are kept in their order. The sources, tracks and cues are read the same way.
        for (const OrderedJson &element : *clips) {
            if (auto clip = _clipFromMap(element))
                track.clips.append(std::move(*clip));
        }
    }
    // The two flags have opposite defaults, so a track that mentions neither comes out visible and
    // unlocked.
    track.visible = readBool(value, "visible").value_or(true);
    track.locked = readBool(value, "locked").value_or(false);
    return track;
}

std::optional<CaptionCue> _cueFromMap(const OrderedJson &value)
{
    if (!value.is_object())
        return std::nullopt;
    const auto range = _rangeFromMap(member(value, "range"));
    if (!range)
        return std::nullopt;
    // A cue with a range but no text is kept with an empty text, since only the range is required.
    return CaptionCue(*range, readString(value, "text").value_or(QString()));
}

std::optional<CaptionAnchor> _anchorFromMap(const OrderedJson *value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    const auto x = readNumber(*value, "x");
    const auto y = readNumber(*value, "y");
    if (!x || !y)
        return std::nullopt;
    // Coordinates from the file go through `limited` and are not stored directly as read.
    return CaptionAnchor::limited(*x, *y);
}

std::optional<CaptionStyle> _styleFromMap(const OrderedJson *value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    // These defaults fill the gaps of a style object that is present. When there is none at all,
    // `_captionTrackFromMap` uses a default-built `CaptionStyle` instead, so a changed default has
    // to be considered in both places.
    CaptionStyle style;
    style.kind = readMember(*value, "kind", CaptionStyleKind::karaoke);
    style.position = readMember(*value, "position", CaptionPosition::bottom);
    style.sizeScale = readNumber(*value, "sizeScale").value_or(1.0);
    style.anchor = _anchorFromMap(member(*value, "anchor"));
    return style;
}

std::optional<CaptionTrack> _captionTrackFromMap(const OrderedJson *value)
{
    if (!value || !value->is_object())
        return std::nullopt;
    CaptionTrack captions;
    if (const OrderedJson *cues = readArray(*value, "cues")) {
        for (const OrderedJson &element : *cues) {
            if (auto cue = _cueFromMap(element))
                captions.cues.append(std::move(*cue));
        }
    }
    captions.style = _styleFromMap(member(*value, "style")).value_or(CaptionStyle{});
    return captions;
}

VolumeEnvelope _volumeFromMap(const OrderedJson *value)
{
    if (!value || !value->is_object())
        return {};
    QList<VolumePoint> points;
    if (const OrderedJson *elements = readArray(*value, "points")) {
        for (const OrderedJson &element : *elements) {
            if (!element.is_object())
                continue;
            const auto ms = readWholeByDropping(element, "ms", millisecondLimit);
            const auto gain = readNumber(element, "gain");
            // A point needs both its time and its gain. The gain is held to 0 .. 2 on reading
            // only, so a gain of 2.5 in memory is written as 2.5 and comes back as 2.
            if (ms && gain)
                points.append({fromMilliseconds(*ms), std::clamp(*gain, 0.0, 2.0)});
        }
    }
    // The constructor sorts by time, so the file may list the points in any order. Points closer
    // than 40 ms all survive, because the thinning done by `withPoint` is not applied here.
    return VolumeEnvelope(std::move(points));
}

} // namespace

OrderedJson toMap(const EditorProject &project)
{
    OrderedJson sources = OrderedJson::array();
    for (const MediaSource &source : project.sources)
        sources.push_back(_sourceToMap(source));
    OrderedJson tracks = OrderedJson::array();
    for (const EditorTrack &track : project.tracks)
        tracks.push_back(_trackToMap(track));

    OrderedJson map = OrderedJson::object();
    map["schemaVersion"] = schemaVersion;
    map["name"] = toJsonString(project.name);
    map["format"] = _formatToMap(project.format);
    // The finished arrays are moved to spare a deep copy, so `sources` and `tracks` must not be
    // used after these two lines.
    map["sources"] = std::move(sources);
    map["tracks"] = std::move(tracks);
    map["captions"] = _captionTrackToMap(project.captions);
    map["volume"] = _volumeToMap(project.volume);
    map["snapToClips"] = project.snapToClips;
    return map;
}

Result<EditorProject, JsonTypeError> fromMap(const OrderedJson &map)
{
    // The try block covers the whole reading because the throw comes from deep inside the sources
    // loop. The partly filled project is discarded with it, so a caller gets either a full project
    // or an error.
    try {
        EditorProject project;
        // Without a usable name the project keeps the one it was constructed with.
        project.name = readString(map, "name").value_or(project.name);
        project.format = _formatFromMap(member(map, "format"));
        if (const OrderedJson *sources = readArray(map, "sources")) {
            for (const OrderedJson &element : *sources) {
                if (auto source = _sourceFromMap(element))
                    project.sources.append(std::move(*source));
            }
        }
        if (const OrderedJson *tracks = readArray(map, "tracks")) {
            for (const OrderedJson &element : *tracks) {
                if (auto track = _trackFromMap(element))
                    project.tracks.append(std::move(*track));
            }
        }
        project.captions = _captionTrackFromMap(member(map, "captions")).value_or(CaptionTrack{});
        project.volume = _volumeFromMap(member(map, "volume"));
        // Snapping is on unless the map turns it off, so a map without the key gives a project
        // that snaps.
        project.snapToClips = readBool(map, "snapToClips").value_or(true);
        return project;
    } catch (const JsonTypeFailure &failure) {
        // Only the type failure becomes a result; an exception of another type, such as a failed
        // allocation, passes on to the caller.
        return failure.error;
    }
}

} // namespace kestrovale::EditorProjectJson

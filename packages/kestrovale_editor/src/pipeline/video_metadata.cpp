/*
 * Turns video facts into a JSON map and back, carrying the duration as whole milliseconds, so a
 * finer part is lost on the round trip.
 */
#include "kestrovale/editor/video_metadata.h"

#include "../json/json_reading.h"
#include "kestrovale/editor/time_range.h"

namespace kestrovale {

OrderedJson VideoMetadata::toMap() const
{
    OrderedJson map = OrderedJson::object();
    map["durationMs"] = wholeMilliseconds(duration);
    map["width"] = width;
    map["height"] = height;
    map["fps"] = fps;
    map["hasAudio"] = hasAudio;
    map["hasVideo"] = hasVideo;
    return map;
}

Result<VideoMetadata, JsonTypeError> VideoMetadata::fromMap(const OrderedJson &map)
{
    using namespace json_reading;
    // The readers report a wrongly typed value by throwing; catching it here hands it to the
    // caller as the error of the Result. A reading that yields no value becomes 0 or false instead
    // of an error.
    try {
        VideoMetadata metadata;
        metadata.duration = fromMilliseconds(
            readWholeByNearest(map, "durationMs", millisecondLimit).value_or(0));
        metadata.width = int(readWholeByNearest(map, "width", intLimit).value_or(0));
        metadata.height = int(readWholeByNearest(map, "height", intLimit).value_or(0));
        metadata.fps = readNumber(map, "fps").value_or(0.0);
        metadata.hasAudio = readBool(map, "hasAudio").value_or(false);
        metadata.hasVideo = readBool(map, "hasVideo").value_or(false);
        return metadata;
    } catch (const JsonTypeFailure &failure) {
        return failure.error;
    }
}

} // namespace kestrovale

#pragma once

#include "kestrovale/core/json.h"
#include "kestrovale/core/result.h"
#include "kestrovale/editor/json_type_error.h"

#include <chrono>

namespace kestrovale {

/// The facts of a media file as the probe found them.
struct VideoMetadata {
    /// Whole milliseconds, as read from the tool.
    std::chrono::microseconds duration{0};
    /// The picture as shown (after a quarter-turn rotation); 0 without video.
    int width = 0;
    int height = 0;
    /// Frames per second; 0 when the tool reports no usable rate.
    double fps = 0.0;
    bool hasAudio = false;
    bool hasVideo = false;

    /// "durationMs", "width", "height", "fps", "hasAudio", "hasVideo", in that order.
    OrderedJson toMap() const;
    /// Reads the map form: the three sizes taken to the nearest whole number
    /// (integers or reals), a missing number 0, a missing flag false. A
    /// present value of the wrong JSON type is a type error.
    static Result<VideoMetadata, JsonTypeError> fromMap(const OrderedJson &map);

    friend bool operator==(const VideoMetadata &, const VideoMetadata &) = default;
};

} // namespace kestrovale

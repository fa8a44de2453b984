#pragma once

#include "kestrovale/editor/media_source.h"
#include "kestrovale/editor/time_range.h"

#include <QString>

#include <optional>

namespace kestrovale::testing {

/// A video source at "/media/<id>.mp4", probed as 1280 × 720 at 25 fps
/// with sound and lasting `durationMs`: for models and screens that never
/// read the file.
MediaSource probedVideo(const QString &id, qint64 durationMs, std::optional<TimeRange> trim = {});

} // namespace kestrovale::testing

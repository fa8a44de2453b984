#pragma once

#include "kestrovale/editor/video_metadata.h"
#include "kestrovale/editor/video_pipeline_exception.h"

#include <QByteArrayView>

namespace kestrovale {

/// The facts of a file from ffprobe's JSON (its "-show_format
/// -show_streams" output), a pure function of the bytes: "decode" with
/// "ffprobe returned no JSON" when the top level is not a JSON object, a
/// pass-through fault when valid JSON holds a value of the wrong type
/// ("streams" not an array, "width" not a number).
VideoPipelineResult<VideoMetadata> parseProbeOutput(QByteArrayView output);

/// A frame rate as ffprobe writes it: "30000/1001", "25", "0/0" gives 0.
double parseFrameRate(const QString &text);

} // namespace kestrovale

#pragma once

#include "kestrovale/editor/volume_envelope.h"

#include <QList>
#include <QString>

#include <optional>

namespace kestrovale {

/// The ffmpeg "volume" expression of t (seconds) that holds the first
/// point's gain before it, moves in straight lines between points and holds
/// the last gain after; gains limited to 0 .. 2, numbers with six decimals.
/// None without points. Points in any order are sorted by time first.
std::optional<QString> volumeExpression(QList<VolumePoint> points);

} // namespace kestrovale

#pragma once

#include <QRectF>
#include <QRgb>

class QPainter;

namespace kestrovale {

/// The green of a switch that is on.
inline constexpr QRgb switchOnTrack = 0xFF30D158;
/// How long the knob's move and the track's colour change take.
inline constexpr int switchMoveMs = 200;

/// Paints an on/off switch into `box`: a capsule track in `track`, and a white
/// knob of the box's height minus 4 (inset 2) with a soft shadow, at `position`
/// 0 (left end, off) to 1 (right end, on). The one switch look of the desktop
/// toggle and the design package's switch rows.
void paintSwitch(QPainter &painter, const QRectF &box, double position, QRgb track);

/// The knob's circle for `position` inside `box`.
QRectF switchKnobRect(const QRectF &box, double position);

} // namespace kestrovale

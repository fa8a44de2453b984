#pragma once

class QPainter;

namespace kestrovale {

/// The pixel ratio of what `painter` finally paints into, for whatever draws
/// images of device pixels. While a widget is rendered into an image, the
/// painter's device is the widget, whose ratio is its screen's, not the
/// image's: drawn at the widget's ratio, the image would be scaled up on the
/// way into a sharper target, blurred and through the raster engine's slow
/// scaling loops.
double targetPixelRatio(const QPainter &painter);

} // namespace kestrovale

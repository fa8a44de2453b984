#pragma once

#include "kestrovale/design/colors/box_shadow.h"

#include <QImage>
#include <QMarginsF>
#include <QRectF>

class QPainter;

namespace kestrovale {

/// Paints a shadow list under a rounded box, lowest entry first: blurred entries
/// from cached blurred images of the grown or shrunk box (Qt's drop-shadow effect
/// draws a single shadow and cannot spread), rims as hairlines around the box.
/// The caller paints the box itself afterwards. UI thread only.
void paintBoxShadows(QPainter &painter, const QRectF &box, double cornerRadius, const ShadowList &shadows);

/// How far the shadows reach beyond the box on each side: the room a translucent
/// window must leave around the box it draws.
QMarginsF shadowReach(const ShadowList &shadows);

/// The blur radius of a shadow as the standard deviation of its Gaussian.
double blurSigma(double blurRadius);

/// The clear room, in device pixels, a shape needs on every side so that a
/// blur of `sigma` device pixels fades out inside the image.
int blurMargin(double sigma);

/// The shadow of any drawn shape (text, a path): the alpha of `shape`
/// blurred by a Gaussian of `sigma` device pixels and filled with `color`,
/// the same blur the box shadows use. The image keeps the shape's size, so
/// the shape needs `blurMargin(sigma)` pixels of clear room around it.
QImage blurredShadowImage(const QImage &shape, double sigma, QRgb color);

} // namespace kestrovale

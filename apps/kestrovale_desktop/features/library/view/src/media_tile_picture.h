#pragma once

#include <QImage>
#include <QRectF>
#include <QSize>

namespace kestrovale {

/// The blur behind a tile's picture, as a Gaussian's sigma in pixels.
inline constexpr double mediaTileBlurSigma = 16;

/// The ground behind a fitted picture: the picture scaled to cover `size`,
/// blurred and darkened by black at 35 %. Costly: made once per picture
/// and size. A null picture gives a null image.
QImage mediaTileCover(const QImage &picture, QSize size);

/// `image` scaled to fit inside `box`, centred.
QRectF mediaTileFitted(QSizeF image, const QRectF &box);

} // namespace kestrovale

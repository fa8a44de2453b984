#pragma once

// The part of a kept image that holds ink. A frame copies only that part of
// each kept image and fills the rest with the ground: at a ratio of 2,
// copying whole images was most of a frame, and a fill writes its pixels
// without reading any.

#include <QImage>
#include <QRegion>
#include <QRgb>

namespace kestrovale {

/// The pixels of `image` (32 bits a pixel) other than `ground` (as the image
/// stores it), as runs of rows, each as wide as its ink reaches: a few
/// rectangles a line of text. In the pixels of the image as it would be held
/// unmirrored; `mirrored` says that it is held mirrored.
QRegion inkAreaOf(const QImage &image, QRgb ground, bool mirrored = false);

} // namespace kestrovale

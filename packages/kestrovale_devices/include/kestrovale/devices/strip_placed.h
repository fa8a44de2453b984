#pragma once

#include <QRectF>
#include <QSizeF>

namespace kestrovale {

/// Fits a strip's frame into a display of size `display`, in the display's
/// units. The size is held to at least 240 by 56 (the display's own size
/// where it is smaller) and at most the display; the frame is then kept
/// inside the display.
///
/// With `snap`, a moved frame (`resizing` false) whose left, right or centre
/// comes within 3.5 % of the display's width of the display's left, right or
/// centre lands exactly there, and the same vertically with 3.5 % of the
/// height; a resized frame snaps only its right and bottom edges to the
/// display's border, so that the corner being dragged reaches it while the
/// other corner stays. Non-finite numbers read as 0 for a position and as the
/// least size for a size.
QRectF stripPlaced(const QRectF &frame, QSizeF display, bool snap, bool resizing = false);

} // namespace kestrovale

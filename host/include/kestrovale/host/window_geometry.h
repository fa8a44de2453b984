#pragma once

#include <QMargins>
#include <QRect>
#include <QRectF>
#include <QSizeF>

#include <optional>

namespace kestrovale::host {

// The arithmetic of window places. Physical pixels are logical pixels times
// the display's scale (Qt's device pixel ratio); every rounding truncates
// toward zero, so the numbers are the same on every machine.

/// A rectangle in physical pixels in the logical units of a display of the
/// given scale (1 when there is none).
QRectF logicalRect(const QRect &physical, double scale);
/// The physical pixels of a logical rectangle on a display of that scale.
QRect physicalRect(const QRectF &logical, double scale);

struct NewWindowRequest {
    /// The client area asked for, in logical pixels.
    QSizeF size;
    /// The display's scale and work area (physical pixels).
    double scale = 1.0;
    QRect workArea;
    /// The main window's outer rectangle; none without a main window.
    std::optional<QRect> anchor;
    /// The frame the window system puts round the client area (physical).
    QMargins frame;
    /// The overlay strip: centred on the main window, in its upper half.
    bool overlay = false;
};

/// The outer rectangle of a new window: 48 logical pixels down and right of
/// the main window's corner (the work area's without one), or the strip's
/// place, cut to the work area's size and moved inside it.
QRect placeNewWindow(const NewWindowRequest &request);

/// `value` moved so that [value, value + length) lies inside [low, high),
/// the low edge winning when it cannot.
int clampedStart(int value, int length, int low, int high);

} // namespace kestrovale::host

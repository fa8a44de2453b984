#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// Where the main window was left: its normal (not maximised) bounds in
/// logical pixels and whether it was maximised. Stored as
/// "left,top,width,height" with ",max" when maximised, each number in the
/// shortest form that reads back the same, whole ones ending ".0".
struct WindowPlacement {
    static constexpr QStringView preferenceKey = u"desk.window.placement.v1";
    static constexpr double minimumWidth = 960;
    static constexpr double minimumHeight = 640;
    static constexpr double defaultWidth = 1280;
    static constexpr double defaultHeight = 820;

    QRectF bounds;
    bool maximized = false;

    QString encode() const;
    /// None unless the first four fields are finite numbers with a width
    /// and height above 0; maximised only when the fifth field is "max".
    static std::optional<WindowPlacement> decode(const std::optional<QString> &text);

    friend bool operator==(const WindowPlacement &, const WindowPlacement &) = default;
};

/// The bounds to restore on the displays present (their work areas, in
/// the order the system lists them): on the first display that a 100 by
/// 100 square at the saved corner overlaps, the saved size limited to the
/// display but never below 960 by 640, pushed back onto the display. None
/// without a placement or when no display meets the corner.
std::optional<QRectF> restoredBounds(const std::optional<WindowPlacement> &placement,
                                     const QList<QRectF> &displays);

/// The work areas of the screens, in the order the system lists them:
/// each screen's available geometry, without the panels the window
/// manager publishes.
QList<QRectF> desktopDisplayRects();

} // namespace kestrovale

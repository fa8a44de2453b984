#pragma once

#include "kestrovale/design/colors/box_shadow.h"
#include "kestrovale/design/colors/brightness.h"
#include "kestrovale/design/colors/kestrovale_colors.h"

#include <QMarginsF>
#include <QRgb>

#include <array>
#include <cstdint>
#include <optional>

class QWidget;

namespace kestrovale {

/// The desktop palette: every desk screen and control draws from it. A light and
/// a dark variant exist, each around the accent the user chose. An immutable value;
/// a new accent or brightness is a new palette (see `DeskThemeScope`).
struct DeskColors {
    Brightness brightness = Brightness::light;
    QRgb accent = defaultAccent;
    QRgb window = 0;   ///< window and page ground; translucent colours are tested over it
    QRgb sidebar = 0;  ///< side panes, inspectors, timeline ground
    QRgb panel = 0;    ///< cards, modal cards, pop-up menus
    QRgb tile = 0;     ///< tiles and thumbnail placeholders
    QRgb control = 0;  ///< the face of a raised control
    QRgb popover = 0;  ///< tooltips, HUDs, drop-down menus, notice capsules
    QRgb titlebar = 0; ///< title bar, toolbars, top bars
    QRgb rail = 0;     ///< navigation spine and rails
    QRgb text = 0;
    QRgb text2 = 0;
    QRgb text3 = 0;    ///< tertiary text, placeholders
    QRgb line = 0;     ///< separators, outline borders
    QRgb hairline = 0; ///< half-pixel borders of cards and chips
    QRgb fill = 0;     ///< strong fill: gray button, toggle's off track
    QRgb fill2 = 0;    ///< control fill: fields, segmented track, key caps
    QRgb fill3 = 0;    ///< soft wells inside dialogs and rows
    QRgb hover = 0;    ///< hover wash of ghost buttons and navigation entries
    QRgb selected = 0; ///< wash of a selected row or tile

    static DeskColors light(QRgb accent = defaultAccent);
    static DeskColors dark(QRgb accent = defaultAccent);
    /// A window's palette from its dark flag and accent (the default accent when
    /// none is given): what window start-up and the app state hand the theme scope.
    static DeskColors forWindow(bool dark, std::optional<QRgb> accent);

    /// The accent at opacity 0.15.
    QRgb accentSoft() const;
    /// The accent darkened until white text on it reaches 4.5:1.
    QRgb accentFill() const;

    /// The grounds text is drawn on: window, sidebar, panel, tile, control, popover, titlebar, rail.
    std::array<QRgb, 8> textGrounds() const;
    /// The grounds a row may be shown selected on: window, sidebar, panel, titlebar, rail.
    std::array<QRgb, 5> selectableGrounds() const;

    ShadowList cardShadow() const;
    ShadowList popShadow() const;
    ShadowList winShadow() const;
    /// How far the pop shadow reaches beyond its box, in whole pixels: the
    /// larger of the two palettes' reaches, so a change of palette never
    /// clips it. Popovers, menus and the save confirmation reserve it.
    static QMarginsF popShadowReach();

    /// A text colour close to `color` that reads at 4.5:1 wherever desk text is
    /// drawn: `color` (over `window` when translucent) with its lightness moved
    /// away from the grounds one hundredth at a time; `text` when nothing reaches
    /// it. Answers repeat requests from a process-wide cache. UI thread only.
    QRgb ink(QRgb color) const;
    /// The lowest contrast of `color` over every ground desk text is drawn on,
    /// plain, under a 16 % wash of itself (not on `control`) and on a selected row.
    double minContrast(QRgb color) const;
    /// The contrast of a possibly translucent `foreground` composited over `ground`, against `ground`.
    static double contrast(QRgb foreground, QRgb ground);

    /// No blending: below 0.5 this palette, otherwise `other`; no `other` gives this one.
    DeskColors lerp(const DeskColors *other, double t) const;

    /// The hash of what `ink` depends on: brightness, the text grounds, `selected`, `text`.
    std::uint64_t groundsKey() const;

    friend bool operator==(const DeskColors &, const DeskColors &) = default;
};

/// The palette of the window `widget` belongs to (the nearest `DeskThemeScope`).
/// Every window root carries one; a widget outside every window with a scope is a
/// programming error and stops the program, naming the widget. Read it when
/// painting and do not keep the reference across a palette change.
const DeskColors &desk(const QWidget *widget);

/// The design package's palette for package controls shown inside a desk screen:
/// the constant palette of the desk's brightness with the desk's accent, `bg`
/// (default the desk's `panel`), its text colours and its line.
KestrovaleColors kestrovaleColorsFor(const DeskColors &desk, std::optional<QRgb> bg = std::nullopt);

} // namespace kestrovale

#pragma once

#include "kestrovale/design/colors/box_shadow.h"

#include <QRgb>

#include <optional>

class QWidget;

namespace kestrovale {

/// The accent of the whole system when nobody chose another.
inline constexpr QRgb defaultAccent = 0xFFFF375F;

/// The optional changes of `KestrovaleColors::copyWith`; every absent one keeps its value.
struct KestrovaleColorsChanges {
    std::optional<QRgb> accentOverride;
    std::optional<QRgb> bg;
    std::optional<QRgb> label;
    std::optional<QRgb> label2;
    std::optional<QRgb> label3;
    std::optional<QRgb> separator;
    std::optional<QRgb> surface;
    std::optional<QRgb> surface2;
};

/// The grouped-list palette of the design package's controls and of the screens
/// built from them. An immutable value: other palettes are made by `copyWith`.
struct KestrovaleColors {
    std::optional<QRgb> accentOverride;
    QRgb bg = 0;
    QRgb surface = 0;
    QRgb surface2 = 0;
    QRgb surface3 = 0;
    QRgb label = 0;
    QRgb label2 = 0;
    QRgb label3 = 0;
    QRgb label4 = 0;
    QRgb separator = 0;
    QRgb separatorOpaque = 0;
    QRgb fill = 0;
    QRgb fill2 = 0;
    QRgb fill3 = 0;
    QRgb fill4 = 0;
    QRgb bar = 0;
    QRgb sheet = 0;
    QRgb hairline = 0;
    QRgb scrim = 0;
    ShadowList cardShadow;
    ShadowList popShadow;

    static const KestrovaleColors &light();
    static const KestrovaleColors &dark();

    /// The palette of the nearest `KestrovaleThemeScope` at or above `widget`. A
    /// widget outside every scope is a programming error: this stops the program.
    static const KestrovaleColors &of(const QWidget *widget);

    /// `accentOverride`, else the system's default accent.
    QRgb accent() const { return accentOverride.value_or(defaultAccent); }
    /// The accent at opacity 0.14.
    QRgb accentSoft() const;
    /// Accent-coloured text for accent-washed surfaces: 4.5:1 against `accentSoft`
    /// over `surface`, else `label`.
    QRgb accentInk() const;
    /// The accent darkened until white text on it reaches 4.5:1.
    QRgb accentFill() const;
    /// A warning colour reaching 3:1 on `surface`, `surface2` and `sheet`.
    QRgb warning() const;

    KestrovaleColors copyWith(const KestrovaleColorsChanges &changes = {}) const;
    /// Every colour and shadow interpolated; the accent between the two effective
    /// accents, so the result always has one. No `other` gives this palette.
    KestrovaleColors lerp(const KestrovaleColors *other, double t) const;

    friend bool operator==(const KestrovaleColors &, const KestrovaleColors &) = default;
};

} // namespace kestrovale

#include "kestrovale/design/colors/kestrovale_colors.h"

#include "kestrovale/design/colors/color_math.h"

namespace kestrovale {

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb darkWarning = 0xFFFF9F0A;
constexpr QRgb amber = 0xFFC46200;

} // namespace

const KestrovaleColors &KestrovaleColors::light()
{
    static const KestrovaleColors palette{
        .bg = 0xFFF2F2F7,
        .surface = 0xFFFFFFFF,
        .surface2 = 0xFFF2F2F7,
        .surface3 = 0xFFE9E9EF,
        .label = 0xFF000000,
        .label2 = 0x993C3C43,
        .label3 = 0x4D3C3C43,
        .label4 = 0x2E3C3C43,
        .separator = 0x333C3C43,
        .separatorOpaque = 0xFFD1D1D6,
        .fill = 0x33787880,
        .fill2 = 0x29787880,
        .fill3 = 0x1F767680,
        .fill4 = 0x14747480,
        .bar = 0xCCF9F9FB,
        .sheet = 0xFFF2F2F7,
        .hairline = 0x0F000000,
        .scrim = 0x8A000000,
        .cardShadow = {{0x0A000000, 0, 1, 2, 0}, {0x1F000000, 0, 8, 24, -12}},
        .popShadow = {{0x38000000, 0, 10, 40, -8}},
    };
    return palette;
}

const KestrovaleColors &KestrovaleColors::dark()
{
    static const KestrovaleColors palette{
        .bg = 0xFF000000,
        .surface = 0xFF1C1C1E,
        .surface2 = 0xFF2C2C2E,
        .surface3 = 0xFF3A3A3C,
        .label = 0xFFFFFFFF,
        .label2 = 0x9EEBEBF5,
        .label3 = 0x52EBEBF5,
        .label4 = 0x2EEBEBF5,
        .separator = 0xA6545458,
        .separatorOpaque = 0xFF38383A,
        .fill = 0x5C787880,
        .fill2 = 0x52787880,
        .fill3 = 0x3D767680,
        .fill4 = 0x2E767680,
        .bar = 0xB8141416,
        .sheet = 0xFF1C1C1E,
        .hairline = 0x1FFFFFFF,
        .scrim = 0xA6000000,
        .cardShadow = {{0x66000000, 0, 1, 1, 0}, {0xB3000000, 0, 12, 30, -14}},
        .popShadow = {{0xB3000000, 0, 16, 50, -10}},
    };
    return palette;
}

QRgb KestrovaleColors::accentSoft() const
{
    return withOpacity(accent(), 0.14);
}

QRgb KestrovaleColors::accentInk() const
{
    const QRgb ground = compositeOver(accentSoft(), surface);
    const double delta = relativeLuminance(surface) > 0.5 ? -0.04 : 0.04;
    bool found = false;
    const QRgb ink = LightnessWalk(accent(), delta)
                         .firstOr(
                             12, [ground](QRgb candidate) { return contrastRatio(candidate, ground) >= 4.5; },
                             &found);
    return found ? ink : label;
}

QRgb KestrovaleColors::accentFill() const
{
    return LightnessWalk(accent(), -0.04).firstOr(16, [](QRgb candidate) {
        return contrastRatio(white, candidate) >= 4.5;
    });
}

QRgb KestrovaleColors::warning() const
{
    if (relativeLuminance(surface) <= 0.5)
        return darkWarning;
    return LightnessWalk(amber, -0.03).firstOr(10, [this](QRgb candidate) {
        return contrastRatio(candidate, surface) >= 3.0 && contrastRatio(candidate, surface2) >= 3.0
            && contrastRatio(candidate, sheet) >= 3.0;
    });
}

KestrovaleColors KestrovaleColors::copyWith(const KestrovaleColorsChanges &changes) const
{
    KestrovaleColors copy = *this;
    if (changes.accentOverride)
        copy.accentOverride = changes.accentOverride;
    copy.bg = changes.bg.value_or(bg);
    copy.label = changes.label.value_or(label);
    copy.label2 = changes.label2.value_or(label2);
    copy.label3 = changes.label3.value_or(label3);
    copy.separator = changes.separator.value_or(separator);
    copy.surface = changes.surface.value_or(surface);
    copy.surface2 = changes.surface2.value_or(surface2);
    return copy;
}

KestrovaleColors KestrovaleColors::lerp(const KestrovaleColors *other, double t) const
{
    if (!other)
        return *this;
    const KestrovaleColors &o = *other;
    const auto mix = [t](QRgb a, QRgb b) { return lerpColor(a, b, t); };
    return {
        .accentOverride = mix(accent(), o.accent()),
        .bg = mix(bg, o.bg),
        .surface = mix(surface, o.surface),
        .surface2 = mix(surface2, o.surface2),
        .surface3 = mix(surface3, o.surface3),
        .label = mix(label, o.label),
        .label2 = mix(label2, o.label2),
        .label3 = mix(label3, o.label3),
        .label4 = mix(label4, o.label4),
        .separator = mix(separator, o.separator),
        .separatorOpaque = mix(separatorOpaque, o.separatorOpaque),
        .fill = mix(fill, o.fill),
        .fill2 = mix(fill2, o.fill2),
        .fill3 = mix(fill3, o.fill3),
        .fill4 = mix(fill4, o.fill4),
        .bar = mix(bar, o.bar),
        .sheet = mix(sheet, o.sheet),
        .hairline = mix(hairline, o.hairline),
        .scrim = mix(scrim, o.scrim),
        .cardShadow = lerpShadows(cardShadow, o.cardShadow, t),
        .popShadow = lerpShadows(popShadow, o.popShadow, t),
    };
}

} // namespace kestrovale

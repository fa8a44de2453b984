#pragma once

#include <QRgb>

namespace kestrovale {

/// The colour arithmetic of both palettes, on 32-bit ARGB values. Every result
/// is pinned to whole channel values so that a palette derives the same colours
/// on every machine: rounding is half-up, compositing floors.

/// `color` with its alpha replaced by round-half-up(255 · opacity), opacity clamped to 0..1.
QRgb withOpacity(QRgb color, double opacity);

/// `foreground` composited over `ground` ("source over"). On an opaque ground each
/// channel is ⌊(a·f + (255 − a)·g) / 255⌋ and the result is opaque; on a translucent
/// ground the ground's share is ⌊ga · (255 − a) / 255⌋ and channels are divided
/// by the resulting alpha.
QRgb compositeOver(QRgb foreground, QRgb ground);

/// Channel-wise a + (b − a)·t, alpha included, rounded half-up and clamped.
QRgb lerpColor(QRgb a, QRgb b, double t);

/// WCAG 2 relative luminance of the colour's RGB (alpha ignored): channels
/// linearised with the 0.03928 threshold, weights 0.2126, 0.7152, 0.0722.
double relativeLuminance(QRgb color);

/// (L1 + 0.05) / (L2 + 0.05) of two colours taken as opaque, L1 the greater; 1 to 21.
double contrastRatio(QRgb a, QRgb b);

/// A colour in hue (degrees, 0..360), saturation and lightness (0..1), with alpha (0..1).
struct HslColor {
    double alpha = 1.0;
    double hue = 0.0;
    double saturation = 0.0;
    double lightness = 0.0;

    static HslColor fromRgb(QRgb color);
    /// Channels (and alpha) rounded half-up.
    QRgb toRgb() const;
    /// The same hue, saturation and alpha at `value`, clamped to 0..1.
    HslColor withLightness(double value) const;
};

/// The colours a lightness walk visits: step 0 is `start` itself, exactly; step k
/// is start's hue and saturation at lightness l₀ + k·delta, clamped to 0..1.
class LightnessWalk
{
public:
    LightnessWalk(QRgb start, double delta);

    QRgb at(int step) const;

    /// The first of the colours at steps 0 … tests − 1 that satisfies `reads`, or
    /// the colour at step `tests` (one step beyond the last one tested) when none does.
    template <typename Predicate>
    QRgb firstOr(int tests, Predicate reads, bool *found = nullptr) const
    {
        for (int step = 0; step < tests; ++step) {
            const QRgb candidate = at(step);
            if (reads(candidate)) {
                if (found)
                    *found = true;
                return candidate;
            }
        }
        if (found)
            *found = false;
        return at(tests);
    }

private:
    QRgb m_start;
    HslColor m_hsl;
    double m_delta;
};

} // namespace kestrovale

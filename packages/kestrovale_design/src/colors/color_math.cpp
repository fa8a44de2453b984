#include "kestrovale/design/colors/color_math.h"

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

int roundHalfUp(double value)
{
    return static_cast<int>(std::floor(value + 0.5));
}

int clampChannel(int value)
{
    return std::clamp(value, 0, 255);
}

double linearised(int channel)
{
    const double c = channel / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

QRgb withOpacity(QRgb color, double opacity)
{
    const int alpha = roundHalfUp(255.0 * std::clamp(opacity, 0.0, 1.0));
    return qRgba(qRed(color), qGreen(color), qBlue(color), alpha);
}

QRgb compositeOver(QRgb foreground, QRgb ground)
{
    const int alpha = qAlpha(foreground);
    if (alpha == 0)
        return ground;
    const int inverse = 255 - alpha;
    const int groundAlpha = qAlpha(ground);
    if (groundAlpha == 255) {
        return qRgba((alpha * qRed(foreground) + inverse * qRed(ground)) / 255,
                     (alpha * qGreen(foreground) + inverse * qGreen(ground)) / 255,
                     (alpha * qBlue(foreground) + inverse * qBlue(ground)) / 255, 255);
    }
    const int groundShare = groundAlpha * inverse / 255;
    const int outAlpha = alpha + groundShare;
    return qRgba((qRed(foreground) * alpha + qRed(ground) * groundShare) / outAlpha,
                 (qGreen(foreground) * alpha + qGreen(ground) * groundShare) / outAlpha,
                 (qBlue(foreground) * alpha + qBlue(ground) * groundShare) / outAlpha, outAlpha);
}

QRgb lerpColor(QRgb a, QRgb b, double t)
{
    const auto mix = [t](int from, int to) { return clampChannel(roundHalfUp(from + (to - from) * t)); };
    return qRgba(mix(qRed(a), qRed(b)), mix(qGreen(a), qGreen(b)), mix(qBlue(a), qBlue(b)),
                 mix(qAlpha(a), qAlpha(b)));
}

double relativeLuminance(QRgb color)
{
    return 0.2126 * linearised(qRed(color)) + 0.7152 * linearised(qGreen(color))
        + 0.0722 * linearised(qBlue(color));
}

double contrastRatio(QRgb a, QRgb b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

HslColor HslColor::fromRgb(QRgb color)
{
    const double red = qRed(color) / 255.0;
    const double green = qGreen(color) / 255.0;
    const double blue = qBlue(color) / 255.0;
    const double max = std::max({red, green, blue});
    const double min = std::min({red, green, blue});
    const double delta = max - min;

    double hue = 0.0;
    if (delta > 0.0) {
        if (max == red)
            hue = 60.0 * std::fmod((green - blue) / delta, 6.0);
        else if (max == green)
            hue = 60.0 * ((blue - red) / delta + 2.0);
        else
            hue = 60.0 * ((red - green) / delta + 4.0);
        if (hue < 0.0)
            hue += 360.0;
    }
    const double lightness = (max + min) / 2.0;
    const double saturation = lightness == 1.0
        ? 0.0
        : std::clamp(delta / (1.0 - std::abs(2.0 * lightness - 1.0)), 0.0, 1.0);
    return {.alpha = qAlpha(color) / 255.0,
            .hue = hue,
            .saturation = std::isnan(saturation) ? 0.0 : saturation,
            .lightness = lightness};
}

QRgb HslColor::toRgb() const
{
    const double chroma = (1.0 - std::abs(2.0 * lightness - 1.0)) * saturation;
    const double secondary = chroma * (1.0 - std::abs(std::fmod(hue / 60.0, 2.0) - 1.0));
    const double match = lightness - chroma / 2.0;

    double red = 0.0, green = 0.0, blue = 0.0;
    if (hue < 60.0) {
        red = chroma, green = secondary;
    } else if (hue < 120.0) {
        red = secondary, green = chroma;
    } else if (hue < 180.0) {
        green = chroma, blue = secondary;
    } else if (hue < 240.0) {
        green = secondary, blue = chroma;
    } else if (hue < 300.0) {
        red = secondary, blue = chroma;
    } else {
        red = chroma, blue = secondary;
    }
    const auto channel = [match](double value) { return clampChannel(roundHalfUp((value + match) * 255.0)); };
    return qRgba(channel(red), channel(green), channel(blue), clampChannel(roundHalfUp(alpha * 255.0)));
}

HslColor HslColor::withLightness(double value) const
{
    HslColor moved = *this;
    moved.lightness = std::clamp(value, 0.0, 1.0);
    return moved;
}

LightnessWalk::LightnessWalk(QRgb start, double delta)
    : m_start(start), m_hsl(HslColor::fromRgb(start)), m_delta(delta)
{
}

QRgb LightnessWalk::at(int step) const
{
    if (step == 0)
        return m_start;
    return m_hsl.withLightness(m_hsl.lightness + step * m_delta).toRgb();
}

} // namespace kestrovale

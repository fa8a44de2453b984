#include "kestrovale/desk/tokens/desk_colors.h"

#include "kestrovale/core/fnv1a.h"
#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/painting/shadow_painter.h"
#include "kestrovale/desk/tokens/ink_cache.h"

#include <QCoreApplication>
#include <QHash>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrovale {

namespace {

constexpr QRgb white = 0xFFFFFFFF;
constexpr double readableRatio = 4.5;

struct InkKey {
    std::uint64_t grounds;
    QRgb color;
    friend bool operator==(const InkKey &, const InkKey &) = default;
};

size_t qHash(const InkKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.grounds, key.color);
}

QHash<InkKey, QRgb> &inkCache()
{
    static QHash<InkKey, QRgb> cache;
    return cache;
}

} // namespace

int InkCache::size()
{
    return static_cast<int>(inkCache().size());
}

void InkCache::clear()
{
    inkCache().clear();
}

DeskColors DeskColors::light(QRgb accent)
{
    return {.brightness = Brightness::light,
            .accent = accent,
            .window = 0xFFF7F7F9,
            .sidebar = 0xFFF2F2F5,
            .panel = 0xFFFFFFFF,
            .tile = 0xFFF4F4F6,
            .control = 0xFFE8E8EC,
            .popover = 0xFFFFFFFF,
            .titlebar = 0xFFEDEDF0,
            .rail = 0xFFEDEDF0,
            .text = 0xFF1C1C1E,
            .text2 = 0xD93C3C43,
            .text3 = 0xCC3C3C43,
            .line = 0x2B3C3C43,
            .hairline = 0x173C3C43,
            .fill = 0x1F787880,
            .fill2 = 0x14787880,
            .fill3 = 0x0D787880,
            .hover = 0x0A000000,
            .selected = 0x33787880};
}

DeskColors DeskColors::dark(QRgb accent)
{
    return {.brightness = Brightness::dark,
            .accent = accent,
            .window = 0xFF1C1C1E,
            .sidebar = 0xFF19191B,
            .panel = 0xFF242426,
            .tile = 0xFF2C2C2E,
            .control = 0xFF3A3A3C,
            .popover = 0xFF323235,
            .titlebar = 0xFF171719,
            .rail = 0xFF171719,
            .text = 0xFFF5F5F7,
            .text2 = 0xB3EBEBF5,
            .text3 = 0xA3EBEBF5,
            .line = 0x1FFFFFFF,
            .hairline = 0x12FFFFFF,
            .fill = 0x1FFFFFFF,
            .fill2 = 0x14FFFFFF,
            .fill3 = 0x0DFFFFFF,
            .hover = 0x0DFFFFFF,
            .selected = 0x1FFFFFFF};
}

DeskColors DeskColors::forWindow(bool dark, std::optional<QRgb> accent)
{
    const QRgb chosen = accent.value_or(defaultAccent);
    return dark ? DeskColors::dark(chosen) : DeskColors::light(chosen);
}

QRgb DeskColors::accentSoft() const
{
    return withOpacity(accent, 0.15);
}

QRgb DeskColors::accentFill() const
{
    return LightnessWalk(accent, -0.04).firstOr(16, [](QRgb candidate) {
        return contrast(white, candidate) >= readableRatio;
    });
}

std::array<QRgb, 8> DeskColors::textGrounds() const
{
    return {window, sidebar, panel, tile, control, popover, titlebar, rail};
}

std::array<QRgb, 5> DeskColors::selectableGrounds() const
{
    return {window, sidebar, panel, titlebar, rail};
}

ShadowList DeskColors::cardShadow() const
{
    if (brightness == Brightness::dark)
        return {{0x80000000, 0, 1, 1, 0}, {0xCC000000, 0, 14, 34, -18}};
    return {{0x0A000000, 0, 1, 2, 0}, {0x29000000, 0, 10, 26, -16}};
}

ShadowList DeskColors::popShadow() const
{
    if (brightness == Brightness::dark)
        return {{0x17FFFFFF, 0, 0, 0, 0.5}, {0xB3000000, 0, 12, 44, -8}};
    return {{0x0F000000, 0, 0, 0, 0.5}, {0x38000000, 0, 12, 40, -10}};
}

QMarginsF DeskColors::popShadowReach()
{
    const QMarginsF light = shadowReach(DeskColors::light().popShadow());
    const QMarginsF dark = shadowReach(DeskColors::dark().popShadow());
    return QMarginsF(std::ceil(std::max(light.left(), dark.left())),
                     std::ceil(std::max(light.top(), dark.top())),
                     std::ceil(std::max(light.right(), dark.right())),
                     std::ceil(std::max(light.bottom(), dark.bottom())));
}

ShadowList DeskColors::winShadow() const
{
    if (brightness == Brightness::dark)
        return {{0xD9000000, 0, 40, 120, -30}, {0x12FFFFFF, 0, 0, 0, 0.5}};
    return {{0x59000000, 0, 40, 120, -30}, {0x14000000, 0, 0, 0, 0.5}};
}

double DeskColors::contrast(QRgb foreground, QRgb ground)
{
    return contrastRatio(compositeOver(foreground, ground), ground);
}

double DeskColors::minContrast(QRgb color) const
{
    double lowest = std::numeric_limits<double>::infinity();
    const QRgb tint = withOpacity(color, 0.16);
    for (const QRgb ground : textGrounds()) {
        lowest = std::min(lowest, contrast(color, ground));
        // Text in a colour on a chip washed with that colour; raised controls carry no wash.
        if (ground != control)
            lowest = std::min(lowest, contrast(color, compositeOver(tint, ground)));
    }
    for (const QRgb ground : selectableGrounds())
        lowest = std::min(lowest, contrast(color, compositeOver(selected, ground)));
    return lowest;
}

QRgb DeskColors::ink(QRgb color) const
{
    Q_ASSERT_X(!QCoreApplication::instance()
                   || QThread::currentThread() == QCoreApplication::instance()->thread(),
               "DeskColors::ink", "the ink cache is the UI thread's");
    const QRgb opaque = qAlpha(color) == 255 ? color : compositeOver(color, window);
    const InkKey key{.grounds = groundsKey(), .color = opaque};
    QHash<InkKey, QRgb> &cache = inkCache();
    if (const auto hit = cache.constFind(key); hit != cache.constEnd())
        return *hit;

    // Away from the grounds: darker on light palettes, lighter on dark ones. The
    // first test is of the colour itself; 101 moves cross the whole lightness range.
    const double delta = brightness == Brightness::dark ? 0.01 : -0.01;
    const LightnessWalk walk(opaque, delta);
    const double startLightness = HslColor::fromRgb(opaque).lightness;
    QRgb result = text;
    for (int step = 0; step <= 101; ++step) {
        const QRgb candidate = walk.at(step);
        if (minContrast(candidate) >= readableRatio) {
            result = candidate;
            break;
        }
        // Past the end of the range every further step is the same colour.
        const double lightness = startLightness + step * delta;
        if ((delta < 0.0 && lightness <= 0.0) || (delta > 0.0 && lightness >= 1.0))
            break;
    }

    if (cache.size() >= InkCache::capacity)
        cache.clear();
    cache.insert(key, result);
    return result;
}

DeskColors DeskColors::lerp(const DeskColors *other, double t) const
{
    if (!other || t < 0.5)
        return *this;
    return *other;
}

std::uint64_t DeskColors::groundsKey() const
{
    Fnv1a64 hash;
    hash.feedWord(brightness == Brightness::dark ? 1 : 0);
    for (const QRgb ground : textGrounds())
        hash.feedWord(ground);
    hash.feedWord(selected);
    hash.feedWord(text);
    return hash.value();
}

KestrovaleColors kestrovaleColorsFor(const DeskColors &desk, std::optional<QRgb> bg)
{
    const KestrovaleColors &base = desk.brightness == Brightness::dark ? KestrovaleColors::dark()
                                                                       : KestrovaleColors::light();
    return base.copyWith({.accentOverride = desk.accent,
                          .bg = bg.value_or(desk.panel),
                          .label = desk.text,
                          .label2 = desk.text2,
                          .label3 = desk.text3,
                          .separator = desk.line});
}

} // namespace kestrovale

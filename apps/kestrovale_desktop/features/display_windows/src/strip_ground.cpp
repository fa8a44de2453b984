#include "kestrovale/display_windows/strip_ground.h"

#include <QHash>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>

namespace kestrovale {

namespace {

constexpr std::array<int, 16> bayer{0, 8, 2, 10, 12, 4, 14, 6, 3, 11, 1, 9, 15, 7, 13, 5};

QImage makePattern(int level, QRgb key)
{
    QImage image(4, 4, QImage::Format_RGBA8888);
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            image.setPixel(c, r, bayer[std::size_t(r * 4 + c)] < level ? StripGround::groundColor : key);
    return image;
}

/// Whether the key pixels are to be see-through: the window has an alpha
/// channel (the host made it ARGB for the strip).
bool keyed(const QWidget *widget)
{
    const QWidget *window = widget->window();
    return window && window->testAttribute(Qt::WA_TranslucentBackground);
}

} // namespace

StripGround::StripGround(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("strip-ground"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

int StripGround::levelOf(double opacity)
{
    const double clamped = std::clamp(std::isnan(opacity) ? 0.0 : opacity, 0.0, 1.0);
    return int(std::round(clamped * maxLevel));
}

const QImage &StripGround::patternOf(int level, bool seeThroughKey)
{
    // Never cleared: at most 34 images of 4 by 4 pixels.
    static QHash<int, QImage> patterns;
    const int bounded = std::clamp(level, 0, maxLevel);
    const int slot = bounded * 2 + (seeThroughKey ? 1 : 0);
    auto found = patterns.find(slot);
    if (found == patterns.end())
        found = patterns.insert(slot, makePattern(bounded, seeThroughKey ? QRgb(0) : keyColor));
    return *found;
}

void StripGround::setOpacity(double opacity)
{
    const int before = level();
    m_opacity = opacity;
    if (level() != before)
        update();
}

void StripGround::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The ground replaces what is under it, so that see-through pixels stay so.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    const int lvl = level();
    const bool seeThrough = keyed(this);
    if (lvl >= maxLevel) {
        painter.fillRect(rect(), QColor::fromRgba(groundColor));
        return;
    }
    if (lvl <= 0) {
        painter.fillRect(rect(), seeThrough ? QColor(Qt::transparent) : QColor::fromRgba(keyColor));
        return;
    }
    // One pattern pixel per physical pixel, unfiltered.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.setRenderHint(QPainter::Antialiasing, false);
    QImage pattern = patternOf(lvl, seeThrough);
    pattern.setDevicePixelRatio(devicePixelRatioF());
    painter.fillRect(rect(), QBrush(pattern));
}

} // namespace kestrovale

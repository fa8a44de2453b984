#include "kestrovale/design/painting/shadow_painter.h"

#include "kestrovale/design/painting/target_pixel_ratio.h"

#include <QCache>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace kestrovale {

namespace {

/// One blurred, coloured shadow image, in device pixels.
struct ShadowKey {
    int width;
    int height;
    int radiusQuarterPixels;
    int sigmaQuarterPixels;
    QRgb color;

    friend bool operator==(const ShadowKey &, const ShadowKey &) = default;
};

size_t qHash(const ShadowKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.width, key.height, key.radiusQuarterPixels, key.sigmaQuarterPixels,
                      key.color);
}

/// Shadow images are a few hundred kilobytes at most; 24 MB holds every size a
/// handful of windows shows while they are resized.
QCache<ShadowKey, QImage> &shadowCache()
{
    static QCache<ShadowKey, QImage> cache(24 * 1024 * 1024);
    return cache;
}

/// Three box sizes whose repeated blur approximates a Gaussian of `sigma`.
std::array<int, 3> boxSizes(double sigma)
{
    constexpr int passes = 3;
    const double ideal = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int lower = static_cast<int>(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const double idealCount = (12.0 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower
                               - 3.0 * passes)
        / (-4.0 * lower - 4.0);
    const int count = static_cast<int>(std::lround(idealCount));
    std::array<int, 3> sizes{};
    for (int i = 0; i < passes; ++i)
        sizes[i] = i < count ? lower : upper;
    return sizes;
}

/// A running-sum box blur of one line of alpha values, read `stride` apart and
/// written contiguously; outside the line is clear.
void blurLine(const uchar *in, uchar *out, int length, int stride, int radius)
{
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int i = 0; i < std::min(radius, length); ++i)
        sum += in[i * stride];
    for (int i = 0; i < length; ++i) {
        if (i + radius < length)
            sum += in[(i + radius) * stride];
        if (i - radius - 1 >= 0)
            sum -= in[(i - radius - 1) * stride];
        out[i] = static_cast<uchar>((sum + window / 2) / window);
    }
}

/// Alpha values of one image, row after row.
struct AlphaPlane {
    int width;
    int height;
    std::vector<uchar> values;
};

void boxBlur(AlphaPlane &plane, int radius)
{
    if (radius <= 0)
        return;
    const int width = plane.width;
    const int height = plane.height;
    std::vector<uchar> line(static_cast<size_t>(std::max(width, height)));
    uchar *bits = plane.values.data();
    for (int y = 0; y < height; ++y) {
        uchar *row = bits + static_cast<ptrdiff_t>(y) * width;
        blurLine(row, line.data(), width, 1, radius);
        std::copy_n(line.data(), width, row);
    }
    for (int x = 0; x < width; ++x) {
        blurLine(bits + x, line.data(), height, width, radius);
        for (int y = 0; y < height; ++y)
            bits[static_cast<ptrdiff_t>(y) * width + x] = line[static_cast<size_t>(y)];
    }
}

/// The shape's blurred image, coloured; `margin` device pixels of room on every side.
QImage renderShadow(const ShadowKey &key, int margin)
{
    QImage shape(key.width + 2 * margin, key.height + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        QPainter painter(&shape);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::black);
        const double radius = key.radiusQuarterPixels / 4.0;
        painter.drawRoundedRect(QRectF(margin, margin, key.width, key.height), radius, radius);
    }
    return blurredShadowImage(shape, key.sigmaQuarterPixels / 4.0, key.color);
}

void paintBlurred(QPainter &painter, const QRectF &box, double cornerRadius, const BoxShadow &shadow)
{
    const QRectF shape = box.adjusted(-shadow.spread, -shadow.spread, shadow.spread, shadow.spread)
                             .translated(shadow.offsetX, shadow.offsetY);
    if (shape.width() <= 0.0 || shape.height() <= 0.0 || qAlpha(shadow.color) == 0)
        return;
    const double ratio = targetPixelRatio(painter);
    const double radius = std::max(0.0, cornerRadius + shadow.spread);
    const double sigma = shadow.blur > 0.0 ? blurSigma(shadow.blur) * ratio : 0.0;
    const ShadowKey key{.width = static_cast<int>(std::lround(shape.width() * ratio)),
                        .height = static_cast<int>(std::lround(shape.height() * ratio)),
                        .radiusQuarterPixels = static_cast<int>(std::lround(radius * ratio * 4.0)),
                        .sigmaQuarterPixels = static_cast<int>(std::lround(sigma * 4.0)),
                        .color = shadow.color};
    const int margin = blurMargin(key.sigmaQuarterPixels / 4.0);

    const QPointF origin = shape.topLeft() - QPointF(margin, margin) / ratio;
    const auto draw = [&painter, origin, ratio](const QImage &image) {
        painter.drawImage(QRectF(origin, QSizeF(image.size()) / ratio), image);
    };
    if (const QImage *cached = shadowCache().object(key)) {
        draw(*cached);
        return;
    }
    const QImage image = renderShadow(key, margin);
    draw(image);
    // A shadow larger than the whole cache is simply not kept.
    shadowCache().insert(key, new QImage(image), static_cast<qsizetype>(image.sizeInBytes()));
}

void paintRim(QPainter &painter, const QRectF &box, double cornerRadius, const BoxShadow &shadow)
{
    // A rim of width w hugs the box from outside: its pen runs w/2 beyond the edge.
    const double half = shadow.spread / 2.0;
    QPen pen(QColor::fromRgba(shadow.color), shadow.spread);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(-half, -half, half, half), cornerRadius + half, cornerRadius + half);
}

} // namespace

int blurMargin(double sigma)
{
    return static_cast<int>(std::ceil(3.0 * std::max(0.0, sigma))) + 1;
}

QImage blurredShadowImage(const QImage &shape, double sigma, QRgb color)
{
    const QImage source = shape.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    AlphaPlane plane{.width = source.width(), .height = source.height(), .values = {}};
    plane.values.resize(static_cast<size_t>(plane.width) * static_cast<size_t>(plane.height));
    for (int y = 0; y < plane.height; ++y) {
        const auto *in = reinterpret_cast<const QRgb *>(source.constScanLine(y));
        for (int x = 0; x < plane.width; ++x)
            plane.values[static_cast<size_t>(y) * plane.width + x] = static_cast<uchar>(qAlpha(in[x]));
    }
    if (sigma > 0.0)
        for (const int size : boxSizes(sigma))
            boxBlur(plane, (size - 1) / 2);

    QImage shadow(source.size(), QImage::Format_ARGB32_Premultiplied);
    shadow.setDevicePixelRatio(shape.devicePixelRatio());
    const int a = qAlpha(color);
    for (int y = 0; y < plane.height; ++y) {
        auto *out = reinterpret_cast<QRgb *>(shadow.scanLine(y));
        for (int x = 0; x < plane.width; ++x) {
            const int alpha = plane.values[static_cast<size_t>(y) * plane.width + x] * a / 255;
            out[x] = qPremultiply(qRgba(qRed(color), qGreen(color), qBlue(color), alpha));
        }
    }
    return shadow;
}

double blurSigma(double blurRadius)
{
    // The usual reading of a CSS-style blur radius as a Gaussian's deviation.
    return blurRadius > 0.0 ? blurRadius * 0.57735 + 0.5 : 0.0;
}

void paintBoxShadows(QPainter &painter, const QRectF &box, double cornerRadius, const ShadowList &shadows)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    for (const BoxShadow &shadow : shadows) {
        if (shadow.isRim())
            paintRim(painter, box, cornerRadius, shadow);
        else
            paintBlurred(painter, box, cornerRadius, shadow);
    }
    painter.restore();
}

QMarginsF shadowReach(const ShadowList &shadows)
{
    QMarginsF reach;
    for (const BoxShadow &shadow : shadows) {
        const double blur = 3.0 * blurSigma(shadow.blur) + 1.0;
        const double grow = shadow.spread + blur;
        reach.setLeft(std::max(reach.left(), grow - shadow.offsetX));
        reach.setRight(std::max(reach.right(), grow + shadow.offsetX));
        reach.setTop(std::max(reach.top(), grow - shadow.offsetY));
        reach.setBottom(std::max(reach.bottom(), grow + shadow.offsetY));
    }
    return reach;
}

} // namespace kestrovale

#include "kestrovale/design/painting/shadow_painter.h"

#include <QImage>
#include <QPainter>
#include <QWidget>

#include <cmath>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

QImage paintedShadows(const ShadowList &shadows, const QRectF &box, double radius, double ratio = 1.0)
{
    QImage image(QSize(200, 200) * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    paintBoxShadows(painter, box, radius, shadows);
    return image;
}

int alphaAt(const QImage &image, QPointF logical)
{
    const QPoint device = (logical * image.devicePixelRatio()).toPoint();
    return qAlpha(image.pixel(device));
}

const QRectF box(50, 50, 100, 60);

TEST(ShadowPainter, ABlurredShadowFadesOutsideTheMovedBox)
{
    const QImage image = paintedShadows({{0xFF000000, 0, 10, 20, 0}}, box, 8);
    // Inside the moved box, far from its edges: nearly full strength.
    EXPECT_GT(alphaAt(image, {100, 100}), 235);
    // Straddling the moved box's bottom edge (y = 120): about half.
    EXPECT_NEAR(alphaAt(image, {100, 120}), 128, 20);
    // Beyond three deviations of the blur: nothing.
    EXPECT_EQ(alphaAt(image, {100, 120 + 3 * blurSigma(20) + 2}), 0);
    // Above the box the offset pushes the shadow away.
    EXPECT_LT(alphaAt(image, {100, 46}), alphaAt(image, {100, 124}));
    // Without horizontal offset the two sides mirror each other.
    EXPECT_NEAR(alphaAt(image, {44, 90}), alphaAt(image, {155, 90}), 3);
}

TEST(ShadowPainter, ANegativeSpreadShrinksTheShadowBeforeTheBlur)
{
    const QImage grown = paintedShadows({{0xFF000000, 0, 0, 10, 0}}, box, 8);
    const QImage shrunk = paintedShadows({{0xFF000000, 0, 0, 10, -16}}, box, 8);
    EXPECT_GT(alphaAt(grown, {100, 112}), 40);
    EXPECT_EQ(alphaAt(shrunk, {100, 112}), 0);
    EXPECT_GT(alphaAt(shrunk, {100, 80}), 250);
}

TEST(ShadowPainter, ARimHugsTheBoxFromOutside)
{
    const QImage image = paintedShadows({{0xFF0000FF, 0, 0, 0, 0.5}}, box, 0, 2.0);
    // In device pixels the half-pixel rim is one pixel wide, just outside the edge.
    EXPECT_EQ(qAlpha(image.pixel(99, 140)), 255);
    EXPECT_EQ(qBlue(image.pixel(99, 140)), 255);
    EXPECT_EQ(qAlpha(image.pixel(101, 140)), 0) << "the box itself is left to the caller";
    EXPECT_EQ(qAlpha(image.pixel(97, 140)), 0);
}

TEST(ShadowPainter, ShadowColourAndAlphaAreKept)
{
    const QImage image = paintedShadows({{0x80FF0000, 0, 0, 4, 0}}, box, 4);
    const QRgb centre = image.pixel(100, 80);
    EXPECT_EQ(qAlpha(centre), 128);
    EXPECT_EQ(qRed(qUnpremultiply(centre)), 255);
    EXPECT_EQ(qGreen(centre), 0);
}

TEST(ShadowPainter, PaintingTwiceGivesTheSameImage)
{
    const ShadowList shadows = {{0x0F000000, 0, 0, 0, 0.5}, {0x38000000, 0, 12, 40, -10}};
    EXPECT_EQ(paintedShadows(shadows, box, 6), paintedShadows(shadows, box, 6));
}

/// A widget that paints nothing but a box's shadows.
class ShadowedBox : public QWidget
{
public:
    explicit ShadowedBox(ShadowList shadows) : m_shadows(std::move(shadows)) { resize(200, 200); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        paintBoxShadows(painter, box, 8, m_shadows);
    }

private:
    ShadowList m_shadows;
};

TEST(ShadowPainter, RenderedIntoASharperImageTheShadowIsDrawnAtThatImagesRatio)
{
    // While a widget renders into an image, the painter's device is the
    // widget, whose ratio here is 1: drawn at it, the shadow would be scaled
    // up into the image and blurred further.
    const ShadowList shadows = {{0x0F000000, 0, 0, 0, 0.5}, {0x80000000, 0, 6, 10, -2}};
    ShadowedBox widget(shadows);
    ASSERT_EQ(widget.devicePixelRatioF(), 1.0);
    for (const double ratio : {2.0, 1.5}) {
        QImage rendered(QSize(200, 200) * ratio, QImage::Format_ARGB32_Premultiplied);
        rendered.setDevicePixelRatio(ratio);
        rendered.fill(Qt::transparent);
        widget.render(&rendered, QPoint(), QRegion(), QWidget::DrawChildren);
        EXPECT_TRUE(rendered == paintedShadows(shadows, box, 8, ratio)) << ratio;
    }
}

TEST(ShadowPainter, ReachCoversOffsetBlurAndSpread)
{
    const QMarginsF reach = shadowReach({{0x38000000, 0, 12, 40, -10}, {0x0F000000, 0, 0, 0, 0.5}});
    const double blur = 3 * blurSigma(40) + 1;
    EXPECT_DOUBLE_EQ(reach.top(), -10 + blur - 12);
    EXPECT_DOUBLE_EQ(reach.bottom(), -10 + blur + 12);
    EXPECT_DOUBLE_EQ(reach.left(), -10 + blur);
    EXPECT_DOUBLE_EQ(shadowReach({{0x0F000000, 0, 0, 0, 0.5}}).left(), 1.5);
}

} // namespace

TEST(ShadowPainter, AnyShapeBlursLikeABoxOfTheSameOutline)
{
    // A square drawn by the caller blurs as the box shadow of that square does.
    const double sigma = blurSigma(8);
    const int margin = blurMargin(sigma);
    QImage shape(40 + 2 * margin, 40 + 2 * margin, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    QPainter(&shape).fillRect(QRect(margin, margin, 40, 40), Qt::black);
    const QImage shadow = blurredShadowImage(shape, sigma, 0x80FF0000);
    const QImage box = paintedShadows({{0x80FF0000, 0, 0, 8, 0}}, QRectF(50, 50, 40, 40), 0);

    ASSERT_EQ(shadow.size(), shape.size());
    for (const QPoint inShape : {QPoint(20, 20), QPoint(0, 20), QPoint(2, 2), QPoint(-4, 20)}) {
        const QRgb own = shadow.pixel(inShape + QPoint(margin, margin));
        EXPECT_NEAR(qAlpha(own), qAlpha(box.pixel(inShape + QPoint(50, 50))), 2)
            << inShape.x() << "," << inShape.y();
        if (qAlpha(own) > 0) {
            EXPECT_NEAR(qRed(qUnpremultiply(own)), 255, 2);
        }
    }
    // The room left around the shape is enough: the image's border stays clear.
    EXPECT_EQ(qAlpha(shadow.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(shadow.pixel(0, shadow.height() / 2)), 0);
}

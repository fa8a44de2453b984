#include "text/image_buffers.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

TEST(ImageBuffers, AnImageLetGoLendsItsPixelsToTheNextThatFits)
{
    ImageBuffers buffers;
    const uchar *first = nullptr;
    {
        QImage image = buffers.image({400, 300}, QImage::Format_RGB32);
        ASSERT_FALSE(image.isNull());
        first = image.constBits();
        EXPECT_EQ(buffers.keptCount(), 0);
    }
    EXPECT_EQ(buffers.keptCount(), 1);
    EXPECT_EQ(buffers.keptBytes(), 400 * 300 * 4);

    const struct {
        QSize size;
        bool reused;
    } cases[] = {{{400, 300}, true}, {{380, 290}, true}, {{100, 100}, false}, {{401, 300}, false}};
    for (const auto &c : cases) {
        QImage image = buffers.image(c.size, QImage::Format_ARGB32_Premultiplied);
        EXPECT_EQ(image.size(), c.size);
        EXPECT_EQ(image.constBits() == first, c.reused) << c.size.width() << "x" << c.size.height();
    }
}

TEST(ImageBuffers, ImagesOnLentPixelsPaintAndCopyLikeAnyOther)
{
    ImageBuffers buffers;
    QImage image = buffers.image({64, 32}, QImage::Format_RGB32);
    image.fill(Qt::black);
    QImage copy = image; // shares the pixels until one of them is painted
    {
        QPainter painter(&copy);
        painter.fillRect(QRect(0, 0, 10, 10), Qt::white);
    }
    EXPECT_EQ(image.pixel(5, 5), qRgb(0, 0, 0)) << "the copy was detached before it was painted";
    EXPECT_EQ(copy.pixel(5, 5), qRgb(255, 255, 255));
    image = QImage();
    EXPECT_EQ(buffers.keptCount(), 1) << "the pixels came back once no image used them";
    QImage turned = buffers.image({64, 32}, QImage::Format_RGB32);
    turned.fill(Qt::black);
    turned.setPixel(0, 0, qRgb(255, 0, 0));
    turned.mirror(true, false);
    EXPECT_EQ(turned.pixel(63, 0), qRgb(255, 0, 0)) << "turned in place";
}

TEST(ImageBuffers, KeepsNoMoreThanItsLimitLettingTheLargestGoFirst)
{
    ImageBuffers buffers(3 * 100 * 100 * 4);
    {
        const QImage a = buffers.image({100, 100}, QImage::Format_RGB32);
        const QImage b = buffers.image({100, 100}, QImage::Format_RGB32);
        const QImage large = buffers.image({150, 150}, QImage::Format_RGB32);
    }
    EXPECT_EQ(buffers.keptCount(), 2);
    EXPECT_EQ(buffers.keptBytes(), 2 * 100 * 100 * 4);
}

} // namespace

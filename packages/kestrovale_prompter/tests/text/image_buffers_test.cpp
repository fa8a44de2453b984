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

namespace {

TEST(ImageBuffers, PreparesBuffersAPieceAtATimeUntilEnoughAreReady)
{
    ImageBuffers buffers;
    const qsizetype bytes = 400 * 300 * 4;
    // A third of a buffer a call: the third call makes the first ready.
    const qsizetype piece = bytes / 3 + 1;
    EXPECT_FALSE(buffers.prepare(bytes, 2, piece)) << "work left";
    buffers.prepare(bytes, 2, piece);
    EXPECT_EQ(buffers.keptCount(), 0) << "not lent while half touched";
    buffers.prepare(bytes, 2, piece);
    EXPECT_EQ(buffers.keptCount(), 1);
    for (int i = 0; i < 3; ++i)
        buffers.prepare(bytes, 2, piece);
    EXPECT_EQ(buffers.keptCount(), 2);
    for (int i = 0; i < 6; ++i)
        buffers.prepare(bytes, 2, piece);
    EXPECT_EQ(buffers.keptCount(), 2) << "no more than asked for";
    EXPECT_TRUE(buffers.prepare(bytes, 2, piece)) << "nothing left to do";

    // Both go to images of that size (or a little smaller); the next is fresh.
    const QImage first = buffers.image({400, 300}, QImage::Format_RGB32);
    const QImage second = buffers.image({390, 300}, QImage::Format_RGB32);
    EXPECT_EQ(buffers.keptCount(), 0);
    const QImage third = buffers.image({400, 300}, QImage::Format_RGB32);
    EXPECT_FALSE(third.isNull());
}

TEST(ImageBuffers, APreparedBufferOutOfReachOfTheImagesNowAskedForIsDropped)
{
    ImageBuffers buffers;
    const qsizetype small = 100 * 100 * 4;
    buffers.prepare(small, 1, small / 2);
    // The images grew past twice its size before it was ready: it is let go
    // and one of the new size is made instead.
    const qsizetype large = 300 * 300 * 4;
    buffers.prepare(large, 1, large);
    EXPECT_EQ(buffers.keptCount(), 1);
    EXPECT_EQ(buffers.keptBytes(), large);
    // Buffers already kept count towards the number only where they suit.
    buffers.prepare(small, 1, small);
    EXPECT_EQ(buffers.keptCount(), 2);
    EXPECT_EQ(buffers.keptBytes(), large + small);
}

} // namespace

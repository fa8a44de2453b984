/*
 * Checks how audio levels become a drawn band, first as plain numbers and then as pixels. The
 * geometry tests follow the painter's own path: channels are picked from the data, each gets a
 * lane, and a lane's levels become an upper and a lower line. The later tests paint into an image
 * or grab a widget and read single pixels, chosen to lie clearly inside the band, on the ground or
 * outside the rounded corners. Repainting hangs on the identity of the data object, not on its
 * levels or colours.
 */
#include "kestrovale/editor/canvas/waveform_painter.h"
#include "kestrovale/editor/canvas/waveform_strip.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

TEST(WaveformPainter, TallStripsAreRounderAndFirmerThanLowOnes)
{
    struct Row {
        double height;
        double radius;
        double edge;
    };
    // 42 and 43 sit on either side of the step; 12 and 120 show that the values stay fixed on each
    // side instead of growing with the height.
    for (const Row &row : {Row{42, 5, 0.8}, Row{43, 8, 1.3}, Row{12, 5, 0.8}, Row{120, 8, 1.3}}) {
        EXPECT_EQ(WaveformPainter::cornerRadius(row.height), row.radius) << row.height;
        EXPECT_EQ(WaveformPainter::edgeWidth(row.height), row.edge) << row.height;
    }
}

TEST(WaveformPainter, WithoutLevelsOneFlatPlaceholderBandIsDrawn)
{
    const AudioWaveformData silent;
    // No data object and data without channels must give the same placeholder.
    for (const AudioWaveformData *data : {static_cast<const AudioWaveformData *>(nullptr), &silent}) {
        const QList<QList<double>> channels = WaveformPainter::drawnChannels(data);
        ASSERT_EQ(channels.size(), 1);
        EXPECT_EQ(channels[0], QList<double>(48, 0.14));
    }
    // The band's half-height is the larger of the floor and the level's
    // reach, in a lane as tall as the strip.
    for (const double height : {10.0, 40.0, 100.0}) {
        const QList<WaveformLane> lanes = WaveformPainter::lanes(1, height);
        ASSERT_EQ(lanes, QList<WaveformLane>({{.top = 0, .height = height}}));
        const WaveformOutline band = WaveformPainter::outline(WaveformPainter::drawnChannels(nullptr)[0],
                                                              QRectF(0, 0, 300, height));
        // At height 10 the floor wins, 0.8 against 0.644; at 40 the level's reach wins, 2.576
        // against 1.2, and at 100 it is 6.44. Both branches of the maximum are therefore covered.
        const double half = std::max(std::min(1.2, 0.08 * height), 0.46 * height * 0.14);
        ASSERT_EQ(band.upper.size(), 48);
        for (qsizetype i = 0; i < band.upper.size(); ++i) {
            EXPECT_DOUBLE_EQ(band.upper[i].y(), height / 2 - half) << height << " level " << i;
            EXPECT_DOUBLE_EQ(band.lower[i].y(), height / 2 + half) << height << " level " << i;
        }
        EXPECT_DOUBLE_EQ(band.upper.first().x(), 0);
        EXPECT_DOUBLE_EQ(band.upper.last().x(), 300);
    }
}

TEST(WaveformPainter, OfThreeChannelsOnlyTheFirstTwoAreDrawnInLanesAGapApart)
{
    // The third channel is the loudest and longest, so it would show if it were mixed in. The
    // uneven lengths of the first two must survive without padding.
    const AudioWaveformData data{.channels = {{0.1, 0.2}, {0.3}, {0.9, 0.9, 0.9}}};
    const QList<QList<double>> channels = WaveformPainter::drawnChannels(&data);
    EXPECT_EQ(channels, QList<QList<double>>({{0.1, 0.2}, {0.3}}));

    // gap = max(1, 0.08 H): 4 at 50 high, the floor of 1 at 10 high.
    const QList<WaveformLane> tall = WaveformPainter::lanes(2, 50);
    // The lanes share what the gap leaves: (50 - 4) / 2 = 23, and the second starts at 23 + 4 =
    // 27.
    EXPECT_EQ(tall, QList<WaveformLane>({{.top = 0, .height = 23}, {.top = 27, .height = 23}}));
    const QList<WaveformLane> low = WaveformPainter::lanes(2, 10);
    EXPECT_EQ(low, QList<WaveformLane>({{.top = 0, .height = 4.5}, {.top = 5.5, .height = 4.5}}));
}

TEST(WaveformPainter, LevelsSpreadAcrossTheLaneAndMirrorAboutItsMiddle)
{
    // Lane at top 10, 40 high: middle 30, floor min(1.2, 3.2) = 1.2, full reach 0.46 x 40.
    const WaveformOutline band = WaveformPainter::outline({0.0, 0.5, 1.0, 2.0, -1.0},
                                                          QRectF(20, 10, 200, 40));
    // Five levels leave four steps over a width of 200, so the points stand 50 apart, starting at
    // the lane's left edge of 20.
    const QList<double> xs{20, 70, 120, 170, 220};
    // 0.5 reaches half of 18.4. The level 2.0 is held to the full reach, while 0.0 and -1.0 both
    // end at the floor.
    const QList<double> reaches{1.2, 9.2, 18.4, 18.4, 1.2};
    ASSERT_EQ(band.upper.size(), 5);
    for (qsizetype i = 0; i < 5; ++i) {
        EXPECT_DOUBLE_EQ(band.upper[i].x(), xs[i]) << i;
        EXPECT_DOUBLE_EQ(band.lower[i].x(), xs[i]) << i;
        EXPECT_NEAR(band.upper[i].y(), 30 - reaches[i], 1e-9) << i;
        EXPECT_NEAR(band.lower[i].y(), 30 + reaches[i], 1e-9) << i;
    }

    const WaveformOutline single = WaveformPainter::outline({0.5}, QRectF(20, 10, 200, 40));
    ASSERT_EQ(single.upper.size(), 1);
    EXPECT_DOUBLE_EQ(single.upper[0].x(), 20) << "one level stands at the left edge";

    // No levels, no width or no height each give an empty outline.
    EXPECT_TRUE(WaveformPainter::outline({}, QRectF(0, 0, 10, 10)).upper.isEmpty());
    EXPECT_TRUE(WaveformPainter::outline({0.5}, QRectF(0, 0, 0, 10)).upper.isEmpty());
    EXPECT_TRUE(WaveformPainter::outline({0.5}, QRectF(0, 0, 10, 0)).upper.isEmpty());
}

TEST(WaveformPainter, OnlyAnotherDataObjectAsksForARepaint)
{
    const auto data = std::make_shared<const AudioWaveformData>(AudioWaveformData{.channels = {{0.5}}});
    // A copy with equal levels at another address, which tells a comparison of pointers from one
    // of contents.
    const auto equal = std::make_shared<const AudioWaveformData>(*data);
    const WaveformPainter old{.data = data, .background = Qt::black};
    // Both colours differ here but the data pointer is shared, so no repaint is due.
    EXPECT_FALSE(
        (WaveformPainter{.data = data, .background = Qt::red, .gradientTop = Qt::green}).shouldRepaint(old));
    EXPECT_TRUE((WaveformPainter{.data = equal, .background = Qt::black}).shouldRepaint(old))
        << "equal levels in another object still count as new data";
    EXPECT_TRUE((WaveformPainter{.data = nullptr, .background = Qt::black}).shouldRepaint(old));
}

TEST(WaveformPainter, PaintsTheGroundTheBandAndNothingOutsideTheCorners)
{
    QImage image(200, 60, QImage::Format_ARGB32_Premultiplied);
    // Starting from full transparency lets an alpha of 0 prove that a pixel was never painted.
    image.fill(Qt::transparent);
    const auto loud = std::make_shared<const AudioWaveformData>(AudioWaveformData{
        .channels = {QList<double>(20, 1.0)}});
    {
        // The inner scope ends the painter, and with it the painting, before the pixels are read.
        QPainter painter(&image);
        WaveformPainter{.data = loud, .background = QColor(0xFF102030)}.paint(painter, QSizeF(200, 60));
    }
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the corner is rounded off";
    // Near the top of the band the gradient is light, near its bottom darker and bluer.
    const QColor high = image.pixelColor(100, 8);
    const QColor lowColour = image.pixelColor(100, 52);
    EXPECT_GT(high.red(), 200);
    EXPECT_LT(lowColour.red(), high.red());
    // Above the band's reach (0.46 x 60 = 27.6 from the middle) and its edge lies the ground.
    EXPECT_EQ(image.pixel(100, 0), QColor(0xFF102030).rgba());

    // Without room there is only the ground, and nothing breaks.
    QImage tiny(4, 4, QImage::Format_ARGB32_Premultiplied);
    tiny.fill(Qt::transparent);
    QPainter painter(&tiny);
    // No pixel is checked for these sizes; the calls only have to return.
    WaveformPainter{.data = loud, .background = Qt::black}.paint(painter, QSizeF(0, 4));
    WaveformPainter{.data = loud, .background = Qt::black}.paint(painter, QSizeF(4, -1));
}

TEST(WaveformStrip, NewColoursShowWithTheNextDataOrSizeOnly)
{
    WaveformStrip strip;
    strip.resize(120, 40);
    strip.setBackground(QColor(0xFF0000FF));
    // Each call draws the strip anew and reads a pixel near the top edge, away from the corners.
    // Even the level 0.4 reaches only 0.46 x 40 x 0.4 = 7.36 from the middle at 20, so row 1
    // always shows the ground.
    const auto ground = [&strip] { return strip.grab().toImage().pixelColor(60, 1).rgba(); };
    EXPECT_EQ(ground(), 0xFF0000FFu) << "the first drawing takes the colours given so far";

    strip.setBackground(QColor(0xFFFF0000));
    EXPECT_EQ(ground(), 0xFF0000FFu) << "a colour alone waits";
    const auto data = std::make_shared<const AudioWaveformData>(AudioWaveformData{.channels = {{0.2, 0.4}}});
    strip.setData(data);
    EXPECT_EQ(strip.data(), data);
    EXPECT_EQ(ground(), 0xFFFF0000u) << "new data brings it";

    strip.setBackground(QColor(0xFF00FF00));
    // Green is already set, but handing over the same pointer must not bring it out.
    strip.setData(data);
    EXPECT_EQ(ground(), 0xFFFF0000u) << "the same data object is no new data";
    // Only the width changes, and that alone is enough for the waiting colour to appear.
    strip.resize(130, 40);
    EXPECT_EQ(ground(), 0xFF00FF00u) << "a new size brings it";
}

} // namespace

/*
 * Checks how a caption turns into geometry and then into pixels. layoutCaption takes a style,
 * words, an optional active word, an accent and a frame, and gives a block, text runs and coloured
 * shapes in frame coordinates. CaptionRenderer picks words and active word from a track at one
 * moment, then lays them out and paints them; CaptionLayer bases its size hint on such a renderer.
 * Many expected sizes rest on a frame 620 high, where the scale is 1. Text widths depend on the
 * font, so the tests compare rectangles with one another rather than with fixed widths.
 */
#include "kestrovale/editor/canvas/caption_layer.h"
#include "kestrovale/editor/canvas/caption_layout.h"
#include "kestrovale/editor/canvas/caption_renderer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Stands for a frame without a height limit. No ratio to the reference height can be taken from
// it, so the size scale alone decides.
constexpr double unbounded = std::numeric_limits<double>::infinity();
const QColor accent(0xFFFF375F);

// The place is always the bottom one here; a test that needs another changes the result. An empty
// anchor leaves the position to that place, while a given anchor takes over from it.
CaptionStyle styleOf(CaptionStyleKind kind, double sizeScale = 1.0, std::optional<CaptionAnchor> anchor = {})
{
    return {.kind = kind, .position = CaptionPosition::bottom, .sizeScale = sizeScale, .anchor = anchor};
}

// Lays out at the bottom place and unwraps the result. A missing layout is recorded as a failure
// and replaced by an empty one, because a helper that returns a value cannot use the ASSERT
// macros.
CaptionLayout laid(CaptionStyleKind kind, const QStringList &words, QSizeF frame,
                   std::optional<int> activeWord = std::nullopt, double sizeScale = 1.0,
                   std::optional<CaptionAnchor> anchor = {})
{
    const std::optional<CaptionLayout> layout = layoutCaption(styleOf(kind, sizeScale, anchor), words,
                                                              activeWord, accent, frame);
    EXPECT_TRUE(layout.has_value());
    return layout.value_or(CaptionLayout{});
}

TEST(CaptionLayout, TheScaleFollowsTheFrameHeightOrTheReference)
{
    struct Row {
        double height;
        double sizeScale;
        double scale;
    };
    // The scale is height / 620 times the size scale: 310 with 2 gives 0.5 * 2 = 1, and 1240 with
    // 0.5 gives 2 * 0.5 = 1. Infinite, NaN, zero and negative heights give no usable ratio and
    // count as the reference height, so -40 with 0.8 stays 0.8 rather than turning negative.
    const Row rows[] = {
        {620, 1, 1},           {310, 1, 0.5},        {310, 2, 1}, {1240, 0.5, 1},  {unbounded, 1, 1},
        {unbounded, 1.5, 1.5}, {std::nan(""), 2, 2}, {0, 1, 1},   {-40, 0.8, 0.8},
    };
    for (const Row &row : rows)
        EXPECT_DOUBLE_EQ(captionScale(row.height, row.sizeScale), row.scale)
            << row.height << " x" << row.sizeScale;
}

TEST(CaptionLayout, AClassicCaptionOnAHalfHeightPreviewIsHalfSize)
{
    struct Row {
        double height;
        double sizeScale;
        double size;
        double blur;
    };
    // At scale 1 the size is 15 and the blur 6. A height of 310 halves both, and a size scale of 2
    // brings them back. The unbounded row also shows that an infinite frame height still yields a
    // layout.
    for (const Row &row : {Row{310, 1, 7.5, 3}, Row{310, 2, 15, 6}, Row{unbounded, 1, 15, 6}}) {
        const CaptionLayout layout = laid(CaptionStyleKind::classic, {u"Hello"_s}, QSizeF(560, row.height),
                                          std::nullopt, row.sizeScale);
        EXPECT_DOUBLE_EQ(layout.look.size, row.size) << row.height << " x" << row.sizeScale;
        // Must stop the test on a mismatch, since the next lines index the first shadow.
        ASSERT_EQ(layout.look.shadows.size(), 1);
        EXPECT_DOUBLE_EQ(layout.look.shadows[0].blur, row.blur);
        EXPECT_EQ(layout.look.shadows[0].color, 0xD9000000u);
        // The offset is 1 in all three rows, at scale 0.5 as at scale 1: unlike the blur, it does
        // not follow the scale.
        EXPECT_EQ(layout.look.shadows[0].offsetY, 1.0);
    }
}

TEST(CaptionLayout, EachStyleHasItsOwnLook)
{
    // Word and karaoke share this pair of shadows at scale 0.5: a stronger one moved 2 down and a
    // fainter, tighter one straight behind the glyphs.
    const ShadowList outline{{.color = 0x80000000, .offsetX = 0, .offsetY = 2, .blur = 3.5, .spread = 0},
                             {.color = 0x40000000, .offsetX = 0, .offsetY = 0, .blur = 1.0, .spread = 0}};
    struct Row {
        CaptionStyleKind kind;
        CaptionTextLook look;
    };
    // Sizes are for scale 0.5: classic and clean get 15 * 0.5 = 7.5, karaoke 20 * 0.5 = 10. The
    // line height is a factor of the size and so is not scaled itself; the word style sets none.
    const Row rows[] = {
        {CaptionStyleKind::classic,
         {.size = 7.5,
          .weight = 600,
          .letterSpacing = 0,
          .lineHeight = 1.32,
          .color = Qt::white,
          .shadows = {{.color = 0xD9000000, .offsetX = 0, .offsetY = 1, .blur = 3, .spread = 0}}}},
        {CaptionStyleKind::clean,
         {.size = 7.5,
          .weight = 600,
          .letterSpacing = 0,
          .lineHeight = 1.3,
          .color = Qt::white,
          .shadows = {}}},
        {CaptionStyleKind::word,
         {.size = 19,
          .weight = 900,
          .letterSpacing = -0.3,
          .lineHeight = std::nullopt,
          .color = Qt::white,
          .shadows = outline}},
        // Karaoke's spacing is not scaled.
        {CaptionStyleKind::karaoke,
         {.size = 10,
          .weight = 800,
          .letterSpacing = -0.2,
          .lineHeight = 1.2,
          .color = Qt::white,
          .shadows = outline}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(captionTextLook(row.kind, 0.5), row.look) << static_cast<int>(row.kind);
}

TEST(CaptionLayout, TheBlockSpansTheWidthLessItsMarginsAndSitsAtTheAnchor)
{
    struct Row {
        CaptionStyleKind kind;
        double margin;
    };
    const QSizeF frame(1000, 620);
    // Each margin is a fraction of the frame width, taken off on both sides. For clean that leaves
    // (1 - 0.16) * 1000 = 840, starting at 80.
    for (const Row &row : {Row{CaptionStyleKind::clean, 0.08}, Row{CaptionStyleKind::karaoke, 0.06},
                           Row{CaptionStyleKind::word, 0.06}, Row{CaptionStyleKind::classic, 0.10}}) {
        EXPECT_EQ(captionMargin(row.kind), row.margin);
        const CaptionLayout layout = laid(row.kind, {u"One"_s, u"two"_s}, frame, 0);
        EXPECT_DOUBLE_EQ(layout.block.width(), (1 - 2 * row.margin) * 1000) << static_cast<int>(row.kind);
        // Centred across, 86 % of the spare height above at the bottom place.
        EXPECT_DOUBLE_EQ(layout.block.left(), row.margin * 1000);
        // The block's own height is taken off before the fraction applies, so a taller block
        // starts higher and still fits. The tolerance absorbs rounding in the subtraction.
        EXPECT_NEAR(layout.block.top(), 0.86 * (620 - layout.block.height()), 1e-9);
        EXPECT_GT(layout.block.height(), 0);
    }
    // A free anchor moves the block into the spare room by its fractions.
    const CaptionLayout corner = laid(CaptionStyleKind::classic, {u"One"_s}, frame, std::nullopt, 1,
                                      CaptionAnchor{0, 1});
    // Fraction 0 of the spare width puts the block at the left edge, and fraction 1 of the spare
    // height puts its bottom on the frame's. The margins still set the block's width but no longer
    // keep it off the edge.
    EXPECT_DOUBLE_EQ(corner.block.left(), 0);
    EXPECT_DOUBLE_EQ(corner.block.bottom(), 620);
}

TEST(CaptionLayout, ACleanCaptionAtTheTopHasItsBoxThere)
{
    const QSizeF frame(800, 620);
    // Runs once with a free anchor and once with the top place alone. Both must meet the same
    // expectations, which ties the top place to the fractions 0.5 and 0.14.
    for (const std::optional<CaptionAnchor> anchor :
         {std::optional(CaptionAnchor{0.5, 0.14}), std::optional<CaptionAnchor>()}) {
        CaptionStyle style = styleOf(CaptionStyleKind::clean, 1.0, anchor);
        style.position = CaptionPosition::top;
        const std::optional<CaptionLayout> layout = layoutCaption(style, {u"Good"_s, u"evening"_s},
                                                                  std::nullopt, accent, frame);
        ASSERT_TRUE(layout);
        ASSERT_EQ(layout->shapes.size(), 1);
        const CaptionShape &box = layout->shapes[0];
        ASSERT_EQ(layout->runs.size(), 1);
        const CaptionRun &line = layout->runs[0];
        EXPECT_EQ(line.text, u"Good evening"_s);
        // The box hugs its text with 11 across and 4 above and below.
        EXPECT_DOUBLE_EQ(box.rect.width(), line.rect.width() + 22);
        // One line of 15 * 1.3 = 19.5 plus 4 above and 4 below makes 27.5. The box top is then
        // 0.14 * (620 - 27.5) = 82.95.
        EXPECT_DOUBLE_EQ(box.rect.height(), 1.3 * 15 + 8);
        EXPECT_DOUBLE_EQ(line.rect.top(), box.rect.top() + 4);
        EXPECT_DOUBLE_EQ(box.rect.center().x(), 400);
        EXPECT_DOUBLE_EQ(line.rect.center().x(), 400);
        EXPECT_NEAR(box.rect.top(), 0.14 * (620 - box.rect.height()), 1e-9);
        EXPECT_EQ(box.radius, 7);
        EXPECT_EQ(box.color, QColor::fromRgba(0x80000000));
    }
}

TEST(CaptionLayout, ACleanBoxNeverGrowsPastTheBlock)
{
    QStringList words;
    for (int i = 0; i < 40; ++i)
        words << u"caption"_s;
    // The block is 0.84 * 400 = 336 wide, far too narrow for forty words in one line. The wrap has
    // to leave room for the padding of 11 on each side, or the box would stick out.
    const CaptionLayout layout = laid(CaptionStyleKind::clean, words, QSizeF(400, 620));
    ASSERT_GT(layout.runs.size(), 1);
    EXPECT_LE(layout.shapes[0].rect.width(), layout.block.width() + 1e-9);
    // One box encloses all lines: each adds 15 * 1.3 = 19.5, and the padding of 8 is added once,
    // not per line.
    EXPECT_DOUBLE_EQ(layout.shapes[0].rect.height(), layout.runs.size() * 19.5 + 8);
}

TEST(CaptionLayout, LongCaptionsWrapIntoCentredLinesWithinTheBlock)
{
    QStringList words;
    for (int i = 0; i < 30; ++i)
        words << (i % 2 ? u"prompter"_s : u"read"_s);
    // Classic leaves 0.8 * 500 = 400 for the text, so thirty words need several lines, and each
    // line becomes one run.
    const CaptionLayout layout = laid(CaptionStyleKind::classic, words, QSizeF(500, 620));
    ASSERT_GT(layout.runs.size(), 1);
    QStringList rejoined;
    for (qsizetype i = 0; i < layout.runs.size(); ++i) {
        const CaptionRun &line = layout.runs[i];
        rejoined << line.text;
        EXPECT_LE(line.rect.width(), layout.block.width() + 1e-9) << i;
        EXPECT_NEAR(line.rect.center().x(), 250, 1e-9) << i;
        EXPECT_DOUBLE_EQ(line.rect.top(), layout.block.top() + i * 15 * 1.32) << i;
    }
    // Joining the lines with single spaces restores the input only if the space at each break
    // belongs to neither line and no word is lost, repeated or split.
    EXPECT_EQ(rejoined.join(u' '), words.join(u' ')) << "every word once, in order";
    EXPECT_DOUBLE_EQ(layout.block.height(), layout.runs.size() * 15 * 1.32);
}

TEST(CaptionLayout, TheWordStyleShowsOneWordInUpperCaseOverItsBar)
{
    const QStringList words{u"first"_s, u"second"_s, u"third"_s};
    struct Row {
        std::optional<int> active;
        QString shown;
    };
    // Without an active word, or with an index outside 0 to 2, the first word is shown. 3 is one
    // past the end and -1 lies before the start, so both bounds are covered.
    for (const Row &row : {Row{std::nullopt, u"FIRST"_s}, Row{3, u"FIRST"_s}, Row{-1, u"FIRST"_s},
                           Row{1, u"SECOND"_s}, Row{2, u"THIRD"_s}}) {
        EXPECT_EQ(captionShownWord(words, row.active), row.shown);
        const CaptionLayout layout = laid(CaptionStyleKind::word, words, QSizeF(600, 310), row.active);
        ASSERT_EQ(layout.runs.size(), 1);
        EXPECT_EQ(layout.runs[0].text, row.shown);
    }
    // The fallback to the first word must not index an empty list.
    EXPECT_EQ(captionShownWord({}, 0), QString());

    // At half scale: the bar is 23 by 2.5, 4.5 under the word, centred under it.
    const CaptionLayout layout = laid(CaptionStyleKind::word, words, QSizeF(600, 310), 1);
    const CaptionRun &word = layout.runs[0];
    ASSERT_EQ(layout.shapes.size(), 1);
    const CaptionShape &bar = layout.shapes[0];
    EXPECT_DOUBLE_EQ(bar.rect.width(), 23);
    EXPECT_DOUBLE_EQ(bar.rect.height(), 2.5);
    // The gap is measured from the bottom of the word's rectangle, not from its glyphs, so it is
    // the same for each word.
    EXPECT_DOUBLE_EQ(bar.rect.top(), word.rect.bottom() + 4.5);
    EXPECT_DOUBLE_EQ(bar.rect.center().x(), word.rect.center().x());
    EXPECT_DOUBLE_EQ(bar.rect.center().x(), 300);
    EXPECT_DOUBLE_EQ(bar.radius, 1.5);
    EXPECT_EQ(bar.color, accent);
    // The bar counts as part of the block. Anchoring the block therefore places word and bar
    // together, and the bar cannot slip below the frame at a low anchor.
    EXPECT_DOUBLE_EQ(layout.block.bottom(), bar.rect.bottom());
}

TEST(CaptionLayout, KaraokeBoxesTheActiveWordBetweenPlainSpaces)
{
    const QSizeF frame(900, 620);
    // The active index counts words, not runs. Spaces are runs of their own, so word 1 is run 2.
    const CaptionLayout layout = laid(CaptionStyleKind::karaoke, {u"one"_s, u"two"_s, u"three"_s}, frame, 1);
    QStringList texts;
    QList<bool> boxed;
    for (const CaptionRun &run : layout.runs) {
        texts << run.text;
        boxed << run.boxed;
    }
    EXPECT_EQ(texts, QStringList({u"one"_s, u" "_s, u"two"_s, u" "_s, u"three"_s}));
    EXPECT_EQ(boxed, QList<bool>({false, false, true, false, false}));
    // One line, the runs side by side, the box 4 wider than its word on each side.
    ASSERT_EQ(layout.shapes.size(), 1);
    const CaptionShape &box = layout.shapes[0];
    // The chain runs from left to right: word, space, box edge, 4 of padding, boxed word, 4 of
    // padding, next space. The padding takes up room in the line, so the box never covers a
    // neighbouring space.
    EXPECT_DOUBLE_EQ(layout.runs[1].rect.left(), layout.runs[0].rect.right());
    EXPECT_DOUBLE_EQ(box.rect.left(), layout.runs[1].rect.right());
    EXPECT_DOUBLE_EQ(layout.runs[2].rect.left(), box.rect.left() + 4);
    EXPECT_DOUBLE_EQ(layout.runs[2].rect.right(), box.rect.right() - 4);
    EXPECT_DOUBLE_EQ(layout.runs[3].rect.left(), box.rect.right());
    EXPECT_DOUBLE_EQ(box.rect.top(), layout.runs[0].rect.top());
    EXPECT_DOUBLE_EQ(box.rect.height(), 20 * 1.2);
    EXPECT_EQ(box.radius, 4);
    EXPECT_EQ(box.color, accent);
    // The outer edges of the first and last run are used because the line's width includes the box
    // padding. Their middle has to be 900 / 2 = 450.
    EXPECT_NEAR((layout.runs[0].rect.left() + layout.runs[4].rect.right()) / 2, 450, 1e-9)
        << "the line is centred";

    // Without an active word there is no fallback to the first one, unlike in the word style: no
    // run is boxed and no shape is made.
    const CaptionLayout plain = laid(CaptionStyleKind::karaoke, {u"one"_s, u"two"_s, u"three"_s}, frame);
    EXPECT_TRUE(plain.shapes.isEmpty());
    for (const CaptionRun &run : plain.runs)
        EXPECT_FALSE(run.boxed);
}

TEST(CaptionRenderer, AMomentWithoutCueOrWithoutWordsDrawsNothing)
{
    // The second cue holds only white space, so it can be current and still have no words.
    const CaptionTrack track{.cues = {CaptionCue(TimeRange{.start = 1s, .end = 3s}, u"Hello there"_s),
                                      CaptionCue(TimeRange{.start = 4s, .end = 5s}, u"  \n "_s)},
                             .style = styleOf(CaptionStyleKind::karaoke)};

    // 2500 ms is three quarters of the way through the cue from 1 s to 3 s, which falls to the
    // second of its two words.
    const CaptionRenderer inCue = CaptionRenderer::fromTrack(track, 2500ms, accent);
    EXPECT_EQ(inCue.words, QStringList({u"Hello"_s, u"there"_s}));
    EXPECT_EQ(inCue.activeWord, 1);
    EXPECT_EQ(inCue.style, track.style);
    EXPECT_EQ(inCue.accent, accent);
    EXPECT_TRUE(inCue.layout(QSizeF(600, 400)));

    // The three moments are before the first cue, exactly at its end, and inside the blank cue.
    // 3000 ms shows that a cue's end no longer belongs to it.
    for (const auto t : {0ms, 3000ms, 4500ms}) {
        const CaptionRenderer renderer = CaptionRenderer::fromTrack(track, t, accent);
        EXPECT_TRUE(renderer.words.isEmpty()) << t.count();
        EXPECT_EQ(renderer.activeWord, std::nullopt) << t.count();
        EXPECT_FALSE(renderer.layout(QSizeF(600, 400))) << t.count();

        QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // Painting without a layout has to be harmless, as the renderer is not asked first whether
        // it has anything to show.
        renderer.paint(painter, QSizeF(600, 400));
        painter.end();
        // Compares the whole image with a freshly cleared one, so a single stray pixel is enough
        // to fail.
        EXPECT_EQ(image, [] {
            QImage clear(600, 400, QImage::Format_ARGB32_Premultiplied);
            clear.fill(Qt::transparent);
            return clear;
        }()) << t.count();
    }
}

TEST(CaptionRenderer, DrawsItsBlockWithShadowsAndNothingFarOutside)
{
    for (const CaptionStyleKind kind : {CaptionStyleKind::classic, CaptionStyleKind::clean,
                                        CaptionStyleKind::word, CaptionStyleKind::karaoke}) {
        const CaptionRenderer renderer{.style = styleOf(kind),
                                       .words = {u"Good"_s, u"evening"_s},
                                       .activeWord = 0,
                                       .accent = accent};
        QImage image(600, 400, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        renderer.paint(painter, QSizeF(600, 400));
        painter.end();
        // The layout is asked for with the same size and the same image that was painted on, so
        // that its block can be held against the pixels.
        const QRectF block = renderer.layout(QSizeF(600, 400), &image)->block;
        int inside = 0;
        int white = 0;
        for (int y = 0; y < 400; ++y)
            for (int x = 0; x < 600; ++x) {
                const QRgb pixel = image.pixel(x, y);
                if (qAlpha(pixel) == 0)
                    continue;
                // Shadows reach a few pixels beyond the block, no further.
                EXPECT_TRUE(block.adjusted(-16, -16, 16, 16).contains(QPointF(x, y)))
                    << static_cast<int>(kind) << " at " << x << "," << y;
                ++inside;
                // In this premultiplied format the stored channels are already multiplied by
                // alpha. Values above 240 thus need a nearly opaque pixel, which keeps faint
                // antialiased edges out of the count.
                if (qRed(pixel) > 240 && qGreen(pixel) > 240 && qBlue(pixel) > 240)
                    ++white;
                // After a failure, gives up once more than 5000 painted pixels were visited, so
                // that a misplaced block does not print a message for each of them.
                if (inside > 5000 && HasFailure())
                    return;
            }
        EXPECT_GT(white, 20) << "white glyphs, kind " << static_cast<int>(kind);
    }
}

// Paints over full transparency, so that a pixel's alpha tells whether the renderer touched it.
QImage paintedCaption(const CaptionRenderer &renderer, QSize size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.paint(painter, QSizeF(size));
    return image;
}

TEST(CaptionRenderer, OutlinedWordsCastADarkHaloAndTheBoxedWordNone)
{
    // Karaoke's shadows sit under the plain words only: the halo reaches
    // below the line under "one", while under the boxed word the accent box
    // ends the drawing.
    const CaptionRenderer renderer{.style = styleOf(CaptionStyleKind::karaoke),
                                   .words = {u"one"_s, u"two"_s},
                                   .activeWord = 1,
                                   .accent = accent};
    const QSize size(600, 400);
    const QImage image = paintedCaption(renderer, size);
    // Run 0 is the plain word "one", and the only shape is the box around "two".
    const CaptionLayout layout = *renderer.layout(QSizeF(size), &image);
    const QRectF plain = layout.runs[0].rect;
    const QRectF box = layout.shapes[0].rect;
    int halo = 0;
    for (int x = static_cast<int>(plain.left()); x < plain.right(); ++x) {
        // Truncating and adding 1 gives the first pixel row wholly below the line, where neither
        // glyphs nor box reach and only a shadow can leave colour.
        const QRgb below = image.pixel(x, static_cast<int>(plain.bottom()) + 1);
        if (qAlpha(below) > 0 && qRed(below) < 60)
            ++halo;
    }
    EXPECT_GT(halo, 5) << "the blurred outline shows under the plain word";
    // Far enough from "one" that its halo has faded.
    for (int x = static_cast<int>(box.left()) + 16; x < box.right() - 4; ++x)
        EXPECT_EQ(qAlpha(image.pixel(x, static_cast<int>(box.bottom()) + 3)), 0) << x;

    // Drawn again, from the kept shadow images: the same pixels.
    EXPECT_EQ(paintedCaption(renderer, size), image);
}

// A layer without words hints at 0 by 0, so a parent that goes by the hint reserves nothing for
// it.
TEST(CaptionLayer, TakesNoRoomWithoutWords)
{
    CaptionLayer layer;
    // The hint's width comes from the layer's current width, so the size has to be set first: 600
    // * (1 - 2 * 0.10) = 480.
    layer.resize(600, 340);
    EXPECT_EQ(layer.sizeHint(), QSize(0, 0));
    layer.setRenderer(
        {.style = styleOf(CaptionStyleKind::classic), .words = {u"Hi"_s}, .activeWord = 0, .accent = accent});
    EXPECT_GT(layer.sizeHint().height(), 0);
    EXPECT_EQ(layer.sizeHint().width(), 480) << "the block's width at the classic margins";
}

} // namespace

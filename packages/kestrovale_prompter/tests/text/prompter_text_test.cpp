/*
 * Checks what the prompter text draws, by arriving at the same picture in two ways. A View is
 * built from inputs, given a time and an offset, and rendered; the frame is held against a fresh
 * view, a direct drawing of the paragraph or an image put together by hand. Time is injected, and
 * setNow() comes before setInputs() where a change is to carry that time. Other tests go below the
 * frame and compare paragraph images, bands of their rows, or the colour stretches of a single
 * paragraph.
 */
#include "kestrovale/prompter/prompter_mirror.h"
#include "kestrovale/prompter/prompter_text.h"
#include "text/paragraph_painter.h"
#include "text_fixture.h"
#include "image_difference.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/tokens/motion.h"

#include <QFontMetricsF>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <tuple>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// White text on a black ground lets the red channel be read as opacity: text at 0.6 shows as 153.
// The ink has no red at all, the fill has full red.
constexpr QRgb white = 0xFFFFFFFF;
constexpr QRgb fill = 0xFFFFD60A;
constexpr QRgb ink = 0xFF000000;

// Twelve paragraphs of 11 words, so paragraph p starts at token 11 * p. The special kinds are
// spread over them: bold in 3, a cue in 5, a section in 6, a reader in 8 and an optional one in 9.
QList<TestParagraph> longScript()
{
    QList<TestParagraph> paragraphs;
    for (int i = 0; i < 12; ++i)
        paragraphs.append({u"Words of paragraph "_s + QString::number(i) + u" go on. And on to the end."_s,
                           i == 3 ? QList<ParagraphFormatRun>{{TextBits::bold, 0, 5}}
                                  : QList<ParagraphFormatRun>{},
                           i == 6, i == 5 ? std::optional<QString>(u"Breathe"_s) : std::nullopt,
                           i == 8 ? std::optional<qint64>(2) : std::nullopt, i == 9});
    return paragraphs;
}

// A text on its own, without a window or a frame clock: a test moves it on by setting the time,
// the offset or new inputs.
struct View {
    PrompterText text;

    // The three test colours replace those in the inputs, and do so inside the initialiser because
    // the text is built from them. The ground colour stays as given.
    explicit View(PrompterTextInputs inputs, QSize size = {600, 500})
        : text([&] {
              inputs.textColor = white;
              inputs.fillColor = fill;
              inputs.inkColor = ink;
              return std::move(inputs);
          }())
    {
        text.setFont(monospacedFont());
        text.resize(size);
    }
};

// The reader label is set for every script, because some contain a paragraph for a numbered
// reader, whose pill needs a text.
PrompterTextInputs inputsOf(std::shared_ptr<const TokenizedScript> script, std::optional<int> lastToken,
                            ReadingMode mode)
{
    PrompterTextInputs inputs;
    inputs.script = std::move(script);
    inputs.lastToken = lastToken;
    inputs.readingMode = mode;
    inputs.readerLabel = [](qint64 n) -> QString { return u"Reader "_s + QString::number(n); };
    return inputs;
}

// The brightest red channel in a band of rows.
int brightestIn(const QImage &image, int top, int bottom)
{
    int most = 0;
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    // Rows outside the image are cut off; a band with no rows left gives 0.
    for (int y = std::max(0, top); y < std::min(rgb.height(), bottom); ++y) {
        for (int x = 0; x < rgb.width(); ++x)
            most = std::max(most, qRed(rgb.pixel(x, y)));
    }
    return most;
}

bool sameImage(const QImage &a, const QImage &b)
{
    // QImage's comparison takes the format into account, so both are brought to RGB32 first, which
    // also leaves alpha out of it.
    return a.convertToFormat(QImage::Format_RGB32) == b.convertToFormat(QImage::Format_RGB32);
}

// The text in white in glow, the head at `head`.
ParagraphLook glowLookAt(const TokenizedScript &script, int head)
{
    // Time, passed times and karaoke line stay at their defaults; a test that needs them sets them
    // afterwards.
    ParagraphLook look;
    look.mode = ReadingMode::glow;
    look.textColor = white;
    look.head = head;
    look.brightEnd = ReadingModes::brightEnd(script, head);
    return look;
}

// A paragraph, then an optional one opening in bold: what single paragraph
// images are made of.
std::shared_ptr<const TokenizedScript> plainAndOptionalParagraphs()
{
    // Twelve words, then eight: tokens 0 to 11 and 12 to 19.
    return scriptOf(
        {{u"Words of the first paragraph go on, and on to its end."_s},
         {u"Optional words, to be read aloud or not."_s, {{TextBits::bold, 0, 8}}, false, {}, {}, true}});
}

// An opaque ground that is not black, with an optional paragraph's bar.
PixmapGround groundWithBarFor(const ParagraphLayout &layout)
{
    // The bar is given in the image's own coordinates, 3 wide from x 2 and as high as the text.
    // Tests use it for both paragraphs, whether optional or not.
    return PixmapGround{0xFF20304A, QRectF(2, 0, 3, layout.textHeight), QImage::Format_RGB32};
}

TEST(PrompterTextFixture, TheMonospacedFaceIsInstalled)
{
    // Reports a missing font as a failure of its own, since widths and line breaks in the tests
    // below are measured in it.
    ASSERT_TRUE(monospacedFontInstalled()) << "fonts-dejavu-core is missing";
}

TEST(PrompterText, PaintsInEveryModeAtAnOffset)
{
    const auto script = scriptOf(longScript());
    for (const ReadingMode mode : {ReadingMode::glow, ReadingMode::focus, ReadingMode::karaoke,
                                   ReadingMode::bionic, ReadingMode::plain}) {
        View view(inputsOf(script, 12, mode));
        // The order matters: the opacities of the pills are worked out from time and offset and
        // then stored, so both are set first.
        view.text.setNow(500);
        view.text.setScrollOffset(180);
        view.text.updateMarkerOpacities();
        const QImage image = view.text.renderToImage(1);
        EXPECT_EQ(image.size(), QSize(600, 500));
        EXPECT_GT(brightestIn(image, 0, 500), 100) << enumName(mode).toStdString();
        EXPECT_EQ(qRed(image.pixel(5, 5)), 0) << "the margin shows the ground";
    }
}

TEST(PrompterText, TheOffsetIsDrawnAtWholeDevicePixels)
{
    const auto script = scriptOf(longScript());
    View view(inputsOf(script, 3, ReadingMode::plain));
    auto at = [&](double offset, double ratio) {
        view.text.setScrollOffset(offset);
        return view.text.renderToImage(ratio);
    };
    // 10.3 is drawn at 10 at a ratio of 1. At 2 it is 20.6 device pixels, drawn at 21, which is
    // 10.5. The third check makes sure that half a pixel does show at 2.
    EXPECT_TRUE(sameImage(at(10.3, 1), at(10, 1)));
    EXPECT_TRUE(sameImage(at(10.3, 2), at(10.5, 2)));
    EXPECT_FALSE(sameImage(at(10, 2), at(10.5, 2)));
    view.text.setScrollOffset(10.3);
    EXPECT_DOUBLE_EQ(view.text.scrollOffset(), 10.3) << "the offset keeps its fraction";
}

TEST(PrompterText, RenderedIntoASharperImageItIsDrawnAtThatImagesRatio)
{
    // The widget's own ratio here is 1: drawn at it, the text would be
    // scaled up into the image, blurred (and slowly).
    const auto script = scriptOf(longScript());
    View view(inputsOf(script, 3, ReadingMode::glow));
    view.text.setScrollOffset(10.5);
    // A wrong choice of ratio can show only where the widget's ratio differs from the image's.
    ASSERT_EQ(view.text.devicePixelRatioF(), 1.0);
    for (const double ratio : {2.0, 1.5}) {
        // Rounded up, since a size times 1.5 need not be whole; here it comes to 900 by 750.
        QImage rendered(QSize(int(std::ceil(600 * ratio)), int(std::ceil(500 * ratio))),
                        QImage::Format_ARGB32_Premultiplied);
        rendered.setDevicePixelRatio(ratio);
        // A pixel that the text leaves unpainted stays red and fails the comparison.
        rendered.fill(Qt::red);
        {
            // The painter ends with this block, before the image is read.
            QPainter painter(&rendered);
            view.text.render(&painter, {}, {}, QWidget::DrawChildren);
        }
        EXPECT_TRUE(sameImage(rendered, view.text.renderToImage(ratio))) << ratio;
    }
}

TEST(PrompterText, TheScrollOffsetStaysInsideTheText)
{
    View view(inputsOf(scriptOf({{u"one two"_s}, {u"three"_s}}), std::nullopt, ReadingMode::plain));
    const auto most = view.text.maxScrollOffset();
    ASSERT_TRUE(most);
    // At the furthest offset the last paragraph ends at blockBottom - (blockBottom + 300 - 500) =
    // 200 from the top of the view, which is 0.4 of its height.
    EXPECT_DOUBLE_EQ(*most, view.text.layoutModel().paragraph(1).blockBottom() + 0.6 * 500 - 500);
    // Both ends clamp instead of refusing the value: -40 becomes 0, and a million becomes the
    // largest offset.
    view.text.setScrollOffset(-40);
    EXPECT_EQ(view.text.scrollOffset(), 0);
    view.text.setScrollOffset(1e6);
    EXPECT_EQ(view.text.scrollOffset(), *most);
}

TEST(PrompterText, FocusFadesTheViewOutsideTheBandAroundTheReadingLine)
{
    QList<TestParagraph> paragraphs;
    for (int i = 0; i < 10; ++i)
        paragraphs.append({u"Mmmm mmmm"_s});
    View view(inputsOf(scriptOf(paragraphs), 5, ReadingMode::focus));
    view.text.setScrollOffset(300); // text from the top of the view down
    const QImage image = view.text.renderToImage(1);
    // The band is full from 0.25 to 0.55 of 500; above 0.15 and below 0.65 a fifth.
    EXPECT_GT(brightestIn(image, 130, 270), 240);
    // The rows looked at keep clear of the ramps. Full strength runs from row 125 to 275, the
    // faint parts end at row 75 and begin again at 325, and a fifth of 255 is 51.
    EXPECT_NEAR(brightestIn(image, 0, 70), 51, 3);
    EXPECT_NEAR(brightestIn(image, 340, 500), 51, 3);

    PrompterTextInputs near = view.text.inputs();
    // With the line at 0.1, the stops 0.15 and 0.25 above it would fall outside the view. The band
    // is then full from row 0 to 125, and the rows up to 120 are checked.
    near.readingLine = 0.1;
    view.text.setInputs(near);
    const QImage top = view.text.renderToImage(1);
    EXPECT_GT(brightestIn(top, 0, 120), 240) << "the upper stops clamp to the top edge";
}

TEST(PrompterText, KeptParagraphsMatchAFreshDrawingAfterTheHeadMoves)
{
    // At a ratio of 2 the glyphs come from their images, and kept paragraphs
    // are brought up to the head where only some words changed.
    const auto script = scriptOf(longScript());
    for (const ReadingMode mode : {ReadingMode::glow, ReadingMode::focus, ReadingMode::plain,
                                   ReadingMode::bionic, ReadingMode::karaoke}) {
        for (const double ratio : {1.0, 2.0}) {
            View moving(inputsOf(script, 2, mode));
            moving.text.setNow(100);
            // Drawn at both ratios before the head moves, so there are kept images for the moves
            // to bring up to date.
            moving.text.renderToImage(1);
            moving.text.renderToImage(2);
            PrompterTextInputs later = moving.text.inputs();
            // Word by word, then a jump; each drawn while the karaoke bar slides.
            for (const int lastToken : {3, 4, 40}) {
                // The time goes first, because the words passed and the move of the bar are
                // stamped with it: 3000, 4000, then 40000.
                moving.text.setNow(1000.0 * lastToken);
                later.lastToken = lastToken;
                moving.text.setInputs(later);
                // 100 ms on, fades have begun but not ended. Drawing now leaves half-way states in
                // whatever is kept, and none of them may last.
                moving.text.setNow(1000.0 * lastToken + 100);
                moving.text.renderToImage(ratio);
            }
            // Long after: every passed word has faded, the bar has slid.
            moving.text.setNow(60'000);
            const QImage kept = moving.text.renderToImage(ratio);

            // This view starts out at the last head. Twenty seconds after the last move nothing on
            // screen depends on the way there any more, so the two can be compared.
            View fresh(later);
            fresh.text.setNow(60'000);
            EXPECT_TRUE(sameImage(kept, fresh.text.renderToImage(ratio)))
                << enumName(mode).toStdString() << " at " << ratio;
        }
    }
}

TEST(PrompterText, ParagraphsKeptInBandsMatchAFreshDrawingAsTheBarMovesFromLineToLine)
{
    // Large type at a ratio of 2 keeps its paragraphs in bands; when the
    // karaoke bar moves to another line, or a paragraph turns live or steady,
    // only the bands of the lines that changed are made again. Word by word
    // across lines, while the bar slides and once it rests, the frame is
    // the one a text drawing everything afresh gives.
    QList<TestParagraph> paragraphs;
    for (int p = 0; p < 3; ++p)
        paragraphs.append({u"The reader reads this line. Then another sentence follows it here. And a third "
                           u"one goes on, and a fourth, before the paragraph ends at last."_s});
    const auto script = scriptOf(paragraphs);
    const double ratio = 2;
    for (const ReadingMode mode : {ReadingMode::karaoke, ReadingMode::glow}) {
        PrompterTextInputs inputs = inputsOf(script, 2, mode);
        // One step of the reader: the time first, so that passed words and bar carry it, then the
        // head, then a query standing in for a frame.
        const auto moveOn = [&](PrompterText &text, int token) {
            text.setNow(1000.0 * token);
            inputs.lastToken = token;
            text.setInputs(inputs);
            (void)text.isParagraphLive(0); // the bar moves as a frame finds it
        };
        View kept(inputs);
        kept.text.setNow(0);
        const PrompterLayoutModel &model = kept.text.layoutModel();
        // More than 512 rows make at least three bands of 256.
        ASSERT_GT(paragraphImageSize(model.paragraph(0), ratio).height(), 2 * 256) << "several bands";
        kept.text.renderToImage(ratio);
        // With 26 words a paragraph the steps run through paragraph 0 and reach paragraph 1 at
        // token 27.
        for (int token = 3; token < 30; token += 2) {
            moveOn(kept.text, token);
            kept.text.renderToImage(ratio);
            // 60 ms catches the bar between two lines, and at 5000 ms all is at rest. The next
            // step sets the clock back: from 8000 after token 3 to 5000 at token 5.
            for (const double afterMs : {60.0, 5000.0}) {
                kept.text.setNow(1000.0 * token + afterMs);
                const QImage frame = kept.text.renderToImage(ratio);
                // Led through the same moves at the same times, because the bar's former line and
                // the fading words depend on them. It is drawn just once, at the end, and so has
                // nothing kept to draw from.
                View fresh(inputsOf(script, 2, mode));
                fresh.text.setNow(0);
                (void)fresh.text.isParagraphLive(0);
                for (int step = 3; step <= token; step += 2)
                    moveOn(fresh.text, step);
                fresh.text.setNow(1000.0 * token + afterMs);
                EXPECT_TRUE(sameImage(frame, fresh.text.renderToImage(ratio)))
                    << enumName(mode).toStdString() << " at token " << token << ", " << afterMs << " ms on";
            }
        }
    }
}

TEST(PrompterText, AKeptParagraphIsItsTextDrawnStraightOntoTheGround)
{
    // The middle paragraph is optional: its bar runs under the kept image's
    // overhang. A ground that is not black shows any blend gone wrong.
    const auto script = scriptOf({{u"First words of the text"_s},
                                  {u"Optional words to be read aloud, or not"_s, {}, false, {}, {}, true},
                                  {u"The last words"_s}});
    constexpr QRgb ground = 0xFF20304A;
    for (const double ratio : {1.0, 2.0}) {
        PrompterTextInputs inputs = inputsOf(script, 0, ReadingMode::plain);
        inputs.groundColor = ground;
        View view(inputs);
        // 7.5 is drawn at 8 at a ratio of 1 and stays 7.5 at 2, so snapping to device pixels is
        // part of the test.
        view.text.setScrollOffset(7.5);
        // In plain and without pills the paragraph is at rest, so the second rendering can use
        // what the first one kept.
        ASSERT_FALSE(view.text.isParagraphLive(1));
        view.text.renderToImage(ratio); // keeps the paragraph
        const QImage frame = view.text.renderToImage(ratio);

        const PrompterLayoutModel &model = view.text.layoutModel();
        const ParagraphLayout &layout = model.paragraph(1);
        ASSERT_TRUE(layout.optional);
        // The frame is drawn at whole device pixels, so the expected drawing has to round the
        // offset in the same way.
        const double offset = std::round(7.5 * ratio) / ratio;
        const double left = PrompterText::columnInsets(&view.text).left();
        QImage expected(frame.size(), QImage::Format_ARGB32_Premultiplied);
        expected.setDevicePixelRatio(ratio);
        expected.fill(QColor::fromRgba(ground));
        {
            QPainter painter(&expected);
            painter.setRenderHint(QPainter::Antialiasing);
            // The bar spans pills and text, from the top of the one to the bottom of the other, 3
            // wide at the column's left edge.
            paintOptionalBar(painter,
                             QRectF(left, layout.pillsTop() - offset, 3,
                                    layout.textTop() + layout.textHeight - layout.pillsTop()));
            ParagraphLook look;
            look.mode = ReadingMode::plain;
            look.textColor = white;
            look.head = view.text.head();
            look.brightEnd = ReadingModes::brightEnd(*script, look.head);
            // Each coordinate is taken to device pixels, rounded and taken back. Unrounded, the
            // edges of the glyphs would be smoothed differently throughout.
            paintParagraphText(painter, layout, model.words(1), look,
                               QPointF(std::round((left + layout.textLeft) * ratio) / ratio,
                                       std::round((layout.textTop() - offset) * ratio) / ratio));
        }
        // Just the middle paragraph's rows are compared, from the top of its pills down, with two
        // rows added for the rounding.
        const QRect rows(0, int(std::floor((layout.pillsTop() - offset) * ratio)), frame.width(),
                         int(std::ceil(layout.textHeight * ratio + layout.pillsHeight * ratio)) + 2);
        EXPECT_GT(brightestIn(frame.copy(rows), 0, rows.height()), 200) << "the text is in the rows";
        // Glyph edges may round a few levels apart where the text lands at
        // another place in its own image; a blend gone wrong shifts whole areas.
        const QImage kept = frame.copy(rows).convertToFormat(QImage::Format_RGB32);
        const QImage drawn = expected.copy(rows).convertToFormat(QImage::Format_RGB32);
        int worst = 0;
        int differing = 0;
        for (int y = 0; y < kept.height(); ++y) {
            for (int x = 0; x < kept.width(); ++x) {
                const QRgb p = kept.pixel(x, y);
                const QRgb q = drawn.pixel(x, y);
                // Keeps the largest difference in any one channel at any pixel, beside a count of
                // the pixels that differ at all. Rounding may reach 3 levels, in fewer than one
                // pixel in a thousand.
                worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                  std::abs(qBlue(p) - qBlue(q))});
                differing += p != q ? 1 : 0;
            }
        }
        EXPECT_LE(worst, 3) << ratio;
        EXPECT_LT(differing, kept.width() * kept.height() / 1000) << ratio;
    }
}

TEST(PrompterText, AParagraphImageMadeMirroredIsTheMirrorOfThePlainOne)
{
    const auto script = plainAndOptionalParagraphs();
    // The view supplies layout and words; the look is put together by hand and the view itself is
    // not rendered.
    View view(inputsOf(script, 3, ReadingMode::glow));
    const PrompterLayoutModel &model = view.text.layoutModel();
    const ParagraphLook look = glowLookAt(*script, 3);
    for (const double ratio : {1.0, 2.0, 3.0}) {
        for (const int paragraph : {0, 1}) {
            const ParagraphLayout &layout = model.paragraph(paragraph);
            const PixmapGround ground = groundWithBarFor(layout);
            const QImage plain = paragraphImage(layout, model.words(paragraph), look, ratio, ground);
            const QImage mirrored = paragraphImage(layout, model.words(paragraph), look, ratio, ground, true);
            // The plain image is flipped left to right, not top to bottom, and must match in every
            // pixel, smoothed edges included.
            EXPECT_EQ(mirrored, plain.mirrored(true, false)) << ratio << " paragraph " << paragraph;
        }
    }
}

TEST(PrompterText, AParagraphImageMadeInBandsHoldsTheRowsOfTheWholeOne)
{
    const auto script = plainAndOptionalParagraphs();
    View view(inputsOf(script, 3, ReadingMode::glow));
    const PrompterLayoutModel &model = view.text.layoutModel();
    const ParagraphLook look = glowLookAt(*script, 3);
    // Large glyphs from their images at 2 and 3, the raster engine's own at 1;
    // bands of an odd height cut through lines and glyphs.
    for (const double ratio : {1.0, 2.0, 3.0}) {
        for (const bool mirrored : {false, true}) {
            for (const int paragraph : {0, 1}) {
                const ParagraphLayout &layout = model.paragraph(paragraph);
                const PixmapGround ground = groundWithBarFor(layout);
                const QImage whole = paragraphImage(layout, model.words(paragraph), look, ratio, ground,
                                                    mirrored);
                ASSERT_EQ(whole.size(), paragraphImageSize(layout, ratio));
                // Taller than two bands of 37, so at least one band has neighbours on both sides.
                ASSERT_GT(whole.height(), 2 * 37);
                for (int top = 0; top < whole.height(); top += 37) {
                    // The last band takes what is left: 100 rows would be cut into 37, 37 and 26.
                    const int height = std::min(37, whole.height() - top);
                    // A band is drawn on its own and must equal the same rows cut from the whole
                    // image. A glyph that the cut passes through has to appear in part in both
                    // bands.
                    const QImage band = paragraphImageRows(layout, model.words(paragraph), look, ratio,
                                                           ground, mirrored, top, height);
                    EXPECT_EQ(band, whole.copy(0, top, whole.width(), height))
                        << ratio << (mirrored ? " mirrored" : "") << " paragraph " << paragraph
                        << " rows from " << top;
                }
            }
        }
    }
}

TEST(PrompterText, RowsOfAParagraphImageBroughtUpToANewHeadAreTheRowsMadeAfresh)
{
    const auto script = plainAndOptionalParagraphs();
    View view(inputsOf(script, 3, ReadingMode::plain));
    const PrompterLayoutModel &model = view.text.layoutModel();
    // In karaoke the bar stays on the paragraph's second line while words
    // pass above and below it, their areas reaching over its edges.
    KaraokeLine steadyBar;
    steadyBar.moveTo({0, 1}, 0);
    // A glow look changed to the wanted mode. The lines serve to find the words on the bar, so
    // they are filled in only when there is one.
    const auto lookAt = [&](int head, ReadingMode mode, const KaraokeLine *bar, int paragraph) {
        ParagraphLook look = glowLookAt(*script, head);
        look.mode = mode;
        look.fillColor = fill;
        look.inkColor = ink;
        look.nowMs = 1100;
        look.karaoke = bar;
        if (bar)
            look.lines = model.linesOf(paragraph);
        return look;
    };
    // Large glyphs at 2 and 3; bands of an odd height cut through lines,
    // glyphs and the words that change.
    for (const double ratio : {2.0, 3.0}) {
        for (const bool mirrored : {false, true}) {
            for (const int paragraph : {0, 1}) {
                const ParagraphLayout &layout = model.paragraph(paragraph);
                ASSERT_TRUE(drawnFromGlyphImages(layout, ratio));
                const PixmapGround ground = groundWithBarFor(layout);
                const QList<DisplayWord> &words = model.words(paragraph);
                // Heads are counted from the paragraph's first token, which is 0 or 12. For
                // paragraph 1 the last karaoke head is 12 + 11 = 23, past its last token 19, so by
                // then all its words are passed.
                const int first = words.first().token;
                const int height = paragraphImageSize(layout, ratio).height();
                // Heads that go on by single words and then leap over several, so both small and
                // large areas have to be redrawn.
                const struct {
                    ReadingMode mode;
                    QList<ParagraphLook> looks; ///< one after the other
                } cases[] = {
                    {ReadingMode::plain,
                     {lookAt(first + 1, ReadingMode::plain, nullptr, paragraph),
                      lookAt(first + 2, ReadingMode::plain, nullptr, paragraph),
                      lookAt(first + 3, ReadingMode::plain, nullptr, paragraph),
                      lookAt(first + 7, ReadingMode::plain, nullptr, paragraph)}},
                    {ReadingMode::karaoke,
                     {lookAt(first + 1, ReadingMode::karaoke, &steadyBar, paragraph),
                      lookAt(first + 2, ReadingMode::karaoke, &steadyBar, paragraph),
                      lookAt(first + 3, ReadingMode::karaoke, &steadyBar, paragraph),
                      lookAt(first + 11, ReadingMode::karaoke, &steadyBar, paragraph)}},
                };
                for (const auto &c : cases) {
                    for (int top = 0; top < height; top += 53) {
                        const int rows = std::min(53, height - top);
                        // Made once from the first look and from then on only redrawn. What one
                        // step gets wrong stays in the band and shows in the comparisons that
                        // follow.
                        QImage band = paragraphImageRows(layout, words, c.looks.first(), ratio, ground,
                                                         mirrored, top, rows);
                        QList<TextLook> looks = textLooksOf(layout, words, c.looks.first(), paragraph, false);
                        for (qsizetype step = 1; step < c.looks.size(); ++step) {
                            const ParagraphLook &look = c.looks[step];
                            const QList<TextLook> next = textLooksOf(layout, words, look, paragraph, false);
                            // The looks the band shows, set against those it should show, give the
                            // area to redraw. It has to be empty exactly when no look differs.
                            const auto changed = changedTextArea(layout, looks, next, ratio);
                            ASSERT_TRUE(changed);
                            EXPECT_EQ(changed->isEmpty(), looks == next) << "something changed";
                            redrawParagraphImageRows(band, layout, words, look, ratio, ground, mirrored, top,
                                                     *changed);
                            // The band now shows these looks, so the next step is measured from
                            // them. Measured from the first look, the areas would also take in
                            // changes already drawn.
                            looks = next;
                            EXPECT_EQ(band,
                                      paragraphImageRows(layout, words, look, ratio, ground, mirrored, top,
                                                         rows))
                                << enumName(c.mode).toStdString() << " " << ratio
                                << (mirrored ? " mirrored" : "") << " paragraph " << paragraph
                                << " rows from " << top << " step " << step;
                        }
                    }
                }
            }
        }
    }
}

TEST(PrompterText, TextScrolledInPieceByPieceIsItsParagraphsImagesInPlace)
{
    // Large text keeps its paragraphs' images in bands made as they come
    // into view, and a jump lets go of all that left the view; scrolled a
    // little at a time, by a jump and back, the frame is still every
    // paragraph's whole image at its place.
    QList<TestParagraph> paragraphs;
    for (int p = 0; p < 6; ++p) {
        paragraphs.append({u"The reader reads this line. Then another sentence follows it here. And a third "
                           u"one goes on, and a fourth, before the paragraph ends at last."_s,
                           p == 2 ? QList<ParagraphFormatRun>{{TextBits::bold, 4, 6}}
                                  : QList<ParagraphFormatRun>{}});
    }
    const auto script = scriptOf(paragraphs);
    const double ratio = 2;
    View view(inputsOf(script, 0, ReadingMode::plain));
    const PrompterLayoutModel &model = view.text.layoutModel();
    ASSERT_TRUE(drawnFromGlyphImages(model.paragraph(0), ratio));
    ASSERT_GT(paragraphImageSize(model.paragraph(0), ratio).height(), 2 * 256) << "several bands";
    double offset = 0;
    // Twenty steps make 750, the jump leads to 1050, and six steps back end at 825. A step of 37.5
    // is 75 device pixels at a ratio of 2, so nothing is rounded on the way.
    QList<double> steps(20, 37.5);
    steps << 300 << -37.5 << -37.5 << -37.5 << -37.5 << -37.5 << -37.5;
    for (const double step : steps) {
        view.text.setScrollOffset(offset += step);
        view.text.renderToImage(ratio);
    }
    // The text clamps its offset while the sum here runs on. If the two parted, the paragraphs
    // would be expected in the wrong place.
    ASSERT_EQ(view.text.scrollOffset(), offset) << "inside the text";
    const QImage frame = view.text.renderToImage(ratio);

    QImage expected(frame.size(), QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(ratio);
    expected.fill(Qt::black);
    {
        QPainter painter(&expected);
        const double left = PrompterText::columnInsets(&view.text).left();
        ParagraphLook look;
        look.mode = ReadingMode::plain;
        look.textColor = white;
        look.head = view.text.head();
        look.brightEnd = ReadingModes::brightEnd(*script, look.head);
        // Goes through all paragraphs, in view or not; the painter cuts off what falls outside the
        // image.
        for (int p = 0; p < model.paragraphCount(); ++p) {
            const ParagraphLayout &layout = model.paragraph(p);
            const QPointF at(std::round((left + layout.textLeft) * ratio) / ratio,
                             std::round((layout.textTop() - offset) * ratio) / ratio);
            // The image's corner is not the text's corner, since the image has an overhang;
            // paragraphImageOrigin() leads from one to the other.
            drawDeviceImage(painter, at + paragraphImageOrigin(layout),
                            paragraphImage(layout, model.words(p), look, ratio,
                                           PixmapGround{0xFF000000, std::nullopt,
                                                        QImage::Format_ARGB32_Premultiplied}),
                            ratio);
        }
    }
    EXPECT_GT(brightestIn(frame, 0, frame.height()), 200);
    EXPECT_TRUE(sameImage(frame, expected));
}

// What a frame of the text is drawn over, for grounds that show through.
constexpr QRgb underTheText = 0xFF402010;

// The text drawn into a frame that held `underTheText`.
QImage frameOver(PrompterText &text, double ratio)
{
    // The fill gives a ground with transparency something to show, and makes a place left undrawn
    // stand out.
    QImage frame(text.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(QColor::fromRgba(underTheText));
    QPainter painter(&frame);
    // Naming DrawChildren alone leaves out the widget's window background, which render() would
    // draw by default, so the fill stays beneath the text.
    text.render(&painter, {}, {}, QWidget::DrawChildren);
    return frame;
}

// A frame as drawn from whole kept images: the ground, every paragraph's
// whole image at its place over its optional bar, and in focus the veil laid
// over whole rows outside the band.
QImage wholeImagesFrame(const PrompterText &text, double ratio)
{
    // The plain reference for frameOver(): no bands, no empty parts left out and no mirroring. A
    // mirrored text is therefore compared with the flip of this frame.
    const PrompterTextInputs &inputs = text.inputs();
    const PrompterLayoutModel &model = text.layoutModel();
    const double offset = std::round(text.scrollOffset() * ratio) / ratio;
    const double left = PrompterText::columnInsets(&text).left();
    const QSizeF size(text.size());
    QImage frame(text.size() * ratio, QImage::Format_ARGB32_Premultiplied);
    frame.setDevicePixelRatio(ratio);
    frame.fill(QColor::fromRgba(underTheText));
    QPainter painter(&frame);
    painter.setRenderHint(QPainter::Antialiasing);
    // Blended, not copied: with an alpha of 0x80 about half of the fill beneath remains.
    painter.fillRect(QRectF(QPointF(0, 0), size), QColor::fromRgba(inputs.groundColor));
    ParagraphLook look;
    look.mode = inputs.readingMode;
    look.textColor = inputs.textColor;
    look.head = text.head();
    look.brightEnd = ReadingModes::brightEnd(*inputs.script, look.head);
    for (int p = 0; p < model.paragraphCount(); ++p) {
        const ParagraphLayout &layout = model.paragraph(p);
        const QPointF at = QPointF(std::round((left + layout.textLeft) * ratio) / ratio,
                                   std::round((layout.textTop() - offset) * ratio) / ratio)
            + paragraphImageOrigin(layout);
        // On a ground that shows through, images are transparent and blended.
        std::optional<PixmapGround> ground;
        // An opaque ground goes into the image itself, which then covers whatever it is laid on.
        if (qAlpha(inputs.groundColor) == 255)
            ground = PixmapGround{inputs.groundColor, std::nullopt, QImage::Format_ARGB32_Premultiplied};
        if (layout.optional) {
            const QRectF bar(left, layout.pillsTop() - offset, 3,
                             layout.textTop() + layout.textHeight - layout.pillsTop());
            // Painted on the frame and, on an opaque ground, given to the image as well, which
            // would otherwise cover it. Moving it by -at turns frame coordinates into those of the
            // image.
            paintOptionalBar(painter, bar);
            if (ground)
                ground->bar = bar.translated(-at);
        }
        drawDeviceImage(painter, at, paragraphImage(layout, model.words(p), look, ratio, ground), ratio);
    }
    if (inputs.readingMode != ReadingMode::focus)
        return frame;
    const QList<std::pair<double, double>> stops = ReadingModes::focusMaskStops(inputs.readingLine);
    // The veil is the ground's colour at one minus the strength. A strength of 0.2 covers with
    // 0.8, which takes white on black from 255 down to 51.
    const auto veilOf = [&](double strength) {
        return QColor::fromRgba(withOpacity(inputs.groundColor, 1.0 - strength));
    };
    QLinearGradient veil(0, 0, 0, size.height());
    for (const auto &[position, strength] : stops)
        veil.setColorAt(position, veilOf(strength));
    // Strips begin and end on whole device rows. An edge inside a row would be smoothed, and the
    // two strips meeting there would each cover it in part.
    const auto rowAt = [&](double position) { return std::round(position * size.height() * ratio) / ratio; };
    // Each pair of neighbouring stops bounds a strip. A strip without height, or at full strength
    // at both ends, needs no veil. Equal ends take one flat colour, others the gradient, which is
    // laid over the whole height so that neighbouring strips join.
    for (qsizetype i = 0; i + 1 < stops.size(); ++i) {
        const double top = rowAt(stops[i].first);
        const double bottom = rowAt(stops[i + 1].first);
        if (bottom <= top || (stops[i].second >= 1 && stops[i + 1].second >= 1))
            continue;
        const QRectF rows(0, top, size.width(), bottom - top);
        if (stops[i].second == stops[i + 1].second)
            painter.fillRect(rows, veilOf(stops[i].second));
        else
            painter.fillRect(rows, veil);
    }
    return frame;
}

TEST(PrompterText, AFrameFromKeptImagesIsTheirWholeImagesInPlace)
{
    // A frame copies (or, on a ground that shows through, blends) kept
    // images only where they hold ink and fills the ground around it, and in
    // focus veils only what was drawn over the ground; it holds the same
    // pixels as the whole images drawn in place, on any ground, mirrored or
    // not, as the text scrolls by bands.
    QList<TestParagraph> paragraphs;
    for (int p = 0; p < 6; ++p) {
        paragraphs.append({u"The reader reads this line. Then another sentence follows it here. And a third "
                           u"one goes on, and a fourth, before the paragraph ends at last."_s,
                           p == 3 ? QList<ParagraphFormatRun>{{TextBits::bold, 4, 6}}
                                  : QList<ParagraphFormatRun>{},
                           false, std::nullopt, std::nullopt, p == 2});
    }
    const auto script = scriptOf(paragraphs);
    const double ratio = 2;
    for (const ReadingMode mode : {ReadingMode::plain, ReadingMode::focus}) {
        // Black, a dark colour, a light one, and the dark one again with an alpha of 0x80.
        for (const QRgb ground : {0xFF000000u, 0xFF20304Au, 0xFFF4F1EAu, 0x8020304Au}) {
            // Focus on a ground that shows through masks a layer instead.
            if (mode == ReadingMode::focus && qAlpha(ground) < 255)
                continue;
            for (const bool mirrored : {false, true}) {
                PrompterMirror window;
                window.resize(600, 500);
                PrompterTextInputs inputs = inputsOf(script, 12, mode);
                inputs.groundColor = ground;
                // Dark text for the light ground, on which white would hardly show.
                inputs.textColor = ground == 0xFFF4F1EAu ? 0xFF1A1A1A : white;
                auto *text = new PrompterText(inputs);
                text->setFont(monospacedFont());
                window.addLayer(text);
                window.setMirrored(mirrored);
                // The text is not resized by hand, so this confirms that joining the window gave
                // it the size the numbers below rely on.
                ASSERT_EQ(text->size(), QSize(600, 500));
                ASSERT_TRUE(drawnFromGlyphImages(text->layoutModel().paragraph(0), ratio));
                // Three small steps, a jump to 400 and a small step back, so the frame that counts
                // is put together from bands made at different offsets.
                for (const double offset : {0.0, 37.5, 75.0, 112.5, 400.0, 362.5}) {
                    text->setScrollOffset(offset);
                    frameOver(*text, ratio);
                }
                const QImage frame = frameOver(*text, ratio);
                const QImage whole = wholeImagesFrame(*text, ratio);
                int notGround = 0; // the column's margin at the top left is ground
                for (int y = 0; y < whole.height(); ++y) {
                    for (int x = 0; x < whole.width(); ++x)
                        notGround += whole.pixel(x, y) != whole.pixel(0, 0) ? 1 : 0;
                }
                // Two empty frames would be equal as well, so enough pixels must differ from the
                // ground.
                ASSERT_GT(notGround, 1000) << "the text shows";
                EXPECT_TRUE(sameImage(frame, mirrored ? whole.mirrored(true, false) : whole))
                    << enumName(mode).toStdString() << " on " << std::hex << ground
                    << (mirrored ? " mirrored" : "");
            }
        }
    }
}

TEST(PrompterText, ParagraphsThatChangeEveryFrameAreLive)
{
    // Paragraph 5 has a cue, 8 a reader; each paragraph holds 11 tokens.
    const auto script = scriptOf(longScript());
    // Pins the count the table relies on: with 11 tokens a paragraph, token 24 lies in paragraph 2
    // and token 40 in paragraph 3.
    ASSERT_EQ(script->paragraphs()[2].firstToken, 22);
    // clang-format off
    const struct { ReadingMode mode; std::optional<int> last; int paragraph; bool live; } cases[] = {
        {ReadingMode::glow, 24, 2, true},   // holds the head
        {ReadingMode::glow, 24, 1, true},   // holds tokens just passed
        {ReadingMode::glow, 24, 0, true},   // 25 - 24 < 11
        {ReadingMode::glow, 40, 0, false},  // far behind
        {ReadingMode::glow, 24, 3, false},  // ahead
        {ReadingMode::plain, 24, 2, false},
        {ReadingMode::plain, 24, 5, true},  // pills
        {ReadingMode::bionic, std::nullopt, 8, true},
        {ReadingMode::focus, 24, 2, false},
    };
    // clang-format on
    for (const auto &c : cases) {
        // A new view for each case, asked before any frame is drawn and without a time being set.
        View view(inputsOf(script, c.last, c.mode));
        EXPECT_EQ(view.text.isParagraphLive(c.paragraph), c.live)
            << enumName(c.mode).toStdString() << " paragraph " << c.paragraph;
    }
}

TEST(PrompterText, CuePillsFollowTheInjectedTime)
{
    const auto script = scriptOf(longScript());
    View view(inputsOf(script, std::nullopt, ReadingMode::plain));
    const PrompterLayoutModel &model = view.text.layoutModel();
    // The offset that brings the paragraph to the reading line. The checks below are distances
    // before and after it.
    const double reveal = model.revealOffset(*model.textTop(5));
    EXPECT_EQ(view.text.markerOpacity(5), 0) << "nothing is stored before the first frame";

    // Sets place and time and stores the opacities anew, since markerOpacity() gives back what was
    // stored last.
    auto opacityAt = [&](double offset, double nowMs) {
        view.text.setScrollOffset(offset);
        view.text.setNow(nowMs);
        view.text.updateMarkerOpacities();
        return view.text.markerOpacity(5);
    };
    // 210 of the 500 rows: pills of a paragraph further than this below the line do not show.
    const double m = 0.42 * 500;
    EXPECT_EQ(opacityAt(reveal - m - 5, 0), 0) << "too far below the line";
    // The same place at two times. At its peak the pulse leaves the 0.725 that belongs to this
    // distance; at 0 ms it multiplies it by 0.66, which gives 0.4785.
    EXPECT_NEAR(opacityAt(reveal - m / 2, 1000.0 / 6), 0.725, 1e-9) << "the pulse at its peak";
    EXPECT_NEAR(opacityAt(reveal - m / 2, 0), 0.66 * 0.725, 1e-9) << "half way through the pulse";
    EXPECT_EQ(opacityAt(reveal + 60, 0), 1) << "full until 60 past the line";
    // The pills fade out from 60 to 280 past the line. 170 is 110 of these 220, half of the way,
    // hence 0.5.
    EXPECT_NEAR(opacityAt(reveal + 170, 0), 0.5, 1e-9);
    EXPECT_EQ(opacityAt(reveal + 280, 0), 0) << "gone 280 past it";

    // The setting belongs to no view and would carry over into other tests. The check that follows
    // is an EXPECT, which goes on after a failure, so the reset is reached.
    KestrovaleMotion::setReduced(true);
    EXPECT_NEAR(opacityAt(reveal - m / 2, 0), 0.725, 1e-9) << "reduced motion holds the pulse";
    KestrovaleMotion::setReduced(false);

    PrompterTextInputs other = view.text.inputs();
    // The text is the same but the script is another object, and that is enough to drop what was
    // stored.
    other.script = scriptOf(longScript());
    view.text.setInputs(other);
    EXPECT_EQ(view.text.markerOpacity(5), 0) << "a new script forgets the opacities";
}

TEST(PrompterText, CuePillsDrawnFromTheirImageLookAsDrawnDirectly)
{
    const auto script = scriptOf(longScript());
    View view(inputsOf(script, std::nullopt, ReadingMode::plain));
    const PrompterLayoutModel &model = view.text.layoutModel();
    for (const int paragraph : {5, 8}) { // a cue and a reader
        const QList<CuePillLayout> &pills = model.paragraph(paragraph).pills;
        ASSERT_FALSE(pills.isEmpty());
        for (const double ratio : {1.0, 2.0}) {
            // One place on whole pixels and one between them, so that the image also has to carry
            // a part of a pixel.
            for (const QPointF at : {QPointF(20, 30), QPointF(20.4, 30.7)}) {
                const QSize pixels = QSize(500, 120) * ratio;
                QImage direct(pixels, QImage::Format_ARGB32_Premultiplied);
                direct.setDevicePixelRatio(ratio);
                direct.fill(Qt::black);
                // Copied after the fill and before the drawing, so both start with the same size,
                // ratio and black ground.
                QImage fromImage = direct;
                {
                    QPainter painter(&direct);
                    painter.setRenderHint(QPainter::Antialiasing);
                    paintCuePills(painter, pills, at, 1.0);
                }
                const QPointF device = at * ratio;
                // Splits the place into whole device pixels and a rest. (20.4, 30.7) at a ratio of
                // 2 is (40.8, 61.4), so (40, 61) and (0.8, 0.4). The rest is drawn into the image,
                // which can then be laid down at whole pixels without being resampled.
                const QPoint whole(int(std::floor(device.x())), int(std::floor(device.y())));
                const CuePillsImage image = cuePillsImage(pills, ratio, device - QPointF(whole));
                {
                    QPainter painter(&fromImage);
                    drawDeviceImage(painter, QPointF(whole + image.offset) / ratio, image.image, ratio);
                }
                const ImageDifference difference = differenceOf(
                    direct.convertToFormat(QImage::Format_RGB32),
                    fromImage.convertToFormat(QImage::Format_RGB32));
                EXPECT_LT(difference.worstBlock, 0.02) << paragraph << " " << ratio << " " << at.x();
            }
        }
    }
}

TEST(PrompterText, CuePillsInAFrameSitWhereTheyAreDrawnDirectly)
{
    // Offsets whose pills fall less and more than half a device pixel past a
    // whole one, at ratios 1 and 2: the rows between a paragraph's pills and
    // its text hold the pills alone.
    const auto script = scriptOf(longScript());
    for (const double ratio : {1.0, 2.0}) {
        for (const double offset : {100.0, 100.3, 100.7, 100.9}) {
            View view(inputsOf(script, 50, ReadingMode::plain));
            const PrompterLayoutModel &model = view.text.layoutModel();
            const ParagraphLayout &layout = model.paragraph(5);
            ASSERT_FALSE(layout.pills.isEmpty());
            // Puts the top of the pills 150 below the top of the view, less the part after the
            // point: an offset of 100.3 gives 149.7.
            view.text.setScrollOffset(layout.pillsTop() - 150 + offset - 100);
            view.text.setNow(0);
            view.text.updateMarkerOpacities();
            // The direct drawing below is made at 1.0, so pills that pulse or fade could not be
            // compared with it.
            ASSERT_DOUBLE_EQ(view.text.markerOpacity(5), 1.0);
            const QImage frame = view.text.renderToImage(ratio);

            // Drawing rounds the offset to device pixels, so the pills drawn directly have to be
            // placed from the rounded value.
            const double drawnOffset = std::round(view.text.scrollOffset() * ratio) / ratio;
            QImage direct(frame.size(), QImage::Format_ARGB32_Premultiplied);
            direct.setDevicePixelRatio(ratio);
            direct.fill(Qt::black);
            {
                QPainter painter(&direct);
                painter.setRenderHint(QPainter::Antialiasing);
                const double left = PrompterText::columnInsets(&view.text).left();
                paintCuePills(painter, layout.pills,
                              QPointF(left + layout.textLeft, layout.pillsTop() - drawnOffset), 1.0);
            }
            // Begins at the first whole row of the pills and is cut 2 rows short, which keeps the
            // text below out.
            const QRect rows(0, int(std::ceil((layout.pillsTop() - drawnOffset) * ratio)), frame.width(),
                             int(std::floor(layout.pillsHeight * ratio)) - 2);
            const ImageDifference difference = differenceOf(
                frame.copy(rows).convertToFormat(QImage::Format_RGB32),
                direct.copy(rows).convertToFormat(QImage::Format_RGB32));
            EXPECT_GT(brightestIn(direct, rows.top(), rows.bottom()), 100) << "the pills are in the rows";
            EXPECT_LT(difference.worstBlock, 0.02) << ratio << " at " << offset;
        }
    }
}

TEST(PrompterText, APassedJumpFadesTogetherInGlow)
{
    const auto script = scriptOf({{u"one two three four five six seven eight nine ten"_s}});
    View view(inputsOf(script, 0, ReadingMode::glow));
    // Words passed from here on carry the time 1000, which tells them from what was recorded when
    // the view was made.
    view.text.setNow(1000);
    PrompterTextInputs jumped = view.text.inputs();
    jumped.lastToken = 5; // head 6: tokens 1..5 passed together
    view.text.setInputs(jumped);
    for (int token = 1; token <= 5; ++token)
        EXPECT_EQ(view.text.passedTimes().passedAt(token), 1000.0) << token;

    PrompterTextInputs lead = jumped;
    // The head is one past the last token read, plus the lead: 5 + 1 + 2 = 8. In plain the lead
    // drops out and 6 is left.
    lead.highlightLead = 2; // head 8: tokens 6 and 7 draw as passed
    view.text.setInputs(lead);
    EXPECT_EQ(view.text.head(), 8);
    EXPECT_TRUE(view.text.passedTimes().passedAt(7));
    PrompterTextInputs plain = lead;
    plain.readingMode = ReadingMode::plain;
    view.text.setInputs(plain);
    EXPECT_EQ(view.text.head(), 6) << "the lead has no effect in plain";
}

// Tests the colour stretches of a paragraph directly, without any pixels. A stretch is a start, a
// length, a text colour and a ground, and the ground is absent where no bar lies.
class KaraokeLooks : public ::testing::Test
{
protected:
    // [aaa bbb ccc] [dd [ab] ee] [fff], the note silent.
    std::shared_ptr<const TokenizedScript> script = scriptOf({{u"aaa bbb ccc dd ab ee fff"_s,
                                                               {{TextBits::note, 15, 17}}}});

    // The look holds the address of the line, so the line must outlive it.
    ParagraphLook lookAt(const KaraokeLine &line, double nowMs, int head, const QList<int> &lines)
    {
        ParagraphLook look;
        look.mode = ReadingMode::karaoke;
        look.textColor = white;
        look.fillColor = fill;
        look.inkColor = ink;
        look.head = head;
        look.brightEnd = head + 3;
        look.nowMs = nowMs;
        look.karaoke = &line;
        look.lines = lines;
        return look;
    }
};

TEST_F(KaraokeLooks, TheBarRunsAlongItsLineAndStopsAtNotes)
{
    PrompterLayoutModel model;
    PrompterTextStyle style;
    style.font = monospacedFont();
    style.readingMode = ReadingMode::karaoke;
    model.setStyle(style);
    model.setScript(script);
    QFont measured = style.font;
    // Measures one character at 34 * 0.75 = 25.5 points in demi-bold, so that the width below can
    // be given in characters.
    measured.setPointSizeF(34 * 0.75);
    measured.setWeight(QFont::DemiBold);
    const double advance = QFontMetricsF(measured).horizontalAdvance(u'a');
    // Room for 12.5 characters beside the 72. "aaa bbb ccc" takes 11 and would need 14 with "dd";
    // "dd [ab] ee" takes 10 and would need 14 with "fff". That makes three lines.
    model.setGeometry(PrompterLayoutGeometry{QSizeF(72 + advance * 12.5, 500)});
    model.layOut();
    const auto lines = model.linesOf(0);
    ASSERT_TRUE(lines);
    ASSERT_EQ(*lines, (QList<int>{0, 0, 0, 1, 1, 1, 2}));

    KaraokeLine line;
    // The first place a bar takes has its full strength at once, with no fade: the looks at time 0
    // already show it.
    line.moveTo({0, 1}, 0);
    // Starts and lengths count drawn characters. The brackets add two to the note, so "[ab]" is 4
    // long from 15 and "ee" starts at 20. The eight stretches expected below follow one another
    // without a gap, from 0 to 26.
    const QList<TextLook> looks = textLooksOf(model.paragraph(0), model.words(0), lookAt(line, 0, 3, *lines),
                                              0);
    // Words behind the head have 0.34 of the text colour. Of the values written out below, words
    // ahead have 0.85, and the note has three quarters of that, 0.6375.
    const QRgb before = withOpacity(white, 0.34);
    const QRgb inked = withOpacity(ink, 1);
    const QRgb bar = withOpacity(fill, 1);
    // clang-format off
    const QList<TextLook> expected = {
        {0, 12, before, std::nullopt},                   // "aaa bbb ccc " without a bar
        {12, 2, inked, bar},                             // "dd" on the bar
        {14, 1, inked, std::nullopt},                    // the space before the note has no ground
        {15, 4, withOpacity(white, 0.6375), std::nullopt}, // "[ab]"
        {19, 1, inked, std::nullopt},                    // nor the space after it
        {20, 2, inked, bar},                             // "ee"
        {22, 1, inked, std::nullopt},                    // the line ends
        {23, 3, withOpacity(white, 0.85), std::nullopt}, // "fff" on the next line
    };
    // clang-format on
    EXPECT_EQ(looks, expected);

    line.moveTo({0, 0}, 1000);
    const QList<TextLook> back = textLooksOf(model.paragraph(0), model.words(0),
                                             lookAt(line, 1240, 0, *lines), 0);
    ASSERT_GE(back.size(), 2);
    EXPECT_EQ(back[0], (TextLook{0, 11, inked, bar})) << "one band along the line, spaces included";
    EXPECT_EQ(back[1], (TextLook{11, 1, inked, std::nullopt}));
}

TEST_F(KaraokeLooks, WordsTurnToInkOnceTheirBarIsHalfStrong)
{
    PrompterLayoutModel model;
    PrompterTextStyle style;
    style.font = monospacedFont();
    model.setStyle(style);
    const auto simple = scriptOf({{u"aaa bbb"_s}});
    model.setScript(simple);
    model.setGeometry(PrompterLayoutGeometry{QSizeF(800, 500)});
    model.layOut();
    KaraokeLine line;
    line.moveTo({0, 5}, 0);
    line.moveTo({0, 0}, 1000);
    // clang-format off
    const struct { double at; bool inked; } cases[] = {{1000, false}, {1010, false}, {1100, true}, {1240, true}};
    // clang-format on
    for (const auto &c : cases) {
        const QList<TextLook> looks = textLooksOf(model.paragraph(0), model.words(0),
                                                  lookAt(line, c.at, 0, {0, 0}), 0);
        ASSERT_FALSE(looks.isEmpty());
        // Asked of the line itself, so the change of colour is tied to a strength of 0.5 and not
        // just to the times in the table.
        const double alpha = line.barAlpha(0, 0, c.at);
        EXPECT_EQ(looks.first().color == withOpacity(ink, 1), c.inked) << c.at;
        EXPECT_EQ(alpha >= 0.5, c.inked) << c.at;
        // At a strength of 0 there is no bar whose colour could be compared.
        if (alpha > 0) {
            EXPECT_EQ(looks.first().ground, withOpacity(fill, alpha)) << c.at;
        }
    }
}

TEST(PrompterText, KaraokeFollowsTheHeadFromLineToLine)
{
    const auto script = scriptOf(longScript());
    View view(inputsOf(script, std::nullopt, ReadingMode::karaoke));
    view.text.setNow(100);
    EXPECT_EQ(view.text.karaokeLine().current(), (KaraokeLine::Place{0, 0}));
    // Paragraph -1 stands for no former line: the first place was not reached by a move.
    EXPECT_EQ(view.text.karaokeLine().previous().paragraph, -1);

    const PrompterLayoutModel &model = view.text.layoutModel();
    const QList<int> lines = *model.linesOf(0);
    const int secondLineWord = int(std::find(lines.cbegin(), lines.cend(), 1) - lines.cbegin());
    ASSERT_LT(secondLineWord, lines.size());
    PrompterTextInputs moved = view.text.inputs();
    // The token before that word, because the head is one past the last token read and is to fall
    // on the word itself.
    moved.lastToken = model.words(0)[secondLineWord].token - 1;
    view.text.setNow(2000);
    view.text.setInputs(moved);
    EXPECT_EQ(view.text.karaokeLine().current(), (KaraokeLine::Place{0, 1}));
    EXPECT_EQ(view.text.karaokeLine().previous(), (KaraokeLine::Place{0, 0}));
    EXPECT_EQ(view.text.karaokeLine().changedAtMs(), 2000);
    EXPECT_TRUE(view.text.isParagraphLive(0)) << "live while the bar fades";
    // The fade lasts 240 ms and its end no longer belongs to it: at exactly 2240 the paragraph is
    // at rest.
    view.text.setNow(2240);
    EXPECT_FALSE(view.text.isParagraphLive(0));
}

} // namespace

namespace {

// The brightest red channel over a stretch of a view's first paragraph.
int brightestOfWords(const QImage &image, const PrompterText &text, int fromWord, int toWord)
{
    // Reads the first line alone, so the words asked for must lie on it. Positions are logical
    // pixels, so the image must have a ratio of 1 or be scaled back to the view's size.
    const PrompterLayoutModel &model = text.layoutModel();
    const ParagraphLayout &paragraph = model.paragraph(0);
    const QTextLine line = paragraph.text->lineAt(0);
    const double left = PrompterText::columnInset + line.cursorToX(paragraph.wordStarts[fromWord]);
    // The word at toWord is included: its start plus its drawn length is the right end.
    const double right = PrompterText::columnInset
        + line.cursorToX(paragraph.wordStarts[toWord] + model.words(0)[toWord].drawnLength());
    const double top = *model.textTop(0) - text.scrollOffset();
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    int most = 0;
    for (int y = int(top); y < int(top + model.lineHeight()); ++y) {
        // Begins one pixel in and stops before the right end, to keep out the smoothed edges of
        // neighbouring words.
        for (int x = int(left) + 1; x < int(right); ++x)
            most = std::max(most, qRed(rgb.pixel(x, y)));
    }
    return most;
}

// The rows of a frame's first paragraph, and the same rows drawn as a live
// paragraph was before it was kept: every word from its glyph image at its
// look, every frame.
std::pair<QImage, QImage> firstParagraphKeptAndDrawn(const PrompterText &text, const QImage &frame,
                                                     double ratio, const ParagraphLook &look)
{
    // The scroll offset does not enter into the places below, so the frame handed in must be drawn
    // at offset 0.
    const PrompterLayoutModel &model = text.partialLayoutModel();
    const ParagraphLayout &layout = model.paragraph(0);
    const double left = PrompterText::columnInsets(&text).left();
    QImage expected(frame.size(), QImage::Format_ARGB32_Premultiplied);
    expected.setDevicePixelRatio(ratio);
    expected.fill(Qt::black);
    {
        QPainter painter(&expected);
        painter.setRenderHint(QPainter::Antialiasing);
        // Made anew on each call, so nothing this object may keep from one drawing reaches the
        // next.
        LiveGlyphs direct;
        direct.paint(painter, layout, model.words(0), look,
                     QPointF(std::round((left + layout.textLeft) * ratio) / ratio,
                             std::round(layout.textTop() * ratio) / ratio),
                     ratio);
    }
    const QRect rows(0, int(std::floor(layout.textTop() * ratio)), frame.width(),
                     int(std::ceil(layout.textHeight * ratio)));
    return {frame.copy(rows).convertToFormat(QImage::Format_RGB32),
            expected.copy(rows).convertToFormat(QImage::Format_RGB32)};
}

TEST(PrompterText, ALiveGlowParagraphKeptAsItsSteadyWordsLooksAsDrawnDirectly)
{
    const auto script = scriptOf({{u"Mmm once, Mmm twice and thrice: words fade out as the reader passes "
                                   u"them, while the next ones shine."_s}});
    for (const double ratio : {1.0, 2.0}) {
        View view(inputsOf(script, 0, ReadingMode::glow));
        view.text.setNow(1000);
        PrompterTextInputs jumped = view.text.inputs();
        jumped.lastToken = 4; // words 1 to 4 passed now, fading together
        view.text.setInputs(jumped);
        ASSERT_TRUE(view.text.isParagraphLive(0));
        // The steady image is made on the first frame; later frames draw only
        // the fading words over it.
        for (const double now : {1000.0, 1300.0, 1750.0, 2400.0}) {
            // The jump was at 1000 and a fade lasts 1100 ms. The first three times lie at its
            // start and inside it, and 2400 lies beyond its end, where the words must look right
            // as well.
            view.text.setNow(now);
            const QImage frame = view.text.renderToImage(ratio);
            ParagraphLook look = glowLookAt(*script, view.text.head());
            look.nowMs = now;
            // Points at the view's own record, so the direct drawing fades the words from the same
            // moments.
            look.passed = &view.text.passedTimes();
            const auto [kept, drawn] = firstParagraphKeptAndDrawn(view.text, frame, ratio, look);
            EXPECT_GT(brightestIn(kept, 0, kept.height()), 200);
            const ImageDifference difference = differenceOf(kept, drawn);
            // Only where glyph boxes overlap may the order of drawing round a
            // level apart; a word at a wrong alpha, or left out or drawn
            // twice, shifts whole blocks.
            EXPECT_LT(difference.worstBlock, 0.02) << ratio << " at " << now;
            EXPECT_LT(difference.pixelShare, 0.005) << ratio << " at " << now;
        }
    }
}

TEST(PrompterText, AKaraokeParagraphKeptWhileItsBarFadesLooksAsDrawnDirectly)
{
    const auto script = scriptOf({{u"Mmm once, Mmm twice and thrice: the bar slides from line to line as the "
                                   u"reader goes on, and the words on it turn to ink."_s}});
    for (const double ratio : {1.0, 2.0}) {
        View view(inputsOf(script, 0, ReadingMode::karaoke));
        view.text.setNow(100);
        view.text.renderToImage(ratio);
        const PrompterLayoutModel &model = view.text.layoutModel();
        const QList<int> lines = *model.linesOf(0);
        const int secondLineWord = int(std::find(lines.cbegin(), lines.cend(), 1) - lines.cbegin());
        ASSERT_LT(secondLineWord, lines.size());
        PrompterTextInputs moved = view.text.inputs();
        moved.lastToken = model.words(0)[secondLineWord].token;
        view.text.setNow(2000);
        view.text.setInputs(moved);
        // The image is made on the first frame of the fade; later frames draw
        // only the two lines of the bar over it.
        for (const double now : {2000.0, 2060.0, 2120.0, 2200.0}) {
            // 0, 60, 120 and 200 ms after the move all lie within the 240 ms of the fade, so the
            // paragraph is live each time.
            view.text.setNow(now);
            ASSERT_TRUE(view.text.isParagraphLive(0));
            const QImage frame = view.text.renderToImage(ratio);
            ParagraphLook look;
            look.mode = ReadingMode::karaoke;
            look.textColor = white;
            look.fillColor = fill;
            look.inkColor = ink;
            look.head = view.text.head();
            look.brightEnd = ReadingModes::brightEnd(*script, look.head);
            look.nowMs = now;
            look.passed = &view.text.passedTimes();
            look.karaoke = &view.text.karaokeLine();
            // The looks need the line of each word to tell which words the bar lies on.
            look.lines = lines;
            const auto [kept, drawn] = firstParagraphKeptAndDrawn(view.text, frame, ratio, look);
            const ImageDifference difference = differenceOf(kept, drawn);
            EXPECT_LT(difference.worstBlock, 0.02) << ratio << " at " << now;
            EXPECT_LT(difference.pixelShare, 0.005) << ratio << " at " << now;
        }
    }
}

TEST(PrompterText, AKeptLiveParagraphIsBroughtUpToANewHeadAsIfMadeAfresh)
{
    // An optional paragraph, so that its bar lies under the words drawn again.
    const auto script = scriptOf({{u"Mmm once, Mmm twice and thrice: words fade out as the reader passes "
                                   u"them, while the next ones shine."_s,
                                   {{TextBits::bold, 10, 5}},
                                   false,
                                   {},
                                   {},
                                   true}});
    for (const double ratio : {1.0, 2.0}) {
        View view(inputsOf(script, 0, ReadingMode::glow));
        const PrompterLayoutModel &model = view.text.layoutModel();
        const ParagraphLayout &layout = model.paragraph(0);
        const PixmapGround ground = groundWithBarFor(layout);
        const auto lookAt = [&](int head) { return glowLookAt(*script, head); };
        const auto drawnUpTo = [&](int moving) { // the words before `moving` are steady, then one fades
            // True stands for a word held in the image, false for the one left out of it. `moving`
            // must be an index of a word in the paragraph.
            QList<bool> drawn(model.words(0).size(), true);
            drawn[moving] = false;
            return drawn;
        };
        // The whole image, and rows of it cutting through lines, plain and
        // held mirrored, as a live paragraph's bands are.
        const int height = paragraphImageSize(layout, ratio).height();
        // All rows; 23 rows starting at row 7; and everything from row 11 down, held mirrored.
        for (const auto &[top, rows, mirrored] :
             {std::tuple{0, height, false}, std::tuple{7, 23, false}, std::tuple{11, height - 11, true}}) {
            LiveGlyphs glyphs;
            // With the head at 3 the word left out is word 2, the one just passed.
            QImage image = glyphs.steadyImageRows(layout, model.words(0), lookAt(3), ratio, ground,
                                                  drawnUpTo(2), mirrored, top, rows);
            QList<TextLook> looks = textLooksOf(layout, model.words(0), lookAt(3), 0, false);
            QList<bool> drawn = drawnUpTo(2);
            // Heads 4 and 5 go on by one word, 9 skips several. The word before the head is left
            // out each time, so the former one has to be drawn in.
            for (const int head : {4, 5, 9}) {
                const ParagraphLook look = lookAt(head);
                const QList<TextLook> next = textLooksOf(layout, model.words(0), look, 0, false);
                const QList<bool> nextDrawn = drawnUpTo(head - 1);
                // Takes both lists besides the looks, because the image also changes where a word
                // is added to it or taken out.
                const auto changed = changedTextArea(layout, looks, next, ratio, &drawn, &nextDrawn);
                ASSERT_TRUE(changed);
                // The same object carries on from head to head while the expected rows come from a
                // new one. Anything wrongly kept from an earlier head would show as a difference.
                glyphs.redrawSteadyRows(image, layout, model.words(0), look, ratio, ground, nextDrawn,
                                        mirrored, top, *changed);
                looks = next;
                drawn = nextDrawn;
                LiveGlyphs fresh;
                EXPECT_EQ(image,
                          fresh.steadyImageRows(layout, model.words(0), look, ratio, ground, drawn, mirrored,
                                                top, rows))
                    << ratio << " rows from " << top << (mirrored ? " mirrored" : "") << " at head " << head;
            }
        }
    }
}

TEST(PrompterText, AParagraphDrawnWholeGivesEveryStretchItsOwnColourAcrossLines)
{
    // Ranges of one look that start inside a line and end at its end or on
    // the next line, several on a line: the bright range after the head in
    // glow, the passed words elsewhere.
    const auto script = scriptOf({{u"Mmm once, Mmm twice and thrice: words fade out as the reader passes "
                                   u"them, while the next ones shine."_s}});
    // clang-format off
    const struct { int lastToken; ReadingMode mode; } cases[] = {
        {3, ReadingMode::glow}, {9, ReadingMode::glow}, {12, ReadingMode::glow},
        {9, ReadingMode::plain}, {5, ReadingMode::bionic},
    };
    // clang-format on
    for (const auto &c : cases) {
        View view(inputsOf(script, c.lastToken, c.mode));
        const PrompterLayoutModel &model = view.text.layoutModel();
        // Enough lines for stretches of one look to run over line ends.
        ASSERT_GE(model.paragraph(0).text->lineCount(), 4);
        ParagraphLook look;
        look.mode = c.mode;
        look.textColor = white;
        look.head = view.text.head();
        look.brightEnd = ReadingModes::brightEnd(*script, look.head);
        // Both images start black and receive the paragraph at (20, 20), one from
        // paintParagraphText() and one through LiveGlyphs.
        QImage whole(600, 400, QImage::Format_RGB32);
        QImage byWord(600, 400, QImage::Format_RGB32);
        whole.fill(Qt::black);
        byWord.fill(Qt::black);
        {
            QPainter painter(&whole);
            painter.setRenderHint(QPainter::Antialiasing);
            paintParagraphText(painter, model.paragraph(0), model.words(0), look, QPointF(20, 20));
        }
        {
            QPainter painter(&byWord);
            painter.setRenderHint(QPainter::Antialiasing);
            LiveGlyphs glyphs;
            glyphs.paint(painter, model.paragraph(0), model.words(0), look, QPointF(20, 20), 1.0);
        }
        EXPECT_LT(differenceOf(whole, byWord).worstBlock, 0.02) << c.lastToken << " " << int(c.mode);
    }
}

TEST(PrompterText, LiveWordsAreDrawnAtTheirOwnAlpha)
{
    View view(inputsOf(scriptOf({{u"Mmm Mmm Mmm Mmm Mmm Mmm"_s}}), 0, ReadingMode::glow));
    view.text.setNow(100);
    ASSERT_TRUE(view.text.isParagraphLive(0));
    // Head 1: word 0 passed and long faded, 1 to 3 bright, 4 and 5 waiting.
    view.text.setNow(5000);
    for (const double ratio : {1.0, 2.0}) {
        // Brought back to the view's own size, because brightestOfWords() reads logical pixels.
        const QImage image = view.text.renderToImage(ratio).scaled(view.text.size());
        // On black the red channel is 255 times the opacity: 0.24 gives 61 and 0.6 gives 153.
        EXPECT_NEAR(brightestOfWords(image, view.text, 0, 0), 61, 4) << ratio;
        EXPECT_GT(brightestOfWords(image, view.text, 1, 3), 245) << ratio;
        EXPECT_NEAR(brightestOfWords(image, view.text, 4, 5), 153, 4) << ratio;
    }

    PrompterTextInputs jumped = view.text.inputs();
    jumped.lastToken = 2; // words 1 and 2 passed now, fading from full strength
    view.text.setInputs(jumped);
    // Half of the fade's 1100 ms. A word loses 0.76 of its strength over the whole fade, which
    // leaves the 0.24 of words long passed; the easing decides how much of that is gone by now.
    view.text.setNow(5000 + 550);
    const QImage fading = view.text.renderToImage(1);
    EXPECT_NEAR(brightestOfWords(fading, view.text, 1, 2), 255 * (1 - 0.76 * ReadingModes::easeOut(0.5)), 4);
}

} // namespace

namespace {

TEST(PrompterText, PassedTimesAreRecordedOnCreationAndOnMovesButNotForANewScript)
{
    // Made with token 1 already read and no time set, so the record begins at time 0.
    View view(inputsOf(scriptOf({{u"one two three four"_s}}), 1, ReadingMode::glow));
    EXPECT_EQ(view.text.passedTimes().passedAt(1), 0.0) << "on creation";
    view.text.setNow(700);
    PrompterTextInputs other = view.text.inputs();
    // The new script comes with the read position unchanged. No move has passed its words, so the
    // record is emptied and its mark goes back to -1.
    other.script = scriptOf({{u"five six seven eight"_s}});
    view.text.setInputs(other);
    EXPECT_EQ(view.text.passedTimes().size(), 0);
    EXPECT_EQ(view.text.passedTimes().highWater(), -1);
    PrompterTextInputs moved = other;
    moved.lastToken = 2;
    view.text.setInputs(moved);
    // The move records the tokens above the mark of -1, so token 0 gets the time 700 as well as
    // token 2.
    EXPECT_EQ(view.text.passedTimes().passedAt(2), 700.0);
    EXPECT_EQ(view.text.passedTimes().passedAt(0), 700.0) << "the record starts again from the first token";
}

} // namespace

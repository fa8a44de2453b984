/*
 * Checks the widget that shows one version block at a time as a page with a progress bar. Some
 * tests drive it through ScreenVersionSurface, which turns a version and a position into the
 * view's inputs; others set those inputs directly. Layout is checked by rendering to an image and
 * looking for light pixels on black. Animations are stepped by hand through their current time, or
 * turned off with reduced motion when a settled page is needed.
 */
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/prompter/version/version_blocks_view.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Holds one script in the two forms that ScreenVersion::of needs, built from the same strings so
// that their indexes agree.
struct Script {
    QList<VersionParagraph> paragraphs;
    TokenizedScript tokenized;

    explicit Script(const QStringList &texts)
    {
        QList<TokenizerParagraph> input;
        for (const QString &text : texts) {
            input.append({std::nullopt, text});
            paragraphs.append({!text.trimmed().isEmpty(), text});
        }
        tokenized = TokenizedScript::fromParagraphs(input);
    }

    std::shared_ptr<ScreenVersion> version(const QString &language, const QStringList &blocks) const
    {
        const auto message = std::make_shared<const ScriptVersionMessage>(
            ScriptVersionMessage{.orig = u"h"_s, .lang = language, .blocks = blocks});
        // Passing no previous model and a new message makes each call return a separate model.
        return ScreenVersion::of(nullptr, message, language, paragraphs, tokenized);
    }
};

/// The columns that hold any pixel lighter than the black ground, within `rows`.
std::pair<int, int> inkColumns(const QImage &image, int top, int bottom)
{
    // The start values are deliberately inverted, so an area without ink returns {width, -1}.
    // Callers check the second value for -1 before trusting the first.
    int first = image.width(), last = -1;
    // The bottom row itself is excluded.
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) > 60) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

QImage render(QWidget &widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32);
    image.fill(Qt::black);
    // DrawChildren without the window background flag leaves the widget's own backdrop out, so the
    // black fill stays as the ground that inkColumns measures against.
    widget.render(&image, {}, {}, QWidget::DrawChildren);
    return image;
}

class VersionBlocksViewTest : public ::testing::Test
{
protected:
    // Reduced motion is a global switch. It is reset here rather than at the end of a test,
    // because a failed ASSERT leaves the test body early and would pass the setting on to the next
    // one.
    void TearDown() override { KestrovaleMotion::setReduced(false); }
};

TEST_F(VersionBlocksViewTest, ShowsTheFollowedBlockAndSkipsBlankOnes)
{
    const Script script({u"One two three"_s, u"  "_s, u"four five"_s, u"six"_s});
    const auto version = script.version(u"de"_s, {u"Eins zwei drei"_s, u""_s, u"vier fünf"_s, u"sechs"_s});
    ASSERT_TRUE(version);
    ScreenVersionSurface surface;
    surface.resize(800, 600);
    // The surface keeps the same view across calls to setInputs, so one pointer serves for the
    // whole loop.
    VersionBlocksView *view = surface.blocksView();

    // Each position on a fresh model: the block follower keeps its place between calls.
    struct Case {
        // Tokens 0 to 2 belong to the first paragraph, 3 and 4 to the third and 5 to the fourth;
        // 400 lies past the end.
        std::optional<int> position;
        int current;
        // Skips blank blocks as well, so block 0 is followed by 2, and is empty on the last page.
        std::optional<int> next;
        QString caption;
    };
    // clang-format off
    const Case cases[] = {
        {std::nullopt, 0, 2, u"DE · §1"_s},
        {1,            0, 2, u"DE · §1"_s},
        {3,            2, 3, u"DE · §2"_s},
        {5,            3, std::nullopt, u"DE · §3"_s},
        {400,          3, std::nullopt, u"DE · §3"_s},
    };
    // clang-format on
    for (const Case &c : cases) {
        surface.setInputs(
            {.version = script.version(u"de"_s, {u"Eins zwei drei"_s, u""_s, u"vier fünf"_s, u"sechs"_s}),
             .position = c.position});
        EXPECT_EQ(view->currentBlock(), c.current) << c.position.value_or(-1);
        EXPECT_EQ(view->nextBlock(), c.next) << c.position.value_or(-1);
        EXPECT_EQ(view->inputs().caption, c.caption);
        // No theme was passed in, so the colours fall back to classic.
        EXPECT_EQ(view->inputs().textColor, ReadingTheme::classic().fg);
        EXPECT_EQ(view->inputs().barColor, ReadingTheme::classic().fill);
    }
    EXPECT_DOUBLE_EQ(view->barFill(), 1.0) << "past the end the last block is read through";
}

TEST_F(VersionBlocksViewTest, WithoutAFollowResultStartsAtTheFirstSpokenBlock)
{
    VersionBlocksView view;
    view.resize(600, 400);
    // Without a follow result the view picks the first block that has visible text and leaves the
    // bar empty.
    view.setInputs({.blocks = {{u"  "_s}, {u""_s}, {u"Hallo"_s}}});
    EXPECT_EQ(view.currentBlock(), 2);
    EXPECT_DOUBLE_EQ(view.barFill(), 0.0);

    view.setInputs({.blocks = {{u"  "_s}, {u""_s}}});
    EXPECT_FALSE(view.currentBlock());
    const QImage empty = render(view);
    EXPECT_EQ(inkColumns(empty, 0, empty.height()).second, -1) << "an empty view paints nothing";

    // An index outside the list shows no block; it is not clamped to the last one.
    view.setInputs({.blocks = {{u"Hallo"_s}}, .follow = BlockProgress{5, 0.5}});
    EXPECT_FALSE(view.currentBlock()) << "a block outside the list";
}

TEST_F(VersionBlocksViewTest, RightToLeftBlocksStartAtTheRightButUntranslatedOnesKeepTheirDirection)
{
    // Turning from the first page to the second would otherwise cross-fade, and the render could
    // catch both.
    KestrovaleMotion::setReduced(true);
    const Script script({u"Hello"_s, u"World"_s});
    // The empty second block falls back to "World", which has to keep reading left to right inside
    // a Hebrew version.
    const auto version = script.version(u"he"_s, {u"שלום"_s, u""_s});
    ASSERT_TRUE(version);
    ScreenVersionSurface surface;
    surface.resize(800, 600);
    const VersionBlocksView *view = surface.blocksView();

    surface.setInputs({.version = version, .position = std::nullopt});
    ASSERT_EQ(view->currentBlock(), 0);
    // The strip covers one line of text: it starts at 0.1 × 600 + 40 = 100 and is 1.32 × 34 ≈ 44.9
    // high, so rows 100 to 143 are scanned.
    const double pageTop = 0.1 * 600 + 40;
    const auto rtl = inkColumns(render(surface), int(pageTop), int(pageTop + 1.32 * 34));
    ASSERT_GE(rtl.second, 0);
    EXPECT_GT(rtl.first, 400) << "the version's block hugs the right column edge";
    // The column ends 36 pixels from the edge; the other 4 leave room for space beside the last
    // glyph.
    EXPECT_GE(rtl.second, 800 - 36 - 4);

    // The bar fills from the right edge too.
    VersionBlocksView bar;
    bar.resize(800, 600);
    bar.setInputs({.blocks = {{u"שלום"_s}}, .follow = BlockProgress{0, 0.5}, .direction = Qt::RightToLeft});
    const QImage half = render(bar);
    // Row 61 crosses the bar. The two samples lie 40 pixels in from either side, well apart from
    // the half-way point.
    EXPECT_GT(qGray(half.pixel(800 - 40, 61)), 200) << "filled at the start, the right";
    EXPECT_LT(qGray(half.pixel(40, 61)), 100) << "only the track at the end, the left";

    // Token 0 is "Hello" and token 1 is "World", so this position turns to the second block.
    surface.setInputs({.version = version, .position = 1});
    ASSERT_EQ(view->currentBlock(), 1);
    EXPECT_TRUE(view->inputs().blocks[1].fallback);
    const auto ltr = inkColumns(render(surface), int(pageTop), int(pageTop + 1.32 * 34));
    ASSERT_GE(ltr.second, 0);
    EXPECT_LE(ltr.first, 36 + 2) << "the script's own text starts at the left, marker first";
    EXPECT_LT(ltr.second, 400);
}

TEST_F(VersionBlocksViewTest, TurningThePageCrossFadesAndTheBarAnimatesWithinABlock)
{
    VersionBlocksView view;
    view.resize(800, 600);
    const QList<VersionBlockText> blocks{{u"Eins zwei"_s}, {u"drei vier"_s}};
    view.setInputs({.blocks = blocks, .follow = BlockProgress{0, 0.0}});
    EXPECT_NE(view.pageSwitch()->state(), QAbstractAnimation::Running) << "the first page just appears";

    // The block stays the same, so the page stands still and the bar moves from 0.
    view.setInputs({.blocks = blocks, .follow = BlockProgress{0, 0.5}});
    ASSERT_EQ(view.barAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_DOUBLE_EQ(view.barFill(), 0.0);
    // Setting the time directly needs no event loop and no waiting. Half-way through the 180 ms
    // the fill is checked only to lie between its ends, which leaves the easing curve free to
    // change.
    view.barAnimation()->setCurrentTime(90);
    EXPECT_GT(view.barFill(), 0.0);
    EXPECT_LT(view.barFill(), 0.5);
    view.barAnimation()->setCurrentTime(180);
    EXPECT_DOUBLE_EQ(view.barFill(), 0.5);

    // Another block starts a page turn, but its bar must not slide over from the old block's fill.
    view.setInputs({.blocks = blocks, .follow = BlockProgress{1, 0.25}});
    EXPECT_EQ(view.pageSwitch()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(view.pageSwitch()->duration(), 420);
    EXPECT_DOUBLE_EQ(view.barFill(), 0.25) << "a new block's bar starts where it is";
    // Reaching the full duration stops the animation by itself.
    view.pageSwitch()->setCurrentTime(420);
    EXPECT_NE(view.pageSwitch()->state(), QAbstractAnimation::Running);

    KestrovaleMotion::setReduced(true);
    // Under reduced motion a page turn and the bar both jump to their final state, here while
    // going back to the earlier block.
    view.setInputs({.blocks = blocks, .follow = BlockProgress{0, 0.75}});
    EXPECT_NE(view.pageSwitch()->state(), QAbstractAnimation::Running);
    EXPECT_DOUBLE_EQ(view.barFill(), 0.75);
    // The same holds for progress within one block, which would otherwise animate.
    view.setInputs({.blocks = blocks, .follow = BlockProgress{0, 0.9}});
    EXPECT_NE(view.barAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_DOUBLE_EQ(view.barFill(), 0.9);
}

TEST_F(VersionBlocksViewTest, ATallBlockMovesUpAsTheReaderGetsThroughIt)
{
    KestrovaleMotion::setReduced(true);
    VersionBlocksView view;
    view.resize(400, 300);
    // Forty-eight words cannot fit on a page of 400 × 300, so the first block has to scroll; the
    // second is there for contrast.
    const QList<VersionBlockText> blocks{{u"Ein sehr langer Absatz "_s.repeated(12)}, {u"Kurz"_s}};
    view.setInputs({.blocks = blocks, .follow = BlockProgress{0, 0.0}});
    EXPECT_DOUBLE_EQ(view.pageOffset(), 0.0);
    view.setInputs({.blocks = blocks, .follow = BlockProgress{0, 0.5}});
    // Kept as the reference for the animated run below, which must come to rest at the same
    // offset.
    const double half = view.pageOffset();
    EXPECT_GT(half, 0.0);
    view.setInputs({.blocks = blocks, .follow = BlockProgress{0, 1.0}});
    EXPECT_GT(view.pageOffset(), half);
    // Even when the block is read through, the page stops at the largest offset.
    EXPECT_LE(view.pageOffset(), view.maxPageOffset());

    KestrovaleMotion::setReduced(false);
    // Progress goes back from 1.0 to 0.5, so there is a real distance to animate.
    view.setInputs({.blocks = blocks, .follow = BlockProgress{0, 0.5}});
    ASSERT_EQ(view.scrollAnimation()->state(), QAbstractAnimation::Running);
    // At 240 ms the scroll has arrived.
    view.scrollAnimation()->setCurrentTime(240);
    EXPECT_NEAR(view.pageOffset(), half, 1e-9);

    // The index is still 0, but the text is now short. The offset left over from the long block
    // must drop to zero even at full progress.
    view.setInputs({.blocks = {{u"Kurz"_s}}, .follow = BlockProgress{0, 1.0}});
    view.scrollAnimation()->setCurrentTime(240);
    EXPECT_DOUBLE_EQ(view.pageOffset(), 0.0) << "a short block never scrolls";
}

} // namespace

namespace {

// A sheet to look at: a German and an Arabic version page, mid-block, on the
// classic and paper themes.
TEST_F(VersionBlocksViewTest, WritesASheetOfVersionPages)
{
    // The pages are rendered right after their inputs are set, so nothing may still be moving.
    KestrovaleMotion::setReduced(true);
    const Script script({u"One two three four five six"_s, u"seven eight nine"_s, u"ten eleven"_s});
    const auto german = script.version(
        u"de"_s, {u"Eins zwei drei vier fünf sechs"_s, u"sieben acht neun"_s, u"zehn elf"_s});
    const auto arabic = script.version(
        u"ar"_s, {u"واحد اثنان ثلاثة أربعة خمسة ستة"_s, u"سبعة ثمانية تسعة"_s, u"عشرة أحد عشر"_s});
    ASSERT_TRUE(german && arabic);
    const QSize page(640, 360);
    // Two by two pages: the columns are the languages, German then Arabic, and the rows are the
    // themes, which makes 1280 × 720 in all.
    QImage sheet(page.width() * 2, page.height() * 2, QImage::Format_ARGB32);
    sheet.fill(Qt::gray);
    QPainter painter(&sheet);
    const ReadingTheme themes[] = {ReadingTheme::classic(), ReadingTheme::byId(u"paper")};
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 2; ++column) {
            // A new surface for each cell keeps the previous cell's page and bar out of the
            // picture.
            ScreenVersionSurface surface;
            surface.resize(page);
            // Token 2 is the third of the six words in the first paragraph, so the bar is partly
            // filled.
            surface.setInputs(
                {.version = column == 0 ? german : arabic, .position = 2, .theme = themes[row]});
            QImage image(page, QImage::Format_ARGB32);
            // The surface is rendered without its background, so the theme's ground has to be
            // painted first.
            image.fill(QColor::fromRgba(themes[row].bg));
            surface.render(&image, {}, {}, QWidget::DrawChildren);
            painter.drawImage(column * page.width(), row * page.height(), image);
        }
    }
    // The painter is finished before the sheet is read for saving.
    painter.end();
    // Creates missing parent directories and accepts an existing one; saving would fail without
    // the directory. The macro must be a string literal, since the file name is joined to it at
    // compile time.
    QDir().mkpath(QStringLiteral(KESTROVALE_SCREENSHOT_DIR));
    ASSERT_TRUE(sheet.save(QStringLiteral(KESTROVALE_SCREENSHOT_DIR "/version-pages.png")));
}

} // namespace

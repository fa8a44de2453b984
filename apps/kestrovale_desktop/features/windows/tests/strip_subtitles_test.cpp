/*
 * Checks how the strip lays out and moves its subtitles, first the plain functions for lines,
 * fading and word styles, then the StripSubtitles object. That object takes all its inputs at
 * once, compares them with the ones before, and then glides or cuts to the new position. While it
 * glides it lays out again just the live blocks around the current word and takes the others from
 * a cache. A virtual clock drives the glides, so the tests decide how much time passes, and the
 * order of setInputs and advance matters.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/windows/strip_subtitles.h"

#include <QFontDatabase>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

TEST(StripTextStyleTest, LinesAndMetrics)
{
    struct Row {
        double height, lineHeight;
        int lines;
    };
    // The number of whole lines that fit, kept within 1 to 4: 130 / 34 is 3.8 and gives 3, while
    // 10000 / 34 is limited to 4. Exactly 68 gives 2. A zero line height, or a height that is
    // negative, infinite or not a number, gives 1.
    const Row rows[] = {
        {130, 34, 3}, {100, 0, 1}, {10'000, 34, 4}, {std::numeric_limits<double>::infinity(), 34, 1},
        {10, 34, 1},  {68, 34, 2}, {-5, 34, 1},     {std::numeric_limits<double>::quiet_NaN(), 34, 1},
    };
    for (const Row &row : rows)
        EXPECT_EQ(stripLinesFor(row.height, row.lineHeight), row.lines)
            << row.height << " / " << row.lineHeight;

    // The font size is 24 times the scale, and the line height is that size times the spacing, as
    // a whole number: 24 * 1.25 is 30, and 30 * 1.5 is 45.
    EXPECT_EQ(stripMetricsOf(StripLook()), (StripMetrics{24, 34})) << "33.6 rounds to 34";
    EXPECT_EQ(stripMetricsOf(StripLook::of({.fontScale = 1.25, .lineSpacing = 1.5})), (StripMetrics{30, 45}));
    EXPECT_EQ(stripMetricsOf(StripLook::of({.fontScale = 0.625, .lineSpacing = 1.2})), (StripMetrics{15, 18}))
        << "18.0 stays";
}

TEST(StripTextStyleTest, LeadAndRoom)
{
    struct Row {
        int wordsAfter, lines, lead, room;
    };
    // With no words ahead, the current word belongs on the last line, so both numbers are lines -
    // 1. With words ahead there is no room, and the lead is half of lines - 1 rounded down: 0 for
    // two lines, 1 for three and for four.
    const Row rows[] = {{0, 2, 1, 1}, {3, 2, 0, 0}, {3, 4, 1, 0}, {0, 4, 3, 3}, {0, 1, 0, 0}, {3, 3, 1, 0}};
    for (const Row &row : rows) {
        const StripLook look = StripLook::of({.wordsAfter = row.wordsAfter});
        EXPECT_EQ(stripLead(row.lines, look), row.lead)
            << row.wordsAfter << " ahead, " << row.lines << " lines";
        EXPECT_EQ(stripRoom(row.lines, look), row.room)
            << row.wordsAfter << " ahead, " << row.lines << " lines";
    }
}

TEST(StripTextStyleTest, WordsFadeAtTheEndsOfTheirAllowance)
{
    struct Row {
        int wordsBefore, wordsAfter;
        int word;
        double shown, visibility;
    };
    // The rows follow (allowance + 1 - distance) / fade, kept within 0 to 1, where the fade is 3
    // words for the allowances 6 and 60 and 1 for 0. Word 15 at 20 with 6 behind gives (7 - 5) / 3
    // = 2/3. The distance may be a fraction, because the shown position is one during a glide:
    // word 19 at 19.5 gives 0.5.
    const Row rows[] = {
        {6, 0, 15, 20, 2.0 / 3}, {6, 0, 14, 20, 1.0 / 3}, {6, 0, 13, 20, 0.0},      {6, 0, 17, 20, 1.0},
        {6, 0, 20, 20, 1.0},     {0, 0, 19, 20, 0.0},     {0, 0, 19, 19.5, 0.5},    {0, 0, 21, 20.6, 0.6},
        {0, 0, 21, 20, 0.0},     {0, 60, 78, 20, 1.0},    {0, 60, 79, 20, 2.0 / 3}, {0, 60, 80, 20, 1.0 / 3},
        {0, 60, 84, 20, 0.0},
    };
    for (const Row &row : rows) {
        const StripLook look = StripLook::of({.wordsBefore = row.wordsBefore, .wordsAfter = row.wordsAfter});
        EXPECT_NEAR(stripVisibility(row.word, row.shown, look), row.visibility, 1e-9)
            << row.word << " at " << row.shown << " (" << row.wordsBefore << " behind)";
    }
}

TEST(StripTextStyleTest, TheFiveHighlightStyles)
{
    struct Row {
        const char *highlight;
        int word, length, said;
        double visibility;
        StripWordStyle style;
    };
    // The styles depend on the word's distance from the one being said, here 10, and the alpha is
    // multiplied by the visibility: two behind in "glow" is 0.55, halved to 0.275. "focus" keeps
    // three words behind and five ahead at full strength. "bionic" makes half of the letters
    // strong, rounded up: 4 of 7, 1 of 1. An invisible word gets no accent behind it, and an
    // unknown name is treated like "karaoke".
    const Row rows[] = {
        {"glow", 10, 4, 10, 1, {.alpha = 1, .weight = 700}},
        {"glow", 13, 4, 10, 1, {.alpha = 1}},
        {"glow", 14, 4, 10, 1, {.alpha = 0.7}},
        {"glow", 8, 4, 10, 0.5, {.alpha = 0.275}},
        {"glow", 7, 4, 10, 1, {.alpha = 0.32}},
        {"focus", 7, 4, 10, 1, {.alpha = 1}},
        {"focus", 15, 4, 10, 1, {.alpha = 1}},
        {"focus", 16, 4, 10, 1, {.alpha = 0.4}},
        {"focus", 6, 4, 10, 1, {.alpha = 0.4}},
        {"bionic", 12, 7, 10, 1, {.alpha = 1, .weight = 400, .strongUnits = 4}},
        {"bionic", 9, 1, 10, 1, {.alpha = 0.5, .weight = 400, .strongUnits = 1}},
        {"plain", 9, 4, 10, 1, {.alpha = 0.5}},
        {"plain", 10, 4, 10, 1, {.alpha = 1}},
        {"karaoke", 10, 4, 10, 1, {.alpha = 1, .accentBehind = true}},
        {"karaoke", 10, 4, 10, 0, {.alpha = 0}},
        {"karaoke", 11, 4, 10, 1, {.alpha = 1}},
        {"neon", 10, 4, 10, 1, {.alpha = 1, .accentBehind = true}},
    };
    for (const Row &row : rows) {
        const StripWordStyle style = stripWordStyle(QString::fromUtf8(row.highlight), row.word, row.length,
                                                    row.said, row.visibility);
        EXPECT_NEAR(style.alpha, row.style.alpha, 1e-9) << row.highlight << " word " << row.word;
        EXPECT_EQ(style.weight, row.style.weight) << row.highlight << " word " << row.word;
        EXPECT_EQ(style.strongUnits, row.style.strongUnits) << row.highlight << " word " << row.word;
        EXPECT_EQ(style.accentBehind, row.style.accentBehind) << row.highlight << " word " << row.word;
    }
}

// Makes one block of each paragraph. The fallback set holds the indexes of blocks to be marked as
// original text.
std::shared_ptr<const SubtitleTrack> trackOf(const QStringList &paragraphs, QSet<int> fallback = {})
{
    QList<QStringList> blocks;
    for (const QString &paragraph : paragraphs)
        blocks.append(versionWordsOf(paragraph));
    SubtitleTrack track = SubtitleTrack::ofWords(blocks);
    track.fallbackBlocks = std::move(fallback);
    return std::make_shared<const SubtitleTrack>(std::move(track));
}

/// Numbered words, `perBlock` to a block.
std::shared_ptr<const SubtitleTrack> numberedTrack(int blocks, int perBlock)
{
    QStringList paragraphs;
    for (int block = 0; block < blocks; ++block) {
        QStringList words;
        // The numbers run on from block to block, so a word's text is its position in the track:
        // with 20 to a block, the second block starts at "w20".
        for (int word = 0; word < perBlock; ++word)
            words.append(u"w"_s + QString::number(block * perBlock + word));
        paragraphs.append(words.join(u' '));
    }
    return trackOf(paragraphs);
}

class StripSubtitlesTest : public TestFixture
{
protected:
    // Reduced motion is a setting shared by the whole process. It is put back before and after
    // each test, so the test that turns it on cannot affect the others.
    StripSubtitlesTest() { KestrovaleMotion::setReduced(false); }
    ~StripSubtitlesTest() override { KestrovaleMotion::setReduced(false); }

    // The common starting point, from which tests change single fields. The position counts words
    // through the whole track, from 0.
    StripSubtitlesInputs inputs(std::shared_ptr<const SubtitleTrack> track, int position)
    {
        return {.track = std::move(track),
                .position = position,
                .look = StripLook(),
                .font = QFont(u"DejaVu Sans Mono"_s),
                .accent = QColor(0xFF, 0x37, 0x5F),
                .lines = 2,
                .width = 400};
    }
    void advance(int ms) { clock->advance(std::chrono::milliseconds(ms)); }

    // Must be declared before the subtitles, which take it for both of their clock arguments, so
    // one advance moves both.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    StripSubtitles subtitles{clock, clock};
};

TEST_F(StripSubtitlesTest, AReadSteppingWordByWordGlidesAndALongJumpCuts)
{
    const auto track = numberedTrack(10, 20);
    subtitles.setInputs(inputs(track, 5));
    EXPECT_FALSE(subtitles.glide().gliding()) << "a new track cuts to its position";
    EXPECT_EQ(subtitles.glide().shown(), 5);

    auto at = inputs(track, 6);
    subtitles.setInputs(at);
    EXPECT_EQ(subtitles.glide().glideMs(), 400) << "the first step has no step before it";
    // A quarter of the 400 ms glide. The checks ask only for a place strictly between the two
    // words, and so do not depend on the curve of the motion.
    advance(100);
    const double partway = subtitles.glide().shown();
    EXPECT_GT(partway, 5.0);
    EXPECT_LT(partway, 6.0);
    advance(400);
    EXPECT_FALSE(subtitles.glide().gliding());
    EXPECT_EQ(subtitles.glide().shown(), 6);

    // A glide lasts the time since the step before, kept within 160 to 400
    // ms; 13 words ahead of where the strip stands, or any step back, cuts.
    const struct {
        // The first step comes 100 + 400 + 250 = 750 ms after the last and is limited to 400. Then
        // 250 stands, 50 is raised to 160, and 2000 is limited again. The step to 21 is about 11
        // words and still glides. The next one starts from 21, so 34 is 13 words ahead and cuts.
        int afterMs, to;
        std::optional<qint64> glideMs;
    } steps[] = {{250, 7, 400},  {250, 8, 250},           {50, 9, 160},           {2000, 10, 400},
                 {300, 21, 300}, {300, 34, std::nullopt}, {300, 30, std::nullopt}};
    for (const auto &step : steps) {
        advance(step.afterMs);
        at.position = step.to;
        subtitles.setInputs(at);
        EXPECT_EQ(subtitles.glide().glideMs(), step.glideMs) << "to " << step.to;
        EXPECT_EQ(subtitles.glide().target(), step.to);
        if (!step.glideMs) {
            EXPECT_EQ(subtitles.glide().shown(), step.to) << "cut to " << step.to;
        }
    }
    advance(1000);
}

TEST_F(StripSubtitlesTest, ReducedMotionCutsEveryStep)
{
    KestrovaleMotion::setReduced(true);
    const auto track = numberedTrack(2, 20);
    auto at = inputs(track, 3);
    subtitles.setInputs(at);
    // One word forward, a step that glides when motion is not reduced.
    at.position = 4;
    subtitles.setInputs(at);
    EXPECT_FALSE(subtitles.glide().gliding());
    EXPECT_EQ(subtitles.glide().shown(), 4);
}

TEST_F(StripSubtitlesTest, AGlideTickLaysOutOnlyTheLiveBlocks)
{
    const auto track = numberedTrack(200, 12);
    subtitles.setInputs(inputs(track, 600));
    // At 12 words to a block, word 600 is the first of block 50, and the words behind it lie in
    // block 49. These two are live and are laid out a second time.
    EXPECT_EQ(subtitles.laidOutLastFrame(), 200 + 2) << "every block once, and the live ones";
    // The address serves as the sign of reuse: the same pointer later means that the block was not
    // laid out again.
    const QTextLayout *farAway = subtitles.blockLayout(10);

    auto at = inputs(track, 601);
    subtitles.setInputs(at);
    // Created after setInputs, so it counts just the frames made by the clock.
    QSignalSpy frames(&subtitles, &StripSubtitles::changed);
    advance(100);
    // A lower bound only, so the test is not tied to a frame rate.
    ASSERT_GE(frames.size(), 4);
    const auto live = subtitles.liveBlocks();
    ASSERT_TRUE(live);
    EXPECT_EQ(*live, std::pair(49, 50)) << "six words behind reach into the block before";
    EXPECT_EQ(subtitles.laidOutLastFrame(), 2);
    EXPECT_EQ(subtitles.blockLayout(10), farAway) << "the plain blocks come from the cache";

    // Lets the glide run out before the test ends.
    advance(1000);
}

TEST_F(StripSubtitlesTest, OnlyWhatChangesTheBlocksHeightsLaysThemAllOutAgain)
{
    const auto track = numberedTrack(200, 12);
    const StripSubtitlesInputs start = inputs(track, 600);
    struct Row {
        const char *name;
        std::function<void(StripSubtitlesInputs &)> change;
        bool everyBlock;
    };
    // The flag is true where a change can move line breaks or alter line heights in any block.
    // Colours, the visible range and the number of lines leave the plain blocks as they are.
    const Row rows[] = {
        {"colour", [](auto &at) { at.look = at.look.copyWith({.color = 0xFF00FF00}); }, false},
        {"opacity", [](auto &at) { at.look = at.look.copyWith({.opacity = 0.4}); }, false},
        {"accent", [](auto &at) { at.accent = QColor(0x10, 0x80, 0xF0); }, false},
        {"words behind", [](auto &at) { at.look = at.look.copyWith({.wordsBefore = 1}); }, false},
        {"lines", [](auto &at) { at.lines = 4; }, false},
        {"no words ahead: room above the first block",
         [](auto &at) {
             // Room above the first block shifts all blocks alike and leaves the line breaks
             // inside them alone.
             at.look = at.look.copyWith({.wordsAfter = 0});
             at.lines = 3;
         },
         false},
        {"highlight", [](auto &at) { at.look = at.look.copyWith({.highlight = u"bionic"_s}); }, true},
        {"font scale", [](auto &at) { at.look = at.look.copyWith({.fontScale = 1.5}); }, true},
        {"line spacing", [](auto &at) { at.look = at.look.copyWith({.lineSpacing = 2}); }, true},
        {"font", [](auto &at) { at.font = QFont(u"DejaVu Sans"_s); }, true},
        {"width", [](auto &at) { at.width = 300; }, true},
        {"direction", [](auto &at) { at.rightToLeft = true; }, true},
    };
    for (const Row &row : rows) {
        // Each row gets an object of its own, whose cache has seen nothing but the starting
        // inputs.
        StripSubtitles changed(clock, clock);
        changed.setInputs(start);
        const QTextLayout *farAway = changed.blockLayout(10);
        StripSubtitlesInputs at = start;
        row.change(at);
        changed.setInputs(at);
        // The pair names the first and the last live block, both included, hence the added 1.
        const int live = changed.liveBlocks()->second - changed.liveBlocks()->first + 1;
        EXPECT_EQ(changed.laidOutLastFrame(), row.everyBlock ? 200 + live : live) << row.name;
        if (!row.everyBlock) {
            EXPECT_EQ(changed.blockLayout(10), farAway)
                << row.name << ": the plain blocks come from the cache";
        }

        // The reference is an object that was given the changed inputs from the start. Updating
        // step by step must end in the same geometry, or the cache has kept something outdated.
        StripSubtitles fresh(clock, clock);
        fresh.setInputs(at);
        // The first block, one far from the current word, a live one and the last.
        for (int block : {0, 10, 50, 199})
            EXPECT_EQ(changed.blockTop(block), fresh.blockTop(block)) << row.name << ", block " << block;
        EXPECT_EQ(changed.columnHeight(), fresh.columnHeight()) << row.name;
        EXPECT_EQ(changed.scrollOffset(), fresh.scrollOffset()) << row.name;
    }
}

TEST_F(StripSubtitlesTest, ALiveBlockThatGlowWrapsOntoAnotherLinePushesTheBlocksBelowIt)
{
    // The words are counted from 0: position 1 is the wide word, 3 and 4 are in the second block,
    // and 5 and 6 in the third.
    const auto track = trackOf({u"ii WWWWWWWWWW ii"_s, u"next block"_s, u"last block"_s});
    auto at = inputs(track, 1);
    at.font = QFont(u"DejaVu Sans"_s);
    at.look = at.look.copyWith({.highlight = u"glow"_s});
    // Wide enough for one line, so that the width of the line with its bold word can be measured
    // before it is made a pixel too narrow.
    at.width = 10000;
    subtitles.setInputs(at);
    ASSERT_TRUE(subtitles.blockLayout(0));
    // Just too narrow for the line with its current word in bold.
    at.width = std::floor(subtitles.blockLayout(0)->lineAt(0).naturalTextWidth()) - 1;
    subtitles.setInputs(at);
    const double lineHeight = subtitles.metrics().lineHeight;
    ASSERT_EQ(subtitles.blockLayout(0)->lineCount(), 2) << "the bold word wraps the live block";
    // The second line of the live block has to show in the tops of the blocks below, which come
    // from the cache and know nothing of it.
    EXPECT_EQ(subtitles.blockTop(1), *subtitles.blockTop(0) + 2 * lineHeight);
    EXPECT_EQ(subtitles.blockTop(2),
              *subtitles.blockTop(1) + subtitles.blockLayout(1)->lineCount() * lineHeight);

    // Once the bold word is past, the block takes its plain single line again.
    at.position = 4;
    subtitles.setInputs(at);
    // Ends the glide, so that the word at position 4 is fully the current one.
    advance(1000);
    ASSERT_EQ(subtitles.blockLayout(0)->lineCount(), 1);
    EXPECT_EQ(subtitles.blockTop(1), *subtitles.blockTop(0) + lineHeight);
    // The column ends one viewport height below the last line of the last block.
    EXPECT_EQ(subtitles.columnHeight(),
              *subtitles.blockTop(2) + subtitles.blockLayout(2)->lineCount() * lineHeight
                  + subtitles.viewportHeight());
}

TEST_F(StripSubtitlesTest, OnlyTheWordsAroundTheCurrentOneAreVisible)
{
    // Position 8 is "iota", and "kappa" is the only word after it.
    const auto track = trackOf({u"alpha beta gamma delta epsilon zeta eta theta iota kappa"_s});
    auto at = inputs(track, 8);
    at.look = StripLook::of({.wordsBefore = 2});
    subtitles.setInputs(at);
    const QTextLayout *layout = subtitles.blockLayout(0);
    ASSERT_TRUE(layout);
    // Each word's colour: visible from "zeta" (two behind) to "iota", not beyond.
    const auto alphaAt = [&](int word) {
        // A word's colour is that of the format range starting at its offset. If none starts there
        // the result is -1, which no colour can have, so the check fails instead of passing by
        // chance.
        const int offset = subtitles.offsetInBlock(word);
        for (const QTextLayout::FormatRange &range : layout->formats())
            if (range.start == offset)
                return range.format.foreground().color().alphaF();
        return -1.0f;
    };
    EXPECT_EQ(alphaAt(8), 1.0f);
    EXPECT_NEAR(alphaAt(7), 0.5, 0.01) << "one behind, 0.5 for a word already said in karaoke";
    // Alpha is the style's 0.5 times the visibility. With two words allowed behind, the second one
    // has (3 - 2) / 2 = 0.5, which makes 0.25.
    EXPECT_NEAR(alphaAt(6), 0.25, 0.01) << "two behind fades to half";
    EXPECT_EQ(alphaAt(5), 0.0f);
    EXPECT_EQ(alphaAt(9), 0.0f) << "no words ahead";
}

TEST_F(StripSubtitlesTest, AnOriginalBlockIsMarkedAndItsOffsetsCountTheMark)
{
    const auto track = trackOf({u"one two"_s, u"drei vier fünf"_s}, {1});
    subtitles.setInputs(inputs(track, 3));
    // The first block is not marked, so its offsets are those of the bare text: "one " is 4 long.
    EXPECT_EQ(subtitles.offsetInBlock(1), 4);
    EXPECT_EQ(subtitles.offsetInBlock(2), 2) << "after \"○ \"";
    // The mark and its space, then "drei " and "vier " with 5 each, make 12. Anything that maps a
    // word to a place in the layout must count the mark.
    EXPECT_EQ(subtitles.offsetInBlock(4), 2 + 5 + 5);
    ASSERT_TRUE(subtitles.blockLayout(1));
    EXPECT_EQ(subtitles.blockLayout(1)->text(), u"○ drei vier fünf"_s);
}

TEST_F(StripSubtitlesTest, TheCurrentWordSitsOnItsLineAndTheColumnScrollsSmoothly)
{
    // Without this font another would be substituted, and the line breaks that the test counts on
    // would differ.
    ASSERT_TRUE(QFontDatabase::families().contains(u"DejaVu Sans Mono"_s));
    // 400 pixels of monospace at 24 px hold 27 characters: "w10 w11 ..." wraps every 6 words.
    const auto track = numberedTrack(1, 60);
    auto at = inputs(track, 0);
    subtitles.setInputs(at);
    const double lineHeight = 34;
    EXPECT_EQ(subtitles.viewportHeight(), 2 * lineHeight);
    ASSERT_TRUE(subtitles.blockTop(0));
    EXPECT_EQ(*subtitles.blockTop(0), lineHeight) << "one line of room: the first word sits on the last line";
    EXPECT_EQ(subtitles.scrollOffset(), 0);

    // The lambda below refers to this variable and not to a copy, so after each setInputs the
    // pointer is fetched again, as the live block may have a new layout.
    const QTextLayout *block = subtitles.blockLayout(0);
    const auto lineOf = [&](int word) {
        return block->lineForTextPosition(subtitles.offsetInBlock(word)).lineNumber();
    };
    int word = 0;
    while (lineOf(word) == 0)
        ++word;
    // The first word of the second line: one step of scrolling, animated.
    for (int step = 1; step <= word; ++step) {
        // 200 ms apart, so the words are reached in single gliding steps and the last one has only
        // just begun when the target is read.
        advance(200);
        at.position = step;
        subtitles.setInputs(at);
        block = subtitles.blockLayout(0);
    }
    ASSERT_TRUE(subtitles.scrollTarget());
    // One line down, and still a target: the column has yet to arrive there.
    EXPECT_EQ(*subtitles.scrollTarget(), lineHeight);
    // 400 ms is the longest a glide lasts, so the scrolling is over and the target is gone.
    advance(400);
    EXPECT_EQ(subtitles.scrollTarget(), std::nullopt);
    EXPECT_EQ(subtitles.scrollOffset(), lineHeight);

    // A jump far ahead cuts, and the column jumps with it.
    at.position = 55;
    subtitles.setInputs(at);
    EXPECT_FALSE(subtitles.glide().gliding());
    EXPECT_EQ(subtitles.scrollTarget(), std::nullopt);
    block = subtitles.blockLayout(0);
    // The room above the block is one line, and the current word sits on the last of two visible
    // lines. The two cancel out, which leaves the word's line number times the line height.
    EXPECT_EQ(subtitles.scrollOffset(), lineOf(55) * lineHeight);
    advance(1000);
}

TEST_F(StripSubtitlesTest, ATrackWithoutWordsDrawsNothing)
{
    // Position 4 points at no word here. The object must accept that and report no live blocks, no
    // layout and no scrolling.
    subtitles.setInputs(inputs(std::make_shared<const SubtitleTrack>(), 4));
    EXPECT_EQ(subtitles.liveBlocks(), std::nullopt);
    EXPECT_EQ(subtitles.blockLayout(0), nullptr);
    EXPECT_EQ(subtitles.scrollOffset(), 0);
}

} // namespace

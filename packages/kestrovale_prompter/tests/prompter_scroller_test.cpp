#include "kestrovale/prompter/prompter_scroller.h"

#include "table_scroll_layout.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace kestrovale {
using namespace Qt::StringLiterals;
using testing::TableScrollLayout;
namespace {

constexpr qint64 second = 1'000'000;
constexpr qint64 frameUs = 16'667;

/// Paragraphs of plain text; `cues` gives an inline cue to the paragraphs it names.
TokenizedScript scriptOf(const QStringList &paragraphs, const QList<int> &cued = {},
                         const QList<std::optional<ParagraphFormat>> &formats = {})
{
    QList<TokenizerParagraph> records;
    for (int i = 0; i < int(paragraphs.size()); ++i)
        records.append({cued.contains(i) ? std::optional<QString>(u"Pause"_s) : std::nullopt, paragraphs[i]});
    return TokenizedScript::fromParagraphs(records, formats);
}

/// Thirty paragraphs of twenty words in four lines, four sentences each.
TokenizedScript longScript()
{
    QStringList paragraphs;
    for (int p = 0; p < 30; ++p) {
        QStringList words;
        for (int w = 0; w < 20; ++w)
            words.append(u"word%1%2"_s.arg(p).arg(w) + (w % 5 == 4 ? u"."_s : QString()));
        paragraphs.append(words.join(u' '));
    }
    return scriptOf(paragraphs);
}

/// A scroller over a table layout, with the reading line where the layout has it.
struct Fixture {
    explicit Fixture(TokenizedScript script, testing::TableGeometry geometry = {})
        : layout(std::move(script), geometry), scroller(layout)
    {
        scroller.setReadingLine(geometry.readingLine);
        scroller.setCallbacks({.onBeginScrub = [this] { ++scrubsBegun; },
                               .onSeek = [this](int t) { seeks.append(t); }});
    }

    /// Moves the text by hand to `offset` (no scrub: the pointer never goes down).
    void dragTo(double offset)
    {
        scroller.dragStart({0, 0});
        scroller.dragUpdate({0, 0}, scroller.offset() - offset);
        scroller.dragEnd();
    }
    /// A drag of the pointer by `distance` from y = 300, then release.
    void dragBy(double distance)
    {
        scroller.pointerDown({0, 300});
        scroller.dragStart({0, 300});
        scroller.dragUpdate({0, 300 + distance}, distance);
        scroller.dragEnd();
    }
    void runFrames(qint64 &now, int frames)
    {
        for (int i = 0; i < frames; ++i)
            scroller.tick(now += frameUs);
    }

    TableScrollLayout layout;
    PrompterScroller scroller;
    int scrubsBegun = 0;
    QList<int> seeks;
};

TEST(PrompterScrollerTest, TheTargetPutsTheHeadWordOnTheReadingLine)
{
    Fixture f(longScript());
    const double line = 0.4 * 499; // the reading line's share of the viewport less the band
    struct Row {
        const char *name;
        std::optional<int> lastToken;
        int lead;
        std::optional<double> expected;
    };
    // clang-format off
    const Row rows[] = {
        // Paragraph 0's words begin 200 below the column's top; lines are 40 high, five words each.
        {"no last token",              std::nullopt, 0, std::nullopt},
        {"second word: a fifth in",    0,            0, 200 + 8 - line},
        {"first word of line two",     4,            0, 200 + 40 - line},
        {"the lead moves the head",    2,            2, 200 + 40 - line},
        {"next paragraph's first word", 19,          0, 200 + 188 - line},
        {"past the end: the last token", 9999,       0, 200 + 29 * 188 + 120 + 32 - line},
    };
    // clang-format on
    for (const Row &row : rows) {
        f.scroller.setPosition(row.lastToken, row.lead);
        const auto target = f.scroller.targetOffset();
        ASSERT_EQ(target.has_value(), row.expected.has_value()) << row.name;
        if (target) {
            EXPECT_NEAR(*target, *row.expected, 1e-9) << row.name;
        }
    }
}

TEST(PrompterScrollerTest, TheTargetSkipsSilentTokensAndWaitsForItsParagraph)
{
    // "two three" is a note: tokens 1 and 2 are silent.
    const ParagraphFormat note{.runs = {{.bits = 4, .start = 4, .end = 13}}};
    Fixture f(scriptOf({u"one two three four"_s, u"five six"_s}, {}, {note}));
    ASSERT_TRUE(f.layout.script().tokens()[1].silent);
    f.scroller.setPosition(0, 0);
    // The head (token 1) is silent: the target is "four", word 3 of 4 on one line.
    EXPECT_NEAR(*f.scroller.targetOffset(), 200 + 40 * 0.75 - 0.4 * 499, 1e-9);

    f.layout.setLaidOut(0, false);
    EXPECT_EQ(f.scroller.targetOffset(), std::nullopt);
}

TEST(PrompterScrollerTest, EachFrameClosesThreeTimesItsLengthOfTheGap)
{
    struct Row {
        const char *name;
        qint64 dtUs;
        double remaining; // share of the gap left after one frame
    };
    // clang-format off
    const Row rows[] = {
        {"a frame at 60 Hz",            frameUs,  1 - 3 * 0.016667},
        {"a tenth of a second",         100'000,  0.7},
        {"a quarter of a second",       250'000,  0.25},
        {"a third of a second closes",  333'334,  0.0},
        {"half a second closes",        500'000,  0.0},
        {"the same time moves nothing", 0,        1.0},
    };
    // clang-format on
    for (const Row &row : rows) {
        Fixture f(longScript());
        f.scroller.setPosition(150, 0);
        const double target = *f.scroller.targetOffset();
        ASSERT_GT(target, 1000);
        // The first tick comes dt after the clock's start.
        f.scroller.tick(row.dtUs);
        EXPECT_NEAR(target - f.scroller.offset(), target * row.remaining, 1e-9) << row.name;
    }
}

TEST(PrompterScrollerTest, TwoTicksAtTheSameTimeMoveNothing)
{
    Fixture f(longScript());
    f.scroller.setPosition(100, 0);
    EXPECT_TRUE(f.scroller.tick(frameUs));
    const double after = f.scroller.offset();
    EXPECT_FALSE(f.scroller.tick(frameUs));
    EXPECT_EQ(f.scroller.offset(), after);
}

TEST(PrompterScrollerTest, StepsUnderATwentiethOfAPixelLeaveTheTextAtRest)
{
    struct Row {
        double short_; // how far short of the target the text is left
        bool moves;
    };
    // At 60 Hz a frame closes 5 % of the gap: 0.05 px at a gap of 1 px.
    // clang-format off
    const Row rows[] = {{0.9, false}, {1.1, true}};
    // clang-format on
    for (const Row &row : rows) {
        Fixture f(longScript());
        f.scroller.setPosition(0, 0);
        const double target = *f.scroller.targetOffset();
        f.dragTo(target - row.short_);
        const qint64 hold = f.scroller.holdUntil();
        f.scroller.tick(hold - frameUs);
        EXPECT_EQ(f.scroller.tick(hold), row.moves) << row.short_;
        EXPECT_EQ(f.scroller.offset() != target - row.short_, row.moves) << row.short_;
    }
}

TEST(PrompterScrollerTest, DisplayWindowsCapALongJumpAtOneAndAQuarterViewportsASecond)
{
    struct Row {
        const char *name;
        bool limited;
        int lastToken;
        qint64 dtUs;
        bool capped;
    };
    // clang-format off
    const Row rows[] = {
        {"main window never capped",   false, 300, frameUs, false},
        {"far jump capped",            true,  300, frameUs, true},
        {"within a viewport: eases",   true,  4,   frameUs, false},
        {"a late frame still capped",  true,  300, 500'000, true},
    };
    // clang-format on
    for (const Row &row : rows) {
        Fixture f(longScript());
        f.scroller.setLimitChaseSpeed(row.limited);
        f.scroller.setPosition(row.lastToken, 0);
        const double target = *f.scroller.targetOffset();
        f.scroller.tick(row.dtUs);
        const double dt = double(row.dtUs) / 1e6;
        const double expected = row.capped ? 500 * 1.25 * dt : target * std::min(1.0, 3 * dt);
        EXPECT_NEAR(f.scroller.offset(), expected, 1e-9) << row.name;
    }
}

TEST(PrompterScrollerTest, ASeekOfTenViewportsGlidesOnTheMainWindowAndTravelsOnADisplay)
{
    for (const bool display : {false, true}) {
        Fixture f(longScript());
        f.scroller.setLimitChaseSpeed(display);
        f.scroller.setPosition(520, 0);
        const double target = *f.scroller.targetOffset();
        ASSERT_NEAR(target, 5000, 400);
        qint64 now = 0;
        f.runFrames(now, 60);
        if (display) {
            EXPECT_NEAR(f.scroller.offset(), 625, 1.0);
        } else {
            EXPECT_GT(f.scroller.offset(), 0.9 * target);
        }
        f.runFrames(now, 60 * 15);
        EXPECT_NEAR(f.scroller.offset(), target, 1.0) << display;
    }
}

TEST(PrompterScrollerTest, WithoutALastTokenTheTextGlidesToItsTop)
{
    Fixture f(longScript());
    f.scroller.setPosition(60, 0);
    ASSERT_TRUE(f.scroller.jumpToTarget());
    f.scroller.setPosition(std::nullopt, 0);
    qint64 now = 0;
    f.runFrames(now, 300);
    EXPECT_LT(f.scroller.offset(), 1.0);
    const double rest = f.scroller.offset();
    f.runFrames(now, 60);
    EXPECT_EQ(f.scroller.offset(), rest);
}

TEST(PrompterScrollerTest, TheFirstFrameJumpsStraightToTheClampedTarget)
{
    Fixture f(longScript());
    f.scroller.setPosition(60, 0);
    EXPECT_TRUE(f.scroller.jumpToTarget());
    EXPECT_EQ(f.scroller.offset(), *f.scroller.targetOffset());
    f.scroller.setPosition(std::nullopt, 0);
    EXPECT_FALSE(f.scroller.jumpToTarget());

    // The end of the script: its last line reaches the reading line.
    f.scroller.setPosition(99999, 0);
    f.scroller.jumpToTarget();
    EXPECT_EQ(f.scroller.offset(), *f.scroller.targetOffset());
    EXPECT_LE(f.scroller.offset(), f.layout.maxScrollOffset());
}

TEST(PrompterScrollerTest, ADragHoldsTheChaseThreeSecondsAfterItsLastMovement)
{
    Fixture f(longScript());
    f.scroller.setPosition(40, 0);
    f.scroller.jumpToTarget();
    const double target = f.scroller.offset();
    f.scroller.tick(1 * second);
    // A drag of 10 px: the text follows, no scrub.
    f.dragBy(10);
    EXPECT_EQ(f.scroller.offset(), target - 10);
    EXPECT_EQ(f.scroller.holdUntil(), 4 * second);
    EXPECT_EQ(f.scrubsBegun, 0);
    EXPECT_TRUE(f.seeks.isEmpty());

    EXPECT_FALSE(f.scroller.tick(2 * second));
    EXPECT_FALSE(f.scroller.tick(4 * second - 1));
    EXPECT_EQ(f.scroller.offset(), target - 10);
    EXPECT_TRUE(f.scroller.tick(4 * second + frameUs));
    EXPECT_GT(f.scroller.offset(), target - 10);
}

TEST(PrompterScrollerTest, NoChaseWhileDragging)
{
    Fixture f(longScript());
    f.scroller.setPosition(40, 0);
    f.scroller.dragStart({0, 0});
    EXPECT_FALSE(f.scroller.tick(10 * second));
    EXPECT_EQ(f.scroller.offset(), 0);
    f.scroller.dragEnd();
    EXPECT_TRUE(f.scroller.tick(10 * second + frameUs));
}

TEST(PrompterScrollerTest, LosingTheLastTokenDuringAHoldReleasesIt)
{
    Fixture f(longScript());
    f.scroller.setPosition(40, 0);
    f.scroller.tick(1 * second);
    f.dragTo(600);
    ASSERT_EQ(f.scroller.holdUntil(), 4 * second);
    f.scroller.setPosition(std::nullopt, 0);
    EXPECT_EQ(f.scroller.holdUntil(), 0);
    EXPECT_TRUE(f.scroller.tick(1 * second + frameUs));
    EXPECT_LT(f.scroller.offset(), 600);
}

TEST(PrompterScrollerTest, ADragBecomesAScrubAtEighteenPixels)
{
    struct Row {
        const char *name;
        double distance;
        bool seeks; // the text was given onSeek (main window)
        bool scrubbed;
    };
    // clang-format off
    const Row rows[] = {
        {"10 px",                   10,   true,  false},
        {"just under 18 px",        17.9, true,  false},
        {"18 px",                   18,   true,  true},
        {"18 px upward",            -18,  true,  true},
        {"display window, 200 px",  200,  false, false},
    };
    // clang-format on
    for (const Row &row : rows) {
        Fixture f(longScript());
        f.scroller.setPosition(40, 0);
        f.scroller.jumpToTarget();
        if (!row.seeks)
            f.scroller.setCallbacks({.onBeginScrub = [&f] { ++f.scrubsBegun; }, .onSeek = {}});
        f.scroller.pointerDown({0, 300});
        f.scroller.dragStart({0, 300});
        f.scroller.dragUpdate({0, 300 + row.distance / 2}, row.distance / 2);
        f.scroller.dragUpdate({0, 300 + row.distance}, row.distance / 2);
        EXPECT_EQ(f.scroller.isScrubbing(), row.scrubbed) << row.name;
        f.scroller.dragEnd();
        EXPECT_EQ(f.scrubsBegun, row.scrubbed ? 1 : 0) << row.name;
        EXPECT_EQ(f.seeks.size(), row.scrubbed ? 1 : 0) << row.name;
        EXPECT_FALSE(f.scroller.isScrubbing()) << row.name;
    }
}

TEST(PrompterScrollerTest, AScrubSeeksToTheSentenceUnderTheLineAndHolds450Milliseconds)
{
    Fixture f(longScript());
    f.scroller.setPosition(0, 0);
    f.scroller.tick(1 * second);
    // Drag the reading line over paragraph 3, line 2 (words 10..14, the
    // third sentence), a little into the line so it lies on word 12.
    const double lineTwo = 200 + 3 * 188 + 80 - 0.4 * 499;
    f.scroller.pointerDown({0, 300});
    f.scroller.dragStart({0, 300});
    const double by = f.scroller.offset() - (lineTwo + 20);
    f.scroller.dragUpdate({0, 300 + by}, by);
    ASSERT_TRUE(f.scroller.isScrubbing());
    EXPECT_EQ(f.scroller.readingLineToken(), 3 * 20 + 12);
    f.scroller.dragEnd();
    EXPECT_EQ(f.seeks, QList<int>{3 * 20 + 10});
    EXPECT_EQ(f.scroller.holdUntil(), 1 * second + 450'000);

    const double released = f.scroller.offset();
    EXPECT_FALSE(f.scroller.tick(1 * second + 449'000));
    EXPECT_EQ(f.scroller.offset(), released);
    // The session now reads the sentence start; the chase glides there.
    f.scroller.setPosition(3 * 20 + 9, 0);
    EXPECT_TRUE(f.scroller.tick(1 * second + 450'000 + frameUs));
}

TEST(PrompterScrollerTest, TheTokenUnderTheReadingLineAtTheEdges)
{
    // Paragraph 1 is only punctuation: no tokens of its own, first token 2.
    Fixture f(scriptOf({u"alpha beta"_s, u"\u2014 \u2026 !"_s, u"gamma delta"_s}));
    ASSERT_EQ(f.layout.script().paragraphs()[1].tokenCount, 0);
    const auto revealTop = [&](int p) { return f.layout.revealOffset(f.layout.paragraphPlace(p)->textTop); };

    struct Row {
        const char *name;
        double offset;
        int expected;
    };
    // clang-format off
    const Row rows[] = {
        {"at the top",                0,                  0},
        {"on the punctuation",        revealTop(1) + 10,  2},
        {"on the last paragraph",     revealTop(2) + 39,  3},
        {"past the last paragraph",   1e9,                3},
    };
    // clang-format on
    for (const Row &row : rows) {
        f.dragTo(row.offset);
        EXPECT_EQ(f.scroller.readingLineToken(), row.expected) << row.name;
    }
    Fixture empty(scriptOf({}));
    EXPECT_EQ(empty.scroller.readingLineToken(), std::nullopt);
}

TEST(PrompterScrollerTest, ScrubbingPastTheEndSeeksNoFurtherThanTheLastToken)
{
    Fixture f(longScript());
    f.dragBy(-1e9);
    ASSERT_EQ(f.seeks.size(), 1);
    EXPECT_LE(f.seeks.front(), f.layout.script().tokenCount() - 1);
    EXPECT_EQ(f.seeks.front(), 29 * 20 + 15);
}

TEST(PrompterScrollerTest, TheNextParagraphsCuePillsDoNotStretchTheWordsUnderTheLine)
{
    // Paragraph 0 has two lines (80 high); paragraph 1 has cue pills 30 high
    // above its words, between the two.
    Fixture f(scriptOf({u"a b c d e f g h i j"_s, u"k l"_s}, {1}));
    const double top = f.layout.revealOffset(f.layout.paragraphPlace(0)->textTop);
    struct Row {
        double intoParagraph;
        int expected;
    };
    // clang-format off
    const Row rows[] = {
        {1,  0}, {39, 4},
        // Just inside the second line: its first word, not a word of the first line.
        {41, 5}, {79, 9},
        // Over the gap and the pills below: still the paragraph's last word.
        {100, 9},
    };
    // clang-format on
    for (const Row &row : rows) {
        f.dragTo(top + row.intoParagraph);
        EXPECT_EQ(f.scroller.readingLineToken(), row.expected) << row.intoParagraph;
    }
}

TEST(PrompterScrollerTest, SnapToSentence)
{
    // Sentence starts: 0 ("Alpha"), 3 ("Delta"), 5 ("Zeta"), 8 (paragraph two).
    Fixture f(scriptOf({u"Alpha beta gamma. Delta epsilon! Zeta eta theta"_s, u"iota kappa"_s}));
    ASSERT_EQ(f.layout.sentenceStarts(), (QList<int>{0, 3, 5, 8}));
    struct Row {
        int token;
        int expected;
    };
    // clang-format off
    const Row rows[] = {{0, 0}, {2, 0}, {3, 3}, {4, 3}, {7, 5}, {8, 8}, {9, 8}, {-4, 0}};
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(f.scroller.snapToSentence(row.token), row.expected) << row.token;

    Fixture empty(scriptOf({}));
    EXPECT_EQ(empty.scroller.snapToSentence(5), 0);
}

TEST(PrompterScrollerTest, AScrubWithNothingUnderTheLineSeeksTheHead)
{
    // Without a viewport there is no token under the line: the seek goes
    // to the head and the hold stays as the last movement left it.
    Fixture f(longScript(), {.viewport = 0});
    f.scroller.setPosition(41, 0);
    f.dragBy(40);
    EXPECT_EQ(f.seeks, QList<int>{42});
    EXPECT_EQ(f.scroller.holdUntil(), PrompterScroller::dragHoldUs);
}

} // namespace
} // namespace kestrovale

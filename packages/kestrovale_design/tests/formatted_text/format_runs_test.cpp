#include "formatted_text/format_runs.h"

#include "case_name.h"
#include "keyboard.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

using Runs = QList<FormatRun>;
using Sections = QList<qsizetype>;

// --- normal form -----------------------------------------------------------

struct NormalizeCase {
    const char *name;
    Runs runs;
    std::optional<qsizetype> length;
    Runs expected;
};

class NormalizeTest : public testing::TestWithParam<NormalizeCase>
{};

TEST_P(NormalizeTest, BringsRunsToNormalForm)
{
    const NormalizeCase &c = GetParam();
    EXPECT_EQ(FormattedTextController::normalize(c.runs, c.length), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NormalizeTest,
    testing::Values(
        NormalizeCase{"empty", {}, 10, {}},
        NormalizeCase{"overlap is cut", {run(0, 5, 1), run(3, 8, 2)}, 10, {run(0, 5, 1), run(5, 8, 2)}},
        NormalizeCase{"contained run is dropped", {run(0, 10, 1), run(2, 4, 2)}, 10, {run(0, 10, 1)}},
        NormalizeCase{"end clamped to the text", {run(5, 20, 1)}, 10, {run(5, 10, 1)}},
        NormalizeCase{"wholly beyond the text", {run(12, 20, 1)}, 10, {}},
        NormalizeCase{"negative start", {run(-3, 2, 1)}, 10, {run(0, 2, 1)}},
        NormalizeCase{"bits 0 and empty runs vanish", {run(0, 2, 0), run(3, 3, 1), run(5, 4, 2)}, 10, {}},
        NormalizeCase{"touching equal bits merge", {run(0, 2, 1), run(2, 4, 1)}, 10, {run(0, 4, 1)}},
        NormalizeCase{"touching other bits stay",
                      {run(0, 2, 1), run(2, 4, 3)},
                      10,
                      {run(0, 2, 1), run(2, 4, 3)}},
        NormalizeCase{"sorted by start", {run(5, 7, 2), run(0, 2, 1)}, 10, {run(0, 2, 1), run(5, 7, 2)}},
        NormalizeCase{"no length, no upper clamp", {run(0, 100, 1)}, std::nullopt, {run(0, 100, 1)}},
        NormalizeCase{"equal starts: the first given wins",
                      {run(0, 4, 1), run(0, 6, 2)},
                      10,
                      {run(0, 4, 1), run(4, 6, 2)}},
        NormalizeCase{"overlap of equal bits merges", {run(0, 4, 1), run(2, 6, 1)}, 10, {run(0, 6, 1)}},
        NormalizeCase{"cut run merges into an equal neighbour",
                      {run(0, 4, 1), run(2, 8, 1), run(8, 9, 1)},
                      10,
                      {run(0, 9, 1)}}),
    CaseName());

TEST(NormalizeTest, HandsBackAListAlreadyInNormalForm)
{
    const Runs runs{run(0, 2, 1), run(3, 5, 2)};
    EXPECT_TRUE(normalizeRuns(runs, 10).isSharedWith(runs));
}

// --- paragraph starts and sections ----------------------------------------------

struct ParagraphStartCase {
    const char16_t *text;
    qsizetype offset;
    bool expected;
};

class ParagraphStartTest : public testing::TestWithParam<ParagraphStartCase>
{};

TEST_P(ParagraphStartTest, Decides)
{
    const ParagraphStartCase &c = GetParam();
    EXPECT_EQ(isParagraphStart(QStringView(c.text), c.offset), c.expected)
        << QString::fromUtf16(c.text).toStdString() << " at " << c.offset;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ParagraphStartTest,
    testing::Values(ParagraphStartCase{u"abc", 0, true}, ParagraphStartCase{u" abc", 0, false},
                    ParagraphStartCase{u" abc", 1, false}, ParagraphStartCase{u"\n\nabc", 2, false},
                    ParagraphStartCase{u"a\n\nb", 3, true}, ParagraphStartCase{u"a\nb", 2, false},
                    ParagraphStartCase{u"a\n \n b", 5, true}, ParagraphStartCase{u"a\n\u00A0\nb", 4, true},
                    ParagraphStartCase{u"a\r\n\r\nb", 5, true}, ParagraphStartCase{u"a\n\n", 3, false},
                    ParagraphStartCase{u"a\n\n b", 3, false}, ParagraphStartCase{u"a\n\nb", -1, false},
                    ParagraphStartCase{u"a\u2028\u2028b", 3, false},
                    ParagraphStartCase{u"a\n\nbc", 4, false}));

TEST(SectionsTest, FilterKeepsSortedParagraphStartsOnce)
{
    const QString text = u"ab\n\ncd\n\nef"_s;
    EXPECT_EQ(validSections({8, 0, 8, 4, 5, 2, 40}, text), (Sections{0, 4, 8}));
    const Sections clean{4, 8};
    EXPECT_TRUE(validSections(clean, text).isSharedWith(clean));
}

struct MovedSectionsCase {
    const char *name;
    EditRegion region;
    const char16_t *newText;
    Sections expected;
};

class MovedSectionsTest : public testing::TestWithParam<MovedSectionsCase>
{};

// The old text is "ab\n\ncd\n\nef" with sections at "cd" and "ef".
TEST_P(MovedSectionsTest, CarriesSectionsOverTheEdit)
{
    const MovedSectionsCase &c = GetParam();
    EXPECT_EQ(movedSections({4, 8}, c.region, QStringView(c.newText)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MovedSectionsTest,
    testing::Values(
        MovedSectionsCase{"typed before shifts", {0, 0, 1}, u"xab\n\ncd\n\nef", {5, 9}},
        MovedSectionsCase{"typed at a start stays", {4, 4, 5}, u"ab\n\nxcd\n\nef", {4, 9}},
        MovedSectionsCase{"line feed at a start pushes down", {4, 4, 5}, u"ab\n\n\ncd\n\nef", {5, 9}},
        MovedSectionsCase{"inside a deletion vanishes", {3, 5, 3}, u"ab\nd\n\nef", {6}},
        MovedSectionsCase{"no longer a paragraph start", {2, 4, 2}, u"abcd\n\nef", {6}},
        MovedSectionsCase{"at the start of a deletion stays", {4, 5, 4}, u"ab\n\nd\n\nef", {4, 7}}),
    CaseName());

TEST(SectionsTest, NoSectionsStayNone)
{
    EXPECT_TRUE(movedSections({}, {0, 0, 3}, u"abc").isEmpty());
}

// --- bits, typing bits, moving and applying runs ------------------------------------

TEST(BitsTest, BitsAtAndOneStyle)
{
    const Runs runs{run(0, 3, 1), run(3, 5, 3), run(7, 9, 2)};
    EXPECT_EQ(bitsAt(runs, -1), 0);
    EXPECT_EQ(bitsAt(runs, 0), 1);
    EXPECT_EQ(bitsAt(runs, 3), 3);
    EXPECT_EQ(bitsAt(runs, 5), 0);
    EXPECT_EQ(bitsAt(runs, 8), 2);
    EXPECT_EQ(bitsAt(runs, 9), 0);
    EXPECT_EQ(oneStyle(runs, 0, 3), 1);
    EXPECT_EQ(oneStyle(runs, 1, 2), 1);
    EXPECT_EQ(oneStyle(runs, 2, 4), 0) << "mixed";
    EXPECT_EQ(oneStyle(runs, 4, 6), 0) << "partly unformatted";
    EXPECT_EQ(oneStyle(runs, 5, 7), 0);
}

struct TypingBitsCase {
    const char *name;
    const char16_t *oldText;
    Runs runs;
    EditRegion region;
    int expected;
};

class TypingBitsTest : public testing::TestWithParam<TypingBitsCase>
{};

TEST_P(TypingBitsTest, TakesTheBitsOfTheNeighbour)
{
    const TypingBitsCase &c = GetParam();
    EXPECT_EQ(typingBits(c.runs, QStringView(c.oldText), c.region), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, TypingBitsTest,
    testing::Values(
        TypingBitsCase{"after a bold word", u"abc def", {run(0, 3, 1)}, {3, 3, 4}, 1},
        TypingBitsCase{"after plain text", u"abc def", {run(0, 3, 1)}, {4, 4, 5}, 0},
        TypingBitsCase{"at the start: the first character", u"abc def", {run(0, 3, 1)}, {0, 0, 1}, 1},
        TypingBitsCase{"into an empty text", u"", {}, {0, 0, 1}, 0},
        TypingBitsCase{"after a note's line feed: no note", u"ab\ncd", {run(0, 3, 5)}, {3, 3, 4}, 1},
        TypingBitsCase{"over a stretch: its first character", u"abc def", {run(1, 2, 2)}, {1, 5, 2}, 2}),
    CaseName());

struct MovedRunsCase {
    const char *name;
    Runs runs;
    EditRegion region;
    int bits;
    const char16_t *newText;
    Runs expected;
};

class MovedRunsTest : public testing::TestWithParam<MovedRunsCase>
{};

TEST_P(MovedRunsTest, CarriesRunsOverTheEdit)
{
    const MovedRunsCase &c = GetParam();
    EXPECT_EQ(movedRuns(c.runs, c.region, c.bits, QStringView(c.newText)), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, MovedRunsTest,
    testing::Values(
        MovedRunsCase{"typed inside, same bits", {run(0, 4, 1)}, {2, 2, 3}, 1, u"abxcd", {run(0, 5, 1)}},
        MovedRunsCase{"typed inside, plain",
                      {run(0, 4, 1)},
                      {2, 2, 3},
                      0,
                      u"abxcd",
                      {run(0, 2, 1), run(3, 5, 1)}},
        MovedRunsCase{"deleted inside", {run(0, 4, 1)}, {1, 3, 1}, 0, u"ad", {run(0, 2, 1)}},
        MovedRunsCase{"replaced inside",
                      {run(0, 4, 1)},
                      {1, 3, 4},
                      2,
                      u"axyzd",
                      {run(0, 1, 1), run(1, 4, 2), run(4, 5, 1)}},
        MovedRunsCase{"a run inside a deletion vanishes", {run(2, 3, 1)}, {1, 4, 1}, 0, u"aef", {}},
        MovedRunsCase{"a line feed typed into a note splits it",
                      {run(0, 4, 4)},
                      {2, 2, 3},
                      4,
                      u"ab\ncd",
                      {run(0, 2, 4), run(3, 5, 4)}},
        MovedRunsCase{"a note stops at the first typed line feed",
                      {run(0, 2, 5)},
                      {1, 1, 4},
                      5,
                      u"ax\nyb",
                      {run(0, 2, 5), run(2, 4, 1), run(4, 5, 5)}},
        MovedRunsCase{"runs after shift", {run(3, 5, 2)}, {0, 1, 3}, 0, u"xyzbcde", {run(5, 7, 2)}}),
    CaseName());

TEST(AppliedRunsTest, SetsEveryCharacterOfTheStretch)
{
    const auto addItalic = [](int bits) { return bits | 2; };
    const auto removeItalic = [](int bits) { return bits & ~2; };
    EXPECT_EQ(appliedRuns({run(0, 2, 2)}, 0, 4, addItalic), (Runs{run(0, 4, 2)}));
    EXPECT_EQ(appliedRuns({run(0, 4, 2)}, 0, 4, removeItalic), Runs{});
    EXPECT_EQ(appliedRuns({run(0, 6, 1)}, 2, 4, addItalic), (Runs{run(0, 2, 1), run(2, 4, 3), run(4, 6, 1)}));
    EXPECT_EQ(appliedRuns({}, 1, 3, [](int bits) { return bits | 4; }), (Runs{run(1, 3, 4)}));
    EXPECT_EQ(appliedRuns({run(0, 1, 1), run(2, 3, 2), run(5, 6, 1)}, 1, 5, addItalic),
              (Runs{run(0, 1, 1), run(1, 5, 2), run(5, 6, 1)}));
}

} // namespace

#include "case_name.h"
#include "keyboard.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

using Runs = QList<FormatRun>;
using Sections = QList<qsizetype>;

// --- construction ---------------------------------------------------------

TEST(ControllerTest, ConstructionBringsRunsAndSectionsToNormalForm)
{
    const FormattedTextController controller(true,
                                             {.text = u"ab\n\ncd ef"_s,
                                              .runs = {run(0, 3, 1), run(2, 5, 1), run(6, 40, 2),
                                                       run(1, 2, 0)},
                                              .sections = {4, 0, 5, 4}});
    EXPECT_EQ(controller.runs(), (Runs{run(0, 5, 1), run(6, 9, 2)}));
    EXPECT_EQ(controller.sections(), (Sections{0, 4}));
    EXPECT_FALSE(controller.pendingBits());
    EXPECT_FALSE(controller.selection().isValid());
}

TEST(ControllerTest, WithoutFormattingNothingIsKept)
{
    FormattedTextController controller(false, {.text = u"ab cd"_s, .runs = {run(0, 2, 1)}, .sections = {0}});
    EXPECT_TRUE(controller.runs().isEmpty());
    EXPECT_TRUE(controller.sections().isEmpty());
    controller.setValue({.text = u"ab"_s, .selection = TextSelection::collapsed(2)});
    EXPECT_EQ(controller.text(), u"ab"_s);
    controller.setValue({.text = u"abc"_s, .selection = {0, 3}});
    EXPECT_FALSE(controller.toggle(1));
    EXPECT_TRUE(controller.runs().isEmpty());
    EXPECT_FALSE(controller.undo()) << "no history without formatting";
    controller.expectPaste({.text = u"x"_s, .runs = {run(0, 1, 1)}});
    Keyboard(controller).insert(u"x"_s);
    EXPECT_TRUE(controller.runs().isEmpty());
}

TEST(ControllerTest, ListenersHearChangesOnly)
{
    FormattedTextController controller(true, {.text = u"abc"_s});
    QSignalSpy changed(&controller, &FormattedTextController::changed);
    controller.setValue({.text = u"abc"_s, .selection = TextSelection::collapsed(1)});
    controller.setValue({.text = u"abc"_s, .selection = TextSelection::collapsed(1)});
    EXPECT_EQ(changed.count(), 1);
    controller.setFormatted(controller.value(), {run(0, 1, 1)}, {});
    EXPECT_EQ(changed.count(), 2) << "told even though the value is the same";
    EXPECT_EQ(controller.runs(), (Runs{run(0, 1, 1)}));
}

// --- typing bits through the value setter -----------------------------------

TEST(TypingTest, TypedTextTakesTheBitsBeforeIt)
{
    FormattedTextController controller(true, {.text = u"bold"_s, .runs = {run(0, 4, 1)}});
    Keyboard keys(controller);
    keys.moveCaret(4);
    keys.type(u"er");
    EXPECT_EQ(controller.runs(), (Runs{run(0, 6, 1)}));
    keys.moveCaret(0);
    keys.type(u"x");
    EXPECT_EQ(controller.runs(), (Runs{run(0, 7, 1)})) << "at the start: the first character's bits";
}

TEST(TypingTest, ToggleAtTheCaretChoosesTheNextTypedBits)
{
    FormattedTextController controller(true, {.text = u"bold"_s, .runs = {run(0, 4, 1)}});
    Keyboard keys(controller);
    keys.moveCaret(4);
    QSignalSpy changed(&controller, &FormattedTextController::changed);
    EXPECT_FALSE(controller.toggle(1));
    EXPECT_EQ(changed.count(), 0) << "nothing is told";
    EXPECT_EQ(controller.pendingBits(), 0);
    EXPECT_EQ(controller.bitsOver(4, 4), 0);
    keys.type(u" x");
    EXPECT_EQ(controller.runs(), (Runs{run(0, 4, 1)})) << "typed text is plain";
    EXPECT_FALSE(controller.pendingBits()) << "consumed";
}

TEST(TypingTest, ACaretMoveDiscardsTheChosenBits)
{
    FormattedTextController controller(true, {.text = u"bold"_s, .runs = {run(0, 4, 1)}});
    Keyboard keys(controller);
    keys.moveCaret(4);
    controller.toggle(1);
    keys.moveCaret(3);
    keys.moveCaret(4);
    EXPECT_FALSE(controller.pendingBits());
    keys.type(u"s");
    EXPECT_EQ(controller.runs(), (Runs{run(0, 5, 1)}));
}

TEST(TypingTest, TextAfterANoteLineFeedIsNoNote)
{
    // The note runs over its line's line feed.
    FormattedTextController controller(true, {.text = u"note\nnext"_s, .runs = {run(0, 5, 4)}});
    Keyboard keys(controller);
    keys.moveCaret(5);
    keys.type(u"x");
    EXPECT_EQ(controller.runs(), (Runs{run(0, 5, 4)}));
}

TEST(TypingTest, ALineFeedTypedInsideANoteSplitsIt)
{
    FormattedTextController controller(true, {.text = u"a note here"_s, .runs = {run(2, 11, 4)}});
    Keyboard keys(controller);
    keys.moveCaret(6);
    keys.type(u"\n");
    EXPECT_EQ(controller.runs(), (Runs{run(2, 6, 4), run(7, 12, 4)}));
    EXPECT_EQ(controller.notes(), (QList<TextSpan>{{2, 6}, {7, 12}}));
}

// --- toggle and bitsOver -----------------------------------------------------

struct ToggleCase {
    const char *name;
    Runs runs;
    TextSelection selection;
    int bit;
    bool changes;
    Runs expected;
};

class ToggleTest : public testing::TestWithParam<ToggleCase>
{};

// Over "alpha beta gamma".
TEST_P(ToggleTest, SetsOrClearsTheBit)
{
    const ToggleCase &c = GetParam();
    FormattedTextController controller(true, {.text = u"alpha beta gamma"_s, .runs = c.runs});
    Keyboard(controller).select(c.selection.baseOffset, c.selection.extentOffset);
    QSignalSpy changed(&controller, &FormattedTextController::changed);
    EXPECT_EQ(controller.toggle(c.bit), c.changes);
    EXPECT_EQ(changed.count(), c.changes ? 1 : 0);
    EXPECT_EQ(controller.runs(), c.expected);
    EXPECT_EQ(controller.undo(), c.changes) << "a toggle over a selection is one step";
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToggleTest,
    testing::Values(
        ToggleCase{"partly italic becomes italic", {run(0, 3, 2)}, {0, 10}, 2, true, {run(0, 10, 2)}},
        ToggleCase{"all italic loses italic", {run(0, 10, 2)}, {0, 10}, 2, true, {}},
        ToggleCase{"other bits are kept", {run(0, 5, 1), run(5, 10, 3)}, {0, 10}, 2, true, {run(0, 10, 3)}},
        ToggleCase{"reversed selection", {}, {10, 6}, 4, true, {run(6, 10, 4)}},
        ToggleCase{"selection past the end is clamped", {}, {11, 99}, 1, true, {run(11, 16, 1)}},
        ToggleCase{"collapsed caret changes nothing", {run(0, 5, 1)}, {5, 5}, 1, false, {run(0, 5, 1)}}),
    CaseName());

TEST(ToggleTest, InvalidSelectionIsRefused)
{
    FormattedTextController controller(true, {.text = u"abc"_s});
    EXPECT_FALSE(controller.toggle(1));
    EXPECT_FALSE(controller.pendingBits());
}

TEST(ToggleTest, TwoTogglesOverAPartlyItalicStretch)
{
    FormattedTextController controller(true, {.text = u"alpha beta"_s, .runs = {run(2, 4, 2)}});
    Keyboard(controller).select(0, 10);
    controller.toggle(2);
    EXPECT_EQ(controller.runs(), (Runs{run(0, 10, 2)}));
    controller.toggle(2);
    EXPECT_TRUE(controller.runs().isEmpty());
}

TEST(BitsOverTest, CommonBitsOfAStretch)
{
    FormattedTextController controller(
        true, {.text = u"abcdefgh"_s, .runs = {run(0, 3, 3), run(3, 5, 1), run(6, 8, 1)}});
    EXPECT_EQ(controller.bitsOver(0, 3), 3);
    EXPECT_EQ(controller.bitsOver(1, 5), 1);
    EXPECT_EQ(controller.bitsOver(4, 7), 0) << "one unformatted character";
    EXPECT_EQ(controller.bitsOver(6, 9), 0) << "past the last run";
    EXPECT_EQ(controller.bitsOver(3, 3), 3) << "empty: the character before";
    EXPECT_EQ(controller.bitsOver(0, 0), 0);
    Keyboard(controller).moveCaret(3);
    controller.toggle(4);
    EXPECT_EQ(controller.bitsOver(3, 3), 7) << "empty: the chosen bits";
}

// --- fragments ------------------------------------------------------------------------

struct FragmentCase {
    const char *name;
    TextSelection selection;
    std::optional<FormattedFragment> expected;
};

class FragmentTest : public testing::TestWithParam<FragmentCase>
{};

// Over "ab\n\ncd ef" with "b\n" bold, "cd e" italic and sections at "cd".
TEST_P(FragmentTest, CutsTheSelection)
{
    const FragmentCase &c = GetParam();
    const FormattedTextController controller(
        true, {.text = u"ab\n\ncd ef"_s, .runs = {run(1, 3, 1), run(4, 8, 2)}, .sections = {0, 4}});
    EXPECT_EQ(controller.fragmentOf(c.selection), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, FragmentTest,
    testing::Values(
        FragmentCase{"whole text",
                     {0, 9},
                     FormattedFragment{u"ab\n\ncd ef"_s, {run(1, 3, 1), run(4, 8, 2)}, {4}}},
        FragmentCase{"runs clipped and shifted",
                     {2, 6},
                     FormattedFragment{u"\n\ncd"_s, {run(0, 1, 1), run(2, 4, 2)}, {2}}},
        FragmentCase{"a section at the start is not inside",
                     {4, 9},
                     FormattedFragment{u"cd ef"_s, {run(0, 4, 2)}, {}}},
        FragmentCase{"reversed", {6, 2}, FormattedFragment{u"\n\ncd"_s, {run(0, 1, 1), run(2, 4, 2)}, {2}}},
        FragmentCase{"clamped to the text", {7, 40}, FormattedFragment{u"ef"_s, {run(0, 1, 2)}, {}}},
        FragmentCase{"collapsed", {3, 3}, std::nullopt}, FragmentCase{"invalid", {-1, 3}, std::nullopt},
        FragmentCase{"beyond the text", {20, 30}, std::nullopt}),
    CaseName());

// --- paste ---------------------------------------------------------------------------

TEST(PasteTest, AnAnnouncedPasteTakesTheFragmentsFormatting)
{
    FormattedTextController controller(true, {.text = u"one\n\ntwo"_s, .runs = {run(0, 3, 1)}});
    Keyboard keys(controller);
    keys.moveCaret(8);
    keys.type(u"!");
    const FormattedFragment fragment{.text = u"\n\nnew words"_s, .runs = {run(2, 5, 2)}, .sections = {2}};
    controller.expectPaste(fragment);
    keys.insert(fragment.text);
    EXPECT_EQ(controller.text(), u"one\n\ntwo!\n\nnew words"_s);
    EXPECT_EQ(controller.runs(), (Runs{run(0, 3, 1), run(11, 14, 2)})) << "not the typing bits of '!'";
    EXPECT_EQ(controller.sections(), (Sections{11}));
    ASSERT_TRUE(controller.undo());
    EXPECT_EQ(controller.text(), u"one\n\ntwo!"_s) << "the paste is a step of its own";
    keys.moveCaret(9);
    keys.type(u"?");
    EXPECT_EQ(controller.text(), u"one\n\ntwo!?"_s);
    EXPECT_TRUE(controller.undo());
    EXPECT_EQ(controller.text(), u"one\n\ntwo!"_s) << "typing after a paste starts a new step";
}

TEST(PasteTest, APasteOverASelectionReplacesIt)
{
    FormattedTextController controller(true, {.text = u"keep this"_s, .runs = {run(0, 9, 2)}});
    Keyboard keys(controller);
    keys.select(5, 9);
    controller.expectPaste({.text = u"that"_s, .runs = {run(0, 4, 1)}});
    keys.insert(u"that"_s);
    EXPECT_EQ(controller.runs(), (Runs{run(0, 5, 2), run(5, 9, 1)}));
}

TEST(PasteTest, AnotherInsertionDiscardsTheAnnouncement)
{
    FormattedTextController controller(true, {.text = u"bold"_s, .runs = {run(0, 4, 1)}});
    Keyboard keys(controller);
    keys.moveCaret(4);
    const FormattedFragment fragment{.text = u"xy"_s, .runs = {run(0, 2, 4)}};
    controller.expectPaste(fragment);
    keys.insert(u"XY"_s); // an input formatter changed the text
    EXPECT_EQ(controller.runs(), (Runs{run(0, 6, 1)})) << "typing bits";
    keys.insert(u"xy"_s);
    EXPECT_EQ(controller.runs(), (Runs{run(0, 8, 1)})) << "the announcement is gone";
}

// --- replaceStretch ---------------------------------------------------------------------

struct ReplaceCase {
    const char *name;
    const char16_t *text;
    Runs runs;
    Sections sections;
    qsizetype start;
    qsizetype end;
    const char16_t *replacement;
    const char16_t *expectedText;
    Runs expectedRuns;
    Sections expectedSections;
};

class ReplaceStretchTest : public testing::TestWithParam<ReplaceCase>
{};

TEST_P(ReplaceStretchTest, KeepsTheFormattingOfWhatSurvives)
{
    const ReplaceCase &c = GetParam();
    FormattedTextController controller(
        true, {.text = QString::fromUtf16(c.text), .runs = c.runs, .sections = c.sections});
    const QString replacement = QString::fromUtf16(c.replacement);
    ASSERT_TRUE(controller.replaceStretch(c.start, c.end, replacement));
    EXPECT_EQ(controller.text(), QString::fromUtf16(c.expectedText));
    EXPECT_EQ(controller.runs(), c.expectedRuns);
    EXPECT_EQ(controller.sections(), c.expectedSections);
    EXPECT_EQ(controller.selection(), TextSelection::collapsed(c.start + replacement.size()));
    ASSERT_TRUE(controller.undo()) << "one step";
    EXPECT_EQ(controller.text(), QString::fromUtf16(c.text));
    EXPECT_EQ(controller.runs(), FormattedTextController::normalize(c.runs, controller.text().size()));
}

INSTANTIATE_TEST_SUITE_P(Table, ReplaceStretchTest,
                         testing::Values(ReplaceCase{"a replaced word of one formatting passes it on",
                                                     u"one two three",
                                                     {run(4, 13, 1)},
                                                     {},
                                                     0,
                                                     13,
                                                     u"one deux three",
                                                     u"one deux three",
                                                     {run(4, 14, 1)},
                                                     {}},
                                         ReplaceCase{"a replaced word of mixed formatting passes none",
                                                     u"one two three",
                                                     {run(4, 5, 1), run(7, 13, 1)},
                                                     {},
                                                     0,
                                                     13,
                                                     u"one deux three",
                                                     u"one deux three",
                                                     {run(8, 14, 1)},
                                                     {}},
                                         ReplaceCase{"runs outside the stretch stay or shift",
                                                     u"aa bb cc",
                                                     {run(0, 2, 1), run(6, 8, 2)},
                                                     {},
                                                     3,
                                                     5,
                                                     u"xyz",
                                                     u"aa xyz cc",
                                                     {run(0, 2, 1), run(7, 9, 2)},
                                                     {}},
                                         ReplaceCase{"an insertion inside one formatting takes it",
                                                     u"abcd",
                                                     {run(0, 4, 1)},
                                                     {},
                                                     2,
                                                     2,
                                                     u"XY",
                                                     u"abXYcd",
                                                     {run(0, 6, 1)},
                                                     {}},
                                         ReplaceCase{"an insertion at a formatting's edge stays plain",
                                                     u"ab cd",
                                                     {run(0, 2, 1)},
                                                     {},
                                                     2,
                                                     2,
                                                     u"XY",
                                                     u"abXY cd",
                                                     {run(0, 2, 1)},
                                                     {}},
                                         ReplaceCase{"a section in a kept stretch moves with it",
                                                     u"ab\n\ncd\n\nef",
                                                     {},
                                                     {4, 8},
                                                     0,
                                                     10,
                                                     u"xab\n\ncd\n\nXY",
                                                     u"xab\n\ncd\n\nXY",
                                                     {},
                                                     {5}},
                                         ReplaceCase{"sections before and after stay and shift",
                                                     u"aa\n\nbb cc\n\ndd",
                                                     {},
                                                     {4, 11},
                                                     7,
                                                     9,
                                                     u"c",
                                                     u"aa\n\nbb c\n\ndd",
                                                     {},
                                                     {4, 10}},
                                         ReplaceCase{"bold kept inside a reworded line",
                                                     u"say the big word",
                                                     {run(8, 11, 1)},
                                                     {},
                                                     0,
                                                     16,
                                                     u"say a big word",
                                                     u"say a big word",
                                                     {run(6, 9, 1)},
                                                     {}}),
                         CaseName());

TEST(ReplaceStretchTest, BadRangesAreRefused)
{
    FormattedTextController controller(true, {.text = u"abc"_s, .runs = {run(0, 3, 1)}});
    EXPECT_FALSE(controller.replaceStretch(-1, 2, u"x"_s));
    EXPECT_FALSE(controller.replaceStretch(2, 1, u"x"_s));
    EXPECT_FALSE(controller.replaceStretch(0, 4, u"x"_s));
    EXPECT_EQ(controller.text(), u"abc"_s);
    EXPECT_FALSE(controller.undo());
}

TEST(ReplaceStretchTest, AnUnchangedStretchOnlyMovesTheCaret)
{
    FormattedTextController controller(true, {.text = u"abc"_s, .runs = {run(0, 3, 1)}});
    EXPECT_TRUE(controller.replaceStretch(1, 2, u"b"_s));
    EXPECT_EQ(controller.text(), u"abc"_s);
    EXPECT_EQ(controller.selection(), TextSelection::collapsed(2));
    EXPECT_FALSE(controller.undo()) << "no step";
}

TEST(ReplaceStretchTest, WithoutFormattingTheTextIsReplaced)
{
    FormattedTextController controller(false, {.text = u"abc"_s});
    EXPECT_TRUE(controller.replaceStretch(1, 2, u"XY"_s));
    EXPECT_EQ(controller.text(), u"aXYc"_s);
    EXPECT_EQ(controller.selection(), TextSelection::collapsed(3));
}

TEST(ReplaceStretchTest, EndsTheOpenStepAndTheAnnouncement)
{
    FormattedTextController controller(true, {.text = u"ab"_s});
    Keyboard keys(controller);
    keys.moveCaret(2);
    keys.type(u"cd");
    controller.expectPaste({.text = u"z"_s, .runs = {run(0, 1, 1)}});
    controller.replaceStretch(0, 1, u"A"_s);
    keys.type(u"z");
    EXPECT_TRUE(controller.runs().isEmpty()) << "the announcement is gone";
    EXPECT_EQ(controller.text(), u"Azbcd"_s);
    controller.undo();
    EXPECT_EQ(controller.text(), u"Abcd"_s);
    controller.undo();
    EXPECT_EQ(controller.text(), u"abcd"_s);
    controller.undo();
    EXPECT_EQ(controller.text(), u"ab"_s);
}

} // namespace

// Undo and redo as a field drives them: one value per keystroke.
#include "formatted_text/formatted_text_controller_p.h"

#include "case_name.h"
#include "keyboard.h"

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

using Runs = QList<FormatRun>;

struct HistoryTest : testing::Test {
    FormattedTextController controller{true};
    Keyboard keys{controller};
    int historyChanges = 0;

    void SetUp() override
    {
        controller.setOnHistoryChanged([this] { ++historyChanges; });
    }

    QStringList undoAll()
    {
        QStringList texts;
        while (controller.undo())
            texts.append(controller.text());
        return texts;
    }
};

TEST_F(HistoryTest, TypingIsUndoneWordByWord)
{
    keys.type(u"one two");
    ASSERT_EQ(controller.text(), u"one two"_s);
    EXPECT_TRUE(controller.undo());
    EXPECT_EQ(controller.text(), u"one"_s);
    EXPECT_EQ(controller.selection(), TextSelection::collapsed(3));
    EXPECT_TRUE(controller.undo());
    EXPECT_EQ(controller.text(), u""_s);
    EXPECT_FALSE(controller.undo());
    EXPECT_TRUE(controller.redo());
    EXPECT_EQ(controller.text(), u"one"_s);
    EXPECT_TRUE(controller.redo());
    EXPECT_EQ(controller.text(), u"one two"_s);
    EXPECT_FALSE(controller.redo());
}

struct StepsCase {
    const char *name;
    std::function<void(Keyboard &)> edit;
    QStringList textsWhileUndoing; // after each undo, newest first
};

class HistoryStepsTest : public testing::TestWithParam<StepsCase>
{};

TEST_P(HistoryStepsTest, GroupsEditsIntoSteps)
{
    FormattedTextController controller(true);
    Keyboard keys(controller);
    GetParam().edit(keys);
    QStringList texts;
    while (controller.undo())
        texts.append(controller.text());
    EXPECT_EQ(texts, GetParam().textsWhileUndoing);
}

INSTANTIATE_TEST_SUITE_P(
    Table, HistoryStepsTest,
    testing::Values(StepsCase{"a space after a space continues the step",
                              [](Keyboard &k) { k.type(u"a  b"); },
                              {u"a"_s, u""_s}},
                    StepsCase{"a line feed starts a step like a space",
                              [](Keyboard &k) { k.type(u"a\nb c"); },
                              {u"a\nb"_s, u"a"_s, u""_s}},
                    StepsCase{"backspaces are one step",
                              [](Keyboard &k) {
                                  k.type(u"hello world");
                                  k.backspace(3);
                              },
                              {u"hello world"_s, u"hello"_s, u""_s}},
                    StepsCase{"typing after backspaces is a new step",
                              [](Keyboard &k) {
                                  k.type(u"abc");
                                  k.backspace(1);
                                  k.type(u"d");
                              },
                              {u"ab"_s, u"abc"_s, u""_s}},
                    StepsCase{"each forward deletion is a step",
                              [](Keyboard &k) {
                                  k.type(u"abc");
                                  k.moveCaret(0);
                                  k.deleteForward();
                                  k.deleteForward();
                              },
                              {u"bc"_s, u"abc"_s, u""_s}},
                    StepsCase{"replacing a selection is a step",
                              [](Keyboard &k) {
                                  k.type(u"one two");
                                  k.select(4, 7);
                                  k.type(u"six");
                              },
                              // The replacement is no insertion: the letters after it start anew.
                              {u"one s"_s, u"one two"_s, u"one"_s, u""_s}},
                    StepsCase{"a caret move before typing starts a step",
                              [](Keyboard &k) {
                                  k.type(u"ab");
                                  k.moveCaret(1);
                                  k.type(u"x");
                              },
                              {u"ab"_s, u""_s}},
                    StepsCase{"a composition is one step",
                              [](Keyboard &k) {
                                  k.type(u"ab");
                                  k.moveCaret(0);
                                  k.moveCaret(2);
                                  k.compose(u"n"_s);
                                  k.compose(u"ni"_s);
                                  k.compose(u"ni h"_s);
                                  k.commit(u"\u4F60\u597D"_s);
                              },
                              {u"ab"_s, u""_s}},
                    StepsCase{"a composition that deletes joins its step",
                              [](Keyboard &k) {
                                  k.compose(u"ab"_s);
                                  k.compose(u"a"_s);
                                  k.commit(u"A"_s);
                              },
                              {u""_s}}),
    CaseName());

TEST_F(HistoryTest, KeepsAHundredSteps)
{
    keys.type(u"w0");
    for (int i = 1; i <= 100; ++i)
        keys.type(QString(u" w"_s + QString::number(i)));
    for (int i = 0; i < 100; ++i)
        ASSERT_TRUE(controller.undo()) << "undo " << i;
    EXPECT_FALSE(controller.undo()) << "the oldest of 101 steps is gone";
    EXPECT_EQ(controller.text(), u"w0"_s);
}

TEST_F(HistoryTest, ANewStepEmptiesRedo)
{
    keys.type(u"one two");
    controller.undo();
    keys.type(u"!");
    EXPECT_FALSE(controller.redo());
    EXPECT_EQ(controller.text(), u"one!"_s);
}

TEST_F(HistoryTest, UndoRestoresRunsAndSections)
{
    keys.type(u"ab\n\ncd");
    controller.setFormatted(controller.value(), {}, {4});
    controller.clearHistory();
    keys.select(0, 6);
    ASSERT_TRUE(controller.toggle(1));
    keys.moveCaret(0);
    keys.type(u"x");
    EXPECT_EQ(controller.runs(), (Runs{run(0, 7, 1)}));
    EXPECT_EQ(controller.sections(), (QList<qsizetype>{5}));
    controller.undo();
    EXPECT_EQ(controller.runs(), (Runs{run(0, 6, 1)}));
    EXPECT_EQ(controller.sections(), (QList<qsizetype>{4}));
    controller.undo();
    EXPECT_TRUE(controller.runs().isEmpty());
    EXPECT_EQ(controller.selection(), (TextSelection{0, 6})) << "the selection of the toggle";
    controller.redo();
    EXPECT_EQ(controller.runs(), (Runs{run(0, 6, 1)}));
}

TEST_F(HistoryTest, RestoringDropsTheComposingRange)
{
    keys.type(u"a");
    keys.moveCaret(0);
    keys.moveCaret(1);
    keys.compose(u"ni"_s);
    ASSERT_TRUE(controller.undo());
    EXPECT_EQ(controller.text(), u"a"_s);
    ASSERT_TRUE(controller.redo());
    EXPECT_EQ(controller.text(), u"ani"_s);
    EXPECT_FALSE(controller.composing().isValid()) << "the composition was not restored";
}

TEST_F(HistoryTest, HistoryListenerHearsEveryChangeOfTheLists)
{
    keys.type(u"ab c"); // two steps
    EXPECT_EQ(historyChanges, 2);
    controller.undo();
    controller.redo();
    EXPECT_EQ(historyChanges, 4);
    controller.clearHistory();
    EXPECT_EQ(historyChanges, 5);
    controller.clearHistory();
    EXPECT_EQ(historyChanges, 5) << "nothing to clear";
    EXPECT_FALSE(controller.undo());
}

TEST_F(HistoryTest, SetFormattedLeavesNoStep)
{
    keys.type(u"ab");
    controller.clearHistory();
    controller.setFormatted({.text = u"joined text"_s, .selection = TextSelection::collapsed(2)},
                            {run(0, 6, 1)}, {});
    EXPECT_EQ(controller.runs(), (Runs{run(0, 6, 1)}));
    EXPECT_FALSE(controller.undo());
    keys.type(u"x");
    EXPECT_EQ(controller.runs(), (Runs{run(0, 7, 1)})) << "a later edit moves the runs";
}

// --- a listener that throws must not leave the controller applying --------

struct Thrower : QObject {
    bool armed = false;
    void onChanged()
    {
        if (std::exchange(armed, false))
            throw std::runtime_error("listener failed");
    }
};

struct ThrowingListenerTest : HistoryTest {
    Thrower thrower;
    void SetUp() override
    {
        HistoryTest::SetUp();
        QObject::connect(&controller, &FormattedTextController::changed, &thrower, &Thrower::onChanged);
    }
    // Applying left set would store this edit without history or run
    // moving. The text must begin with a plain character.
    void expectEditsRecordedAgain()
    {
        EXPECT_FALSE(FormattedTextControllerPrivate::get(&controller)->applying);
        ASSERT_FALSE(controller.runs().isEmpty());
        const qsizetype firstRun = controller.runs().first().start;
        controller.clearHistory();
        keys.moveCaret(0);
        keys.type(u"z");
        EXPECT_EQ(controller.runs().first().start, firstRun + 1) << "runs moved by the edit";
        EXPECT_TRUE(controller.undo()) << "the edit was recorded";
    }
};

TEST_F(ThrowingListenerTest, DuringARestore)
{
    keys.type(u"x bold word");
    keys.select(2, 6);
    controller.toggle(1);
    keys.moveCaret(11);
    keys.type(u" more");
    thrower.armed = true;
    EXPECT_THROW(controller.undo(), std::runtime_error);
    expectEditsRecordedAgain();
}

TEST_F(ThrowingListenerTest, DuringSetFormatted)
{
    thrower.armed = true;
    EXPECT_THROW(controller.setFormatted({.text = u"ab cd"_s, .selection = TextSelection::collapsed(5)},
                                         {run(3, 5, 1)}, {}),
                 std::runtime_error);
    expectEditsRecordedAgain();
}

TEST_F(ThrowingListenerTest, DuringReplaceStretch)
{
    controller.setFormatted({.text = u"ab cd"_s, .selection = TextSelection::collapsed(5)}, {run(3, 5, 1)},
                            {});
    thrower.armed = true;
    EXPECT_THROW(controller.replaceStretch(0, 2, u"xy"_s), std::runtime_error);
    expectEditsRecordedAgain();
}

// --- snapshots share what they hold ----------------------------------------------

TEST(SnapshotTest, StepsOverALongBlockShareItsText)
{
    QString text;
    for (int i = 0; i < 20'000; ++i)
        text += u"word "_s;
    FormattedTextController controller(true, {.text = text});
    Keyboard keys(controller);
    for (int i = 0; i < 100; ++i) {
        keys.select(i * 5, i * 5 + 4);
        ASSERT_TRUE(controller.toggle(i % 2 ? 1 : 2));
    }
    const FormattedTextControllerPrivate *d = FormattedTextControllerPrivate::get(&controller);
    ASSERT_EQ(d->undoHistory.size(), 100);
    for (const HistorySnapshot &snapshot : d->undoHistory)
        ASSERT_EQ(snapshot.value.text.constData(), controller.text().constData()) << "one text for all steps";
    // Each step holds the list that was current before it, not a copy, and
    // reading the controller never copies its lists away from the steps.
    const Runs before = controller.runs();
    const QList<qsizetype> sectionsBefore = controller.sections();
    keys.select(600, 604);
    controller.toggle(4);
    EXPECT_TRUE(d->undoHistory.last().runs.isSharedWith(before));
    controller.undo();
    EXPECT_TRUE(controller.runs().isSharedWith(before));
    EXPECT_TRUE(d->redoHistory.last().value.text.isSharedWith(controller.text()));
    controller.bitsOver(0, 700);
    controller.notes();
    controller.fragmentOf({0, 700});
    controller.buildTextSpan(1.0, QTextCharFormat(), true);
    EXPECT_TRUE(controller.runs().isSharedWith(before));
    EXPECT_TRUE(controller.sections().isSharedWith(sectionsBefore));
}

TEST(SnapshotTest, TypingStepsShareTheFieldsTexts)
{
    FormattedTextController controller(true, {.text = QString(100'000, u'x')});
    Keyboard keys(controller);
    keys.moveCaret(50'000);
    QList<QString> texts; // the texts the field handed over
    for (int i = 0; i < 100; ++i) {
        keys.type(u" y");
        texts.append(controller.text());
    }
    const FormattedTextControllerPrivate *d = FormattedTextControllerPrivate::get(&controller);
    ASSERT_EQ(d->undoHistory.size(), 100);
    // Step i began with the space of word i, over the text word i − 1 left.
    for (qsizetype i = 1; i < d->undoHistory.size(); ++i)
        ASSERT_TRUE(d->undoHistory[i].value.text.isSharedWith(texts[i - 1])) << i;
}

} // namespace

namespace {

TEST_F(HistoryTest, ListsTakenOutComeBackIntoAControllerThatWasGivenAnotherText)
{
    keys.type(u"one two");
    ASSERT_TRUE(controller.undo());
    const FormattedTextHistory taken = controller.history();
    EXPECT_EQ(taken.undoSteps(), 1);
    EXPECT_EQ(taken.redoSteps(), 1);

    // A block join puts another text in without a step and clears the lists.
    controller.setFormatted({.text = u"joined"_s, .selection = TextSelection::collapsed(6)}, {}, {});
    controller.clearHistory();
    EXPECT_FALSE(controller.canUndo());

    // Undoing the join puts the text and the lists back.
    controller.setFormatted({.text = u"one"_s, .selection = TextSelection::collapsed(3)}, {}, {});
    const int before = historyChanges;
    controller.setHistory(taken);
    EXPECT_GT(historyChanges, before);
    ASSERT_TRUE(controller.redo());
    EXPECT_EQ(controller.text(), u"one two"_s);
    ASSERT_TRUE(controller.undo());
    ASSERT_TRUE(controller.undo());
    EXPECT_EQ(controller.text(), u""_s);
    EXPECT_FALSE(controller.undo());
}

TEST_F(HistoryTest, TypingAfterRestoredListsStartsAStepOfItsOwn)
{
    keys.type(u"ab");
    const FormattedTextHistory taken = controller.history();
    controller.setHistory(taken);
    keys.type(u"c");
    ASSERT_TRUE(controller.undo());
    EXPECT_EQ(controller.text(), u"ab"_s) << "the open typing group closes when lists are put back";
}

TEST_F(HistoryTest, APlainControllerKeepsNoRestoredLists)
{
    FormattedTextController plain(false);
    plain.setHistory(controller.history());
    keys.type(u"x");
    plain.setHistory(controller.history());
    EXPECT_FALSE(plain.canUndo());
    EXPECT_TRUE(FormattedTextHistory().isEmpty());
}

} // namespace

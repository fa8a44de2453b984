// The page following and leading a live read, on a shown window, in
// virtual time: timers on a virtual clock, animations moved by hand.
#include "doc_page_follow_fixture.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/editor/block_field.h"
#include "kestrovale/editor_model/on_air_place.h"

#include <QApplication>
#include <QTest>

using namespace kestrovale;
using namespace std::chrono_literals;

namespace {

using DocPageFollowTest = DocPageFollowFixture;

// Checks how the page scrolls when station mode, a live read, the user's wheel or a lead each want
// to move it. Most tests open the document, go live at a block's first word, turn station mode on
// and finish the first glide, so that later movement has one cause. They then move the read, the
// wheel or the clock and compare the scroll offset, the animation's state and where text stands on
// screen. The duration tells the scrolls apart: 220 ms in station mode, 300 ms for the first
// reveal outside it. Positions are compared within a pixel, because the bar moves in whole pixels.
TEST_F(DocPageFollowTest, TurningStationModeOnAndOffLeavesTheTextWhereItWasOnScreen)
{
    open();
    // The current block far below, so that only the slack moves the offset.
    editor->model().setCurrent(editor->model().block(blockCount - 1).serial());
    goLive(0);
    finishScroll();
    bar()->setValue(200);
    frame();
    const int shown = screenTopOf(10);

    // Checked without a frame in between: the slack and the offset must change together, 200 + 180
    // = 380, or the text would jump for a moment.
    setStation(true);
    EXPECT_EQ(page()->topSlack(), 180) << "0.3 of a view 600 high";
    EXPECT_EQ(bar()->value(), 380);
    EXPECT_EQ(screenTopOf(10), shown);

    // Off at an offset below the slack: the page can only go back to its top.
    finishScroll();
    // Taking away 180 of slack from an offset of 100 would give -80, so the bar stops at 0 and the
    // text cannot keep its place.
    bar()->setValue(100);
    setStation(false);
    EXPECT_EQ(page()->topSlack(), 0);
    EXPECT_EQ(bar()->value(), 0);
}

TEST_F(DocPageFollowTest, TheChipsThatStationModeTakesFromACurrentBlockAboveTheViewMoveNoText)
{
    open();
    goLive(0);
    finishScroll();
    bar()->setValue(200);
    frame();
    // Guards the setup: a current block still in view would not test a height change above the
    // visible text.
    ASSERT_LT(page()->rows()[0].y + page()->rows()[0].height(), bar()->value())
        << "the current block is above";
    const int shown = screenTopOf(10);

    // The row above loses height while the slack is added, so the new offset depends on the chips'
    // size. The test therefore compares block 10's place on screen and not the bar's value.
    setStation(true);
    EXPECT_EQ(screenTopOf(10), shown);
}

TEST_F(DocPageFollowTest, InStationModeTheOnAirLineGlidesToTheReadingLine)
{
    open();
    goLive(wordOf(12));
    setStation(true);
    frame();
    ASSERT_EQ(follow().scrollAnimation()->state(), QAbstractAnimation::Running);
    // 220 and not 300 shows that the station glide has taken over from the reveal that going live
    // started.
    EXPECT_EQ(follow().scrollAnimation()->duration(), 220);
    finishScroll();
    EXPECT_NEAR(onAirLineMiddleOnScreen(), readingLine(), 1.0);

    // A read that stays on its line does not move the page.
    session.word = wordOf(12) + 1;
    session.tell();
    frame();
    EXPECT_NE(follow().scrollAnimation()->state(), QAbstractAnimation::Running);
}

TEST_F(DocPageFollowTest, ScrollingInStationModeStopsFollowingUntilBackToTheReadingLine)
{
    open();
    goLive(wordOf(12));
    setStation(true);
    frame();
    finishScroll();
    // Taken after the glide has ended, so the wheel's 150 pixels are the sole difference later on.
    const int followed = bar()->value();
    ASSERT_EQ(backChip()->isVisible(), false);

    wheel(-150);
    frame();
    EXPECT_FALSE(follow().machine().following());
    EXPECT_TRUE(backChip()->isVisible());
    EXPECT_EQ(bar()->value(), followed + 150);

    // The read moves on: the page stays where the user put it.
    session.word = wordOf(14);
    session.tell();
    frame();
    EXPECT_EQ(bar()->value(), followed + 150);

    // The click starts following again, and the glide must aim at block 14, where the read has
    // gone meanwhile, not at block 12.
    QTest::mouseClick(backChip(), Qt::LeftButton, {}, backChip()->rect().center());
    frame();
    EXPECT_FALSE(backChip()->isVisible());
    ASSERT_EQ(follow().scrollAnimation()->state(), QAbstractAnimation::Running);
    // Sets the time by hand to the whole duration, so the check does not depend on how fast the
    // machine runs.
    follow().scrollAnimation()->setCurrentTime(220);
    EXPECT_NEAR(onAirLineMiddleOnScreen(), readingLine(), 1.0) << "back on the line within 220 ms";
}

TEST_F(DocPageFollowTest, TheFirstLiveNotificationBringsTheOnAirBlockIntoViewOnce)
{
    open();
    goLive(wordOf(30));
    ASSERT_EQ(follow().scrollAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(follow().scrollAnimation()->duration(), 300);
    finishScroll();
    const QRect row = rowOnScreen(30);
    // The share applies to the space the row leaves free: a row 80 high in a view of 600 has its
    // top at 0.35 * 520 = 182.
    EXPECT_NEAR(row.top(), 0.35 * (viewHeight() - row.height()), 1.0) << "aligned at 0.35";

    // Puts the on-air block out of view again, so a second reveal would have somewhere to go if
    // the next notification started one.
    bar()->setValue(0);
    frame();
    session.word = wordOf(31);
    session.tell();
    frame();
    EXPECT_NE(follow().scrollAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(bar()->value(), 0);
}

TEST_F(DocPageFollowTest, TheJumpChipShowsWhileTheOnAirBlockIsOutOfViewAndBringsItBack)
{
    open();
    goLive(wordOf(30));
    finishScroll();
    EXPECT_FALSE(jumpChip()->look().shown);

    // At the end of the document block 30 lies above the view, so the chevron points up; at offset
    // 0 it lies below and the chevron points down.
    bar()->setValue(bar()->maximum());
    frame();
    EXPECT_EQ(jumpChip()->look(), (JumpChipLook{.shown = true, .chevron = Chevron::up}));
    EXPECT_FALSE(jumpChip()->testAttribute(Qt::WA_TransparentForMouseEvents));

    bar()->setValue(0);
    frame();
    EXPECT_EQ(jumpChip()->look(), (JumpChipLook{.shown = true, .chevron = Chevron::down}));

    // The click is aimed at the capsule inside the chip's widget, not at the middle of the widget.
    QTest::mouseClick(jumpChip(), Qt::LeftButton, {}, jumpChip()->capsule().center());
    frame();
    finishScroll();
    EXPECT_FALSE(jumpChip()->look().shown);
    EXPECT_TRUE(jumpChip()->testAttribute(Qt::WA_TransparentForMouseEvents))
        << "hidden, it lets clicks through";
    // The chip brings the block back to the same alignment as the first reveal.
    EXPECT_NEAR(rowOnScreen(30).top(), 0.35 * (viewHeight() - rowOnScreen(30).height()), 1.0);
}

TEST_F(DocPageFollowTest, LeadingMovesTheReadToTheLowerBlockWhenTheLeadLineFallsBetweenBlocks)
{
    open();
    goLive(wordOf(12));
    setStation(true);
    frame();
    finishScroll();
    signal->lead(true);
    frame();
    ASSERT_TRUE(follow().machine().leading());
    EXPECT_TRUE(leadLine()->isVisible());

    // The lead line into the gap under block 15.
    const int gap = page()->bodyRect(15).bottom() + 3 + page()->y();
    // Brings the gap to the reading line's height: with the gap at 420 and the line at 180,
    // wheel(-240) moves the text up by 240.
    wheel(-(gap - int(readingLine())));
    frame();
    // The seek goes out on the lead's tick and not with the wheel event, so without this advance
    // there would be nothing to check.
    clock->advance(LiveReadingSignal::leadTick);
    ASSERT_FALSE(session.seeks.empty());
    // The line is just 3 pixels under block 15, and still the read goes on to the first word of
    // block 16 and not back into 15.
    EXPECT_EQ(session.seeks.back(), wordOf(16));

    // A little further, still on the line the read stands on: nothing goes.
    const std::size_t sent = session.seeks.size();
    // The number of seeks is compared, because a repeated seek to the same word would leave the
    // last value unchanged.
    wheel(-2);
    frame();
    clock->advance(LiveReadingSignal::leadTick);
    EXPECT_EQ(session.seeks.size(), sent);
}

TEST_F(DocPageFollowTest, LeadingBelowTheLastBlockMovesTheReadToTheLastWord)
{
    open();
    // Block 38 is the last but one, so 500 pixels carry the lead line past the end of block 39.
    goLive(wordOf(38));
    setStation(true);
    frame();
    finishScroll();
    signal->lead(true);
    frame();
    wheel(-500);
    frame();
    clock->advance(LiveReadingSignal::leadTick);
    ASSERT_FALSE(session.seeks.empty());
    // Words count from 0 across the whole document, so the last one is the total less one.
    EXPECT_EQ(session.seeks.back(), totalWords(counts()) - 1);
}

TEST_F(DocPageFollowTest, WhileLeadingAReadThatMovesByItselfPinsThePageOnlyAfterTheGestureSettles)
{
    open();
    goLive(wordOf(12));
    setStation(true);
    frame();
    finishScroll();
    signal->lead(true);
    frame();

    wheel(-40);
    frame();
    clock->advance(LiveReadingSignal::leadTick);
    // Taken after the tick, so anything the lead's own seek does to the page is already in this
    // number.
    const int scrolled = bar()->value();
    // The voice moves the read two blocks on during the gesture.
    session.word = wordOf(20);
    session.tell();
    frame();
    EXPECT_EQ(bar()->value(), scrolled) << "no pin during the gesture";

    // The gesture ends 150 ms after its last wheel event.
    clock->advance(DocPageFollow::gestureEnd - LiveReadingSignal::leadTick);
    frame();
    // The settle time runs from the end of the gesture, not from the last wheel event. With 150
    // and 400 ms this stops at 549 ms after that event, and the next advance reaches 550.
    clock->advance(ReadFollowMachine::settleTime - 1ms);
    frame();
    EXPECT_EQ(bar()->value(), scrolled) << "no pin within 400 ms of the gesture's end";

    clock->advance(1ms);
    frame();
    EXPECT_NE(bar()->value(), scrolled);
    EXPECT_NEAR(onAirLineMiddleOnScreen(), readingLine(), 1.0) << "pinned at once, no glide";
    // Together with the position above, this shows that the page was put there directly: a glide
    // would still be running or not yet there.
    EXPECT_NE(follow().scrollAnimation()->state(), QAbstractAnimation::Running);
}

TEST_F(DocPageFollowTest, RevealingABlockInStationModeHoldsThePageOnIt)
{
    open();
    goLive(wordOf(12));
    setStation(true);
    frame();
    finishScroll();

    // Selection, the end of following and the start of the scroll are all checked before a frame
    // runs, so they must happen inside this call.
    editor->revealBlock(editor->model().block(25).serial());
    EXPECT_EQ(liveRead().selectedBlock(), 25);
    EXPECT_FALSE(follow().machine().following());
    ASSERT_EQ(follow().scrollAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(follow().scrollAnimation()->duration(), 220);
    finishScroll();
    const QRect row = rowOnScreen(25);
    // Station mode aligns at 0.3 of the free height and not at 0.35: a row 80 high in a view of
    // 600 has its top at 156.
    EXPECT_NEAR(row.top(), 0.3 * (viewHeight() - row.height()), 1.0);

    // Another block goes on air, which would start a glide if the page were still following.
    session.word = wordOf(13);
    session.tell();
    frame();
    EXPECT_NE(follow().scrollAnimation()->state(), QAbstractAnimation::Running) << "held on the block";
}

TEST_F(DocPageFollowTest, ASelectedStationBlockHoldsThePageAndReadingFromItFollowsAgain)
{
    open();
    goLive(wordOf(12));
    setStation(true);
    frame();
    finishScroll();
    const int held = bar()->value();

    // Selected through the live read and not through revealBlock(), so the page does not scroll
    // and the offset must stay as it was.
    liveRead().selectBlock(13);
    session.word = wordOf(20);
    session.tell();
    frame();
    EXPECT_NE(follow().scrollAnimation()->state(), QAbstractAnimation::Running);
    EXPECT_EQ(bar()->value(), held) << "the page holds still while a block is selected";

    // A scroll stops following too; reading from the block resumes it.
    wheel(-60);
    frame();
    ASSERT_FALSE(follow().machine().following());
    // One call has to undo both holds: it clears the selection and starts following again after
    // the wheel.
    liveRead().readFromStationBlock(13);
    frame();
    EXPECT_TRUE(follow().machine().following());
    EXPECT_EQ(liveRead().selectedBlock(), std::nullopt);
    EXPECT_FALSE(backChip()->isVisible());
    finishScroll();
    EXPECT_NEAR(onAirLineMiddleOnScreen(), readingLine(), 1.0);
}

TEST_F(DocPageFollowTest, LeadingTakesTheFocusFromTheDocumentAndShowsTheLeadLine)
{
    open();
    goLive(wordOf(12));
    setStation(true);
    frame();
    finishScroll();
    // A widget has focus only in the active window, so the window is made active before the field
    // asks for it.
    QApplication::setActiveWindow(window.get());
    page()->field()->setFocus();
    ASSERT_TRUE(page()->field()->hasFocus());
    EXPECT_TRUE(
        editor->viewport()->findChild<QWidget *>(QStringLiteral("station-reading-line"))->isVisible());

    signal->lead(true);
    frame();
    // Means something because the field was asserted to have the focus just before the lead began.
    EXPECT_FALSE(page()->field()->hasFocus());
    EXPECT_TRUE(leadLine()->isVisible());
    EXPECT_FALSE(
        editor->viewport()->findChild<QWidget *>(QStringLiteral("station-reading-line"))->isVisible());
    // No finishScroll() comes before this, so a glide on its way would fail the check.
    EXPECT_NEAR(onAirLineMiddleOnScreen(), readingLine(), 1.0) << "the lead pins the read's line at once";

    signal->lead(false);
    frame();
    EXPECT_FALSE(leadLine()->isVisible());
}

TEST_F(DocPageFollowTest, APageBuiltAnewKeepsTheSlackAndLiesUnderTheMarks)
{
    open();
    goLive(wordOf(12));
    setStation(true);
    frame();
    finishScroll();
    // Kept for comparing addresses only; it must not be followed once the page has been rebuilt.
    DocPage *before = page();

    ScriptDocumentInputs readOnly = editor->inputs();
    readOnly.readOnly = true;
    editor->setInputs(std::move(readOnly));
    frame();
    ASSERT_NE(page(), before) << "a reshape builds a new page";
    EXPECT_EQ(page()->topSlack(), 180);
    QWidget *mark = editor->viewport()->findChild<QWidget *>(QStringLiteral("station-reading-line"));
    const QObjectList &children = editor->viewport()->children();
    // Qt draws later siblings over earlier ones, so the mark must come after the new page among
    // the viewport's children or the page would cover it.
    EXPECT_GT(children.indexOf(mark), children.indexOf(page()));
    finishScroll();
    EXPECT_NEAR(onAirLineMiddleOnScreen(), readingLine(), 1.0);
}

TEST_F(DocPageFollowTest, AnotherSignalFromTheHostBringsItsReadIntoViewOnceAgain)
{
    open();
    goLive(wordOf(30));
    finishScroll();
    // Scrolled to the top so that block 25 is out of view and the new signal's first notification
    // has to scroll to it.
    bar()->setValue(0);
    frame();

    kestrovale::testing::FakeLiveReadSession other{100'000, {0}};
    other.word = wordOf(25);
    // Declared after its session, so the signal is destroyed first. It is bound before the editor
    // receives it, so the read is already live at the switch.
    LiveReadingSignal next(clock);
    next.bind(1, &other);
    ScriptDocumentInputs inputs = editor->inputs();
    inputs.liveSignal = &next;
    editor->setInputs(std::move(inputs));
    frame();
    ASSERT_EQ(follow().scrollAnimation()->state(), QAbstractAnimation::Running);
    finishScroll();
    const QRect row = rowOnScreen(25);
    EXPECT_NEAR(row.top(), 0.35 * (viewHeight() - row.height()), 1.0);

    // Both locals end with this test body, while the editor lives until TearDown, so it must let
    // go of the signal first.
    ScriptDocumentInputs none = editor->inputs();
    none.liveSignal = nullptr;
    editor->setInputs(std::move(none));
    frame();
}

} // namespace

/*
 * Drives ReadFollowMachine against a stub page and a virtual clock, covering how a page follows a
 * live read and how, while leading, the page's scrolling moves the read. Signals, scrolls and
 * gestures go into the machine as they happen; decisions that need geometry come out of
 * afterFrame, which the tests call by hand in place of a rendered frame. The machine glides by
 * returning a target but pins by calling jumpTo on the page, which reports back into the machine.
 * Much of the outcome therefore depends on call order, above all on whether a frame ran between
 * two events.
 */
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor_model/read_follow_machine.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;

namespace {

/// One text line of the stub page, in content coordinates (0 at the top
/// of the scrolled content).
struct StubLine {
    double blockTop = 0;
    double top = 0;
    double bottom = 0;
    // Half-open, like the word spans elsewhere: {0, 4} holds words 0 to 3.
    ReadWordRange words;
};

/// A page of three blocks with a gap of 40 between them, 600 high, lines
/// 30 high starting 2 below their block's top:
///   block 0 (top 1000): words 0-3 | 4-7
///   block 1 (top 1102): words 8-11
///   block 2 (top 1174): words 12-14 | 15-16
class StubPage final : public ReadFollowPage
{
public:
    // Empty stands for a page that has not been laid out yet; the offset below is empty while
    // there is no scroll position.
    std::optional<double> height = 600;
    std::optional<double> offset = 1000;
    double minOffset = 0;
    double maxOffset = 5000;
    /// The on-air word; none without an on-air place.
    std::optional<int> onAir = 0;
    // Must stay sorted from top to bottom, since wordsUnderLine takes the first line that ends
    // below the point.
    std::vector<StubLine> lines = {
        {1000, 1002, 1032, {0, 4}},   {1000, 1032, 1062, {4, 8}},   {1102, 1104, 1134, {8, 12}},
        {1174, 1176, 1206, {12, 15}}, {1174, 1206, 1236, {15, 17}},
    };
    // Not owned. It has to be set before anything can make the page jump, because jumpTo calls
    // through it unchecked.
    ReadFollowMachine *machine = nullptr;
    int frameRequests = 0;
    // Offsets asked for through jumpTo, in order. Scrolls made by a test set the offset directly
    // and do not appear here.
    std::vector<double> jumps;

    std::optional<double> viewHeight() const override { return height; }
    std::optional<double> scrollOffset() const override { return offset; }
    double minScrollOffset() const override { return minOffset; }
    double maxScrollOffset() const override { return maxOffset; }

    std::optional<OnAirLineGeometry> onAirLine() const override
    {
        if (!onAir || !offset)
            return std::nullopt;
        for (const auto &line : lines) {
            // The block's top is relative to the view, the line's top is relative to the block's
            // first line, and the 2 of inset is taken out. For word 5 at offset 1000 this gives a
            // block top of 0, a line top of 1032 - 1000 - 2 = 30 and a height of 30.
            if (*onAir >= line.words.start && *onAir < line.words.end)
                return OnAirLineGeometry{line.blockTop - *offset, line.top - line.blockTop - 2,
                                         line.bottom - line.top};
        }
        return std::nullopt;
    }

    std::optional<ReadWordRange> wordsUnderLine(double y) const override
    {
        const double content = y + offset.value_or(0);
        for (const auto &line : lines) {
            // Above a block's first line: in the gap before it.
            if (content < line.top)
                return ReadWordRange{line.words.start, line.words.start + 1};
            if (content < line.bottom)
                return line.words;
        }
        // Below the last line the read can go no further than the last word, here 16.
        const int total = lines.back().words.end;
        return ReadWordRange{total - 1, total};
    }

    // Only counts. The frame itself happens when a test calls afterFrame, so several events can be
    // placed before it.
    void requestFrame() override { ++frameRequests; }

    void jumpTo(double to) override
    {
        // The offset changes before the machine is told, so it sees the page where it now stands.
        // These calls re-enter the machine while it is still inside its own jump, which is how the
        // tests prove that it does not mistake that jump for the user's scrolling.
        jumps.push_back(to);
        offset = to;
        // A real page tells its listeners of the move it made.
        machine->scrolled();
        machine->userScrolled(false);
    }

    /// The middle of a word's line sits on the reading line at this offset.
    double offsetPutting(int word) const
    {
        for (const auto &line : lines) {
            if (word >= line.words.start && word < line.words.end)
                return (line.top + line.bottom) / 2 - *height * 0.3;
        }
        return -1;
    }
};

class ReadFollowMachineTest : public ::testing::Test
{
protected:
    ReadFollowMachineTest() { page.machine = &machine; }

    ReadFollowReaction notify(bool leading, int position, bool live = true)
    {
        // The page's word is moved before the signal, so that geometry and signal agree when the
        // machine asks for the line.
        page.onAir = position;
        return machine.liveSignalChanged({live, leading, position});
    }

    void enterStation(int position = 0)
    {
        // The closing afterFrame uses up the follow check that entering causes, so a later glide
        // can only come from what the test does next.
        machine.setStationMode(true);
        notify(false, position);
        machine.afterFrame();
    }

    /// Leading with the page pinned to the read.
    void startLeading(int position = 0)
    {
        // The frame carries out the pin that starts a lead, and the recorded jump is then dropped
        // so tests see later jumps only. For word 0 the page is left at 1017 - 180 = 837.
        notify(true, position);
        machine.afterFrame();
        page.jumps.clear();
    }

    /// The page moved by the user's hand to this offset.
    void scrollTo(double to)
    {
        // Reports movement without a gesture: userScrolled is not called, so no settle time
        // starts.
        page.offset = to;
        machine.scrolled();
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    StubPage page;
    // Declared after the clock and the page, so both exist when it is built and it is destroyed
    // before them, while its timer can still be cancelled.
    ReadFollowMachine machine{page, clock};
};

// One row switches the slack on and off again, either by station mode or by leading. The two
// shifts are what the page must add to its offset to keep the text in place.
struct SlackCase {
    const char *name;
    bool byLeading;
    std::optional<double> height;
    std::optional<double> offsetWhenOn;
    double offsetWhenOff;
    double shiftOn;
    double shiftOff;
};

TEST_F(ReadFollowMachineTest, SlackShiftsTheOffsetSoTheTextStaysPut)
{
    // The top slack is 0.3 of 600, so switching on shifts by 180. Switching off takes back at most
    // the current offset: at 100 only 100 can go, at 400 the full 180. Without a height there is
    // nothing to shift by, and without an offset the shift on is 0.
    const SlackCase cases[] = {
        {"station mode on at 200, off at 100", false, 600, 200, 100, 180, -100},
        {"station mode off above the slack", false, 600, 200, 400, 180, -180},
        {"leading on at the top", true, 600, 0, 300, 180, -180},
        {"no layout yet", false, std::nullopt, 200, 100, 0, 0},
        {"no scroll position yet", false, 600, std::nullopt, 100, 0, -100},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        StubPage rowPage;
        ReadFollowMachine rowMachine(rowPage, clock);
        rowPage.machine = &rowMachine;
        rowPage.height = row.height;
        rowPage.offset = row.offsetWhenOn;
        if (!row.byLeading)
            rowMachine.setStationMode(true);
        // The shift is read from the reaction to the next signal, so changing station mode has to
        // be followed by one for the page to learn of it.
        EXPECT_EQ(rowMachine.liveSignalChanged({true, row.byLeading, 0}).shiftOffsetBy, row.shiftOn);
        EXPECT_TRUE(rowMachine.slackOn());
        EXPECT_EQ(rowMachine.topSlack(), row.height.value_or(0) * 0.3);
        EXPECT_EQ(rowMachine.bottomSlack(), row.height.value_or(0) * 0.7);

        rowPage.offset = row.offsetWhenOff;
        if (!row.byLeading)
            rowMachine.setStationMode(false);
        EXPECT_EQ(rowMachine.liveSignalChanged({true, false, 0}).shiftOffsetBy, row.shiftOff);
        EXPECT_FALSE(rowMachine.slackOn());
        EXPECT_EQ(rowMachine.topSlack(), 0);
        // A repeated notification shifts nothing more.
        EXPECT_EQ(rowMachine.liveSignalChanged({true, false, 0}).shiftOffsetBy, 0);
    }
}

TEST_F(ReadFollowMachineTest, StationFollowGlidesOnlyWhenAPixelOrMoreAway)
{
    struct Case {
        const char *name;
        double distance;
        std::optional<double> glide;
    };
    // Content middle 1047 less the 180 of the reading line gives 867.
    const double onWord5 = page.offsetPutting(5); // 1047 - 180
    const Case cases[] = {
        {"on the line", 0, std::nullopt},
        {"half a pixel off", 0.5, std::nullopt},
        {"half a pixel off the other way", -0.5, std::nullopt},
        {"one pixel off", 1, onWord5},
        {"far below", -300, onWord5},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        StubPage rowPage;
        ReadFollowMachine rowMachine(rowPage, clock);
        rowPage.machine = &rowMachine;
        rowMachine.setStationMode(true);
        rowPage.offset = onWord5 + row.distance;
        rowPage.onAir = 5;
        // Both the offset and the on-air word must be in place by the frame, since the distance is
        // measured there. At 1 away the page glides, at 0.5 to either side it stays.
        rowMachine.liveSignalChanged({true, false, 5});
        EXPECT_EQ(rowMachine.afterFrame().glideTo, row.glide);
    }
}

TEST_F(ReadFollowMachineTest, ScrollTargetIsClampedToThePage)
{
    // No signal is sent in this test: the target comes from the page's geometry alone. Without a
    // word or without a height there is none.
    page.onAir = 0;
    page.minOffset = 900;
    EXPECT_EQ(machine.onAirScrollTarget(), 900); // 1017 - 180 lies above
    page.minOffset = 0;
    page.maxOffset = 800;
    EXPECT_EQ(machine.onAirScrollTarget(), 800);
    page.onAir.reset();
    EXPECT_EQ(machine.onAirScrollTarget(), std::nullopt);
    page.onAir = 0;
    page.height.reset();
    EXPECT_EQ(machine.onAirScrollTarget(), std::nullopt);
}

TEST_F(ReadFollowMachineTest, FollowsEveryChangeOnceAFrame)
{
    enterStation();
    notify(false, 8);
    // The second change arrives before a frame, so word 8 is never glided to; the target is worked
    // out from the page as it stands in the frame.
    notify(false, 12);
    EXPECT_EQ(machine.afterFrame().glideTo, page.offsetPutting(12));
    // Nothing waits for the next frame.
    EXPECT_EQ(machine.afterFrame(), ReadFollowFrame{});
}

TEST_F(ReadFollowMachineTest, DraggingStopsFollowingUntilBackToTheReadingLine)
{
    enterStation();
    machine.userScrolled(true);
    EXPECT_FALSE(machine.following());
    EXPECT_TRUE(machine.showsBackToLine());
    notify(false, 12);
    EXPECT_EQ(machine.afterFrame().glideTo, std::nullopt);

    // Resuming asks for a follow check itself, so the page glides in the next frame without
    // waiting for the read to move.
    machine.resumeFollow();
    EXPECT_TRUE(machine.following());
    EXPECT_FALSE(machine.showsBackToLine());
    EXPECT_EQ(machine.afterFrame().glideTo, page.offsetPutting(12));
}

TEST_F(ReadFollowMachineTest, AGestureAtRestDoesNotStopFollowing)
{
    enterStation();
    // No movement was reported before this end of a gesture, as with a touch that scrolled
    // nothing.
    machine.userScrolled(false);
    EXPECT_TRUE(machine.following());
}

TEST_F(ReadFollowMachineTest, SelectedBlockHoldsThePageUntilReadFromHere)
{
    enterStation();
    machine.selectBlock(2);
    notify(false, 8);
    notify(false, 12);
    EXPECT_EQ(machine.afterFrame().glideTo, std::nullopt);

    // "Read from here" on the selected block: the read moves there, the
    // selection goes and following resumes.
    machine.resumeFollow();
    EXPECT_EQ(machine.selectedBlock(), std::nullopt);
    notify(false, 12);
    EXPECT_EQ(machine.afterFrame().glideTo, page.offsetPutting(12));
}

TEST_F(ReadFollowMachineTest, ASelectionMadeBeforeTheFrameHoldsThePage)
{
    enterStation();
    notify(false, 12);
    // The signal had already asked for a glide. The hold has to be checked again in the frame, or
    // the page would move away from the block just selected.
    machine.selectBlock(1);
    EXPECT_EQ(machine.afterFrame().glideTo, std::nullopt);
}

TEST_F(ReadFollowMachineTest, RevealStopsFollowingOnTheRevealedBlock)
{
    enterStation();
    // Sets two holds at once, the selection and the stopped following.
    machine.reveal(1);
    EXPECT_FALSE(machine.following());
    EXPECT_EQ(machine.selectedBlock(), 1);
    notify(false, 12);
    EXPECT_EQ(machine.afterFrame().glideTo, std::nullopt);
}

TEST_F(ReadFollowMachineTest, StationModeChangeAndLeavingLiveResumeFollowing)
{
    enterStation();
    machine.reveal(1);
    machine.setStationMode(false);
    EXPECT_TRUE(machine.following());
    EXPECT_EQ(machine.selectedBlock(), std::nullopt);

    enterStation();
    machine.reveal(1);
    const auto reaction = notify(false, 0, false);
    EXPECT_TRUE(machine.following());
    EXPECT_EQ(machine.selectedBlock(), std::nullopt);
    EXPECT_TRUE(reaction.endStationEdit);
}

TEST_F(ReadFollowMachineTest, OnAirBlockComesIntoViewOnceAfterGoingLive)
{
    // Outside station mode the page does not follow; the on-air block is brought into view a
    // single time per live read.
    notify(false, 0);
    EXPECT_TRUE(machine.afterFrame().revealOnAir);
    notify(false, 4);
    EXPECT_FALSE(machine.afterFrame().revealOnAir);

    notify(false, 4, false);
    notify(false, 4);
    EXPECT_TRUE(machine.afterFrame().revealOnAir);

    // The read stays live across the replacement, so no signal with live off re-arms the reveal;
    // this call has to do it.
    machine.signalReplaced();
    notify(false, 4);
    EXPECT_TRUE(machine.afterFrame().revealOnAir);
    notify(false, 5);
    EXPECT_FALSE(machine.afterFrame().revealOnAir);
}

TEST_F(ReadFollowMachineTest, ARevealIsDroppedWhenTheReadLeftLiveBeforeTheFrame)
{
    notify(false, 0);
    // Leaving live must clear the pending reveal, which was only requested and not yet carried
    // out.
    notify(false, 0, false);
    EXPECT_FALSE(machine.afterFrame().revealOnAir);
}

TEST_F(ReadFollowMachineTest, LeadingStartsWithThePagePinnedToTheRead)
{
    enterStation();
    const auto reaction = notify(true, 8);
    EXPECT_TRUE(reaction.dropFocus);
    EXPECT_TRUE(reaction.endStationEdit);
    EXPECT_FALSE(machine.showsBackToLine());
    // This frame makes the jump, to 1119 - 180 = 939 for word 8.
    const auto frame = machine.afterFrame();
    EXPECT_EQ(frame.glideTo, std::nullopt); // leading jumps, it does not glide
    EXPECT_EQ(page.jumps, std::vector<double>{page.offsetPutting(8)});
    // The jump's own scroll events are not the user's: nothing is led.
    EXPECT_EQ(machine.afterFrame().leadTo, std::nullopt);
    EXPECT_FALSE(machine.pinning());
}

TEST_F(ReadFollowMachineTest, ScrollWhileLeadingMovesTheReadToTheLineUnderTheLeadLine)
{
    struct Case {
        const char *name;
        double offset;
        std::optional<int> leadTo;
    };
    // The lead line lies 180 below the view's top.
    const Case cases[] = {
        {"within the line the read stands on", 1002 - 180 + 25, std::nullopt},
        {"on the next line of the block", 1032 - 180 + 5, 4},
        {"between two blocks", 1080 - 180, 8},
        {"on the last block's second line", 1210 - 180, 15},
        {"below the last block", 1400 - 180, 16},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        StubPage rowPage;
        ReadFollowMachine rowMachine(rowPage, clock);
        rowPage.machine = &rowMachine;
        rowPage.onAir = 1;
        rowMachine.liveSignalChanged({true, true, 1});
        // Completes the first pin before the scroll. Without this frame the scroll would fall
        // inside the pin and could not be told apart from the page's own movement.
        rowMachine.afterFrame();
        rowPage.offset = row.offset;
        rowMachine.scrolled();
        EXPECT_EQ(rowMachine.afterFrame().leadTo, row.leadTo);
    }
}

TEST_F(ReadFollowMachineTest, ManyScrollsInAFrameMakeOneLeadCheck)
{
    startLeading();
    const int before = page.frameRequests;
    scrollTo(1000);
    scrollTo(1040);
    scrollTo(1080 - 180);
    // The first scroll asks for the frame and the later two share it. The check then uses the last
    // offset, whose content position 1080 leads to word 8.
    EXPECT_EQ(page.frameRequests, before + 1);
    EXPECT_EQ(machine.afterFrame().leadTo, 8);
}

TEST_F(ReadFollowMachineTest, LedReadArrivingDoesNotPinThePage)
{
    startLeading();
    scrollTo(1080 - 180);
    ASSERT_EQ(machine.afterFrame().leadTo, 8);
    // The signal brings back the word the page itself led to. Pinning now would pull the text to
    // the middle of the line and fight the user's scroll.
    notify(true, 8);
    machine.afterFrame();
    EXPECT_TRUE(page.jumps.empty());
}

TEST_F(ReadFollowMachineTest, ReadMovingByVoicePinsThePage)
{
    startLeading();
    // Nothing led the read to word 12, so the move came from elsewhere and the page has to catch
    // up.
    notify(true, 12);
    machine.afterFrame();
    EXPECT_EQ(page.jumps, std::vector<double>{page.offsetPutting(12)});
}

TEST_F(ReadFollowMachineTest, APinHeldShortByThePageEndLeadsNothing)
{
    startLeading();
    // The page cannot scroll far enough to put word 12 on the lead line,
    // so word 8 ends up under it; the jump must not move the read there.
    page.maxOffset = 900;
    notify(true, 12);
    EXPECT_EQ(machine.afterFrame().leadTo, std::nullopt);
    // Word 12 wants 1191 - 180 = 1011, which the limit cuts to 900. The lead line then lies at
    // content 1080, in the gap before word 8.
    ASSERT_EQ(page.jumps, std::vector<double>{900});
    EXPECT_EQ(machine.afterFrame().leadTo, std::nullopt);
}

TEST_F(ReadFollowMachineTest, NoPinDuringADragNorWithinTheSettleAfterIt)
{
    struct Case {
        const char *name;
        std::chrono::milliseconds afterRelease;
        int positionDuringDrag;
        std::optional<int> ledDuringDrag;
        bool pinned;
    };
    // The settle lasts 400 ms from the release and the limit is exact: 399 still holds the page,
    // 400 lets it pin. Even then it pins only if the read is somewhere other than the word last
    // led to, so 8 after leading to 8 stays put and 12 after leading to 8 does not.
    const Case cases[] = {
        {"just released", 0ms, 12, std::nullopt, false},
        {"one tick before the settle", 399ms, 12, std::nullopt, false},
        {"settled, read moved by voice", 400ms, 12, std::nullopt, true},
        {"settled, read where the editor led it", 400ms, 8, 8, false},
        {"settled, read moved past where the editor led it", 400ms, 12, 8, true},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        auto rowClock = std::make_shared<VirtualClock>();
        StubPage rowPage;
        ReadFollowMachine rowMachine(rowPage, rowClock);
        rowPage.machine = &rowMachine;
        rowMachine.liveSignalChanged({true, true, 0});
        rowMachine.afterFrame();
        rowPage.jumps.clear();

        rowMachine.userScrolled(true);
        EXPECT_TRUE(rowMachine.userScrolling());
        if (row.ledDuringDrag) {
            rowPage.offset = rowPage.offsetPutting(*row.ledDuringDrag);
            rowMachine.scrolled();
            ASSERT_EQ(rowMachine.afterFrame().leadTo, row.ledDuringDrag);
        }
        rowPage.onAir = row.positionDuringDrag;
        rowMachine.liveSignalChanged({true, true, row.positionDuringDrag});
        rowMachine.afterFrame();
        EXPECT_TRUE(rowPage.jumps.empty()) << "pinned during the drag";

        rowMachine.userScrolled(false);
        // Advancing runs the settle timer when it is due; the pin itself still waits for the
        // following frame.
        rowClock->advance(row.afterRelease);
        rowMachine.afterFrame();
        EXPECT_EQ(!rowPage.jumps.empty(), row.pinned);
    }
}

TEST_F(ReadFollowMachineTest, ANewGestureRestartsTheSettle)
{
    startLeading();
    machine.userScrolled(true);
    machine.userScrolled(false);
    clock->advance(300ms);
    machine.userScrolled(true);
    machine.userScrolled(false);
    // 600 ms have passed since the first release but only 300 since the second. If the first timer
    // had survived, the settle would already be over here.
    clock->advance(300ms);
    EXPECT_TRUE(machine.userScrolling());
    clock->advance(100ms);
    EXPECT_FALSE(machine.userScrolling());
}

TEST_F(ReadFollowMachineTest, EndingTheLeadCancelsTheSettleAndResumesFollowing)
{
    enterStation();
    machine.userScrolled(true); // stops following
    startLeading();
    machine.userScrolled(true);
    machine.userScrolled(false);
    ASSERT_EQ(clock->pendingTimerCount(), 1);

    // Station mode is still on, so the page goes back to following, although it had been stopped
    // by hand before the lead began.
    notify(false, 0);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    EXPECT_FALSE(machine.userScrolling());
    EXPECT_TRUE(machine.following());
}

TEST_F(ReadFollowMachineTest, NothingIsMeasuredBeforeLayout)
{
    page.height.reset();
    startLeading();
    scrollTo(1080);
    EXPECT_EQ(machine.afterFrame().leadTo, std::nullopt);
    EXPECT_TRUE(page.jumps.empty());

    // Once a height is known a scroll leads as usual; the pin that could not be made earlier does
    // not hold it back.
    page.height = 600;
    scrollTo(1080 - 180);
    EXPECT_EQ(machine.afterFrame().leadTo, 8);
}

TEST_F(ReadFollowMachineTest, DestroyingTheMachineCancelsItsSettleTimer)
{
    {
        // The inner scope ends the machine before the shared clock is inspected. A timer left
        // behind could later call into a destroyed machine.
        StubPage rowPage;
        ReadFollowMachine rowMachine(rowPage, clock);
        rowPage.machine = &rowMachine;
        rowMachine.liveSignalChanged({true, true, 0});
        rowMachine.userScrolled(true);
        rowMachine.userScrolled(false);
    }
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

} // namespace

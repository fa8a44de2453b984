// The editor's live reading signal over a fake read in virtual time: the
// lead's throttle, jumps with their undo point, binding and the voice
// source's trouble as device names.
#include "kestrovale/editor_model/testing/fake_live_read.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor_model/live_reading_signal.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace {

// Drives one LiveReadingSignal against a fake read and a virtual clock, so that throttling and
// expiry are tested without waiting. Tests set fields on the fake directly, call the signal, then
// look at the seeks, toggles and counters the fake gathered. A changed field is seen at once by
// the signal's getters, while its listeners hear of it only through tell(). The clock is declared
// before the signal that is built from it, and the session before it too, so the bound read
// outlives the signal.
class LiveReadingSignalTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Binding comes before observing, so the first binding is never counted and each test
        // starts with notifications at zero.
        signal.bind(1, &session);
        connection = signal.observe([this] { ++notifications; });
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeLiveReadSession session;
    LiveReadingSignal signal{clock};
    ScopedConnection connection;
    int notifications = 0;
};

TEST_F(LiveReadingSignalTest, ABurstOfLeadWordsSeeksAtOnceThenOncePerTickWithTheLatest)
{
    signal.lead(true);
    // Word 3 goes out at once and starts the tick; 6 to 30 arrive within the next 45 ms and
    // overwrite each other as the one waiting word.
    for (int i = 1; i <= 10; ++i) {
        signal.leadTo(i * 3);
        clock->advance(5ms);
    }
    // After 50 ms the tick is still running, so nothing but the first word has been sent. The next
    // 50 ms take it past its end and 30 goes out, with 6 to 27 never sent.
    EXPECT_EQ(session.seeks, std::vector<int>{3});
    clock->advance(50ms);
    EXPECT_EQ(session.seeks, (std::vector<int>{3, 30}));
    // Nothing waits: the tick ends and the next word goes at once again.
    clock->advance(200ms);
    // The tick that follows a sent word finds nothing waiting and must not start another, or an
    // idle lead would keep a timer running.
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    signal.leadTo(40);
    EXPECT_EQ(session.seeks, (std::vector<int>{3, 30, 40}));
}

TEST_F(LiveReadingSignalTest, ALeadWordEqualToThePositionIsNotSent)
{
    session.word = 12;
    signal.lead(true);
    // The read already stands on word 12, so a seek would change nothing and is left out.
    signal.leadTo(12);
    EXPECT_TRUE(session.seeks.empty());
}

TEST_F(LiveReadingSignalTest, EndingTheLeadSendsTheWaitingWord)
{
    signal.lead(true);
    signal.leadTo(5);
    signal.leadTo(9);
    notifications = 0;
    // Word 5 went out at once and 9 is waiting for the tick. Ending the lead sends it without the
    // clock moving and cancels the timer, so the read ends up where the lead last pointed.
    signal.lead(false);
    EXPECT_EQ(session.seeks, (std::vector<int>{5, 9}));
    EXPECT_FALSE(signal.leading());
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    EXPECT_GE(notifications, 1);
}

TEST_F(LiveReadingSignalTest, PlayingWhileLeadingSendsTheWaitingWordFirst)
{
    signal.lead(true);
    signal.leadTo(5);
    signal.leadTo(9);
    // The clock stands still here, so it is togglePlay() that sends the waiting 9. Otherwise the
    // read would start from 5 and be moved a moment later.
    signal.togglePlay();
    EXPECT_EQ(session.seeks, (std::vector<int>{5, 9}));
    EXPECT_TRUE(session.isPlaying);
    EXPECT_TRUE(signal.hasPlayed());
}

TEST_F(LiveReadingSignalTest, TheLeadIsDroppedUnsentWhenTheReadEnds)
{
    signal.lead(true);
    signal.leadTo(5);
    signal.leadTo(9);
    // Setting the field alone tells nobody; tell() is what makes the signal notice the end and
    // drop the lead.
    session.isEnded = true;
    session.tell();
    // A full second is far beyond the tick, so a timer left behind would have sent 9 to the ended
    // read by now.
    clock->advance(1s);
    EXPECT_EQ(session.seeks, std::vector<int>{5});
    EXPECT_FALSE(signal.leading());
    EXPECT_FALSE(signal.isLive());
}

// One step by paragraphs. undoBlock is the paragraph the step left, counted from 1, and is empty
// when the word did not move. Stepping back from word 25 in the third paragraph lands on 10, the
// start of the second, and not on the start of its own.
struct StepRow {
    const char *name;
    int from;
    int delta;
    int to;
    std::optional<int> undoBlock;
};

const StepRow stepRows[] = {
    {"on from the first paragraph", 3, 1, 10, 1},
    {"back from the middle of the third", 25, -1, 10, 3},
    {"on from the last paragraph", 33, 1, 33, std::nullopt},
    {"back from the first paragraph", 4, -1, 4, std::nullopt},
    {"a step of nothing", 15, 0, 15, std::nullopt},
};

TEST_F(LiveReadingSignalTest, BlockStepsLeaveAnUndoPointOnlyWhenTheyMove)
{
    for (const StepRow &row : stepRows) {
        // Each row gets its own read and signal, so an undo point from one row cannot show up in
        // the next. Only the clock is shared.
        FakeLiveReadSession read;
        read.word = row.from;
        LiveReadingSignal live(clock);
        live.bind(0, &read);
        live.stepBlock(row.delta);
        EXPECT_EQ(read.word, row.to) << row.name;
        const std::optional<LiveUndoPoint> undo = live.undo();
        EXPECT_EQ(undo.has_value(), row.undoBlock.has_value()) << row.name;
        if (undo && row.undoBlock) {
            EXPECT_EQ(undo->block, *row.undoBlock) << row.name;
            // The undo point remembers the exact word, not the start of its paragraph: after the
            // step from 25 to 10 it holds 25.
            EXPECT_EQ(undo->position, row.from) << row.name;
        }
    }
}

TEST_F(LiveReadingSignalTest, TheUndoPointExpiresAfterEightSecondsAndTellsTheListeners)
{
    session.word = 15;
    signal.readFrom(40);
    ASSERT_TRUE(signal.undo());
    // The limit is pinned from both sides: at 7.9 s the point is still there, at 8.0 s it is gone.
    // Listeners are told once, so that a shown undo offer can disappear without any other event.
    clock->advance(7900ms);
    EXPECT_TRUE(signal.undo());
    notifications = 0;
    clock->advance(100ms);
    EXPECT_FALSE(signal.undo());
    EXPECT_EQ(notifications, 1);
}

TEST_F(LiveReadingSignalTest, ALaterJumpReplacesTheUndoPointAndRestartsItsTime)
{
    session.word = 15;
    signal.readFrom(40);
    clock->advance(5s);
    // The second jump leaves from 40, so undo now leads back there and no longer to 15.
    signal.toTop();
    ASSERT_TRUE(signal.undo());
    EXPECT_EQ(signal.undo()->position, 40);
    // Ten seconds after the first jump its own limit has passed, yet the point stays because the
    // second jump, made at 5 s, holds until 13 s. The single pending timer shows that the first
    // one was cancelled and not left to clear the newer point.
    clock->advance(5s);
    EXPECT_TRUE(signal.undo());
    EXPECT_EQ(clock->pendingTimerCount(), 1);
}

// Play is restored in one direction only: undo starts a read that was playing at the jump and has
// been paused since. It does not pause a read that was started after the jump, as the last row
// shows.
struct UndoRow {
    const char *name;
    bool playingAtJump;
    bool playingAtUndo;
    bool playingAfter;
    int toggles;
};

const UndoRow undoRows[] = {
    {"jumped while playing, paused since", true, false, true, 1},
    {"jumped while playing, still playing", true, true, true, 0},
    {"jumped while paused, paused since", false, false, false, 0},
    {"jumped while paused, playing since", false, true, true, 0},
};

TEST_F(LiveReadingSignalTest, UndoingAJumpSeeksBackAndRestoresPlay)
{
    for (const UndoRow &row : undoRows) {
        FakeLiveReadSession read;
        read.word = 22;
        read.isPlaying = row.playingAtJump;
        LiveReadingSignal live(clock);
        live.bind(0, &read);
        live.readFrom(70);
        // Written straight into the fake, so playToggles counts only what undoJump() itself does.
        read.isPlaying = row.playingAtUndo;
        EXPECT_TRUE(live.undoJump()) << row.name;
        EXPECT_EQ(read.word, 22) << row.name;
        EXPECT_EQ(read.isPlaying, row.playingAfter) << row.name;
        EXPECT_EQ(read.playToggles, row.toggles) << row.name;
        EXPECT_FALSE(live.undo()) << row.name;
        // An undo point is used up by the undo, so a second call finds nothing and reports false.
        EXPECT_FALSE(live.undoJump()) << row.name;
    }
}

TEST_F(LiveReadingSignalTest, AJumpThatDoesNotMoveLeavesNoUndoPoint)
{
    session.word = 40;
    // The jump goes to the word the read is already on, so there would be nothing to go back to.
    signal.readFrom(40);
    EXPECT_FALSE(signal.undo());
    signal.readFrom(500); // clamped to the last word, which moves
    EXPECT_EQ(session.word, 99);
    EXPECT_TRUE(signal.undo());
}

TEST_F(LiveReadingSignalTest, BindingTheSameSessionAndCountTellsNothing)
{
    // The same session and count as in SetUp, so the call must be free to repeat without waking
    // the listeners.
    signal.bind(1, &session);
    EXPECT_EQ(notifications, 0);
}

TEST_F(LiveReadingSignalTest, ANewCountOfTheSameSessionTellsOnceAndKeepsLeadAndUndo)
{
    session.word = 15;
    signal.readFrom(40);
    signal.lead(true);
    notifications = 0;
    // Only the number of screens differs. The session stays the same, so the lead and the undo
    // point, which belong to the read, are kept.
    signal.bind(3, &session);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(signal.liveScreens(), 3);
    EXPECT_TRUE(signal.leading());
    EXPECT_TRUE(signal.undo());
}

TEST_F(LiveReadingSignalTest, AnotherSessionTakesItsPlayStateAndDropsLeadAndUndo)
{
    session.isPlaying = true;
    session.tell();
    ASSERT_TRUE(signal.hasPlayed());
    session.word = 15;
    signal.readFrom(40);
    signal.lead(true);
    signal.leadTo(60);
    // Leaves 70 waiting for the tick, so the change of session happens with both a lead timer and
    // an undo timer running.
    signal.leadTo(70);

    FakeLiveReadSession other;
    signal.bind(1, &other);
    EXPECT_FALSE(signal.hasPlayed());
    EXPECT_FALSE(signal.leading());
    EXPECT_FALSE(signal.undo());
    // Both timers must be gone. The waiting 70 is a word of the old read and would move the new
    // one to an unrelated place.
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    EXPECT_TRUE(other.seeks.empty());

    // The old read no longer reaches the signal.
    notifications = 0;
    session.tell();
    EXPECT_EQ(notifications, 0);

    // hasPlayed() is taken from the read being bound: false for the idle one above, true at once
    // for one that is already playing.
    FakeLiveReadSession playingRead;
    playingRead.isPlaying = true;
    signal.bind(1, &playingRead);
    EXPECT_TRUE(signal.hasPlayed());
}

TEST_F(LiveReadingSignalTest, AReadNotDrivenFromTheEditorShowsItsStateButTakesNoCommands)
{
    // With driven off, the plain state still comes through, but the read does not count as live:
    // paragraphs are hidden and commands are dropped before they reach the session.
    session.driven = false;
    session.word = 15;
    session.speedValue = 1.5;
    session.phase = FollowPhase::listening;
    EXPECT_FALSE(signal.isLive());
    EXPECT_EQ(signal.position(), 15);
    EXPECT_EQ(signal.speed(), 1.5);
    EXPECT_EQ(signal.followPhase(), FollowPhase::listening);
    EXPECT_EQ(signal.blockCount(), 0);
    EXPECT_FALSE(signal.block());
    signal.readFrom(40);
    signal.stepBlock(1);
    signal.togglePlay();
    signal.changeSpeed(0.1);
    EXPECT_TRUE(session.seeks.empty());
    EXPECT_EQ(session.playToggles, 0);
    EXPECT_EQ(session.speedValue, 1.5);
    // The readFrom() above was ignored, so it left no undo point either.
    EXPECT_FALSE(signal.undoJump());
}

TEST_F(LiveReadingSignalTest, TheScriptAndStartingModeAreTheLiveReadsOnly)
{
    session.readScript = Script(ScriptFields{.id = u"s1"_s, .languageCode = u"en"_s, .text = u"On air."_s});
    session.initialModeValue = FollowMode::autoScroll;
    // The current mode is set to differ from the starting one, so the check below fails if
    // initialMode() reports the mode of the moment.
    session.modeValue = FollowMode::rirurOzari;
    ASSERT_TRUE(signal.liveScript());
    EXPECT_EQ(signal.liveScript()->text(), u"On air."_s);
    EXPECT_EQ(signal.initialMode(), FollowMode::autoScroll);
    EXPECT_EQ(signal.session(), &session);

    // Script, starting mode and session all disappear together once the read is not driven from
    // here, though the fake still holds the values.
    session.driven = false;
    EXPECT_FALSE(signal.liveScript());
    EXPECT_FALSE(signal.initialMode());
    EXPECT_EQ(signal.session(), nullptr);
}

TEST(LiveReadingSignal, UnboundGivesTheDefaults)
{
    LiveReadingSignal signal(std::make_shared<VirtualClock>());
    EXPECT_FALSE(signal.isLive());
    EXPECT_EQ(signal.position(), 0);
    EXPECT_FALSE(signal.playing());
    EXPECT_EQ(signal.speed(), 1.0);
    EXPECT_EQ(signal.mode(), FollowMode::autoScroll);
    EXPECT_EQ(signal.followPhase(), FollowPhase::idle);
    EXPECT_FALSE(signal.block());
    EXPECT_FALSE(signal.undoJump());
    // A lead needs a live read; without one the request is ignored and not remembered.
    signal.lead(true);
    EXPECT_FALSE(signal.leading());
}

TEST_F(LiveReadingSignalTest, TheBlockFollowsTheVoiceWordWhenLedFromTheEditor)
{
    FakeLiveVoiceSource voice;
    signal.setVoice(&voice);
    session.word = 5;
    EXPECT_EQ(signal.block(), 1);
    // The position stays at word 5 in the first paragraph, while the voice is at 25 in the third.
    // The voice word wins as long as the read is led from the editor.
    voice.next = 25;
    EXPECT_EQ(signal.voiceWord(), 25);
    EXPECT_EQ(signal.block(), 3);
    // The voice source still holds 25, but it no longer counts, so the paragraph falls back to
    // that of word 5.
    session.led = false;
    EXPECT_FALSE(signal.voiceWord());
    EXPECT_EQ(signal.block(), 1);
    EXPECT_EQ(signal.blockCount(), 4);
}

TEST_F(LiveReadingSignalTest, AReadWithoutParagraphsHasNoBlockAndNoUndoPoint)
{
    // Fifty words and no paragraph starts. Jumps still work, but an undo point names the paragraph
    // it left, so none is made here.
    FakeLiveReadSession bare(50, {});
    signal.bind(1, &bare);
    bare.word = 10;
    EXPECT_FALSE(signal.block());
    EXPECT_EQ(signal.blockCount(), 0);
    signal.readFrom(30);
    EXPECT_EQ(bare.word, 30);
    EXPECT_FALSE(signal.undo());
}

struct TroubleRow {
    const char *name;
    std::optional<QString> troubleDevice;
    std::optional<QString> trouble;
    std::optional<VoiceCause> cause;
};

const TroubleRow troubleRows[] = {
    {"no trouble", std::nullopt, std::nullopt, std::nullopt},
    {"no device of the show can listen", u""_s, u""_s, VoiceCause::deaf},
    {"this computer", u"this-device"_s, std::nullopt, std::nullopt},
    {"a named device", u"phone-1"_s, u"Kitchen phone"_s, VoiceCause::deaf},
    {"a device without a name", u"tablet-7"_s, u"tablet-7"_s, VoiceCause::deaf},
};

TEST_F(LiveReadingSignalTest, VoiceTroubleNamesTheDevice)
{
    FakeLiveVoiceSource voice;
    // The fake reports this cause for all rows, so the rows that expect no cause show that it is
    // held back whenever no trouble is named.
    voice.cause = VoiceCause::deaf;
    signal.setVoice(&voice);
    // Knows a single device. For any other id it gives nothing, and the signal then shows the id
    // itself, as with "tablet-7".
    signal.deviceName = [](const QString &id) -> std::optional<QString> {
        if (id == u"phone-1")
            return u"Kitchen phone"_s;
        return std::nullopt;
    };
    for (const TroubleRow &row : troubleRows) {
        voice.trouble = row.troubleDevice;
        EXPECT_EQ(signal.voiceTrouble(), row.trouble) << row.name;
        EXPECT_EQ(signal.voiceTroubleCause(), row.cause) << row.name;
    }
    voice.trouble = u"phone-1"_s;
    // The voice source keeps its trouble, but it is not shown for a read that is not led from the
    // editor.
    session.led = false;
    EXPECT_FALSE(signal.voiceTrouble());
}

TEST_F(LiveReadingSignalTest, DeafAndFellBackDevicesAreShownByName)
{
    FakeLiveVoiceSource voice;
    signal.setVoice(&voice);
    signal.deviceName = [](const QString &id) -> std::optional<QString> {
        return id == u"phone-1" ? std::optional(u"Kitchen phone"_s) : std::nullopt;
    };
    EXPECT_FALSE(signal.voiceDeafOn());
    voice.deaf = u"phone-1"_s;
    EXPECT_EQ(signal.voiceDeafOn(), u"Kitchen phone"_s);
    // Listening on a device is not yet a fallback. Its name is given only once the source also
    // says that it fell back.
    voice.listening = u"tablet-7"_s;
    EXPECT_FALSE(signal.voiceFellBackOn());
    voice.fell = true;
    EXPECT_EQ(signal.voiceFellBackOn(), u"tablet-7"_s);
}

TEST_F(LiveReadingSignalTest, TheVoiceSourceIsListenedToUntilReplaced)
{
    FakeLiveVoiceSource first;
    FakeLiveVoiceSource second;
    signal.setVoice(&first);
    EXPECT_EQ(notifications, 1);
    // Setting the same source again neither tells the listeners nor subscribes twice: the tell()
    // below raises the count by exactly one.
    signal.setVoice(&first);
    EXPECT_EQ(notifications, 1);
    first.tell();
    EXPECT_EQ(notifications, 2);
    // Replacing a source must end the subscription to the old one, or its news would still reach
    // the editor.
    signal.setVoice(&second);
    notifications = 0;
    first.tell();
    EXPECT_EQ(notifications, 0);
    second.tell();
    EXPECT_EQ(notifications, 1);
}

TEST_F(LiveReadingSignalTest, DismissingTheNoticeReachesVoiceSourceAndRead)
{
    FakeLiveVoiceSource voice;
    voice.trouble = u"phone-1"_s;
    signal.setVoice(&voice);
    signal.dismissVoiceNotice();
    EXPECT_EQ(voice.dismissals, 1);
    EXPECT_EQ(session.noticeDismissals, 1);
    EXPECT_FALSE(voice.trouble);

    // The voice source forgets its trouble even without a live read.
    session.driven = false;
    // The voice source is dismissed a second time, while the read's count stays at 1 because it is
    // no longer live.
    signal.dismissVoiceNotice();
    EXPECT_EQ(voice.dismissals, 2);
    EXPECT_EQ(session.noticeDismissals, 1);
}

TEST_F(LiveReadingSignalTest, StopEndsTheShowThenTheRead)
{
    std::vector<QString> order;
    // This coroutine finishes without suspending, so stop() gets through the show and the read
    // before it returns, and the results can be checked without an event loop.
    signal.stopShow = [&order]() -> QCoro::Task<void> {
        order.push_back(u"show"_s);
        co_return;
    };
    session.word = 15;
    signal.readFrom(40);
    signal.lead(true);
    notifications = 0;
    auto stopping = signal.stop();
    EXPECT_EQ(order, std::vector<QString>{u"show"_s});
    EXPECT_EQ(session.ends, 1);
    EXPECT_FALSE(signal.isLive());
    EXPECT_FALSE(signal.leading());
    EXPECT_FALSE(signal.undo());
    EXPECT_GE(notifications, 1);
    // The jump above started the eight-second undo timer; stopping has to cancel it along with the
    // lead.
    EXPECT_EQ(clock->pendingTimerCount(), 0);

    // Nothing is live any more: a second stop does nothing.
    auto again = signal.stop();
    EXPECT_EQ(session.ends, 1);
    EXPECT_EQ(order.size(), 1u);
}

TEST_F(LiveReadingSignalTest, CommandsReachTheRead)
{
    signal.toggleMode();
    EXPECT_EQ(session.modeValue, FollowMode::autoScroll);
    // The argument is a change and not the new speed: 0.25 takes the read from 1.0 to 1.25.
    signal.changeSpeed(0.25);
    EXPECT_EQ(signal.speed(), 1.25);
    signal.listenAgain();
    EXPECT_EQ(session.listenAgains, 1);
}

TEST_F(LiveReadingSignalTest, ADestroyedReadIsDropped)
{
    auto read = std::make_unique<FakeLiveReadSession>();
    signal.bind(1, read.get());
    signal.lead(true);
    signal.leadTo(5);
    signal.leadTo(9);
    // The read goes away with word 9 still waiting and its tick running. The signal must let go of
    // the pointer by itself, since advancing the clock would otherwise seek on a destroyed object.
    read.reset();
    clock->advance(1s);
    EXPECT_FALSE(signal.isLive());
    EXPECT_EQ(signal.position(), 0);
}

} // namespace

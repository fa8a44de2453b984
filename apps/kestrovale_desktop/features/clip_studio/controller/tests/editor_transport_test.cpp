/*
 * Exercises the controller's transport (shuttle, scrub, play across clips, frame steps) and its
 * zoom against recording players and a clock advanced by hand. Playback moves when a test calls
 * tick, which reports a media position as a player would, while advancing the clock drives the
 * reverse shuttle. The move to the next clip is queued, so deliverQueued must run before its
 * effects can be checked. Positions come in two scales, media time within a clip's file and time
 * along the sequence.
 */
#include "editor_controller_fixture.h"

#include "kestrovale/core/testing/row_name.h"

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

// Two clips of 2 s around one of 1 s trimmed from 500 ms: a 5 s sequence.
EditorProject threeClips()
{
    // The spans are a at 0 to 2000 ms, b at 2000 to 3000 and c at 3000 to 5000. Inside b, sequence
    // time is media time minus 500 plus 2000, so media 1000 ms is sequence 2500 ms.
    return projectOf({sourceOf(u"a"_s, 2000),
                      sourceOf(u"b"_s, 3000, MediaKind::video, TimeRange{ms(500), ms(1500)}),
                      sourceOf(u"c"_s, 2000)});
}

} // namespace

// A further press in the same direction doubles the rate up to 8, where it stays. A press the
// other way drops the climb and begins at -1.
TEST_F(EditorControllerTest, ForwardShuttleClimbsTheLadderAndReverseStartsAgainAtOne)
{
    make(projectOf({sourceOf(u"a"_s, 10000)}));
    selectReady(u"a"_s);
    QList<double> rates;
    for (int press = 0; press < 5; ++press) {
        run(controller->shuttle(1));
        rates << controller->shuttleRate();
        EXPECT_EQ(currentPlayer()->speed(), controller->shuttleRate());
        EXPECT_TRUE(currentPlayer()->isPlaying());
    }
    EXPECT_EQ(rates, (QList<double>{1, 2, 4, 8, 8}));

    run(controller->shuttle(-1));
    // The player does not run backwards itself: it is paused, and a 40 ms timer moves the position
    // back instead.
    EXPECT_EQ(controller->shuttleRate(), -1);
    EXPECT_FALSE(currentPlayer()->isPlaying());
    EXPECT_TRUE(clock->hasPendingTimerOf(40ms));

    QList<double> reverse;
    for (int press = 0; press < 4; ++press) {
        run(controller->shuttle(-1));
        reverse << controller->shuttleRate();
    }
    EXPECT_EQ(reverse, (QList<double>{-2, -4, -8, -8}));
    // One timer however often the rate changed.
    EXPECT_EQ(clock->pendingTimerCount(), 1);

    // Zero ends the shuttle in full, with no timer left and the player back at speed 1, so that
    // later normal play is not sped up.
    run(controller->shuttle(0));
    EXPECT_EQ(controller->shuttleRate(), 0);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    EXPECT_EQ(currentPlayer()->speed(), 1);
}

TEST_F(EditorControllerTest, ShuttleWithoutAPlayerDoesNothing)
{
    make(projectOf({sourceOf(u"a"_s, 10000)}));
    run(controller->shuttle(1));
    run(controller->shuttle(-1));
    EXPECT_EQ(controller->shuttleRate(), 0);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(EditorControllerTest, AReverseShuttleStopsAtTheStartOfTheMediaPausedAtNormalSpeed)
{
    make(projectOf({sourceOf(u"a"_s, 10000)}));
    selectReady(u"a"_s);
    run(controller->scrubTo(ms(200)));
    run(controller->shuttle(-1));
    run(controller->shuttle(-1));
    ASSERT_EQ(controller->shuttleRate(), -2);

    QList<qint64> playheads;
    // Each 40 ms timer step at rate -2 goes back 80 ms: from 200 to 120, to 40, then to -40, which
    // is held at 0. Reaching 0 also ends the shuttle and its timer.
    for (int step = 0; step < 3; ++step) {
        clock->advance(40ms);
        playheads << wholeMilliseconds(controller->playhead());
    }

    EXPECT_EQ(playheads, (QList<qint64>{120, 40, 0}));
    EXPECT_EQ(controller->shuttleRate(), 0);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    EXPECT_FALSE(currentPlayer()->isPlaying());
    EXPECT_EQ(currentPlayer()->speed(), 1);
    EXPECT_EQ(currentPlayer()->position(), 0us);
}

TEST_F(EditorControllerTest, AReverseShuttleInTheSequenceStopsAtTheClipsStart)
{
    make(threeClips());
    selectReady(u"b"_s);
    // scrubActiveLocal takes a time in the file: 600 ms is 100 ms past b's start at 500, so 2000 +
    // 100 = 2100 in the sequence.
    run(controller->scrubActiveLocal(ms(600)));
    ASSERT_EQ(controller->sequencePlayhead(), ms(2100));
    for (int press = 0; press < 4; ++press)
        run(controller->shuttle(-1));
    ASSERT_EQ(controller->shuttleRate(), -8);

    // One step at -8 is 320 ms, more than the 100 ms left before b's start. The position is held
    // at media 500 ms, sequence 2000, and the shuttle ends there without opening clip a.
    clock->advance(40ms);

    EXPECT_EQ(controller->sequenceIndex(), 1);
    EXPECT_EQ(controller->selectedId(), u"b"_s);
    EXPECT_EQ(controller->sequencePlayhead(), ms(2000));
    EXPECT_EQ(currentPlayer()->position(), ms(500));
    EXPECT_EQ(controller->shuttleRate(), 0);
    EXPECT_EQ(players.size(), 1);
}

TEST_F(EditorControllerTest, AScrubOfTheUserEndsTheReverseShuttle)
{
    make(projectOf({sourceOf(u"a"_s, 10000)}));
    selectReady(u"a"_s);
    run(controller->scrubTo(ms(5000)));
    run(controller->shuttle(-1));
    clock->advance(40ms);
    EXPECT_EQ(controller->playhead(), ms(4960));

    run(controller->stepFrame(1));

    EXPECT_EQ(controller->shuttleRate(), 0);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    // The step starts from where the shuttle had got to, and 40000 - 6667 = 33333 us is one frame
    // at 30 fps.
    EXPECT_EQ(controller->playhead(), ms(4960) + ms(40) - 6667us);
}

TEST_F(EditorControllerTest, TheSequenceAdvancesOncePerClipEndAndPausesAtTheLast)
{
    make(threeClips());
    selectReady(u"a"_s);
    run(controller->togglePlay());
    ASSERT_TRUE(controller->isPlaying());

    currentPlayer()->tick(ms(1200));
    EXPECT_EQ(controller->sequencePlayhead(), ms(1200));
    // The player still reports the old clip while the next one opens.
    currentPlayer()->tick(ms(2000));
    // Reports at or past the end arrive three times, yet the sequence may advance by one clip
    // only. The playhead is held at the clip's end of 2000 until the queued move has run.
    currentPlayer()->tick(ms(2040));
    currentPlayer()->tick(ms(2080));
    EXPECT_TRUE(controller->advancing());
    EXPECT_EQ(controller->sequencePlayhead(), ms(2000));
    EXPECT_EQ(players.size(), 1);
    deliverQueued();

    ASSERT_EQ(players.size(), 2);
    EXPECT_FALSE(controller->advancing());
    EXPECT_EQ(controller->selectedId(), u"b"_s);
    EXPECT_EQ(controller->sequenceIndex(), 1);
    // The new player must seek to b's start before it plays, or the trimmed-off first 500 ms would
    // be played too.
    EXPECT_EQ(currentPlayer()->calls(), (QStringList{u"open /media/b.mp4"_s, u"seek 500000"_s, u"play"_s}));

    currentPlayer()->tick(ms(1000));
    EXPECT_EQ(controller->sequencePlayhead(), ms(2500));
    currentPlayer()->tick(ms(1500));
    deliverQueued();
    ASSERT_EQ(controller->selectedId(), u"c"_s);

    currentPlayer()->tick(ms(2000));
    deliverQueued();
    EXPECT_EQ(players.size(), 3);
    EXPECT_EQ(controller->sequencePlayhead(), ms(5000));
    EXPECT_FALSE(currentPlayer()->isPlaying());
    EXPECT_FALSE(controller->advancing());
}

TEST_F(EditorControllerTest, ALoopingPlayerBackAtItsFilesStartHasEndedTheClip)
{
    make(threeClips());
    selectReady(u"a"_s);
    run(controller->togglePlay());
    currentPlayer()->tick(ms(1920));
    // The last frame reported; idle while it goes back; then the file's start.
    currentPlayer()->setPlaying(false);
    // A jump from 1920, close to the end at 2000, back to 0 counts as the clip's end, since a
    // looping player may never report 2000 itself.
    currentPlayer()->tick(ms(0));
    currentPlayer()->setPlaying(true);
    currentPlayer()->tick(ms(0));
    EXPECT_TRUE(controller->advancing());
    EXPECT_EQ(controller->sequencePlayhead(), ms(2000));
    currentPlayer()->tick(ms(40));
    EXPECT_EQ(controller->sequencePlayhead(), ms(2000));
    deliverQueued();
    EXPECT_EQ(controller->selectedId(), u"b"_s);
    EXPECT_TRUE(controller->isPlaying());

    // The last clip, wrapping too, pauses at the sequence's end.
    currentPlayer()->tick(ms(1500));
    deliverQueued();
    ASSERT_EQ(controller->selectedId(), u"c"_s);
    currentPlayer()->tick(ms(1960));
    // Falling from 1960 to 20 ends the clip without an idle phase in between. The playhead goes to
    // 5000, not to 3020.
    currentPlayer()->tick(ms(20));
    EXPECT_FALSE(currentPlayer()->isPlaying());
    EXPECT_EQ(controller->sequencePlayhead(), ms(5000));
}

// The position falls from 1500 to 340 here too, but the user's scrub caused it, so it must not be
// taken for a loop. The scrub paused the player, hence the second togglePlay.
TEST_F(EditorControllerTest, PlayingOnAfterAScrubBackIsNoClipEnd)
{
    make(threeClips());
    selectReady(u"a"_s);
    run(controller->togglePlay());
    currentPlayer()->tick(ms(1500));
    run(controller->scrubTo(ms(300)));
    run(controller->togglePlay());
    currentPlayer()->tick(ms(340));
    deliverQueued();
    EXPECT_FALSE(controller->advancing());
    EXPECT_EQ(controller->selectedId(), u"a"_s);
    EXPECT_EQ(controller->sequencePlayhead(), ms(340));
}

// A report of 2000 would end the clip if the player were playing. While paused it still notifies
// once, but neither moves the playhead nor advances.
TEST_F(EditorControllerTest, APausedPlayersReportsMoveNoPlayhead)
{
    make(threeClips());
    selectReady(u"a"_s);
    const int before = notifications;
    currentPlayer()->tick(ms(2000));
    deliverQueued();
    EXPECT_EQ(players.size(), 1);
    EXPECT_EQ(controller->sequencePlayhead(), 0us);
    EXPECT_EQ(notifications, before + 1);
}

// Two presses give rate 2, which must be set on the next clip's new player as well.
TEST_F(EditorControllerTest, AForwardShuttleKeepsItsSpeedAcrossClips)
{
    make(threeClips());
    selectReady(u"a"_s);
    run(controller->shuttle(1));
    run(controller->shuttle(1));
    currentPlayer()->tick(ms(2000));
    deliverQueued();

    ASSERT_EQ(controller->selectedId(), u"b"_s);
    EXPECT_EQ(currentPlayer()->speed(), 2);
    EXPECT_TRUE(currentPlayer()->isPlaying());
    EXPECT_EQ(controller->shuttleRate(), 2);
}

TEST_F(EditorControllerTest, PlayingAgainAtTheEndOfAClipStartsItFromZero)
{
    make(projectOf({sourceOf(u"a"_s, 2000)}));
    selectReady(u"a"_s);
    run(controller->togglePlay());
    currentPlayer()->tick(ms(2000));
    currentPlayer()->setPlaying(false);
    ASSERT_EQ(controller->playhead(), ms(2000));
    // Cleared so that the list below holds just what the second togglePlay does: at the clip's end
    // it must seek to 0 before it toggles, or play would resume with nothing left.
    currentPlayer()->clearCalls();

    run(controller->togglePlay());

    EXPECT_EQ(currentPlayer()->calls(), (QStringList{u"seek 0"_s, u"toggle"_s}));
    EXPECT_EQ(controller->playhead(), 0us);
    EXPECT_TRUE(controller->isPlaying());
}

TEST_F(EditorControllerTest, PlayingAgainAtTheEndOfTheSequenceStartsWithTheFirstClip)
{
    make(threeClips());
    selectReady(u"c"_s);
    run(controller->scrubTo(ms(5000)));
    ASSERT_EQ(controller->sequencePlayhead(), ms(5000));

    run(controller->togglePlay());

    EXPECT_EQ(controller->selectedId(), u"a"_s);
    EXPECT_EQ(controller->sequenceIndex(), 0);
    EXPECT_EQ(controller->sequencePlayhead(), 0us);
    EXPECT_TRUE(controller->isPlaying());
}

// The player is already running at speed 1 here, so ending the shuttle has to pause it. The press
// is used up and does not start normal play.
TEST_F(EditorControllerTest, TogglePlayDuringAShuttleOnlyStopsIt)
{
    make(projectOf({sourceOf(u"a"_s, 2000)}));
    selectReady(u"a"_s);
    run(controller->shuttle(1));
    run(controller->togglePlay());
    EXPECT_EQ(controller->shuttleRate(), 0);
    EXPECT_FALSE(controller->isPlaying());
    EXPECT_EQ(currentPlayer()->speed(), 1);
}

TEST_F(EditorControllerTest, ScrubbingBeyondTheSequenceLandsOnTheEndOfTheLastClip)
{
    make(threeClips());
    selectReady(u"a"_s);
    // 9000 is held at the sequence's length of 5000, which is c at media 2000.
    run(controller->scrubTo(ms(9000)));
    EXPECT_EQ(controller->selectedId(), u"c"_s);
    EXPECT_EQ(controller->sequencePlayhead(), ms(5000));
    EXPECT_EQ(currentPlayer()->position(), ms(2000));

    // Into the middle clip: its media time is its span start plus the offset.
    run(controller->scrubTo(ms(2250)));
    EXPECT_EQ(controller->selectedId(), u"b"_s);
    EXPECT_EQ(controller->sequencePlayhead(), ms(2250));
    EXPECT_EQ(currentPlayer()->position(), ms(750));
    EXPECT_EQ(controller->activeLocalPlayhead(), ms(750));
}

TEST_F(EditorControllerTest, ScrubbingPausesAPlayingPlayer)
{
    make(projectOf({sourceOf(u"a"_s, 2000)}));
    selectReady(u"a"_s);
    run(controller->togglePlay());
    currentPlayer()->clearCalls();
    run(controller->scrubTo(ms(-300)));
    EXPECT_EQ(currentPlayer()->calls(), (QStringList{u"pause"_s, u"seek 0"_s}));
    EXPECT_EQ(controller->playhead(), 0us);
}

struct FrameRow {
    std::string name;
    double fps;
    qint64 frameUs;
};

class FrameLength : public EditorControllerTest, public ::testing::WithParamInterface<FrameRow>
{};

// At 24 fps, 1000000 / 24 = 41666.67 rounds to 41667. A step of two moves by twice the rounded
// length, 83334 us, and not by the 83333 of an exact sum.
TEST_P(FrameLength, IsOneFrameOfTheProjectToTheNearestMicrosecond)
{
    const FrameRow &row = GetParam();
    EXPECT_EQ(DesktopEditorController::frameLength(row.fps), std::chrono::microseconds(row.frameUs));

    EditorProject project = projectOf({sourceOf(u"a"_s, 10000)});
    project.format = project.format.withFps(row.fps);
    make(project);
    selectReady(u"a"_s);
    run(controller->scrubTo(ms(1000)));
    run(controller->stepFrame(2));
    EXPECT_EQ(controller->playhead(), ms(1000) + 2 * std::chrono::microseconds(row.frameUs));
}

// Rates of zero or below fall back to the 33333 us of 30 fps, as no frame length could be derived
// from them.
INSTANTIATE_TEST_SUITE_P(Rows, FrameLength,
                         ::testing::Values(FrameRow{"fps24", 24, 41667}, FrameRow{"fps25", 25, 40000},
                                           FrameRow{"fps30", 30, 33333}, FrameRow{"fps60", 60, 16667},
                                           FrameRow{"fps0", 0, 33333}, FrameRow{"negative", -5, 33333}),
                         RowName());

TEST_F(EditorControllerTest, AFrameBackAtZeroStaysAtZero)
{
    make(projectOf({sourceOf(u"a"_s, 10000)}));
    selectReady(u"a"_s);
    run(controller->stepFrame(-1));
    EXPECT_EQ(controller->playhead(), 0us);
}

struct ZoomRow {
    std::string name;
    double start;
    std::function<void(DesktopEditorController &)> change;
    double zoom;
    bool notifies;
};

class Zoom : public EditorControllerTest, public ::testing::WithParamInterface<ZoomRow>
{};

TEST_P(Zoom, StaysWithinOneToSixteenAndNotifiesOnlyAChange)
{
    const ZoomRow &row = GetParam();
    make(EditorProject{});
    controller->setZoom(row.start);
    const int before = notifications;
    row.change(*controller);
    EXPECT_DOUBLE_EQ(controller->zoom(), row.zoom);
    EXPECT_EQ(notifications - before, row.notifies ? 1 : 0);
}

// Zooming in from 12 is held at 16 and still notifies, as the value changed. Zooming in at 16, out
// at 1, or setting 0.2 when the zoom is already 1 changes nothing, so nothing is sent.
INSTANTIATE_TEST_SUITE_P(Rows, Zoom,
                         ::testing::Values(ZoomRow{"in_from_12", 12, [](auto &c) { c.zoomIn(); }, 16, true},
                                           ZoomRow{"in_at_16", 16, [](auto &c) { c.zoomIn(); }, 16, false},
                                           ZoomRow{"out_at_1", 1, [](auto &c) { c.zoomOut(); }, 1, false},
                                           ZoomRow{"out_from_3", 3, [](auto &c) { c.zoomOut(); }, 2, true},
                                           ZoomRow{"fit", 5, [](auto &c) { c.zoomToFit(); }, 1, true},
                                           ZoomRow{"set_below_one", 1, [](auto &c) { c.setZoom(0.2); }, 1,
                                                   false}),
                         RowName());

// Both zooms share the limit of 16 but not the value: 40 becomes 16 while zoom stays at 1. Setting
// 16 again changes nothing, so it sends no notification.
TEST_F(EditorControllerTest, TheSequenceZoomIsClampedApart)
{
    make(EditorProject{});
    controller->setSequenceZoom(40);
    EXPECT_EQ(controller->sequenceZoom(), 16);
    EXPECT_EQ(controller->zoom(), 1);
    const int before = notifications;
    controller->setSequenceZoom(16);
    EXPECT_EQ(notifications, before);
}

} // namespace kestrovale::testing

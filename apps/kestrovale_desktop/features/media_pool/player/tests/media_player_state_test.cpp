/*
 * Checks the rules of the player state by calling it directly and comparing the ordered list of
 * calls that reach the fake player or window. Time passes only when a test advances the virtual
 * clock, so double taps and the chrome's delay can be tested to the millisecond. Tables of rows
 * cover toggling, stage taps, hiding the chrome and handing the window back; single tests cover
 * scrubbing, volume, speed, keys and closing. Seek targets appear in microseconds, for a file of
 * 60 s.
 */
#include "media_player_state_fixture.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

class MediaPlayerStateTest : public MediaPlayerStateFixture
{};

// One start situation of the player and the exact calls a single toggle may send; an empty list
// means the toggle is ignored.
struct ToggleRow {
    const char *name;
    std::chrono::milliseconds position;
    bool playing;
    PlaybackState ready;
    QStringList calls;
};

class MediaPlayerToggleTest : public MediaPlayerStateFixture, public ::testing::WithParamInterface<ToggleRow>
{};

TEST_P(MediaPlayerToggleTest, PlaysFromTheStartOnlyWhenPausedAtTheEnd)
{
    const ToggleRow &row = GetParam();
    player->setPosition(row.position);
    player->setPlaying(row.playing);
    player->setState(row.ready);

    state->toggle();

    EXPECT_EQ(player->calls(), row.calls);
}

// The first two rows lie on either side of the slack at the end: with 200 ms left the toggle seeks
// to 0 first, with 251 ms left it does not. A playing player is never rewound, however near the
// end, because there the toggle means pause.
INSTANTIATE_TEST_SUITE_P(
    Rows, MediaPlayerToggleTest,
    ::testing::Values(
        ToggleRow{"paused_at_59_8_of_1_00", 59800ms, false, PlaybackState::ready, {u"seek 0"_s, u"toggle"_s}},
        ToggleRow{"paused_just_outside_the_slack", 59749ms, false, PlaybackState::ready, {u"toggle"_s}},
        ToggleRow{"playing_near_the_end", 59900ms, true, PlaybackState::ready, {u"toggle"_s}},
        ToggleRow{"while_loading", 0ms, false, PlaybackState::loading, {}},
        ToggleRow{"unplayable", 0ms, false, PlaybackState::poster, {}}),
    RowName());

TEST_F(MediaPlayerStateTest, AFastScrubSendsOneSeekAtATimeAndKeepsOnlyTheNewestTarget)
{
    player->setPlaying(true);
    // Leaves the first seek unanswered, so the later moves have to wait behind it.
    player->holdSeeks();

    state->scrubStart(0.1);
    state->scrubMove(0.2);
    state->scrubMove(0.3);
    state->scrubMove(0.4);

    // 0.1 of 60 s is sent at once as 6 s. The targets of 12 s and 18 s are each replaced while
    // waiting, and only 24 s is left. The shown position follows that newest target, not the
    // player.
    EXPECT_EQ(player->calls(), (QStringList{u"pause"_s, u"seek 6000000"_s}));
    EXPECT_EQ(state->pendingSeek(), 24000ms);
    EXPECT_EQ(state->shownPosition(), 24000ms);

    // Answering the first seek sends the waiting one, which is answered as well, so nothing is
    // left in flight.
    player->releaseSeeks();
    EXPECT_EQ(player->calls(), (QStringList{u"pause"_s, u"seek 6000000"_s, u"seek 24000000"_s}));
    EXPECT_FALSE(state->isSeeking());
    EXPECT_EQ(state->pendingSeek(), std::nullopt);

    // Play is sent because the player was running when the scrub began.
    state->scrubEnd();
    EXPECT_EQ(player->calls().last(), u"play"_s);
    EXPECT_FALSE(state->isScrubbing());
}

TEST_F(MediaPlayerStateTest, AScrubOfAPausedPlayerStaysPaused)
{
    state->scrubStart(0.5);
    state->scrubEnd();
    // A second end without a start must do nothing. Neither end sends play, since the player was
    // paused beforehand.
    state->scrubEnd();

    EXPECT_EQ(player->calls(), (QStringList{u"seek 30000000"_s}));
}

TEST_F(MediaPlayerStateTest, SeekTargetsAreKeptInsideTheFile)
{
    // Targets are clamped, not refused: -5 s becomes 0 and 70 s becomes the file's 60 s.
    const struct {
        std::chrono::milliseconds target;
        const char *sent;
    } rows[] = {{-5000ms, "seek 0"}, {70000ms, "seek 60000000"}, {1500ms, "seek 1500000"}};
    for (const auto &row : rows) {
        player->clearCalls();
        state->seekTo(row.target);
        EXPECT_EQ(player->calls(), QStringList{QString::fromUtf8(row.sent)}) << row.target.count();
    }
}

// The gap between two taps and what they leave behind.
struct TapRow {
    const char *name;
    std::chrono::milliseconds gap;
    bool playingAfter;
    bool fullScreenAfter;
    QStringList calls;
};

class MediaPlayerStageTapTest : public MediaPlayerStateFixture, public ::testing::WithParamInterface<TapRow>
{};

TEST_P(MediaPlayerStageTapTest, TwoTapsCloseTogetherSwitchFullScreenAndLeavePlayAlone)
{
    const TapRow &row = GetParam();
    state->stageTap();
    clock->advance(row.gap);
    state->stageTap();

    EXPECT_EQ(player->isPlaying(), row.playingAfter);
    EXPECT_EQ(fullScreen.isActive(), row.fullScreenAfter);
    EXPECT_EQ(player->calls(), row.calls);
}

// The toggles are the same in all rows, as each tap acts at once and the second undoes the first.
// Only the gap decides on full screen: 300 ms still counts as a double tap, 400 ms does not.
INSTANTIATE_TEST_SUITE_P(
    Rows, MediaPlayerStageTapTest,
    ::testing::Values(TapRow{"taps_200_ms_apart", 200ms, false, true, {u"toggle"_s, u"toggle"_s}},
                      TapRow{"taps_300_ms_apart", 300ms, false, true, {u"toggle"_s, u"toggle"_s}},
                      TapRow{"taps_400_ms_apart", 400ms, false, false, {u"toggle"_s, u"toggle"_s}}),
    RowName());

TEST_F(MediaPlayerStateTest, AThirdTapAfterADoubleTapStartsAfresh)
{
    state->stageTap();
    clock->advance(100ms);
    state->stageTap();
    clock->advance(100ms);
    // Only 100 ms after the second tap, yet it must not pair with it, or full screen would be left
    // again. Three toggles in all leave the player running.
    state->stageTap();

    EXPECT_TRUE(player->isPlaying());
    EXPECT_TRUE(fullScreen.isActive());
}

TEST_F(MediaPlayerStateTest, AnAudioPlayerNeverGoesFullScreen)
{
    // Replaces the state and the player made in SetUp by an audio one.
    make(true);
    state->toggleFullScreen();
    state->stageTap();
    clock->advance(100ms);
    state->stageTap();

    EXPECT_FALSE(fullScreen.isActive());
    // The window manager must not even be asked, whether by the direct call or by a double tap.
    EXPECT_TRUE(window.calls.isEmpty());
}

struct ChromeRow {
    const char *name;
    bool fullScreen;
    bool playing;
    bool scrubbing;
    bool hiddenAfter;
};

class MediaPlayerChromeTest : public MediaPlayerStateFixture, public ::testing::WithParamInterface<ChromeRow>
{};

TEST_P(MediaPlayerChromeTest, HidesAfterItsDelayOnlyWhilePlayingInFullScreen)
{
    const ChromeRow &row = GetParam();
    if (row.fullScreen)
        state->toggleFullScreen();
    if (row.playing)
        state->toggle();
    if (row.scrubbing) {
        state->scrubStart(0.5);
        // Starting the scrub pauses the player. Playing again by hand makes the scrub the only
        // thing that can keep the chrome visible.
        player->play();
    }

    // Stops 1 ms short of the 2500 ms delay, so hiding too early fails here and hiding too late
    // fails below.
    clock->advance(2499ms);
    EXPECT_TRUE(state->isChromeVisible());
    clock->advance(1ms);
    EXPECT_EQ(state->isChromeVisible(), !row.hiddenAfter);
}

INSTANTIATE_TEST_SUITE_P(Rows, MediaPlayerChromeTest,
                         ::testing::Values(ChromeRow{"playing_in_full_screen", true, true, false, true},
                                           ChromeRow{"paused_in_full_screen", true, false, false, false},
                                           ChromeRow{"scrubbing_in_full_screen", true, true, true, false},
                                           ChromeRow{"playing_in_the_card", false, true, false, false}),
                         RowName());

TEST_F(MediaPlayerStateTest, MovingThePointerShowsTheChromeAndStartsItsDelayAgain)
{
    state->toggleFullScreen();
    state->toggle();
    clock->advance(2500ms);
    ASSERT_FALSE(state->isChromeVisible());

    state->pointerMoved();
    EXPECT_TRUE(state->isChromeVisible());
    clock->advance(2000ms);
    // Starts the delay again 2000 ms after the first move. Another 2000 ms later the chrome is
    // still there, and the last 500 ms complete the 2500.
    state->pointerMoved();
    clock->advance(2000ms);
    EXPECT_TRUE(state->isChromeVisible());
    clock->advance(500ms);
    EXPECT_FALSE(state->isChromeVisible());
}

TEST_F(MediaPlayerStateTest, APlayerThatStartsLaterStillHidesTheChrome)
{
    // mpv reports the playing flag after the toggle that asked for it.
    state->toggleFullScreen();
    player->setPlaying(true);
    // The state learns of the playing flag through this tick and has to start the delay from it,
    // without a toggle of its own.
    player->tick();
    clock->advance(2500ms);
    EXPECT_FALSE(state->isChromeVisible());
}

TEST_F(MediaPlayerStateTest, DraggingTheVolumeToZeroMutesAndMuteThenRestoresHalf)
{
    state->setVolume(0.0);
    EXPECT_TRUE(state->isMuted());
    EXPECT_TRUE(state->isSilent());

    state->toggleMute();
    EXPECT_FALSE(state->isMuted());
    EXPECT_DOUBLE_EQ(state->volume(), 0.5);
    // Muting reaches the player as volume 0, so it gets two volume calls and no separate mute
    // call.
    EXPECT_EQ(player->calls(), (QStringList{u"volume 0"_s, u"volume 0.5"_s}));
    EXPECT_FALSE(sound.muted());
    EXPECT_DOUBLE_EQ(sound.volume(), 0.5);
}

TEST_F(MediaPlayerStateTest, ArrowsWhileMutedStartFromSilence)
{
    state->setVolume(0.8);
    state->toggleMute();
    ASSERT_TRUE(state->isMuted());

    // Silence counts as the starting level, so down stays at 0 and does not step from the
    // remembered 0.8.
    state->handleKey({MediaPlayerKey::down});
    EXPECT_TRUE(state->isMuted());
    EXPECT_DOUBLE_EQ(state->volume(), 0.0);

    // The first toggle unmutes to 0.5, as the volume is now 0, and the second mutes again. Up then
    // gives 0 + 0.1, not 0.6.
    state->toggleMute();
    state->toggleMute();
    state->handleKey({MediaPlayerKey::up});
    EXPECT_FALSE(state->isMuted());
    EXPECT_NEAR(state->volume(), 0.1, 1e-9);
    EXPECT_EQ(player->calls().last(), u"volume 0.1"_s);
}

TEST_F(MediaPlayerStateTest, TheStoredVolumeReachesThePlayerOnceItIsReady)
{
    // Saved before the new state is made, so that it starts out muted with 0.4 remembered.
    sound.save(true, 0.4);
    make(false);
    player->setState(PlaybackState::loading);
    state->open(u"/media/a.mp4"_s);
    EXPECT_EQ(player->calls(), QStringList{u"open /media/a.mp4"_s});

    player->setState(PlaybackState::ready);
    player->tick();
    // A second tick in the ready state must not send the volume again. The player gets 0 because
    // of the mute, while the state keeps 0.4 for unmuting.
    player->tick();
    EXPECT_EQ(player->calls(), (QStringList{u"open /media/a.mp4"_s, u"volume 0"_s}));
    EXPECT_TRUE(state->isMuted());
    EXPECT_DOUBLE_EQ(state->volume(), 0.4);
}

TEST_F(MediaPlayerStateTest, SpeedStepsClampButTheChipWraps)
{
    // Three steps are enough to reach 2.0; the fourth already runs into the limit.
    for (int step = 0; step < 4; ++step)
        state->handleKey({MediaPlayerKey::period, true});
    EXPECT_DOUBLE_EQ(state->speed(), 2.0);
    player->clearCalls();
    state->handleKey({MediaPlayerKey::period, true});
    EXPECT_DOUBLE_EQ(state->speed(), 2.0);
    // A step that changes nothing sends nothing.
    EXPECT_TRUE(player->calls().isEmpty());

    state->advanceSpeed();
    EXPECT_DOUBLE_EQ(state->speed(), 0.5);
    EXPECT_EQ(player->calls(), QStringList{u"speed 0.5"_s});
    state->handleKey({MediaPlayerKey::comma, true});
    EXPECT_DOUBLE_EQ(state->speed(), 0.5);
}

TEST_F(MediaPlayerStateTest, TheChipWaitsForAReadyPlayer)
{
    player->setState(PlaybackState::loading);
    state->advanceSpeed();
    // The index stays at its starting value of 1 while the player is loading.
    EXPECT_EQ(state->speedIndex(), 1);
}

TEST_F(MediaPlayerStateTest, EscapeLeavesFullScreenFirstThenCloses)
{
    int closes = 0;
    QObject::connect(state.get(), &MediaPlayerState::closeRequested, [&] { ++closes; });
    state->handleKey({MediaPlayerKey::f});
    ASSERT_TRUE(state->isFullScreenLayout());

    state->handleKey({MediaPlayerKey::escape});
    EXPECT_FALSE(state->isFullScreenLayout());
    EXPECT_EQ(closes, 0);
    // With the third field set the key must not close, although full screen has already been left;
    // the plain key after it does.
    state->handleKey({MediaPlayerKey::escape, false, true});
    EXPECT_EQ(closes, 0);
    state->handleKey({MediaPlayerKey::escape});
    EXPECT_EQ(closes, 1);
}

// How the window was before, whether its manager fails, and what one round of entering and leaving
// may do to it.
struct WindowRow {
    const char *name;
    bool alreadyFullScreen;
    bool failing;
    QStringList calls;
    bool fullScreenAfter;
};

class MediaPlayerWindowTest : public MediaPlayerStateFixture, public ::testing::WithParamInterface<WindowRow>
{};

TEST_P(MediaPlayerWindowTest, LeavingGivesTheWindowBackAsItWas)
{
    const WindowRow &row = GetParam();
    window.fullScreen = row.alreadyFullScreen;
    window.failing = row.failing;

    state->toggleFullScreen();
    EXPECT_TRUE(state->isFullScreenLayout());
    state->toggleFullScreen();

    EXPECT_FALSE(state->isFullScreenLayout());
    EXPECT_EQ(window.calls, row.calls);
    EXPECT_EQ(window.fullScreen, row.fullScreenAfter);
}

// A window that was already full screen gets no calls and stays so. When the manager fails, its
// state cannot be known, so the window is handled like a framed one and ends out of full screen.
INSTANTIATE_TEST_SUITE_P(
    Rows, MediaPlayerWindowTest,
    ::testing::Values(
        WindowRow{"window_in_a_frame", false, false, {u"setFullScreen"_s, u"setFullScreen"_s}, false},
        WindowRow{"window_already_full_screen", true, false, {}, true},
        WindowRow{"window_that_cannot_answer", true, true, {u"setFullScreen"_s, u"setFullScreen"_s}, false}),
    RowName());

TEST_F(MediaPlayerStateTest, ClosingLeavesFullScreenCancelsTheTimerAndDisposesThePlayer)
{
    state->toggleFullScreen();
    state->toggle();
    // The single timer is the chrome's delay, running because the player plays in full screen.
    ASSERT_EQ(clock->pendingTimerCount(), 1);
    FakeVideoPlaybackController *closing = player;
    QObject guard;
    bool disposed = false;
    // The destroyed signal proves the fake is really deleted. The guard as context drops the
    // connection when the test ends.
    QObject::connect(closing, &QObject::destroyed, &guard, [&] { disposed = true; });

    state->close();

    EXPECT_EQ(clock->pendingTimerCount(), 0);
    EXPECT_FALSE(fullScreen.isActive());
    EXPECT_FALSE(window.fullScreen);
    EXPECT_TRUE(disposed);
    EXPECT_TRUE(state->isClosed());
    // Calls after closing must be ignored: the player no longer exists, and the sound keeps its
    // 1.0 and does not take the 0.2.
    state->toggle();
    state->setVolume(0.2);
    EXPECT_DOUBLE_EQ(sound.volume(), 1.0);
}

} // namespace

} // namespace kestrovale::testing

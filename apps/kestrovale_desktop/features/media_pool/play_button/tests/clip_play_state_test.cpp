/*
 * Drives ClipPlayState without a widget and checks both what a control would show and what the
 * player is asked to open. A test calls start(), feeds progress by hand into a video's
 * subscription in hub.playables or an audio clip's transfer in hub.pulls, and reads phase(),
 * busy() and opened(). An empty phase covers both an idle control and one whose player has opened,
 * so opened() or the player's list tells them apart. Checks made before settle() pin what happens
 * inside the call itself, and those after it cover queued work.
 */
#include "clip_play_fixture.h"

#include <QSignalSpy>

#include <cmath>
#include <limits>

namespace kestrovale::testing {
namespace {

using Phase = std::optional<ClipPlayPhase>;

class ClipPlayStateTest : public ClipPlayFixture
{};

// Halves go up: 0.125 is 12.5 percent and gives 13, 0.375 gives 38, while 0.994 stays at 99.
// Fractions outside 0 to 1 are held to the ends, and a fraction that is not a number counts as 0.
TEST(ClipPlayPercentTest, ClampsAndRoundsHalvesAwayFromZero)
{
    const struct {
        double fraction;
        int percent;
    } rows[] = {
        {0.0, 0},   {0.4, 40},  {0.125, 13}, {0.375, 38}, {0.994, 99},
        {1.0, 100}, {1.7, 100}, {-0.2, 0},   {-0.004, 0}, {std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto &row : rows)
        EXPECT_EQ(clipPlayPercent(row.fraction), row.percent) << row.fraction;
}

TEST_F(ClipPlayStateTest, ASavedCopyOpensAtOnceWithoutATransfer)
{
    for (const QString &kind : {u"video"_s, u"audio"_s}) {
        SCOPED_TRACE(kind.toStdString());
        // The kind is part of the id, so the second round cannot find the copy saved by the first.
        const SessionMediaItem item = deviceClip(u"take-"_s + kind, kind);
        const QString saved = saveCopy(item, "abcdef");
        // Both counts are taken after saveCopy(), whose own transfer would otherwise look like one
        // made by start().
        const std::size_t pullsBefore = hub.pulls.size();
        const std::size_t openedBefore = player.opened.size();
        ClipPlayState state(settingsFor(item));
        state.start();
        EXPECT_EQ(hub.pulls.size(), pullsBefore);
        EXPECT_TRUE(hub.playables.empty());
        ASSERT_EQ(player.opened.size(), openedBefore + 1);
        const MediaPlayerRequest &request = player.opened.back().request;
        EXPECT_EQ(request.path, saved);
        EXPECT_FALSE(request.url.has_value());
        EXPECT_EQ(request.title, u"Take 1"_s);
        EXPECT_EQ(request.audio, kind == u"audio"_s);
        // A waveform loader comes with audio alone; a video request leaves it empty.
        EXPECT_EQ(static_cast<bool>(request.loadWaveform), kind == u"audio"_s);
        EXPECT_TRUE(state.opened());
        EXPECT_EQ(state.phase(), Phase());
    }
}

TEST_F(ClipPlayStateTest, AnAudioClipArrivesThenPlaysWithItsWaveform)
{
    const SessionMediaItem item = deviceClip(u"memo.m4a"_s, u"audio"_s, 5);
    ClipPlayState state(settingsFor(item));
    state.start();
    ASSERT_EQ(hub.pulls.size(), 1u);
    EXPECT_TRUE(hub.playables.empty());
    // 2 of 5 bytes is the 0.4 expected in the phase. Progress alone must not open the player for
    // audio, which needs the whole file.
    hub.pulls[0].events(MediaTransferProgress{2, 5});
    EXPECT_EQ(state.phase(), Phase(ClipPlayTransferring{0.4}));
    EXPECT_TRUE(state.busy());
    EXPECT_TRUE(player.opened.empty());

    // Five bytes, the size the item states, complete the transfer.
    hub.deliver(0, "abcde");
    settle();
    ASSERT_EQ(player.opened.size(), 1u);
    const MediaPlayerRequest &request = player.opened[0].request;
    EXPECT_TRUE(request.audio);
    EXPECT_EQ(request.path, library.playCacheFileFor(item, u"phone"_s));
    ASSERT_TRUE(request.loadWaveform);
    // The loader asks the pool for the file it is given.
    (void)awaitTask(request.loadWaveform(request.path));
    ASSERT_EQ(pipeline->waveformRequests().size(), 1);
    // Just the start is compared: the pipeline's record has the path, a space, and then further
    // details this test does not depend on.
    EXPECT_TRUE(pipeline->waveformRequests()[0].startsWith(request.path + u' '));
    EXPECT_EQ(state.phase(), Phase());
    EXPECT_TRUE(state.opened());
    player.close(0);
    settle();
    // Only a streamed player gives something back.
    EXPECT_TRUE(hub.released.empty());
}

TEST_F(ClipPlayStateTest, AWholeCacheCopyOpensInsideTheStart)
{
    const SessionMediaItem item = deviceClip(u"memo.m4a"_s, u"audio"_s, 5);
    const QString cached = cacheCopy(item);
    ClipPlayState state(settingsFor(item));
    state.start();
    EXPECT_TRUE(hub.pulls.empty());
    // Checked before settle(), so the player must have opened within start() itself.
    ASSERT_EQ(player.opened.size(), 1u);
    EXPECT_EQ(player.opened[0].request.path, cached);
    settle();
    // The pool let go of the finished stream: no broken stream shows.
    EXPECT_EQ(state.phase(), Phase());
}

TEST_F(ClipPlayStateTest, ProgressOfAVideoShowsUntilItPlays)
{
    const struct {
        const char *name;
        ProxyPlayableProgress event;
        Phase phase;
    } rows[] = {
        {"preparing nothing yet", ProxyPlayableEncoding{0}, ClipPlayEncoding{0}},
        {"preparing", ProxyPlayableEncoding{0.25}, ClipPlayEncoding{0.25}},
        {"arriving", ProxyPlayableTransferring{0.4}, ClipPlayTransferring{0.4}},
        {"failed", ProxyPlayableFailed{}, ClipPlayFailed{}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Emptied so that index 0 is this row's subscription and not that of the row before.
        hub.playables.clear();
        ClipPlayState state(settingsFor(deviceClip(u"a.mov"_s, u"video"_s)));
        state.start();
        ASSERT_EQ(hub.playables.size(), 1u);
        EXPECT_EQ(hub.playables[0].deviceId, u"phone"_s);
        hub.tellPlayable(0, row.event);
        EXPECT_EQ(state.phase(), row.phase);
        settle();
        // Read again after queued work has run, to show that nothing late replaces the phase, not
        // even the failed one.
        EXPECT_EQ(state.phase(), row.phase);
        EXPECT_FALSE(state.opened());
    }
}

TEST_F(ClipPlayStateTest, AStartWhileArrivingOrPreparingDoesNothing)
{
    for (const ProxyPlayableProgress &busy : {ProxyPlayableProgress(ProxyPlayableTransferring{0.4}),
                                              ProxyPlayableProgress(ProxyPlayableEncoding{0})}) {
        hub.playables.clear();
        // The state of the round before cancelled its subscription when it was destroyed, and that
        // must not be counted here.
        hub.cancelled.clear();
        ClipPlayState state(settingsFor(deviceClip(u"a.mov"_s, u"video"_s)));
        state.start();
        hub.tellPlayable(0, busy);
        // Encoding at 0 counts as busy too, so a second start is ignored even before any real
        // progress.
        state.start();
        EXPECT_EQ(hub.playables.size(), 1u);
        EXPECT_TRUE(hub.cancelled.empty());
        EXPECT_TRUE(state.busy());
    }
}

TEST_F(ClipPlayStateTest, AStreamableVideoPlaysBeforeItIsReadyAndOnlyOnce)
{
    const SessionMediaItem item = deviceClip(u"a.mov"_s, u"video"_s);
    ClipPlayState state(settingsFor(item));
    state.start();
    hub.tellPlayable(0, ProxyPlayableTransferring{0.1});
    hub.tellPlayable(0, ProxyPlayableStreamable{u"http://127.0.0.1:41234/proxy/a.mov"_s});
    // The player opens on the streamable event with an address instead of a path, while the
    // transfer goes on.
    ASSERT_EQ(player.opened.size(), 1u);
    const MediaPlayerRequest &request = player.opened[0].request;
    EXPECT_EQ(request.url, QUrl(u"http://127.0.0.1:41234/proxy/a.mov"_s));
    EXPECT_FALSE(request.audio);
    EXPECT_FALSE(request.loadWaveform);
    EXPECT_EQ(state.phase(), Phase());

    // Later progress leaves the control idle; the ready opens nothing.
    hub.tellPlayable(0, ProxyPlayableTransferring{0.8});
    EXPECT_EQ(state.phase(), Phase());
    hub.tellPlayable(0, ProxyPlayableReady{u"/cache/a.mp4"_s});
    settle();
    EXPECT_EQ(player.opened.size(), 1u);
    EXPECT_EQ(state.phase(), Phase());
    // Not released yet: the open player is still reading the stream. The release follows its
    // closing and names the device and the item's id.
    EXPECT_TRUE(hub.released.empty());

    player.close(0);
    settle();
    ASSERT_EQ(hub.released.size(), 1u);
    EXPECT_EQ(hub.released[0], std::make_pair(u"phone"_s, u"a.mov"_s));
}

// A proxy played from its file has no stream to give back, so closing the player releases nothing,
// unlike the streamable case.
TEST_F(ClipPlayStateTest, AReadyProxyPlaysFromItsFileAndIsNotReleased)
{
    ClipPlayState state(settingsFor(deviceClip(u"a.mov"_s, u"video"_s)));
    state.start();
    hub.tellPlayable(0, ProxyPlayableReady{u"/cache/a.mp4"_s});
    ASSERT_EQ(player.opened.size(), 1u);
    EXPECT_EQ(player.opened[0].request.path, u"/cache/a.mp4"_s);
    EXPECT_FALSE(player.opened[0].request.url.has_value());
    player.close(0);
    settle();
    EXPECT_TRUE(hub.released.empty());
}

TEST_F(ClipPlayStateTest, ACachedProxyOpensInsideTheStart)
{
    // Makes the hub answer as soon as it is asked, so the ready event arrives while start() is
    // still running.
    hub.playableAtOnce = ProxyPlayableReady{u"/cache/a.mp4"_s};
    ClipPlayState state(settingsFor(deviceClip(u"a.mov"_s, u"video"_s)));
    state.start();
    ASSERT_EQ(player.opened.size(), 1u);
    EXPECT_EQ(player.opened[0].request.path, u"/cache/a.mp4"_s);
    settle();
    // The hub let go of the finished stream: no broken stream shows.
    EXPECT_EQ(state.phase(), Phase());
    EXPECT_TRUE(state.opened());
}

TEST_F(ClipPlayStateTest, AStreamedPlayerClosingAfterTheControlWentStillReleases)
{
    auto state = std::make_unique<ClipPlayState>(settingsFor(deviceClip(u"a.mov"_s, u"video"_s)));
    state->start();
    hub.tellPlayable(0, ProxyPlayableStreamable{u"http://127.0.0.1:41234/a"_s});
    // The state goes while the player is still open. The release must therefore hang on the
    // player's closing and use nothing that belongs to the state.
    state.reset();
    player.close(0);
    settle();
    EXPECT_EQ(hub.released.size(), 1u);
}

TEST_F(ClipPlayStateTest, FailedThenATapStartsAgain)
{
    ClipPlayState state(settingsFor(deviceClip(u"a.mov"_s, u"video"_s)));
    state.start();
    hub.tellPlayable(0, ProxyPlayableFailed{});
    EXPECT_EQ(state.phase(), Phase(ClipPlayFailed{}));
    EXPECT_FALSE(state.busy());

    state.start();
    // The failed mark is cleared by the new start itself, before the hub has answered.
    EXPECT_EQ(state.phase(), Phase());
    ASSERT_EQ(hub.playables.size(), 2u);
    hub.tellPlayable(1, ProxyPlayableStreamable{u"http://127.0.0.1:41234/a"_s});
    EXPECT_EQ(player.opened.size(), 1u);
}

// A failure told as an event is ignored once the player has opened. A stream that breaks off is
// treated differently, as the next test shows.
TEST_F(ClipPlayStateTest, AFailedEventAfterThePlayerOpenedLeavesTheControlIdle)
{
    ClipPlayState state(settingsFor(deviceClip(u"a.mov"_s, u"video"_s)));
    state.start();
    hub.tellPlayable(0, ProxyPlayableStreamable{u"http://127.0.0.1:41234/a"_s});
    hub.tellPlayable(0, ProxyPlayableFailed{});
    settle();
    EXPECT_EQ(state.phase(), Phase());
}

TEST_F(ClipPlayStateTest, ABrokenStreamFailsAlsoAfterThePlayerOpened)
{
    // Covers a break both before and after the player has opened; the failed mark must show in
    // both cases.
    for (const bool openedFirst : {false, true}) {
        SCOPED_TRACE(openedFirst);
        hub.playables.clear();
        ClipPlayState state(settingsFor(deviceClip(u"a.mov"_s, u"video"_s)));
        state.start();
        if (openedFirst)
            hub.tellPlayable(0, ProxyPlayableStreamable{u"http://127.0.0.1:41234/a"_s});
        else
            hub.tellPlayable(0, ProxyPlayableTransferring{0.3});
        // Ends the stream with no final event. The phase changes only after settle(), so until
        // then the control keeps its last look.
        hub.dropPlayable(0);
        // Told from the event loop, not inside the hub's teardown.
        EXPECT_NE(state.phase(), Phase(ClipPlayFailed{}));
        settle();
        EXPECT_EQ(state.phase(), Phase(ClipPlayFailed{}));
    }
}

TEST_F(ClipPlayStateTest, AnUnreachableDeviceFailsInsideTheStart)
{
    // With no connection the audio fetch cannot begin, and the state must end as failed without
    // asking for a player.
    hub.connected = false;
    ClipPlayState state(settingsFor(deviceClip(u"memo.m4a"_s, u"audio"_s, 5)));
    state.start();
    settle();
    EXPECT_EQ(state.phase(), Phase(ClipPlayFailed{}));
    EXPECT_TRUE(player.opened.empty());
}

TEST_F(ClipPlayStateTest, RemovingTheControlCancelsItsListening)
{
    {
        ClipPlayState state(settingsFor(deviceClip(u"a.mov"_s, u"video"_s)));
        state.start();
        hub.tellPlayable(0, ProxyPlayableTransferring{0.3});
    }
    // Leaving the block destroyed the state, which cancels its video subscription right away,
    // before any queued work runs.
    ASSERT_EQ(hub.cancelled.size(), 1u);
    EXPECT_EQ(hub.cancelled[0], hub.playables[0].subscription);
    settle();

    // Audio behaves differently: its transfer belongs to the pool and outlives the state, so the
    // finished file still lands in the play cache.
    const SessionMediaItem memo = deviceClip(u"memo.m4a"_s, u"audio"_s, 5);
    {
        ClipPlayState state(settingsFor(memo));
        state.start();
        hub.pulls[0].events(MediaTransferProgress{1, 5});
    }
    // The fetch runs to its end on its own, and nobody opens a player.
    hub.deliver(0, "abcde");
    settle();
    EXPECT_TRUE(player.opened.empty());
    EXPECT_TRUE(QFileInfo::exists(library.playCacheFileFor(memo, u"phone"_s)));
}

TEST_F(ClipPlayStateTest, AStartAfterThePlayerClosedBeginsAfreshAndPlaysANewSavedCopy)
{
    const SessionMediaItem item = deviceClip(u"a.mov"_s, u"video"_s);
    ClipPlayState state(settingsFor(item));
    state.start();
    hub.tellPlayable(0, ProxyPlayableStreamable{u"http://127.0.0.1:41234/a"_s});
    player.close(0);
    settle();
    // Saved only after the first start, so the second one has to look for a copy again and not
    // reuse the earlier stream.
    const QString saved = saveCopy(item, "abcdef");
    state.start();
    // The second start drops the old subscription, and since the saved file is at hand it opens no
    // new one: the hub still holds just one.
    EXPECT_EQ(hub.cancelled.back(), hub.playables[0].subscription);
    ASSERT_EQ(player.opened.size(), 2u);
    EXPECT_EQ(player.opened[1].request.path, saved);
    EXPECT_EQ(hub.playables.size(), 1u);
}

} // namespace
} // namespace kestrovale::testing

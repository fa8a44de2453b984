// The link seeker's schedule in virtual time: when each sought device is
// tried, what the log says, and how connections, refreshes and pauses
// change it.
#include "kestrovale/session/link_seeker.h"

#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

#include <QSet>

#include <vector>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs one seeker on a clock that moves only when a test advances it, so the times in the checks
// are exact and no test waits. The settings read the lists below on each call, and a test changes
// them to play the outside world.
class LinkSeekerTest : public ::testing::Test
{
protected:
    // Starts at 0, so the recorded seconds are counted from the start of the test.
    std::shared_ptr<kestrovale::testing::VirtualClock> clock
        = std::make_shared<kestrovale::testing::VirtualClock>(0);
    QStringList sought{u"phone"_s};
    QSet<QString> connected;
    /// Each try: the device and the second it came at.
    std::vector<std::pair<QString, qint64>> tries;
    QStringList log;
    // Declared after everything its callbacks use, so it is built last and destroyed first.
    LinkSeeker seeker{LinkSeekerSettings{
        .soughtDevices = [this] { return sought; },
        .isConnected = [this](const QString &id) { return connected.contains(id); },
        .reach =
            [this](const QString &id, bool forced) {
                // The schedule itself never asks for a forced try; this is checked on each try of
                // every test.
                EXPECT_FALSE(forced);
                // Whole seconds are enough, as the waits on the schedule are whole seconds.
                tries.emplace_back(id, clock->nowMicroseconds() / 1'000'000);
            },
        .log = [this](const QString &line) { log.append(line); },
        .timers = clock,
    }};

    std::vector<qint64> secondsOf(const QString &id) const
    {
        std::vector<qint64> seconds;
        for (const auto &[device, at] : tries)
            if (device == id)
                seconds.push_back(at);
        return seconds;
    }
};

TEST_F(LinkSeekerTest, ADeviceThatNeverAnswersIsTriedOnTheSchedule)
{
    seeker.setActive(true);
    clock->advance(600s);
    // The waits double from 2 s to 64 s and then stay at 120 s, where doubling would give 128: 0,
    // 2, 6, 14, 30, 62, 126, then 246, 366 and 486. The next try would come at 606, after the 600
    // s that pass here.
    EXPECT_EQ(secondsOf(u"phone"_s), (std::vector<qint64>{0, 2, 6, 14, 30, 62, 126, 246, 366, 486}));
    ASSERT_GE(log.size(), 8);
    EXPECT_EQ(log[0], u"phone: try 1 (foreground), next in 2 s"_s);
    EXPECT_EQ(log[1], u"phone: try 2 (again), next in 4 s"_s);
    EXPECT_EQ(log[5], u"phone: try 6 (again), next in 64 s"_s);
    EXPECT_EQ(log[6], u"phone: try 7 (again), next in 120 s"_s);
    EXPECT_EQ(log[7], u"phone: try 8 (again), next in 120 s"_s);
    EXPECT_EQ(seeker.triesOf(u"phone"_s), 10);
}

// The connected set is changed before the seeker is told, because the refresh that follows asks
// isConnected and would otherwise start trying again.
TEST_F(LinkSeekerTest, AConnectionEndsTheTriesAndItsDropTriesAtOnceWithAFreshSchedule)
{
    seeker.setActive(true);
    clock->advance(6s);
    ASSERT_EQ(secondsOf(u"phone"_s).size(), 3u);
    connected.insert(u"phone"_s);
    seeker.noteUp(u"phone"_s);
    seeker.refresh();
    EXPECT_EQ(log.back(), u"phone: link up"_s);
    clock->advance(300s);
    EXPECT_EQ(secondsOf(u"phone"_s).size(), 3u) << "not tried while connected";

    connected.remove(u"phone"_s);
    seeker.noteDown(u"phone"_s);
    seeker.refresh();
    EXPECT_EQ(log.back(), u"phone: try 1 (link down), next in 2 s"_s);
    clock->advance(2s);
    // The drop comes at 6 + 300 = 306 s and is tried in that same second. The next try follows 2 s
    // later, not after the 8 s that the old count would have given.
    EXPECT_EQ(secondsOf(u"phone"_s), (std::vector<qint64>{0, 2, 6, 306, 308}));
}

TEST_F(LinkSeekerTest, APauseKeepsTheCountsAndResumingStartsEveryDeviceAtOnce)
{
    sought = {u"phone"_s, u"tablet"_s};
    seeker.setActive(true);
    clock->advance(3s);
    seeker.setActive(false);
    EXPECT_EQ(log.back(), u"paused: in the background"_s);
    // The count outlives the pause but the timer does not. The count starts again at 1 only when
    // the seeker is resumed.
    EXPECT_EQ(seeker.triesOf(u"phone"_s), 2);
    EXPECT_FALSE(seeker.isWaiting(u"phone"_s));
    clock->advance(600s);
    EXPECT_EQ(tries.size(), 4u) << "nothing while paused";
    seeker.refresh();
    EXPECT_EQ(tries.size(), 4u);

    seeker.setActive(true);
    EXPECT_EQ(log.mid(log.size() - 2),
              (QStringList{u"phone: try 1 (foreground), next in 2 s"_s,
                           u"tablet: try 1 (foreground), next in 2 s"_s}));
    // Tries at 0 and 2, then the pause at 3 s for 600 s, and a try at 603 as soon as the seeker
    // resumes.
    EXPECT_EQ(secondsOf(u"tablet"_s), (std::vector<qint64>{0, 2, 603}));
    seeker.setActive(true);
    EXPECT_EQ(tries.size(), 6u) << "the same value changes nothing";
}

// A change in the sought list has no effect by itself. The refresh compares it with what is being
// tried, drops the tablet's timer and count, and starts a device that is new.
TEST_F(LinkSeekerTest, ADeviceNoLongerSoughtLosesItsTimerAtTheNextRefresh)
{
    sought = {u"phone"_s, u"tablet"_s};
    seeker.setActive(true);
    sought = {u"phone"_s};
    seeker.refresh();
    EXPECT_FALSE(seeker.isWaiting(u"tablet"_s));
    EXPECT_EQ(seeker.triesOf(u"tablet"_s), 0);
    clock->advance(60s);
    EXPECT_EQ(secondsOf(u"tablet"_s), std::vector<qint64>{0});

    // A newly sought device is tried at the refresh, with the reason "wanted".
    sought = {u"phone"_s, u"laptop"_s};
    seeker.refresh();
    EXPECT_EQ(log.back(), u"laptop: try 1 (wanted), next in 2 s"_s);
    EXPECT_EQ(secondsOf(u"laptop"_s), std::vector<qint64>{60});
}

// The steps build on one another: the try count stays at zero until the kick, so the single try at
// the end can only be that one.
TEST_F(LinkSeekerTest, QuietCasesLogAndTryNothing)
{
    // Inactive: nothing is tried.
    seeker.refresh();
    seeker.kick();
    seeker.noteDown(u"phone"_s);
    EXPECT_TRUE(tries.empty());
    // A device up that had no tries logs nothing.
    seeker.noteUp(u"phone"_s);
    EXPECT_TRUE(log.isEmpty());
    // A connected device is not tried when activity starts.
    connected.insert(u"phone"_s);
    seeker.setActive(true);
    EXPECT_TRUE(tries.empty());
    // A device that connected while its timer ran counts as up when it fires.
    connected.clear();
    seeker.kick();
    // Nothing tells the seeker of this connection. The timer at 2 s finds it by asking
    // isConnected, logs it, makes no try and sets no further timer.
    connected.insert(u"phone"_s);
    clock->advance(2s);
    EXPECT_EQ(tries.size(), 1u);
    EXPECT_EQ(log.back(), u"phone: link up"_s);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(LinkSeekerTest, AKickRestartsTheSchedule)
{
    seeker.setActive(true);
    clock->advance(14s);
    EXPECT_EQ(seeker.triesOf(u"phone"_s), 4);
    seeker.kick();
    EXPECT_EQ(seeker.triesOf(u"phone"_s), 1);
    clock->advance(2s);
    // The second 14 is the kick, right after the scheduled try of that second. The next try comes
    // at 16 and not at 30, where the old schedule would have put it.
    EXPECT_EQ(secondsOf(u"phone"_s), (std::vector<qint64>{0, 2, 6, 14, 14, 16}));
}

} // namespace

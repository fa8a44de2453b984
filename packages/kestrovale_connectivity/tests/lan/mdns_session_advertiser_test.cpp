/*
 * Drives MdnsSessionAdvertiser against a fake mDNS bus in virtual time, through adverts, stops,
 * renames, refusals, retries and teardown. advertise() and stop() return tasks whose work waits
 * for a later turn, so a test keeps the outcome through outcomeOf or endOf, calls settleTurn() and
 * then looks. It compares the state cell, the names on the bus and the number of registrations
 * asked of the endpoint. Bus and advertiser share one clock, so the 2 s a registration takes to
 * settle and the retry delays pass only when a test advances it. Throughout, the latest request
 * wins over those still queued.
 */
#include "kestrovale/connectivity/mdns_session_advertiser.h"
#include "kestrovale/connectivity/testing/fake_mdns_bus.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include "mdns_test_tasks.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The two failures must lead to different ends: this one to refused, with no further try, and
// kDaemonGone to failed, followed by retries.
const MdnsFailure kRefusedByPolicy{MdnsFailureKind::platform, u"access denied"_s, u"-65570"_s};
const MdnsFailure kDaemonGone{MdnsFailureKind::daemonGone, u"the mDNS daemon went away"_s, {}};

class MdnsSessionAdvertiserTest : public TestFixture
{
protected:
    // Connected before the first advert, so states holds each change from starting on, but not the
    // state the advertiser was built with.
    void SetUp() override
    {
        QObject::connect(&advertiser.state(), &MdnsStateCell::changed,
                         [this](MdnsServiceState state) { states.append(state); });
    }

    // The returned holder stays empty until the job has ended. It may be dropped, because the
    // detached task keeps its own reference. The TXT entries are compared as a list later, so
    // their order counts.
    std::shared_ptr<std::optional<Result<void, MdnsFailure>>> advertise(const QString &name, int port = 4040)
    {
        return outcomeOf(advertiser.advertise({{u"name"_s, name}, {u"sid"_s, u"s1"_s}}, name, port));
    }
    /// Lets the jobs and events of this moment run.
    void settleTurn() { clock->advance(0us); }
    // Jobs still queued at the end of a test get their turn here, while the fixture's members
    // still exist.
    void TearDown() override { settleTurn(); }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeMdnsBus bus{clock};
    std::unique_ptr<FakeMdnsEndpoint> mdns = bus.join();
    // Holds a raw pointer to the endpoint, so it must stay declared after mdns: members are
    // destroyed in reverse order, the advertiser first.
    MdnsSessionAdvertiser advertiser{mdns.get(), clock};
    QList<MdnsServiceState> states;
};

TEST_F(MdnsSessionAdvertiserTest, AnAdvertRunsOnceTheResponderAnnouncesIt)
{
    const auto done = advertise(u"Studio [session]"_s);
    EXPECT_FALSE(done->has_value()) << "the job runs on a later turn";
    settleTurn();
    ASSERT_TRUE(done->has_value());
    // The outcome arrives with the announcement and does not wait for the 2 s of settling, as no
    // virtual time has passed yet.
    EXPECT_TRUE(done->value().ok());
    EXPECT_EQ(advertiser.state().value(), MdnsServiceState::running);
    EXPECT_EQ(states, (QList{MdnsServiceState::starting, MdnsServiceState::running}));
    const std::optional<MdnsService> announced = bus.announced(u"Studio [session]"_s);
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->serviceType, u"_kestrovale._tcp"_s);
    EXPECT_EQ(announced->port, 4040);
    EXPECT_EQ(announced->txt, (QList<MdnsTxtEntry>{{u"name"_s, u"Studio [session]"_s}, {u"sid"_s, u"s1"_s}}));
}

TEST_F(MdnsSessionAdvertiserTest, OnlyTheLatestOfTwoAdvertsRegisters)
{
    // Both jobs are queued in the same turn, so by the time the first runs the second has already
    // made it outdated. It ends without touching the endpoint and still reports success, because
    // being overtaken is no error for its caller.
    const auto first = advertise(u"First"_s);
    const auto second = advertise(u"Second"_s);
    settleTurn();
    ASSERT_TRUE(first->has_value() && second->has_value());
    EXPECT_TRUE(first->value().ok()) << "overtaken, it did nothing";
    EXPECT_EQ(bus.announcedNames(), QStringList{u"Second"_s});
    EXPECT_EQ(mdns->advertCalls(), 1) << "the first job saw an old generation";
}

TEST_F(MdnsSessionAdvertiserTest, QueuedAdvertsOvertakenBeforeTheirTurnNeverRegister)
{
    // A registration that has not settled holds the queue for 2 s.
    advertise(u"First"_s);
    // First gets its turn and registers, so it is the one that holds the queue. Second and Third
    // then wait behind it, and only Third is still current when the 2 s are over. The calls are
    // therefore First and Third, and First is withdrawn again.
    settleTurn();
    const auto second = advertise(u"Second"_s);
    const auto third = advertise(u"Third"_s);
    clock->advance(2s);
    ASSERT_TRUE(second->has_value() && third->has_value());
    EXPECT_EQ(bus.announcedNames(), QStringList{u"Third"_s});
    EXPECT_EQ(mdns->advertCalls(), 2) << "the second saw an old generation";
}

TEST_F(MdnsSessionAdvertiserTest, AStopRightAfterAnAdvertLeavesNoRegistration)
{
    advertise(u"Studio"_s);
    const auto stopped = endOf(advertiser.stop());
    settleTurn();
    EXPECT_TRUE(*stopped);
    // The stop overtakes the queued advert, so the endpoint is not asked at all, rather than asked
    // and then told to withdraw.
    EXPECT_EQ(mdns->advertCalls(), 0);
    EXPECT_EQ(advertiser.state().value(), MdnsServiceState::stopped);
}

TEST_F(MdnsSessionAdvertiserTest, ARegistrationIsStoppedOnlyOnceItSettled)
{
    advertise(u"Studio"_s);
    settleTurn();
    const auto stopped = endOf(advertiser.stop());
    // The stop is held until the registration is 2 s old: after 1 s it is still live, after
    // another it is gone. advertCount() gives the live registrations, advertCalls() the requests
    // made so far.
    clock->advance(1s);
    EXPECT_FALSE(*stopped) << "a registration is not stopped before it settled";
    EXPECT_EQ(mdns->advertCount(), 1);
    clock->advance(1s);
    EXPECT_TRUE(*stopped);
    EXPECT_EQ(mdns->advertCount(), 0);
    EXPECT_TRUE(bus.announcedNames().isEmpty());
    EXPECT_EQ(advertiser.state().value(), MdnsServiceState::stopped);
    // Longer than the longest retry delay of 128 s, so a recovery left armed would show up as a
    // second call.
    clock->advance(300s);
    EXPECT_EQ(mdns->advertCalls(), 1) << "nothing recovers a stopped advert";
}

TEST_F(MdnsSessionAdvertiserTest, ARegistrationThatKeepsFailingIsRetriedSevenTimesWithDoublingDelays)
{
    advertise(u"Studio"_s);
    settleTurn();
    // The delay is 2 << attempt seconds: 2, 4, 8, 16, 32, 64 and 128. Each failure follows its
    // registration at once, so the advert is never up long enough to earn a fresh count.
    for (int attempt = 0; attempt < 7; ++attempt) {
        bus.failRegistration(u"Studio"_s, kDaemonGone);
        settleTurn();
        EXPECT_EQ(advertiser.state().value(), MdnsServiceState::failed);
        const auto wait = std::chrono::seconds(2 << attempt);
        EXPECT_TRUE(clock->hasPendingTimerOf(wait)) << attempt;
        // Stopping 1 ms short shows that the retry is not early; the last millisecond then
        // triggers it.
        clock->advance(wait - 1ms);
        EXPECT_EQ(mdns->advertCalls(), 1 + attempt);
        clock->advance(1ms);
        settleTurn();
        EXPECT_EQ(mdns->advertCalls(), 2 + attempt) << "re-registered after " << wait.count() << " s";
        EXPECT_EQ(advertiser.state().value(), MdnsServiceState::running);
    }
    // The eighth failure finds the seven tries used up. One first registration and seven retries
    // make the 8 calls, and an hour more adds none.
    bus.failRegistration(u"Studio"_s, kDaemonGone);
    settleTurn();
    clock->advance(3600s);
    EXPECT_EQ(mdns->advertCalls(), 8) << "left alone after seven tries";
    EXPECT_EQ(advertiser.state().value(), MdnsServiceState::failed);
}

TEST_F(MdnsSessionAdvertiserTest, SixtySecondsUpGiveTheRegistrationItsSevenTriesAgain)
{
    advertise(u"Studio"_s);
    settleTurn();
    // Three failures use the delays of 2, 4 and 8 s, so the next in line is 16 s.
    for (int attempt = 0; attempt < 3; ++attempt) {
        bus.failRegistration(u"Studio"_s, {MdnsFailureKind::failed, u"broken"_s, {}});
        settleTurn();
        clock->advance(std::chrono::seconds(2 << attempt));
        settleTurn();
    }
    // One second short of the 60 s that count as stable, so the failure carries on with 16 s
    // instead of going back to 2 s.
    clock->advance(59s);
    bus.failRegistration(u"Studio"_s, {MdnsFailureKind::failed, u"broken"_s, {}});
    settleTurn();
    EXPECT_TRUE(clock->hasPendingTimerOf(16s)) << "59 s up is not yet stable";
    clock->advance(16s);
    settleTurn();
    // Counted from the registration made when the 16 s ran out, not from the first one. With the
    // full 60 s up, the next delay is 2 s again.
    clock->advance(60s);
    bus.failRegistration(u"Studio"_s, {MdnsFailureKind::failed, u"broken"_s, {}});
    settleTurn();
    EXPECT_TRUE(clock->hasPendingTimerOf(2s)) << "stable for 60 s: the count starts again";
}

TEST_F(MdnsSessionAdvertiserTest, APolicyRefusalIsRefusedAndNotRetried)
{
    // Here the endpoint turns the advert down at once, so the state goes from starting to refused
    // without passing through running.
    bus.failNextAdvert(kRefusedByPolicy);
    const auto done = advertise(u"Studio"_s);
    settleTurn();
    ASSERT_TRUE(done->has_value());
    ASSERT_FALSE(done->value().ok());
    EXPECT_EQ(done->value().error().details, u"-65570"_s);
    EXPECT_EQ(advertiser.state().value(), MdnsServiceState::refused);
    EXPECT_EQ(states, (QList{MdnsServiceState::starting, MdnsServiceState::refused}));
    clock->advance(3600s);
    EXPECT_EQ(mdns->advertCalls(), 1);

    // A refusal that comes later, from the responder, is no different.
    advertise(u"Studio"_s);
    settleTurn();
    bus.failRegistration(u"Studio"_s, kRefusedByPolicy);
    settleTurn();
    EXPECT_EQ(advertiser.state().value(), MdnsServiceState::refused);
    clock->advance(3600s);
    EXPECT_EQ(mdns->advertCalls(), 2);
}

TEST_F(MdnsSessionAdvertiserTest, AnyOtherFailureToStartIsFailedAndRecovers)
{
    bus.failNextAdvert({MdnsFailureKind::unavailable, u"no daemon"_s, {}});
    const auto done = advertise(u"Studio"_s);
    settleTurn();
    ASSERT_TRUE(done->has_value());
    // The caller is told about the first try only. The recovery goes on in the background, and 2 s
    // later the advert runs although the reported outcome was a failure.
    EXPECT_FALSE(done->value().ok());
    EXPECT_EQ(advertiser.state().value(), MdnsServiceState::failed);
    clock->advance(2s);
    settleTurn();
    EXPECT_EQ(advertiser.state().value(), MdnsServiceState::running);
    EXPECT_EQ(bus.announcedNames(), QStringList{u"Studio"_s});
}

TEST_F(MdnsSessionAdvertiserTest, ANewAdvertOvertakesAPendingRecovery)
{
    advertise(u"Old"_s);
    settleTurn();
    bus.failRegistration(u"Old"_s, kDaemonGone);
    settleTurn();
    ASSERT_TRUE(clock->hasPendingTimerOf(2s));
    // Old's retry is due in 2 s at this point. The new advert must cancel it or make it harmless,
    // or Old would come back beside New. One call for each name makes 2.
    advertise(u"New"_s);
    settleTurn();
    clock->advance(300s);
    EXPECT_EQ(bus.announcedNames(), QStringList{u"New"_s});
    EXPECT_EQ(mdns->advertCalls(), 2);
}

TEST_F(MdnsSessionAdvertiserTest, ATakenNameGoesOnUnderTheResponderChosenOne)
{
    const std::unique_ptr<FakeMdnsEndpoint> otherHub = bus.join({u"10.77.0.2"_s});
    MdnsSessionAdvertiser rival(otherHub.get(), clock);
    advertise(u"Studio [session]"_s);
    settleTurn();
    // The name is already taken by the fixture's advertiser, so the responder picks another. The
    // advertiser must accept that as success; registering again to win the name back would raise
    // the call count.
    const auto renamed = outcomeOf(rival.advertise({}, u"Studio [session]"_s, 4041));
    settleTurn();
    ASSERT_TRUE(renamed->has_value());
    EXPECT_TRUE(renamed->value().ok());
    EXPECT_EQ(rival.state().value(), MdnsServiceState::running);
    EXPECT_EQ(bus.announcedNames(), (QStringList{u"Studio [session]"_s, u"Studio [session] #2"_s}));
    clock->advance(300s);
    EXPECT_EQ(otherHub->advertCalls(), 1) << "a rename is no failure";
}

TEST_F(MdnsSessionAdvertiserTest, WithoutAPluginAdvertsFail)
{
    // A null endpoint is a valid argument. The lack of a plug-in shows up in the task's outcome as
    // unavailable, not when the object is built.
    MdnsSessionAdvertiser without(nullptr, clock);
    const auto done = outcomeOf(without.advertise({}, u"Studio"_s, 1));
    settleTurn();
    ASSERT_TRUE(done->has_value());
    EXPECT_FALSE(done->value().ok());
    EXPECT_EQ(done->value().error().kind, MdnsFailureKind::unavailable);
}

// The host frees its plug-ins when the program ends, and an advert queued
// before then may get its turn afterwards.
TEST_F(MdnsSessionAdvertiserTest, APlugInFreedBeforeTheAdvertsTurnCountsAsNone)
{
    auto endpoint = bus.join();
    MdnsSessionAdvertiser late(endpoint.get(), clock);
    const auto done = outcomeOf(late.advertise({}, u"Studio"_s, 1));
    // Freed after the advert was queued and before its turn. The job must notice that the endpoint
    // is gone instead of using the pointer it was given.
    endpoint.reset();
    settleTurn();
    ASSERT_TRUE(done->has_value());
    EXPECT_FALSE(done->value().ok());
    EXPECT_EQ(done->value().error().kind, MdnsFailureKind::unavailable);
    // A stop with no endpoint left to ask must still complete, or whoever awaits it would hang.
    const auto stopped = endOf(late.stop());
    settleTurn();
    EXPECT_TRUE(*stopped);
}

TEST_F(MdnsSessionAdvertiserTest, GoingAwayWhileAStopWaitsForTheSettleEndsCleanly)
{
    auto early = std::make_unique<MdnsSessionAdvertiser>(mdns.get(), clock);
    outcomeOf(early->advertise({}, u"Studio"_s, 1));
    settleTurn();
    const auto stopped = endOf(early->stop());
    // The stop is still waiting for the 2 s to pass when its advertiser is destroyed. The waiting
    // task must not depend on the object any more: it still withdraws the registration and ends,
    // which the 10 s leave ample time for.
    early.reset();
    clock->advance(10s);
    EXPECT_EQ(mdns->advertCount(), 0);
    EXPECT_TRUE(*stopped);
}

} // namespace

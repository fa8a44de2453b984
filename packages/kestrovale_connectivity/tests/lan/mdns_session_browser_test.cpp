/*
 * Drives MdnsSessionBrowser against a fake mDNS bus in virtual time and checks the host lists it
 * publishes. A service found on the bus is first asked to resolve and reaches the list only when
 * it has. hostsChanged then carries the whole list, which the fixture appends to published. A test
 * publishes or loses services, lets the turn settle, and compares the last list, the state or the
 * number of resolve calls. ResolveLedger, which counts tries per name, is tested on its own at the
 * end for the same limit of five.
 */
#include "kestrovale/connectivity/mdns_session_advertiser.h"
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/resolve_ledger.h"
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

// The TXT name differs from the instance names used in the tests, so a mix-up of the two would
// show. An empty deviceId still gives a hid entry, just with an empty value.
MdnsService phone(const QString &name, const QString &deviceId, QStringList addresses = {u"192.168.1.7"_s})
{
    return {.instanceName = name,
            .serviceType = u"_kestrovale._tcp"_s,
            .port = 5050,
            .txt = {{u"name"_s, u"Phone"_s}, {u"hid"_s, deviceId}, {u"sid"_s, u"s9"_s}},
            .addresses = std::move(addresses)};
}

class MdnsSessionBrowserTest : public TestFixture
{
protected:
    void SetUp() override
    {
        // One element per signal: the size of published counts the publications, and its last
        // element is the list shown now.
        QObject::connect(&browser, &MdnsSessionBrowser::hostsChanged,
                         [this](const QList<DiscoveredHost> &hosts) { published.append(hosts); });
    }
    void TearDown() override { settleTurn(); }

    std::shared_ptr<std::optional<Result<void, MdnsFailure>>> start()
    {
        // The turn is settled before returning, so callers can read the outcome straight away.
        auto started = outcomeOf(browser.start());
        settleTurn();
        return started;
    }
    void settleTurn() { clock->advance(0us); }
    // Needs at least one publication, because last() must not be called on an empty list.
    QStringList lastNames() const
    {
        QStringList names;
        for (const DiscoveredHost &host : published.last())
            names.append(host.instanceName);
        return names;
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeMdnsBus bus{clock};
    std::unique_ptr<FakeMdnsEndpoint> mdns = bus.join();
    // Takes a raw pointer to the endpoint, so it is declared after mdns and destroyed before it.
    MdnsSessionBrowser browser{mdns.get(), clock};
    QList<QList<DiscoveredHost>> published;
};

TEST_F(MdnsSessionBrowserTest, AResolvedServiceIsPublishedWithEveryAddressInDialOrder)
{
    const auto started = start();
    ASSERT_TRUE(started->has_value() && started->value().ok());
    EXPECT_EQ(browser.state().value(), MdnsServiceState::running);
    // The link-local address is announced first on purpose. The browser must sort: IPv4 first,
    // then the unique local IPv6 address, then the link-local one with its scope. The first of the
    // sorted list becomes primaryAddress.
    bus.publish(phone(u"Phone [session]"_s, u"p1"_s, {u"fe80::1%eth0"_s, u"192.168.1.7"_s, u"fd00::7"_s}));
    settleTurn();
    ASSERT_EQ(published.size(), 1);
    ASSERT_EQ(published.last().size(), 1);
    const DiscoveredHost host = published.last().first();
    EXPECT_EQ(host.instanceName, u"Phone [session]"_s);
    EXPECT_EQ(host.displayName, u"Phone"_s);
    EXPECT_EQ(host.primaryAddress, u"192.168.1.7"_s);
    EXPECT_EQ(host.addresses, (QStringList{u"192.168.1.7"_s, u"fd00::7"_s, u"fe80::1%eth0"_s}));
    EXPECT_EQ(host.port, 5050);
    EXPECT_EQ(host.deviceId(), u"p1"_s);
    EXPECT_EQ(browser.hosts(), published.last());

    // Losing the only host publishes an empty list, so listeners learn of the loss.
    bus.lose(u"Phone [session]"_s);
    settleTurn();
    EXPECT_TRUE(published.last().isEmpty());
}

TEST_F(MdnsSessionBrowserTest, AServiceThatNeverResolvesIsAskedFiveTimesThenForgotten)
{
    start();
    bus.silenceResolves(u"Mute [session]"_s);
    bus.publish(phone(u"Mute [session]"_s, u"m1"_s));
    settleTurn();
    EXPECT_EQ(bus.resolveCalls(u"Mute [session]"_s), 1);
    // The first call came with the sighting, so the five fall at 0, 2, 4, 6 and 8 s. At 10 s the
    // name is given up instead of being asked a sixth time.
    for (int attempt = 2; attempt <= 5; ++attempt) {
        clock->advance(2s);
        EXPECT_EQ(bus.resolveCalls(u"Mute [session]"_s), attempt);
    }
    clock->advance(2s);
    EXPECT_FALSE(clock->hasPendingTimerOf(2s)) << "given up: no retry is armed";
    clock->advance(60s);
    EXPECT_EQ(bus.resolveCalls(u"Mute [session]"_s), 5);
    // A service that does not resolve is invisible to listeners; not even an empty list is
    // published for it.
    EXPECT_TRUE(published.isEmpty());
}

// The host frees its plug-ins when the program ends, while a retry may
// still be armed.
TEST_F(MdnsSessionBrowserTest, ARetryAfterThePlugInWasFreedAsksNothing)
{
    auto endpoint = bus.join();
    MdnsSessionBrowser late(endpoint.get(), clock);
    outcomeOf(late.start());
    settleTurn();
    bus.silenceResolves(u"Mute [session]"_s);
    bus.publish(phone(u"Mute [session]"_s, u"m1"_s));
    settleTurn();
    // Taken while the retry is armed and before the endpoint goes, so that the comparison after 2
    // s shows whether the retry asked anything.
    const int asked = bus.resolveCalls(u"Mute [session]"_s);
    endpoint.reset();
    clock->advance(2s);
    EXPECT_EQ(bus.resolveCalls(u"Mute [session]"_s), asked);
    EXPECT_TRUE(late.hosts().isEmpty());
}

TEST_F(MdnsSessionBrowserTest, AResolveFailureRetriesEveryPendingServiceAtOnce)
{
    start();
    // Flaky fails once and then resolves, while Mute gives no answer at all. The failure starts a
    // new round for both in the same turn, which makes two calls each without the clock moving on.
    bus.failResolves(u"Flaky [session]"_s, 1);
    bus.silenceResolves(u"Mute [session]"_s);
    bus.publish(phone(u"Flaky [session]"_s, u"f1"_s));
    bus.publish(phone(u"Mute [session]"_s, u"m1"_s));
    settleTurn();
    EXPECT_EQ(bus.resolveCalls(u"Flaky [session]"_s), 2);
    EXPECT_EQ(bus.resolveCalls(u"Mute [session]"_s), 2) << "retried with the failed one, before 2 s passed";
    ASSERT_FALSE(published.isEmpty());
    EXPECT_EQ(lastNames(), QStringList{u"Flaky [session]"_s});
}

TEST_F(MdnsSessionBrowserTest, AServiceLostBeforeItResolvedIsForgottenAndNeverPublished)
{
    start();
    bus.silenceResolves(u"Brief [session]"_s);
    bus.publish(phone(u"Brief [session]"_s, u"b1"_s));
    settleTurn();
    bus.lose(u"Brief [session]"_s);
    settleTurn();
    // Five tries would be over after 10 s, so 30 s covers every retry that could have been left
    // armed. The count stays at the one call made before the loss.
    clock->advance(30s);
    EXPECT_EQ(bus.resolveCalls(u"Brief [session]"_s), 1);
    EXPECT_TRUE(published.isEmpty());
}

TEST_F(MdnsSessionBrowserTest, AnEmptyHidIsNoDeviceId)
{
    start();
    MdnsService anonymous = phone(u"Anon [session]"_s, {});
    bus.publish(anonymous);
    settleTurn();
    ASSERT_EQ(published.last().size(), 1);
    // A hid that is present but empty is treated like a missing one. The sighting key then falls
    // back to the instance name, so that nameless devices do not all share one empty key.
    EXPECT_EQ(published.last().first().deviceId(), std::nullopt);
    EXPECT_EQ(published.last().first().sightingKey(), u"instance:Anon [session]"_s);
}

TEST_F(MdnsSessionBrowserTest, ARestartForgetsTheSightingsWithoutPublishingAnEmptyList)
{
    start();
    bus.publish(phone(u"Phone [session]"_s, u"p1"_s));
    settleTurn();
    ASSERT_EQ(published.size(), 1);
    // Started again without a stop. The old sightings are dropped silently and the phone is found
    // anew, so published grows from 1 to 2 and a listener does not see the phone vanish in
    // between.
    auto again = outcomeOf(browser.start());
    clock->advance(0us);
    ASSERT_TRUE(again->has_value() && again->value().ok());
    // The new browse finds the phone anew; no empty list came between.
    for (const QList<DiscoveredHost> &hosts : published)
        EXPECT_FALSE(hosts.isEmpty());
    EXPECT_EQ(browser.hosts().size(), 1);
    EXPECT_EQ(published.size(), 2);
}

TEST_F(MdnsSessionBrowserTest, ARefusedBrowseIsRefusedAndAnyOtherFailureFailed)
{
    bus.failNextBrowse({MdnsFailureKind::platform, u"access denied"_s, u"-65570"_s});
    // The same start() gives two different states, depending on the failure. The second call also
    // shows that a refusal does not stop a later start from trying again.
    auto refused = start();
    ASSERT_TRUE(refused->has_value());
    EXPECT_FALSE(refused->value().ok());
    EXPECT_EQ(browser.state().value(), MdnsServiceState::refused);

    bus.failNextBrowse({MdnsFailureKind::unavailable, u"no daemon"_s, {}});
    auto failed = start();
    ASSERT_TRUE(failed->has_value());
    EXPECT_EQ(failed->value().error().kind, MdnsFailureKind::unavailable);
    EXPECT_EQ(browser.state().value(), MdnsServiceState::failed);

    // Without a plug-in the start fails through its outcome, as any other failed start does.
    MdnsSessionBrowser without(nullptr, clock);
    auto none = outcomeOf(without.start());
    settleTurn();
    ASSERT_TRUE(none->has_value());
    EXPECT_FALSE(none->value().ok());
}

TEST_F(MdnsSessionBrowserTest, ABrowseThatEndsFailsAndClearsWhatItShowed)
{
    start();
    bus.publish(phone(u"Phone [session]"_s, u"p1"_s));
    settleTurn();
    // Unlike a restart, an ended browse has nothing new to put in place of the old sightings. The
    // empty list must therefore be published, or listeners would go on showing hosts that nobody
    // watches.
    bus.failBrowsing({MdnsFailureKind::daemonGone, u"the mDNS daemon went away"_s, {}});
    settleTurn();
    EXPECT_EQ(browser.state().value(), MdnsServiceState::failed);
    EXPECT_TRUE(published.last().isEmpty());
    EXPECT_TRUE(browser.hosts().isEmpty());
}

TEST_F(MdnsSessionBrowserTest, TwoHubsOnOneNetworkSeeEachOtherAndThemselves)
{
    const std::unique_ptr<FakeMdnsEndpoint> otherPlugin = bus.join({u"10.77.0.2"_s});
    MdnsSessionAdvertiser other(otherPlugin.get(), clock);
    MdnsSessionAdvertiser own(mdns.get(), clock);
    start();
    // The browser's own endpoint advertises too and is not filtered out here: telling one's own
    // session apart is left to whoever reads the list.
    outcomeOf(own.advertise({{u"hid"_s, u"me"_s}, {u"sid"_s, u"s1"_s}}, u"Desk [session]"_s, 4040));
    outcomeOf(other.advertise({{u"hid"_s, u"them"_s}, {u"sid"_s, u"s2"_s}}, u"Desk [session]"_s, 4041));
    settleTurn();
    QStringList names;
    for (const DiscoveredHost &host : browser.hosts())
        names.append(host.instanceName + u' ' + host.primaryAddress);
    // Sorted so that the order of discovery does not matter. The #2 entry comes first because the
    // character # sorts before the digit 1.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Desk [session] #2 10.77.0.2"_s, u"Desk [session] 10.77.0.1"_s}));
}

TEST(ResolveLedgerRounds, EachRoundCountsOneMoreUntilFiveThenGivesUp)
{
    ResolveLedger ledger;
    // Finding a name counts as its first attempt, which is why the loop starts at 2.
    ledger.noteFound(u"a"_s);
    for (int round = 2; round <= 5; ++round) {
        const ResolveLedger::Round next = ledger.nextRound();
        EXPECT_EQ(next.again, QStringList{u"a"_s});
        EXPECT_EQ(ledger.attemptsOf(u"a"_s), round);
    }
    // Found just before the sixth round, so that one round holds both cases: b has a count of its
    // own and is asked again, while a has had its five and is given up. A name given up is
    // forgotten, hence a count of 0.
    ledger.noteFound(u"b"_s);
    const ResolveLedger::Round last = ledger.nextRound();
    EXPECT_EQ(last.again, QStringList{u"b"_s});
    EXPECT_EQ(last.givenUp, QStringList{u"a"_s});
    EXPECT_EQ(ledger.attemptsOf(u"a"_s), 0);
}

} // namespace

/*
 * A fake mDNS bus feeds a session browser, and the tap under test turns what the browser resolves
 * into lists of discovered hosts. Bus, browser and tap share one virtual clock, so a test
 * publishes or loses a service, calls turn(), and only then looks at `published` or tap.hosts().
 * The cases cover which of several like-named services is shown, and what a failed, stopped or
 * restarted browse does to the list.
 */
#include "kestrovale/connectivity/mdns_sighting_tap.h"
#include "kestrovale/connectivity/testing/fake_mdns_bus.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include "lan/mdns_test_tasks.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The port and the txt values are fixed, so services made here differ only in instance name and
// addresses. With the same sid and hid they count as one session under several names.
MdnsService studio(const QString &name, const QStringList &addresses)
{
    return {.instanceName = name,
            .serviceType = u"_kestrovale._tcp"_s,
            .port = 4040,
            .txt = {{u"sid"_s, u"s"_s}, {u"hid"_s, u"d1"_s}, {u"name"_s, u"Studio"_s}},
            .addresses = addresses};
}

class MdnsSightingTapTest : public TestFixture
{
protected:
    // Connected before start(), so `published` holds each list the tap emits, in order, from the
    // very first.
    void SetUp() override
    {
        QObject::connect(&tap, &SightingSource::hostsChanged,
                         [this](const QList<DiscoveredHost> &hosts) { published.append(hosts); });
    }
    // Runs work still due on the clock while the browser and the bus exist.
    void TearDown() override { turn(); }

    // The outcome is unwrapped only after a turn, which lets a start finish in work queued on the
    // clock.
    Result<void, DeviceProviderFailure> start()
    {
        const auto started = outcomeOf(tap.start());
        turn();
        return started->value();
    }
    // Advancing by zero runs what is already due without letting time pass.
    void turn() { clock->advance(std::chrono::microseconds(0)); }
    // At least one list must have been published, since last() needs a non-empty list.
    QStringList lastNames() const
    {
        QStringList names;
        for (const DiscoveredHost &host : published.last())
            names.append(host.instanceName);
        return names;
    }

    // Each of the next members uses the one before it, the browser and the tap through raw
    // pointers. Reverse destruction takes the tap down before the browser, and the browser before
    // its endpoint.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeMdnsBus bus{clock};
    std::unique_ptr<FakeMdnsEndpoint> mdns = bus.join();
    MdnsSessionBrowser browser{mdns.get(), clock};
    MdnsSightingTap tap{&browser};
    QList<QList<DiscoveredHost>> published;
};

TEST_F(MdnsSightingTapTest, PublishesTheVisibleServicesWithTheirAddressesInDialOrder)
{
    ASSERT_TRUE(start().ok());
    bus.publish(studio(u"Studio [session]"_s, {u"fe80::1"_s, u"10.77.0.1"_s}));
    turn();
    ASSERT_EQ(published.size(), 1);
    ASSERT_EQ(published.last().size(), 1);
    EXPECT_EQ(published.last()[0].addresses, (QStringList{u"10.77.0.1"_s, u"fe80::1"_s}));
    EXPECT_EQ(published.last()[0].displayName, u"Studio"_s);

    bus.publish(studio(u"Studio [session] #2"_s, {u"10.77.0.1"_s}));
    bus.publish(studio(u"Studio [session] (2)"_s, {u"10.77.0.1"_s}));
    turn();
    EXPECT_EQ(lastNames(), QStringList{u"Studio [session] (2)"_s}) << "the renamed registration shows";
    const qsizetype before = published.size();
    bus.publish(studio(u"Studio [session] #2"_s, {u"10.77.0.1"_s, u"10.77.0.3"_s}));
    turn();
    EXPECT_EQ(published.size(), before) << "a hidden entry again publishes nothing";

    // A blank address leaves "(2)" with nothing to dial, so the hidden "#2" takes its place.
    bus.publish(studio(u"Studio [session] (2)"_s, {u" "_s}));
    turn();
    EXPECT_EQ(lastNames(), QStringList{u"Studio [session] #2"_s}) << "no usable address: as good as lost";
    bus.lose(u"Studio [session] #2"_s);
    bus.lose(u"Studio [session]"_s);
    turn();
    EXPECT_TRUE(published.last().isEmpty());
}

TEST_F(MdnsSightingTapTest, ABrowserThatStopsClearsTheSightings)
{
    ASSERT_TRUE(start().ok());
    bus.publish(studio(u"Studio [session]"_s, {u"10.77.0.1"_s}));
    turn();
    bus.failBrowsing({MdnsFailureKind::daemonGone, u"gone"_s, {}});
    turn();
    EXPECT_TRUE(published.last().isEmpty());
    bus.publish(studio(u"Late [session]"_s, {u"10.77.0.1"_s}));
    turn();
    EXPECT_TRUE(published.last().isEmpty()) << "nothing is sighted until started again";
    EXPECT_TRUE(tap.hosts().isEmpty());
}

TEST_F(MdnsSightingTapTest, StartFailsWithoutAWorkingPlugin)
{
    bus.failNextBrowse({MdnsFailureKind::unavailable, u"the event loop is not GLib's"_s, {}});
    const Result<void, DeviceProviderFailure> started = start();
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().message, u"unavailable: the event loop is not GLib's"_s);
    bus.publish(studio(u"Studio [session]"_s, {u"10.77.0.1"_s}));
    turn();
    EXPECT_TRUE(published.isEmpty());

    // With no browser the start settles at once, without a turn, and reports a failure.
    MdnsSightingTap without(nullptr);
    const auto none = outcomeOf(without.start());
    ASSERT_TRUE(none->has_value());
    EXPECT_FALSE(none->value().ok());
}

TEST_F(MdnsSightingTapTest, ARestartForgetsWhatTheOldBrowseShowedSilently)
{
    ASSERT_TRUE(start().ok());
    bus.publish(studio(u"Studio [session]"_s, {u"10.77.0.1"_s}));
    turn();
    ASSERT_EQ(tap.hosts().size(), 1);
    int changes = 0;
    // Connected after the first list went out, so `changes` counts only what the restart emits.
    QObject::connect(&tap, &SightingSource::hostsChanged, [&changes] { ++changes; });
    // Seen again by the new browse but not yet resolved.
    bus.silenceResolves(u"Studio [session]"_s);
    // The restart empties hosts() without a signal, so a listener still holds the old list until
    // the next change.
    ASSERT_TRUE(start().ok());
    EXPECT_TRUE(tap.hosts().isEmpty());
    EXPECT_EQ(changes, 0);
    // What the new browse resolves is shown again.
    bus.publish(studio(u"Other [session]"_s, {u"10.77.0.2"_s}));
    // One host, not two: "Studio [session]" stays unresolved while its resolves are silenced.
    turn();
    EXPECT_EQ(tap.hosts().size(), 1);
}

} // namespace

/*
 * Feeds a device registry from its two sources, a stored listing of paired devices and providers
 * that report sightings, and checks the merged list. The fakes emit their signals directly and the
 * registry rebuilds within that call, so the tests read its devices straight afterwards without
 * running the event loop. A virtual clock makes the times of last sight exact. The closing test
 * covers the step before that, in which discovered network services become sightings.
 */
#include "kestrovale/session/device_registry.h"
#include "kestrovale/session/discovery_device_provider.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"

#include <gtest/gtest.h>

#include <QTimer>

#include <QCoroTimer>
#include <QCoroTask>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

class FakeListing final : public KnownDeviceListing
{
public:
    QList<ListedDevice> listedDevices() const override { return devices; }
    // Replaces the listing and signals it, which makes the registry rebuild. Assigning devices
    // directly is silent, which suits the setup before a registry starts.
    void set(QList<ListedDevice> listed)
    {
        devices = std::move(listed);
        Q_EMIT listingChanged();
    }

    QList<ListedDevice> devices;
};

class FakeProvider final : public DeviceProvider
{
public:
    QCoro::Task<Result<void, DeviceProviderFailure>> start() override
    {
        // Counted before the outcome is chosen, so a failing start is counted as well.
        ++starts;
        if (failure)
            co_return Result<void, DeviceProviderFailure>(*failure);
        co_return Result<void, DeviceProviderFailure>();
    }
    // The list replaces what this provider reported before; an empty one means that nothing is in
    // sight any more.
    void see(const QList<DeviceSighting> &sightings) { Q_EMIT sightingsChanged(sightings); }

    int starts = 0;
    std::optional<DeviceProviderFailure> failure;
};

// The sightings share one address and port, so tests tell them apart by id, name, kind and
// capabilities.
DeviceSighting sighting(const QString &id, const QString &name, DeviceKind kind = DeviceKind::unknown,
                        DeviceCapabilities capabilities = {})
{
    return DeviceSighting{
        .deviceId = id,
        .name = name,
        .kind = kind,
        .capabilities = capabilities,
        .reachability = LanReachable{.primary = u"10.0.0.2"_s, .port = 4040, .addresses = {u"10.0.0.2"_s}}};
}

// Without lastSeenMs the entry is a paired device for which no time is stored, which is not the
// same as a stored time of 0.
ListedDevice listed(const QString &id, const QString &name, DeviceKind kind = DeviceKind::unknown,
                    DeviceCapabilities capabilities = {}, std::optional<qint64> lastSeenMs = std::nullopt,
                    DeviceTier tier = DeviceTier::screen)
{
    return ListedDevice{.id = id,
                        .name = name,
                        .kind = kind,
                        .capabilities = capabilities,
                        .lastSeenMs = lastSeenMs,
                        .tier = tier};
}

class DeviceRegistryTest : public kestrovale::testing::TestFixture
{
protected:
    // A failed ASSERT leaves this helper but not the test that called it, so the test would go on
    // and fail at its own checks too.
    void start()
    {
        const auto started = QCoro::waitFor(registry.start());
        ASSERT_TRUE(started.ok());
    }
    // Reads the same clock the registry was given, so a time taken here equals the one the
    // registry notes at that moment.
    qint64 nowMs() const { return clock->currentUtc().millisecondsSinceEpoch(); }

    std::shared_ptr<kestrovale::testing::VirtualClock> clock
        = std::make_shared<kestrovale::testing::VirtualClock>();
    // The store and the provider are declared before the registry, which is given pointers to
    // both. Members are destroyed in reverse order, so the registry goes first and its pointers
    // stay valid throughout its life.
    FakeListing store;
    FakeProvider provider;
    DeviceRegistry registry{&store, {&provider}, clock};
};

TEST_F(DeviceRegistryTest, ListsASightedPairedDeviceOnceWithTheSightedNameAndStoredTier)
{
    // The stored entry differs from the sighting in name, kind and time, so each check below shows
    // which side a value was taken from.
    store.devices = {listed(u"d1"_s, u"Old name"_s, DeviceKind::tablet, {}, 5, DeviceTier::linked)};
    start();
    provider.see({sighting(u"d1"_s, u"Kitchen"_s)});
    const QList<KnownDevice> devices = registry.devices();
    ASSERT_EQ(devices.size(), 1);
    EXPECT_EQ(devices[0].name, u"Kitchen"_s);
    EXPECT_TRUE(devices[0].paired);
    EXPECT_EQ(devices[0].tier, DeviceTier::linked);
    EXPECT_EQ(devices[0].kind, DeviceKind::tablet) << "a sighting without a kind keeps the stored one";
    EXPECT_TRUE(devices[0].presence.sighted);
    // The time of this sighting wins over the stored 5.
    EXPECT_EQ(devices[0].presence.lastSeenMs, nowMs());
    // Builds the expected address through the same helper; the name plays no part in it and is
    // left empty.
    EXPECT_EQ(devices[0].presence.reachability, DeviceReachability(sighting(u"d1"_s, {}).reachability));
}

TEST_F(DeviceRegistryTest, ListsAnUnsightedPairedDeviceLastWithItsStoredLastSeenTime)
{
    // By name Attic would come before Zoo, so its second place shows that being sighted outranks
    // the name.
    store.devices = {listed(u"a"_s, u"Attic"_s, DeviceKind::phone, {}, 1234)};
    start();
    provider.see({sighting(u"z"_s, u"Zoo"_s)});
    const QList<KnownDevice> devices = registry.devices();
    ASSERT_EQ(devices.size(), 2);
    EXPECT_EQ(devices[0].id, u"z"_s);
    EXPECT_EQ(devices[1].id, u"a"_s);
    EXPECT_FALSE(devices[1].presence.sighted);
    EXPECT_EQ(devices[1].presence.lastSeenMs, 1234);
    // Without a sighting there is no address to offer, however recent the stored time is.
    EXPECT_EQ(devices[1].presence.reachability, DeviceReachability(NotReachable{}));
    EXPECT_TRUE(devices[1].paired);
}

TEST_F(DeviceRegistryTest, MergesKindAndCapabilitiesFromSightingThenStore)
{
    using enum DeviceCapability;
    // Kind and capabilities are chosen independently of each other. An unknown kind or an empty
    // set counts as not told and gives way to the stored value: a sighted desktop without
    // capabilities, stored as a phone with display and strip, is listed as a desktop with display
    // and strip.
    const struct {
        const char *name;
        DeviceKind sightedKind;
        DeviceCapabilities sightedCaps;
        DeviceKind storedKind;
        DeviceCapabilities storedCaps;
        DeviceKind kind;
        DeviceCapabilities caps;
    } rows[] = {
        {"no kind sighted takes the stored one",
         DeviceKind::unknown,
         {display},
         DeviceKind::phone,
         {},
         DeviceKind::phone,
         {display}},
        {"a sighted tv overrides a stored unknown",
         DeviceKind::tv,
         {},
         DeviceKind::unknown,
         {media},
         DeviceKind::tv,
         {media}},
        {"empty sighted capabilities take the stored ones",
         DeviceKind::desktop,
         {},
         DeviceKind::phone,
         {display, strip},
         DeviceKind::desktop,
         {display, strip}},
        {"sighted capabilities win",
         DeviceKind::unknown,
         {control},
         DeviceKind::unknown,
         {display},
         DeviceKind::unknown,
         {control}},
    };
    for (const auto &row : rows) {
        FakeListing rowStore;
        FakeProvider rowProvider;
        // A new registry for each row keeps what it remembers of one row's device, whose id is the
        // same throughout, out of the next.
        DeviceRegistry rowRegistry(&rowStore, {&rowProvider}, clock);
        rowStore.devices = {listed(u"d"_s, u"Stored"_s, row.storedKind, row.storedCaps)};
        QCoro::waitFor(rowRegistry.start());
        rowProvider.see({sighting(u"d"_s, u"Seen"_s, row.sightedKind, row.sightedCaps)});
        ASSERT_EQ(rowRegistry.devices().size(), 1) << row.name;
        EXPECT_EQ(rowRegistry.devices()[0].kind, row.kind) << row.name;
        EXPECT_EQ(rowRegistry.devices()[0].capabilities, row.caps) << row.name;
    }
}

TEST_F(DeviceRegistryTest, OrdersSightedFirstThenByLowerCaseNameThenById)
{
    // These two names are equal in lower case, so their ids decide and p1 comes before p2, against
    // the order of the listing.
    store.devices = {listed(u"p2"_s, u"alpha"_s), listed(u"p1"_s, u"Alpha"_s)};
    start();
    // The sighted group sorts as alpha (s0), Beta and beta (s2 before s3 by id) and Gamma (s1). A
    // comparison that minds case would put Beta and Gamma ahead of alpha.
    provider.see({sighting(u"s3"_s, u"beta"_s), sighting(u"s2"_s, u"Beta"_s), sighting(u"s1"_s, u"Gamma"_s),
                  sighting(u"s0"_s, u"alpha"_s)});
    QStringList ids;
    for (const KnownDevice &device : registry.devices())
        ids.append(device.id);
    EXPECT_EQ(ids, (QStringList{u"s0"_s, u"s2"_s, u"s3"_s, u"s1"_s, u"p1"_s, u"p2"_s}));
}

TEST_F(DeviceRegistryTest, EmitsOnlyChangedListsAndEveryBuildWhileADeviceIsSighted)
{
    store.devices = {listed(u"p"_s, u"Paired"_s)};
    int changes = 0;
    // Connected before the start so that the first list, which the start itself emits, is counted
    // too.
    QObject::connect(&registry, &DeviceRegistry::devicesChanged, [&changes] { ++changes; });
    start();
    EXPECT_EQ(changes, 1);
    // Nothing is sighted yet, so a rebuild has no new time to put in and the list equals the last
    // one.
    store.set(store.devices);
    EXPECT_EQ(changes, 1) << "the same list again";

    provider.see({sighting(u"s"_s, u"Seen"_s)});
    EXPECT_EQ(changes, 2);
    // Moving the clock is what makes the next build differ: the sighted device gets a later time
    // of last sight although the listing is unchanged.
    clock->advance(std::chrono::seconds(1));
    store.set(store.devices);
    EXPECT_EQ(changes, 3) << "a sighted device was seen at this build";
}

TEST_F(DeviceRegistryTest, AForgottenDeviceStaysOnlyWhileSightedWithItsRememberedTime)
{
    start();
    provider.see({sighting(u"s"_s, u"Seen"_s)});
    // Taken while the device is in sight. The 30 seconds that follow must not count, since it was
    // not seen again after them.
    const qint64 seenAt = nowMs();
    ASSERT_EQ(registry.devices().size(), 1);
    EXPECT_FALSE(registry.devices()[0].paired);
    clock->advance(std::chrono::seconds(30));
    provider.see({});
    // Not paired and no longer in sight, the device has no source left that would list it.
    EXPECT_TRUE(registry.devices().isEmpty());

    // Paired later without a stored time: this registry's memory fills in.
    store.set({listed(u"s"_s, u"Seen"_s)});
    ASSERT_EQ(registry.devices().size(), 1);
    EXPECT_EQ(registry.devices()[0].presence.lastSeenMs, seenAt);
}

TEST_F(DeviceRegistryTest, TakesTheFirstSightingOfAnIdInProviderArrivalOrder)
{
    FakeProvider second;
    DeviceRegistry both(&store, {&provider, &second}, clock);
    QCoro::waitFor(both.start());
    // The provider given second reports first and keeps its place; its position in the
    // constructor's list does not decide.
    second.see({sighting(u"d"_s, u"From second"_s)});
    provider.see({sighting(u"d"_s, u"From first"_s)});
    ASSERT_EQ(both.devices().size(), 1);
    EXPECT_EQ(both.devices()[0].name, u"From second"_s);
}

TEST_F(DeviceRegistryTest, AFailedProviderStartFailsStartButTheListStillFollows)
{
    // Must be set before the start, as the fake looks at it when it is started.
    provider.failure = DeviceProviderFailure{u"no daemon"_s};
    FakeProvider healthy;
    DeviceRegistry registryOfTwo(&store, {&provider, &healthy}, clock);
    // The failing provider comes first, so the start has to carry on past it to reach the healthy
    // one. The error is reported once that is done.
    const auto started = QCoro::waitFor(registryOfTwo.start());
    ASSERT_FALSE(started.ok());
    EXPECT_EQ(started.error().message, u"no daemon"_s);
    EXPECT_EQ(healthy.starts, 1) << "every provider is started";
    healthy.see({sighting(u"d"_s, u"Seen"_s)});
    EXPECT_EQ(registryOfTwo.devices().size(), 1);
    // The first start failed, yet a second one gives success without trying the providers again,
    // so it is no way to retry.
    EXPECT_TRUE(QCoro::waitFor(registryOfTwo.start()).ok()) << "a second start does nothing";
    EXPECT_EQ(healthy.starts, 1);
}

/// A provider whose start ends only once its gate fires (an hour from
/// now, unless the test starts it again sooner).
class HeldProvider final : public DeviceProvider
{
public:
    HeldProvider()
    {
        gate.setSingleShot(true);
        // The timer must be running before start is called: QCoro does not suspend on an inactive
        // timer, and the start would then finish at once.
        gate.start(std::chrono::hours(1));
    }
    QCoro::Task<Result<void, DeviceProviderFailure>> start() override
    {
        co_await gate;
        co_return Result<void, DeviceProviderFailure>();
    }

    QTimer gate;
};

TEST_F(DeviceRegistryTest, ARegistryGoneWhileAProviderStartsIsNeverTouchedAgain)
{
    HeldProvider held;
    std::optional<Result<void, DeviceProviderFailure>> outcome;
    {
        // The inner block destroys the registry while its start is still suspended on the gate.
        DeviceRegistry shortLived(&store, {&held}, clock);
        // The context object is the provider, which outlives the block. With the registry as
        // context the callback would be dropped along with it and the outcome never recorded.
        QCoro::connect(shortLived.start(), &held, [&outcome](Result<void, DeviceProviderFailure> started) {
            outcome = std::move(started);
        });
    }
    // Restarting the timer replaces the hour with the next pass of the event loop, which waitUntil
    // then runs.
    held.gate.start(0);
    ASSERT_TRUE(kestrovale::testing::waitUntil([&] { return outcome.has_value(); }))
        << "the start ends once its provider has";
    // The provider itself started without error; the failure tells the caller that there is no
    // registry left to use.
    EXPECT_FALSE(outcome->ok());
}

class FakeSightingSource final : public SightingSource
{
public:
    QCoro::Task<Result<void, DeviceProviderFailure>> start() override
    {
        co_return Result<void, DeviceProviderFailure>();
    }
    void publish(const QList<DiscoveredHost> &hosts) { Q_EMIT hostsChanged(hosts); }
};

DiscoveredHost discovered(const QString &instance, const TxtAttributes &txt)
{
    return *DiscoveredHost::resolved(instance, 4040, txt, {u"fe80::9"_s, u"10.0.0.7"_s});
}

TEST(DiscoveryDeviceProvider, MapsVisibleServicesToSightings)
{
    using enum DeviceCapability;
    // Of these four services Mesh and Desk give no sighting; Tv and Phone do, in the order they
    // have here.
    const QList<DiscoveredHost> hosts = {
        discovered(u"Mesh"_s, {{u"hid"_s, u"m"_s}, {u"sid"_s, u"s"_s}, {u"mfx"_s, u"1"_s}}),
        discovered(u"Desk [inbox]"_s,
                   {{u"hid"_s, u"desk"_s}, {u"sid"_s, QString()}, {u"dev"_s, u"desktop"_s}}),
        discovered(
            u"Tv [inbox]"_s,
            {{u"hid"_s, u"tv"_s}, {u"name"_s, u"Lounge"_s}, {u"dev"_s, u"tv"_s}, {u"caps"_s, QString()}}),
        discovered(u"Phone [session]"_s,
                   {{u"sid"_s, u"s"_s},
                    {u"name"_s, QString()},
                    {u"caps"_s, u"media,bogus"_s},
                    {u"dev"_s, u"fridge"_s}}),
    };
    const QList<DeviceSighting> sightings = DiscoveryDeviceProvider::sightingsOf(hosts);
    ASSERT_EQ(sightings.size(), 2);
    // The caps key is present but empty, which means no capabilities. A missing key is another
    // case, shown further down with the plain service.
    EXPECT_EQ(sightings[0],
              (DeviceSighting{.deviceId = u"tv"_s,
                              .name = u"Lounge"_s,
                              .kind = DeviceKind::tv,
                              .capabilities = {},
                              .reachability = {.primary = u"10.0.0.7"_s,
                                               .port = 4040,
                                               .addresses = {u"10.0.0.7"_s, u"fe80::9"_s}}}));
    EXPECT_EQ(sightings[1].deviceId, u"Phone [session]"_s) << "no device id: the instance name";
    EXPECT_EQ(sightings[1].name, QString()) << "an empty TXT name gives the display name, itself empty";
    // "fridge" names no kind, so the service stays listed with an unknown one.
    EXPECT_EQ(sightings[1].kind, DeviceKind::unknown);
    // "bogus" is skipped and does not spoil the media entry beside it.
    EXPECT_EQ(sightings[1].capabilities, DeviceCapabilities{media});

    // With neither a name nor a device id in its attributes, the service is shown under its
    // instance name.
    const QList<DeviceSighting> plain = DiscoveryDeviceProvider::sightingsOf(
        {discovered(u"Plain"_s, {{u"sid"_s, u"s"_s}})});
    ASSERT_EQ(plain.size(), 1);
    EXPECT_EQ(plain[0].name, u"Plain"_s);
    EXPECT_EQ(plain[0].capabilities, (DeviceCapabilities{display, control}))
        << "no caps key: display and control";

    FakeSightingSource source;
    // This provider is never started in the test: it follows its source from construction on.
    DiscoveryDeviceProvider provider(&source);
    QList<QList<DeviceSighting>> sighted;
    QObject::connect(&provider, &DeviceProvider::sightingsChanged,
                     [&sighted](const QList<DeviceSighting> &list) { sighted.append(list); });
    source.publish(hosts);
    // One publication gives one signal, with the same list the static mapping returned for these
    // hosts.
    EXPECT_EQ(sighted, QList<QList<DeviceSighting>>{sightings});
}

} // namespace

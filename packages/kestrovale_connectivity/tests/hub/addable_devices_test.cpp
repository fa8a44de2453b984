// Which nearby devices the add-device sheet may offer, and the session each
// one hosts now.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/device_registry.h"
#include "hub/addable_devices.h"
#include "hub_test_support.h"

#include <gtest/gtest.h>

#include <QCoroTask>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

DiscoveredHost serviceOf(const QString &deviceId, TxtAttributes txt, const QString &address, int port = 5050)
{
    txt.append({u"hid"_s, deviceId});
    return DiscoveredHost{.instanceName = deviceId + u" [session]"_s,
                          .displayName = deviceId,
                          .primaryAddress = address,
                          .port = port,
                          .txt = txt,
                          .addresses = {address}};
}

TEST(StandbyOf, takesTheFirstSessionTheDeviceHostsThatThisComputerMayJoin)
{
    const QList<DiscoveredHost> sighted{
        serviceOf(u"p1"_s, {{u"sid"_s, u"ended"_s}, {u"dev"_s, u"phone"_s}}, u"10.0.0.1"_s),
        serviceOf(u"p1"_s, {{u"sid"_s, u"live"_s}, {u"dev"_s, u"phone"_s}}, u"10.0.0.2"_s, 6060),
        serviceOf(u"d1"_s, {{u"sid"_s, u"ended"_s}, {u"dev"_s, u"desktop"_s}}, u"10.0.0.3"_s),
        serviceOf(u"m1"_s, {{u"sid"_s, u"s"_s}, {u"mfx"_s, u"1"_s}}, u"10.0.0.4"_s),
        serviceOf(u"i1"_s, {{u"sid"_s, QString()}}, u"10.0.0.5"_s),
        serviceOf(u"q1"_s, {{u"sid"_s, u"ended"_s}}, u"10.0.0.6"_s),
    };
    const QSet<QString> ended{u"ended"_s};
    const struct {
        QString deviceId;
        std::optional<StandbySession> standby;
    } cases[] = {
        {u"p1"_s, StandbySession{u"10.0.0.2"_s, 6060}}, // its ended session is passed over
        {u"d1"_s, StandbySession{u"10.0.0.3"_s, 5050}}, // a desktop's session is always joinable
        {u"m1"_s, std::nullopt},                        // a mesh service
        {u"i1"_s, std::nullopt},                        // an inbox hosts no session
        {u"q1"_s, std::nullopt},                        // only an ended session
        {u"x1"_s, std::nullopt},                        // not sighted
    };
    for (const auto &c : cases)
        EXPECT_EQ(standbyOf(c.deviceId, sighted, ended), c.standby) << c.deviceId.toStdString();
}

KnownDevice nearby(const QString &id, DeviceKind kind, bool paired = false,
                   DeviceTier tier = DeviceTier::screen)
{
    return KnownDevice{
        .id = id,
        .name = u"Name "_s + id,
        .kind = kind,
        .presence = {.sighted = true,
                     .lastSeenMs = 1,
                     .reachability = LanReachable{.primary = u"10.0.0.9"_s, .port = 5050, .addresses = {}}},
        .paired = paired,
        .tier = tier};
}

TEST(AddableDevicesOf, leavesOutWhatIsHereAlreadyOrCannotBeReached)
{
    KnownDevice unreachable = nearby(u"gone"_s, DeviceKind::phone, true);
    unreachable.presence = DevicePresence{.sighted = false, .lastSeenMs = 1, .reachability = NotReachable{}};
    KnownDevice sightedWithoutAddress = nearby(u"noaddr"_s, DeviceKind::phone);
    sightedWithoutAddress.presence.reachability = NotReachable{};
    const QList<KnownDevice> registry{
        nearby(u"me"_s, DeviceKind::desktop),
        nearby(u"member"_s, DeviceKind::phone),
        nearby(u"caster"_s, DeviceKind::desktop),
        nearby(u"tv-new"_s, DeviceKind::tv),
        nearby(u"tv-paired"_s, DeviceKind::tv, true),
        unreachable,
        sightedWithoutAddress,
        nearby(u"linked"_s, DeviceKind::desktop, true, DeviceTier::linked),
        nearby(u"phone"_s, DeviceKind::phone),
    };
    const AddableContext context{.ownId = u"me"_s,
                                 .members = {u"member"_s},
                                 .castHost = u"caster"_s,
                                 .holdsToken = [](const QString &id) { return id == u"linked"_s; },
                                 .sighted = {serviceOf(u"phone"_s, {{u"sid"_s, u"s1"_s}}, u"10.0.0.7"_s)},
                                 .endedSessions = {}};
    const QList<AddableDevice> expected{
        {u"tv-paired"_s, u"Name tv-paired"_s, DeviceKind::tv, false, false, std::nullopt},
        {u"linked"_s, u"Name linked"_s, DeviceKind::desktop, true, true, std::nullopt},
        {u"phone"_s, u"Name phone"_s, DeviceKind::phone, false, false, StandbySession{u"10.0.0.7"_s, 5050}},
    };
    EXPECT_EQ(addableDevicesOf(registry, context), expected);
}

class FakeListing final : public KnownDeviceListing
{
public:
    QList<ListedDevice> listedDevices() const override { return devices; }
    QList<ListedDevice> devices;
};

class FakeProvider final : public DeviceProvider
{
public:
    QCoro::Task<Result<void, DeviceProviderFailure>> start() override
    {
        co_return Result<void, DeviceProviderFailure>();
    }
    void see(const QList<DeviceSighting> &sightings) { Q_EMIT sightingsChanged(sightings); }
};

DeviceSighting sightingOf(const QString &id, DeviceKind kind)
{
    return DeviceSighting{.deviceId = id,
                          .name = id,
                          .kind = kind,
                          .reachability = LanReachable{.primary = u"192.168.1.7"_s,
                                                       .port = 5050,
                                                       .addresses = {u"192.168.1.7"_s}}};
}

MdnsService sessionService(const QString &deviceId, const QString &address)
{
    return {.instanceName = deviceId + u" [session]"_s,
            .serviceType = u"_kestrovale._tcp"_s,
            .port = 5050,
            .txt = {{u"name"_s, deviceId}, {u"hid"_s, deviceId}, {u"sid"_s, u"s-"_s + deviceId}},
            .addresses = {address}};
}

TEST(HubAddableNearby, theHubOffersTheRegistrysNearbyDevicesThatAreNotInItsShow)
{
    HubFixture f{HubLan::inMemory};
    FakeListing listing;
    FakeProvider provider;
    listing.devices = {ListedDevice{.id = u"tv-paired"_s, .name = u"tv-paired"_s, .kind = DeviceKind::tv},
                       ListedDevice{.id = u"far"_s, .name = u"far"_s, .kind = DeviceKind::phone}};
    auto registry = std::make_shared<DeviceRegistry>(&listing, QList<DeviceProvider *>{&provider}, f.clock);
    f.settings.deviceRegistry = registry;
    f.build();
    EXPECT_TRUE(f.hub->addableNearby().isEmpty()) << "nothing before the registry built its list";
    ASSERT_TRUE(f.run(registry->start()).ok());
    f.bus.publish(sessionService(u"phone-a"_s, u"192.168.1.7"_s));
    f.run(f.settings.browser->start());
    ASSERT_TRUE(f.stepUntil([&] { return f.settings.browser->hosts().size() == 1; }));
    ASSERT_TRUE(f.knownDevices->remember(u"tv-paired"_s, u"tv-paired"_s));

    f.host();
    ASSERT_TRUE(joinInMemory(f, u"peer-1"_s, u"phone-m"_s, f.hub->pin(), SessionRole::display));
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->members().size() == 1; }));
    provider.see({sightingOf(f.hub->thisDeviceId(), DeviceKind::desktop),
                  sightingOf(u"phone-a"_s, DeviceKind::phone), sightingOf(u"phone-m"_s, DeviceKind::phone),
                  sightingOf(u"tv-new"_s, DeviceKind::tv), sightingOf(u"tv-paired"_s, DeviceKind::tv)});

    const QList<AddableDevice> expected{
        {u"phone-a"_s, u"phone-a"_s, DeviceKind::phone, false, false, StandbySession{u"192.168.1.7"_s, 5050}},
        {u"tv-paired"_s, u"tv-paired"_s, DeviceKind::tv, true, false, std::nullopt},
    };
    EXPECT_EQ(f.hub->addableNearby(), expected);

    // A member that leaves can be added again.
    f.hub->releaseCalledDevice(u"phone-m"_s);
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->members().isEmpty(); }));
    const QList<AddableDevice> after = f.hub->addableNearby();
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[1].id, u"phone-m"_s);
}

} // namespace

// The desktop's hub sights the sessions of the network and lists the
// paired devices once start-up starts its discovery.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/desktop_connectivity/desktop_discovery.h"
#include "kestrovale/desktop_connectivity/desktop_hub.h"
#include "kestrovale/session/device_registry.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The key of the stored device below, and the id it must be listed under.
const QString pairedId = u"b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0"_s;

class DesktopDiscoveryTest : public TestFixture
{
protected:
    void SetUp() override
    {
        // One paired phone is put into the secret storage before any hub exists, as if it had been
        // paired in an earlier run. Its "ts" of 1700 must come back as the time it was last seen.
        rig.secrets->values.insert(
            u"connectivity.knownDevices.v1"_s,
            uR"({"%1":{"name":"Pocket","kind":"phone","caps":"control","hostToken":"h","ts":1700}})"_s.arg(
                pairedId));
    }

    // A null `mdns` stands for a host without the plug-in. The timers are the fixture's clock, not
    // the system's.
    std::shared_ptr<ConnectivityHub> makeHub(MdnsDiscovery *mdns)
    {
        return makeDesktopHub(DesktopHubInputs{.identity = fixtureIdentity(),
                                               .mdns = mdns,
                                               .knownDevices = rig.knownDevices,
                                               .proxyCache = rig.folder.filePath(u"proxy_cache"_s),
                                               .timers = rig.clock});
    }
    void startDiscovery(ConnectivityHub &hub)
    {
        // Runs the start to its end before returning, so a failure line is already in `log` when
        // the test goes on.
        rig.run(startDesktopDiscovery(hub, [this](const QString &line) { log.append(line); }));
    }
    // Looks the device up in the registry's current list and returns a copy, or none while it is
    // not listed. The hub must have a registry.
    std::optional<KnownDevice> listed(const ConnectivityHub &hub, const QString &id) const
    {
        for (const KnownDevice &device : hub.deviceRegistry()->devices())
            if (device.id == id)
                return device;
        return std::nullopt;
    }

    HubFixture rig{HubLan::inMemory};
    QStringList log;
};

TEST_F(DesktopDiscoveryTest, ASessionOnTheNetworkIsSightedAndThePairedDeviceListed)
{
    const std::shared_ptr<ConnectivityHub> hub = makeHub(rig.mdns.get());
    ASSERT_NE(hub->deviceRegistry(), nullptr);
    // The phone is already in the secret storage, but the store has not been read yet.
    EXPECT_TRUE(hub->deviceRegistry()->devices().isEmpty()) << "nothing is listed before the start";

    startDiscovery(*hub);
    EXPECT_TRUE(rig.mdns->isBrowsing());
    EXPECT_TRUE(log.isEmpty()) << log.join(u'\n').toStdString();
    // The service appears after browsing has begun. Its "hid" becomes the device id, while "name"
    // and "dev" give the name and the kind.
    rig.bus.publish(MdnsService{.instanceName = u"Stage Tablet [session]"_s,
                                .serviceType = u"_kestrovale._tcp"_s,
                                .port = 4040,
                                .txt = {{u"sid"_s, u"s1"_s},
                                        {u"hid"_s, u"tablet-1"_s},
                                        {u"name"_s, u"Stage Tablet"_s},
                                        {u"dev"_s, u"tablet"_s}},
                                .addresses = {u"10.77.0.9"_s}});
    // The sighting reaches the registry some steps after it is published, so the test steps until
    // the tablet is listed.
    ASSERT_TRUE(rig.stepUntil([&] { return listed(*hub, u"tablet-1"_s).has_value(); }));

    const KnownDevice tablet = *listed(*hub, u"tablet-1"_s);
    EXPECT_EQ(tablet.name, u"Stage Tablet"_s);
    EXPECT_EQ(tablet.kind, DeviceKind::tablet);
    EXPECT_TRUE(tablet.presence.sighted);
    // The only address announced is also the primary one, together with the announced port 4040.
    EXPECT_EQ(tablet.presence.reachability,
              DeviceReachability(
                  LanReachable{.primary = u"10.77.0.9"_s, .port = 4040, .addresses = {u"10.77.0.9"_s}}));
    // Being seen on the network does not make a device paired.
    EXPECT_FALSE(tablet.paired);
    EXPECT_EQ(static_cast<const DesktopConnectivity &>(*hub).knownDevices(), hub->deviceRegistry()->devices())
        << "the screens read the registry's list through the hub";

    // The phone shows the opposite case to the tablet: paired and listed, yet not sighted, because
    // nothing on the network announces it.
    const std::optional<KnownDevice> pocket = listed(*hub, pairedId);
    ASSERT_TRUE(pocket) << "the paired device is listed without a pairing in this run";
    EXPECT_EQ(pocket->name, u"Pocket"_s);
    EXPECT_TRUE(pocket->paired);
    EXPECT_FALSE(pocket->presence.sighted);
    EXPECT_EQ(pocket->presence.lastSeenMs, 1700);
}

// The two halves of discovery are independent: the browser cannot start here, yet the store is
// still read.
TEST_F(DesktopDiscoveryTest, WithoutAnMdnsPlugInTheFailureIsLoggedAndThePairedDeviceStillListed)
{
    const std::shared_ptr<ConnectivityHub> hub = makeHub(nullptr);
    startDiscovery(*hub);
    // Exactly one line is expected, and only its prefix is checked, since the rest is the
    // provider's own message.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log.first().startsWith(u"[discovery] "_s)) << log.first().toStdString();
    // Loading the store is not awaited by the start, so the phone may be listed only some steps
    // later.
    ASSERT_TRUE(rig.stepUntil([&] { return listed(*hub, pairedId).has_value(); }));
    EXPECT_TRUE(listed(*hub, pairedId)->paired);
}

} // namespace

// Sessions sighted nearby, as the add-device sheet asks for one at a typed
// address, and a called screen let go again.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "hub_test_support.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Checks what sessionAt answers for a typed address and what a joined screen is told when it is
// released. The first test puts adverts made by serviceOf on the fixture's bus, lets the browser
// collect them and looks up one address after another. The second joins a screen over the
// in-memory LAN and reads back the messages and drops recorded there.
MdnsService serviceOf(const QString &instance, QList<MdnsTxtEntry> txt, const QString &address)
{
    return {.instanceName = instance,
            .serviceType = u"_kestrovale._tcp"_s,
            .port = 5050,
            .txt = std::move(txt),
            .addresses = {address}};
}

TEST(HubNearby, aTypedAddressFindsOnlyAnotherDevicesSession)
{
    HubFixture f{HubLan::inMemory};
    f.build();
    const QString own = f.hub->thisDeviceId();
    f.bus.publish(serviceOf(u"Phone [session]"_s,
                            {{u"name"_s, u"Ada's phone"_s}, {u"hid"_s, u"p1"_s}, {u"sid"_s, u"s1"_s}},
                            u"192.168.1.7"_s));
    // The name is empty, so the session is expected under its address instead.
    f.bus.publish(serviceOf(u"Tablet [session]"_s,
                            {{u"name"_s, QString()}, {u"hid"_s, u"t1"_s}, {u"sid"_s, u"s2"_s}},
                            u"192.168.1.8"_s));
    f.bus.publish(serviceOf(u"Inbox [inbox]"_s, {{u"hid"_s, u"i1"_s}, {u"sid"_s, QString()}},
                            u"192.168.1.9"_s));
    f.bus.publish(serviceOf(u"Me [session]"_s, {{u"hid"_s, own}, {u"sid"_s, u"s3"_s}}, u"192.168.1.10"_s));
    f.run(f.settings.browser->start());
    // All four adverts have to arrive, the inbox and this computer's own among them. Otherwise
    // their empty answers below could just mean that they had not been sighted yet.
    ASSERT_TRUE(f.stepUntil([&] { return f.settings.browser->hosts().size() == 4; }));

    // The first address is typed with a space on both sides and is still found, without the spaces
    // in the answer.
    const struct {
        QString typed;
        std::optional<SightedSession> found;
    } cases[] = {
        {u" 192.168.1.7 "_s, SightedSession{u"192.168.1.7"_s, u"Ada's phone"_s, 5050}},
        {u"192.168.1.8"_s, SightedSession{u"192.168.1.8"_s, u"192.168.1.8"_s, 5050}},
        {u"192.168.1.9"_s, std::nullopt},  // an inbox hosts no session
        {u"192.168.1.10"_s, std::nullopt}, // this computer's own
        {u"192.168.1.77"_s, std::nullopt},
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.hub->sessionAt(c.typed), c.found) << c.typed.toStdString();
}

TEST(HubCalledDevices, aReleasedScreenIsToldItWasRemovedAndDropped)
{
    HubFixture f{HubLan::inMemory};
    f.build();
    f.host();
    ASSERT_TRUE(joinInMemory(f, u"peer-1"_s, u"phone-1"_s, f.hub->pin(), SessionRole::display));
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->members().size() == 1; }));
    // An id that nobody joined with has no effect: the one bye and the one drop counted below both
    // come from phone-1.
    f.hub->releaseCalledDevice(u"someone-else"_s);
    f.hub->releaseCalledDevice(u"phone-1"_s);
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->members().isEmpty(); }));
    // The hub is called with the device id, while the LAN records by peer id, so the checks read
    // peer-1.
    const QList<SessionBye> byes = f.lan()->sentOf<SessionBye>(u"peer-1"_s);
    ASSERT_EQ(byes.size(), 1);
    EXPECT_EQ(byes.front().reason, u"removed"_s);
    ASSERT_EQ(f.lan()->drops.size(), 1);
    EXPECT_EQ(f.lan()->drops.front().peerId, u"peer-1"_s);
}

} // namespace

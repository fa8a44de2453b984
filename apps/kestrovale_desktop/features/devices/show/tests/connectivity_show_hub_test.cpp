/*
 * Tests the show's hub over a hub on loopback and a store of known devices: which members count as
 * this computer's own screen, and for which devices a host token is held. The fixture builds the
 * hub and loads the store before each test, and members dialled in by join() are closed when the
 * test ends.
 */
#include "kestrovale/show/connectivity_show_hub.h"

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/transport_member_session.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The hub hosting on the real WebSocket server at 127.0.0.1.
class ConnectivityShowHubTest : public TestFixture
{
protected:
    ConnectivityShowHubTest()
    {
        f.build();
        f.run(f.knownDevices->load());
    }
    ~ConnectivityShowHubTest() override
    {
        // Closed in the destructor's body, while f, which does the closing, is still whole.
        for (auto &member : members)
            f.close(member);
    }

    // Call f.host() first, since the session dials the host's url. The vector holds pointers, so
    // the reference returned stays good when a later join() makes it grow.
    TransportMemberSession &join(const QString &deviceId)
    {
        members.push_back(f.dialLan(f.hostUrl(),
                                    MemberSessionSettings{.deviceId = deviceId,
                                                          .deviceName = u"Screen"_s,
                                                          .role = SessionRole::display,
                                                          .credential = f.hub->pin()}));
        EXPECT_TRUE(members.back() && f.connected(*members.back()));
        return *members.back();
    }

    HubFixture f{HubLan::loopback};
    std::vector<std::unique_ptr<TransportMemberSession>> members;
};

TEST_F(ConnectivityShowHubTest, OnlyThisComputersWindowIdOnLoopbackIsItsOwnScreen)
{
    ConnectivityShowHub hub(*f.hub, *f.knownDevices);
    f.host();
    join(u"display:w1"_s);
    join(u"phone"_s);
    // Waits for the hub's own list, as a member that sees itself connected is not proof that the
    // adapter lists it.
    ASSERT_TRUE(f.stepUntil([&] { return hub.members().size() == 2; }));

    // Both members come in over loopback, so the address alone cannot decide: display:w1 must be
    // an own screen and phone must not.
    for (const HostMember &member : hub.members())
        EXPECT_EQ(hub.isOwnScreen(member), member.deviceId == u"display:w1"_s)
            << member.deviceId.toStdString();
}

TEST_F(ConnectivityShowHubTest, AHostTokenIsHeldOnlyForARememberedDeviceThatWasNotForgotten)
{
    ConnectivityShowHub hub(*f.hub, *f.knownDevices);
    int changes = 0;
    const ScopedConnection counting = hub.observe([&] { ++changes; });
    EXPECT_TRUE(hub.knownDevicesLoaded());

    // Three cases are set up: phone is remembered, tablet is remembered and then forgotten, and
    // stranger was never known. The tablet's false answer therefore comes from the forgetting.
    ASSERT_TRUE(f.knownDevices->remember(u"phone"_s, u"Phone"_s));
    ASSERT_TRUE(f.knownDevices->remember(u"tablet"_s, u"Tablet"_s));
    f.knownDevices->forget(u"tablet"_s);
    EXPECT_TRUE(f.stepUntil([&] { return changes > 0; })) << "the store's changes are the hub's";

    EXPECT_TRUE(hub.holdsHostToken(u"phone"_s));
    EXPECT_FALSE(hub.holdsHostToken(u"tablet"_s));
    EXPECT_FALSE(hub.holdsHostToken(u"stranger"_s));
}

} // namespace

// Two hubs in one process over the real WebSocket server at 127.0.0.1:
// a computer paired with another links with it through the other's own
// session, and both keep the link.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class LinkTwoHubsTest : public TestFixture
{
protected:
    QList<IncomingLinkOffer> offersToB;
    HubFixture b{HubLan::loopback};
    HubFixture a{HubLan::loopback};

    void SetUp() override
    {
        a.settings.identity.id = u"0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a"_s;
        a.settings.identity.name = u"Side Desk"_s;
        a.build();
        b.build();
        b.host();
        ASSERT_TRUE(b.hub->isHosting());
    }
};

TEST_F(LinkTwoHubsTest, AAsksBWhichConsentsAndEachHoldsTheOthersToken)
{
    const QString aId = a.hub->thisDeviceId();
    const QString bId = b.hub->thisDeviceId();
    // A joined B's show once with the PIN and was given a token.
    ASSERT_TRUE(a.run(a.hub->joinSession(u"ws://127.0.0.1:%1"_s.arg(*b.hub->hostPort()), u"Studio Desk"_s,
                                         b.hub->pin())));
    a.hub->leaveSession();
    ASSERT_TRUE(b.stepUntil([&] { return b.hub->members().isEmpty(); }));
    const std::optional<QString> given = a.knownDevices->memberTokenFor(bId);
    ASSERT_TRUE(given);

    // B's user says yes to the question the offer raises.
    QObject::connect(
        b.hub.get(), &ConnectivityHub::linkRequests, b.hub.get(), [this](const IncomingLinkOffer &offer) {
            offersToB.append(offer);
            QMetaObject::invokeMethod(
                b.hub.get(), [this, offer] { b.hub->respondToLink(offer, true); }, Qt::QueuedConnection);
        });
    SessionInvite invite = *b.hub->invite();
    invite.storedKey = *given;
    const std::optional<LinkResult> result = a.run(a.hub->linkThroughItsSession(invite, u"Studio Desk"_s,
                                                                                bId));
    ASSERT_TRUE(result);
    EXPECT_EQ(*result, LinkResult::linked);
    ASSERT_EQ(offersToB.size(), 1);
    EXPECT_EQ(offersToB[0], (IncomingLinkOffer{.deviceId = aId, .displayName = u"Side Desk"_s}));

    EXPECT_EQ(a.knownDevices->tierFor(bId), DeviceTier::linked);
    EXPECT_EQ(b.knownDevices->tierFor(aId), DeviceTier::linked);
    ASSERT_TRUE(a.knownDevices->tokenFor(bId));
    ASSERT_TRUE(b.knownDevices->tokenFor(aId));
    EXPECT_EQ(a.knownDevices->tokenFor(bId), b.knownDevices->memberTokenFor(aId));
    EXPECT_EQ(b.knownDevices->tokenFor(aId), a.knownDevices->memberTokenFor(bId));
    // A left B's session again once linked.
    EXPECT_TRUE(b.stepUntil([&] { return b.hub->members().isEmpty(); }));
}

} // namespace

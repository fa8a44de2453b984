// Two hubs in one process over the real WebSocket server at 127.0.0.1: a
// paired tablet that restarts is dialled back by this computer's automatic
// reconnect and is a member again well within the time a dial may take.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/invite_inbox.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "kestrovale/session/testing/faulty_link.h"
#include "kestrovale/connectivity/testing/sighting_registry.h"

#include <QHostAddress>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

TEST(HubReconnectTwoHubs, aPairedTabletThatRestartsIsBroughtBackWithinTwentySeconds)
{
    HubFixture a{HubLan::loopback};
    HubFixture b{HubLan::loopback};
    SightingRegistry sightings{a.clock};
    a.settings.deviceRegistry = sightings.registry;
    a.build();
    ASSERT_TRUE(a.run(sightings.registry->start()).ok());
    b.settings.identity = DeviceIdentity{.id = u"0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"_s,
                                         .name = u"Stage Tablet"_s,
                                         .kind = DeviceKind::tablet};
    b.build();
    const QString tabletId = b.hub->thisDeviceId();
    const std::optional<QString> token = a.knownDevices->remember(tabletId, u"Stage Tablet"_s);
    ASSERT_TRUE(token);
    a.knownDevices->note(tabletId, DeviceCapabilities{DeviceCapability::control}, DeviceKind::tablet);
    a.host();
    const auto joinA = [&](const QString &address, const QString &credential) {
        return b.run(b.hub->join(HostControl::Join{.address = address,
                                                   .credential = credential,
                                                   .credentialPlace = LanCredentialPlace::storedToken},
                                 u"Studio Desk"_s));
    };
    // Through a link the test can cut, so that the tablet can drop out
    // without a goodbye: a device that said goodbye is left alone.
    FaultyLink link(quint16(*a.hub->hostPort()), a.clock);
    ASSERT_TRUE(joinA(link.url().toString(), *token));
    ASSERT_TRUE(a.stepUntil([&] { return a.hub->channelOf(tabletId) != nullptr; }));

    // The tablet restarts: its connection breaks off, and it comes back on
    // the same folders.
    link.setRefusing(true);
    link.cutAll();
    ASSERT_TRUE(a.stepUntil([&] { return a.hub->channelOf(tabletId) == nullptr; }));
    b.hub.reset();
    b.build();
    ASSERT_FALSE(a.hub->saidGoodbye(tabletId));

    // Its inbox opens dials sealed with the pairing token, as the tablet's
    // own does.
    auto bound = InviteInbox::bind(
        QHostAddress::LocalHost, [&token](const QString &) { return QStringList{*token}; },
        std::make_shared<SealedDialReplayGuard>(SealedDialReplayGuard::Settings{.clock = b.clock}),
        InviteInbox::Options{.timers = b.clock, .clock = b.clock, .readiness = {}});
    ASSERT_TRUE(bound.ok());
    const std::unique_ptr<InviteInbox> inbox = std::move(bound).value();
    QList<ReceivedInvite> received;
    QObject::connect(inbox.get(), &InviteInbox::invited,
                     [&received](const ReceivedInvite &invite) { received.append(invite); });

    const qint64 sighted = a.clock->nowMicroseconds();
    sightings.see({SightingRegistry::at(tabletId, DeviceKind::tablet, u"127.0.0.1"_s, inbox->port())});
    ASSERT_TRUE(a.stepUntil([&] { return !received.isEmpty(); }));
    const ReceivedInvite &dial = received.front();
    EXPECT_EQ(dial.senderId, a.hub->thisDeviceId());
    EXPECT_TRUE(dial.invite.reconnect) << "asked to come back by itself";
    EXPECT_EQ(dial.invite.port, a.hub->hostPort());

    ASSERT_TRUE(joinA(dial.invite.webSocketUri(), dial.token));
    ASSERT_TRUE(a.stepUntil([&] { return a.hub->channelOf(tabletId) != nullptr; }));
    EXPECT_LT(a.clock->nowMicroseconds() - sighted, 20'000'000);
    EXPECT_FALSE(a.hub->isReconnecting(tabletId)) << "in the show";
}

} // namespace

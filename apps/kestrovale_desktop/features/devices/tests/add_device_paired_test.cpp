// The add-device sheet calling a paired tablet back: its inbox on
// 127.0.0.1 takes the dial and the tablet comes into the show, or turns
// the dial down, which sends the user to the tablet's own sheet.
#include "add_device_fixture.h"

#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/session/invite_inbox.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "kestrovale/session/transport_member_session.h"

#include <QHostAddress>
#include <QUrl>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The pairing, the sighting and the tablet's own session all use this id, which ties the member
// that joins to the row that was tapped.
const QString tabletId = u"0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"_s;

// Plays both ends in one process. The hub hosts and dials the inbox, the inbox opens the dial with
// the tokens it is given, and the handler then joins the hub's show as the tablet, with the
// address and token that the dial carried.
class AddDevicePairedTest : public AddDeviceSheetTest
{
protected:
    HubFixture a{HubLan::loopback};
    SightingRegistry sightings{a.clock};
    QString token;
    /// What the tablet's inbox opens dials with.
    QString opensWith;
    // Its token callback reads opensWith, which is declared earlier and therefore outlives it.
    std::unique_ptr<InviteInbox> inbox;
    /// The tablet answers dials by joining only once the user tapped it,
    /// not the automatic reconnect's before.
    bool answering = false;
    // Empty until a dial is answered, so a test can tell from it whether the tablet came in.
    std::unique_ptr<TransportMemberSession> tablet;

    void SetUp() override
    {
        a.settings.deviceRegistry = sightings.registry;
        a.build();
        ASSERT_TRUE(a.run(sightings.registry->start()).ok());
        a.run(a.knownDevices->load());
        // A pairing that fails becomes an empty token, which the next line reports.
        token = a.knownDevices->remember(tabletId, u"Stage Tablet"_s).value_or(QString());
        ASSERT_FALSE(token.isEmpty());
        a.knownDevices->note(tabletId, DeviceCapabilities{DeviceCapability::control}, DeviceKind::tablet);
        opensWith = token;
        a.host();

        // The lambda reads opensWith when it is called, not when the inbox is bound, so a test can
        // swap the token after SetUp.
        auto bound = InviteInbox::bind(
            QHostAddress::LocalHost, [this](const QString &) { return QStringList{opensWith}; },
            std::make_shared<SealedDialReplayGuard>(SealedDialReplayGuard::Settings{.clock = a.clock}),
            InviteInbox::Options{.timers = a.clock, .clock = a.clock, .readiness = {}});
        ASSERT_TRUE(bound.ok());
        inbox = std::move(bound).value();
        // A second dial finds the tablet already set and opens no further session.
        QObject::connect(inbox.get(), &InviteInbox::invited, [this](const ReceivedInvite &dial) {
            if (answering && !tablet)
                tablet = a.dialLan(QUrl(dial.invite.webSocketUri()),
                                   MemberSessionSettings{.deviceId = tabletId,
                                                         .deviceName = u"Stage Tablet"_s,
                                                         .role = SessionRole::controller,
                                                         .credential = dial.token,
                                                         .credentialPlace = LanCredentialPlace::storedToken});
        });
        // Comes after the bind, since the inbox's port is not known earlier and the sighting has
        // to carry it for the hub's dial to arrive.
        DeviceSighting seen = SightingRegistry::at(tabletId, DeviceKind::tablet, u"127.0.0.1"_s,
                                                   inbox->port());
        seen.name = u"Stage Tablet"_s;
        sightings.see({seen});
    }
    void TearDown() override { a.close(tablet); }

    // Uses EXPECT throughout, as GoogleTest's ASSERT macros cannot be used in a function that
    // returns a value. That is why the tap check tests for an empty list before it calls front().
    std::unique_ptr<AddDeviceCardState> tapTablet()
    {
        auto sheet = openSheet(a);
        const QList<NearbyRow> rows = sheet->nearbyRows();
        EXPECT_EQ(rows.size(), 1);
        EXPECT_TRUE(!rows.isEmpty() && rows.front().tap == NearbyTap::callPaired);
        // Set before the tap, so that the dial the tap causes finds the tablet willing.
        answering = true;
        sheet->tapNearby(tabletId);
        // The step changes within the tap itself; the outcome comes later, and the tests wait for
        // it with settled().
        EXPECT_EQ(sheet->phase(), AddDevicePhase::working);
        EXPECT_EQ(sheet->targetName(), u"Stage Tablet"_s);
        return sheet;
    }
};

TEST_F(AddDevicePairedTest, aPairedTabletDialledBackComesInAsAnyRoleAndGoesOnToTheRoleStep)
{
    const auto sheet = tapTablet();
    ASSERT_TRUE(settled(a, *sheet));
    EXPECT_EQ(sheet->phase(), AddDevicePhase::role) << noticeOf(*sheet).toStdString();
    ASSERT_TRUE(sheet->addedMember());
    EXPECT_EQ(sheet->addedMember()->deviceId, tabletId);
    // Controller is the role the tablet asked for when it joined.
    EXPECT_EQ(sheet->addedMember()->role, SessionRole::controller) << "a dialled-back device may steer";
    EXPECT_EQ(sheet->targetName(), u"Stage Tablet"_s);
    EXPECT_FALSE(sheet->notice());
}

TEST_F(AddDevicePairedTest, aTabletThatTurnsTheDialDownIsToBeAddedFromItsOwnSheet)
{
    // Has to precede the tap. The dial is sealed with the stored token, so an inbox that holds
    // only another one cannot open it and never reports an invite.
    opensWith = u"another-token"_s;
    const auto sheet = tapTablet();
    ASSERT_TRUE(settled(a, *sheet));
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    EXPECT_EQ(noticeOf(*sheet), u"Open “Add a device” on Stage Tablet to connect it."_s);
    EXPECT_EQ(sheet->notice()->tone, NoticeTone::error);
    // The tablet was willing to answer by then, so its absence shows that the dial was not opened.
    EXPECT_FALSE(tablet);
}

} // namespace

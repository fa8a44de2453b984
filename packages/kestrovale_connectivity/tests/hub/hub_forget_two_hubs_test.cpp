// Two computers linked both ways, over the real WebSocket server at
// 127.0.0.1: A hosts and B sits in A's show with its token, its side of
// the link checked by the trust link a hub gives a linked member. A forgets
// B: B hears the signed unlinks 20 s apart in A's virtual time and drops
// A, and A lets go of the texts it kept from B and, once told, of B.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/known_device_links.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/link_notes.h"
#include "kestrovale/session/session_trust_messages.h"
#include "kestrovale/session/transport_member_session.h"
#include "hub_test_support.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class ForgetTwoHubsTest : public TestFixture
{
protected:
    HubFixture a{HubLan::loopback};
    HubFixture b{HubLan::loopback};
    std::shared_ptr<UnlinkNotices> notices;
    std::shared_ptr<MemoryKeptTexts> keptOnA = std::make_shared<MemoryKeptTexts>();
    QString aId;
    QString bId;
    QString issuedByA;
    QString issuedByB;
    std::unique_ptr<TransportMemberSession> bInA;
    std::unique_ptr<LinkTrustLink> bTrust;
    QList<LinkRevoke> heardByB;
    std::vector<bool> revokedOnB;

    void SetUp() override
    {
        a.settings.identity.id = u"0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a0a"_s;
        a.settings.identity.name = u"Side Desk"_s;
        notices = std::make_shared<UnlinkNotices>(PreferenceStore{std::make_shared<PreferenceBackend>(
            PreferenceBackendSettings{.file = a.folder.filePath(u"preferences.json"_s)})});
        a.settings.unlinkNotices = notices;
        a.settings.keptTexts = keptOnA;
        a.build();
        b.build();
        aId = a.hub->thisDeviceId();
        bId = b.hub->thisDeviceId();
        ASSERT_NE(aId, bId);
        a.run(a.knownDevices->load());
        b.run(b.knownDevices->load());

        // Linked as a link request leaves them: each keeps the token it
        // issued and the one the other issued to it.
        issuedByA = a.knownDevices->newToken().value_or(QString());
        issuedByB = b.knownDevices->newToken().value_or(QString());
        const DeviceCapabilities caps{DeviceCapability::control, DeviceCapability::media};
        a.knownDevices->remember(bId, u"Studio Desk"_s);
        a.knownDevices->note(bId, caps, DeviceKind::desktop);
        ASSERT_TRUE(a.knownDevices->link({bId, u"Studio Desk"_s, issuedByB, issuedByA}));
        b.knownDevices->remember(aId, u"Side Desk"_s);
        b.knownDevices->note(aId, caps, DeviceKind::desktop);
        ASSERT_TRUE(b.knownDevices->link({aId, u"Side Desk"_s, issuedByA, issuedByB}));
        keptOnA->seed({.deviceId = bId});

        a.host();
        ASSERT_TRUE(a.hub->isHosting());
        bInA = b.dialLan(a.hostUrl(),
                         MemberSessionSettings{.deviceId = bId,
                                               .deviceName = u"Studio Desk"_s,
                                               .credential = issuedByA,
                                               .credentialPlace = LanCredentialPlace::storedToken});
        ASSERT_TRUE(bInA);
        TransportMemberSession *member = bInA.get();
        bTrust = makeKnownDeviceTrustLink(
            b.knownDevices,
            LinkChannel{.ownId = bId,
                        .ownName = u"Studio Desk"_s,
                        .peerId = aId,
                        .peerName = u"Side Desk"_s,
                        .send = [member](const SessionMessage &message) { member->sendMedia(message); }},
            [this](bool forget) { revokedOnB.push_back(forget); }, {}, b.clock);
        ASSERT_TRUE(bTrust);
        QObject::connect(bInA.get(), &MemberSession::messageReceived, [this](const SessionMessage &message) {
            if (const auto *revoke = std::get_if<LinkRevoke>(&message))
                heardByB.append(*revoke);
            bTrust->handle(message);
        });
        ASSERT_TRUE(b.connected(*bInA));
        ASSERT_TRUE(a.stepUntil([&] {
            const MemberChannel *channel = a.hub->channelOf(bId);
            return channel && channel->trustLink();
        }));
        EXPECT_TRUE(a.hub->channelOf(bId)->linked());
        EXPECT_EQ(keptOnA->deviceIds(), QStringList{bId}) << "a linked device's texts are kept";
    }
    void TearDown() override { b.close(bInA); }

    /// Both clocks move on together, 50 ms at a time, as the two computers'
    /// own clocks would, so that neither side's keep-alive lapses.
    bool stepBoth(const std::function<bool()> &condition)
    {
        return a.stepUntil([&] {
            if (condition())
                return true;
            b.clock->advance(50ms);
            return false;
        });
    }
};

TEST_F(ForgetTwoHubsTest, ForgettingBTellsItFourTimesTwentySecondsApartAndThenLetsItGo)
{
    a.run(a.hub->forgetDevice(bId));
    EXPECT_EQ(keptOnA->erased, QStringList{bId}) << "the texts kept from B go with the link";
    ASSERT_TRUE(stepBoth([&] { return heardByB.size() == 1; }));
    for (int more = 2; more <= 4; ++more)
        ASSERT_TRUE(stepBoth([&] { return heardByB.size() == more; })) << more;

    qint64 before = 0;
    for (const LinkRevoke &revoke : heardByB) {
        const std::optional<SignedLinkRevoke> note = decodeLinkRevoke(revoke.note);
        ASSERT_TRUE(note);
        EXPECT_TRUE(verifyLinkRevoke(revoke.note, bId, issuedByB, std::nullopt));
        EXPECT_TRUE(verifyLinkForget(revoke.note, bId, issuedByB, std::nullopt));
        if (before != 0) {
            EXPECT_GE(note->issuedAtMs - before, 20'000);
        }
        before = note->issuedAtMs;
    }
    // The first unlink ends the link on B; the later ones find nothing
    // linked to end.
    EXPECT_EQ(revokedOnB, std::vector<bool>{true});
    EXPECT_EQ(b.knownDevices->tierFor(aId), DeviceTier::screen);
    EXPECT_FALSE(b.knownDevices->removedByUser(aId));
    EXPECT_FALSE(b.knownDevices->owesUnlinkNotice(aId)) << "B owes A nothing back";

    // Paid in full on the next tick: B's entry becomes a tombstone and B is
    // told it was removed.
    EXPECT_EQ(a.hub->members().size(), 1);
    ASSERT_TRUE(stepBoth([&] { return bInA->byeReason().has_value(); }));
    EXPECT_EQ(bInA->byeReason(), u"removed"_s);
    EXPECT_TRUE(a.hub->members().isEmpty());
    EXPECT_FALSE(notices->owes(bId));
    EXPECT_FALSE(a.knownDevices->record(bId));
    EXPECT_FALSE(a.knownDevices->keepsTokenFor(bId));
    EXPECT_EQ(heardByB.size(), 4);
}

} // namespace

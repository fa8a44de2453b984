// Moving members that came in over the relay to a direct LAN path, in
// virtual time, and adding a relay leg to a show hosted on the LAN alone.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/invite_inbox.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "hub_log_capture.h"
#include "hub_test_support.h"
#include "kestrovale/connectivity/testing/sighting_registry.h"

#include <QHostAddress>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class HubDirectPathsTest : public TestFixture
{
protected:
    HubFixture f{HubLan::inMemory};
    FakeRelay relay;
    SightingRegistry sightings{f.clock};
    LogCapture log;
    std::unique_ptr<InviteInbox> inbox;
    QList<ReceivedInvite> received;
    bool readOpen = false;

    void SetUp() override
    {
        auto bound = InviteInbox::bind(
            QHostAddress::LocalHost,
            [this](const QString &) {
                // Looked up at each call, because the inbox is bound before build() remembers tab.
                // Without a token the list is empty.
                const std::optional<QString> token = f.knownDevices->tokenFor(u"tab"_s);
                return token ? QStringList{*token} : QStringList{};
            },
            std::make_shared<SealedDialReplayGuard>(SealedDialReplayGuard::Settings{.clock = f.clock}),
            InviteInbox::Options{.timers = f.clock, .clock = f.clock, .readiness = {}});
        ASSERT_TRUE(bound.ok());
        inbox = std::move(bound).value();
        QObject::connect(inbox.get(), &InviteInbox::invited,
                         [this](const ReceivedInvite &invite) { received.append(invite); });
        f.settings.deviceRegistry = sightings.registry;
        f.settings.relay = relay.config();
        // A peer from a public address is in over the relay's side.
        f.peerAddresses.insert(u"far"_s, QHostAddress(u"203.0.113.9"_s));
    }
    void TearDown() override
    {
        if (f.hub && f.hub->isHosting())
            f.stop();
        // f is declared first and so destroyed last; without this reset the hub would outlive the
        // relay, the sightings and the readOpen flag its callback reads.
        f.hub.reset();
    }
    void build()
    {
        f.build();
        f.hub->setReadOpen([this] { return readOpen; });
        ASSERT_TRUE(f.run(sightings.registry->start()).ok());
        f.run(f.knownDevices->load());
        ASSERT_TRUE(f.knownDevices->remember(u"tab"_s, u"tab"_s));
    }
    void joinFromAfar()
    {
        // far names the connection and tab the device: the public address is kept under the first,
        // the token under the second.
        ASSERT_TRUE(joinInMemory(f, u"far"_s, u"tab"_s, f.knownDevices->tokenFor(u"tab"_s).value(),
                                 SessionRole::controller, LanCredentialPlace::storedToken));
        ASSERT_TRUE(f.hub->channelOf(u"tab"_s));
    }
    void sighted()
    {
        // The port is the inbox's own, so a hub that dials the sighted address reaches the inbox.
        sightings.see({SightingRegistry::at(u"tab"_s, DeviceKind::phone, u"127.0.0.1"_s, inbox->port())});
    }
    static qsizetype directLines()
    {
        // Counts the captured lines as a running total, to be compared with the totals in looks.
        return LogCapture::containing(u"[direct] tab @ ws://127.0.0.1:"_s).size();
    }
};

// The parameter says whether a show is on; the test hands it to the hub through readOpen.
class DirectMoveTest : public HubDirectPathsTest, public ::testing::WithParamInterface<bool>
{};

TEST_P(DirectMoveTest, aMemberInOverTheRelayIsMovedAtMostTwiceToOneAddressAndNeverDuringAShow)
{
    const bool showOn = GetParam();
    readOpen = showOn;
    build();
    f.host();
    joinFromAfar();
    EXPECT_TRUE(f.hub->isInOverRelay(u"tab"_s));
    // Sighted now, 60 s later (too soon), 125 s later (the second try) and
    // 250 s later (two tries at this address were enough).
    const qint64 start = f.clock->nowMicroseconds();
    // tries is a running total, not the tries of one look: the 1 at 60 s is still the first try,
    // and the 2 at 250 s are those of 0 s and 125 s.
    const struct {
        std::chrono::seconds at;
        qsizetype tries;
    } looks[] = {{0s, 1}, {60s, 1}, {125s, 2}, {250s, 2}};
    for (const auto &look : looks) {
        // Each time counts from start, and stepUntil() moves the virtual clock too, so only the
        // rest is advanced: with the clock already at start + 2 s, the look at 60 s advances by 58
        // s.
        f.clock->advance(std::chrono::microseconds(start + std::chrono::microseconds(look.at).count()
                                                   - f.clock->nowMicroseconds()));
        sighted();
        const qsizetype expected = showOn ? 0 : look.tries;
        ASSERT_TRUE(f.stepUntil([&] { return directLines() == expected && received.size() == expected; }))
            << look.at.count() << " s";
    }
    // Where the total does not grow, the condition in the loop holds at once, before a wrong extra
    // try could show. This wait gives a late invite time to arrive after the last look.
    EXPECT_FALSE(waitUntil([&] { return received.size() > (showOn ? 0 : 2); }, 500ms));
    for (const ReceivedInvite &invite : std::as_const(received)) {
        EXPECT_TRUE(invite.invite.reconnect);
        EXPECT_FALSE(invite.invite.relayFirst) << "the LAN first";
    }
}

INSTANTIATE_TEST_SUITE_P(Show, DirectMoveTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool> &shown) {
                             return shown.param ? "showOn" : "noShow";
                         });

TEST_F(HubDirectPathsTest, onlyAMemberInOverTheRelayIsOneToMove)
{
    // A private address, unlike the public one of far, so the same device now counts as in over
    // the LAN.
    f.peerAddresses.insert(u"near"_s, QHostAddress(u"192.168.1.20"_s));
    build();
    f.host();
    ASSERT_TRUE(joinInMemory(f, u"near"_s, u"tab"_s, f.knownDevices->tokenFor(u"tab"_s).value(),
                             SessionRole::controller, LanCredentialPlace::storedToken));
    EXPECT_FALSE(f.hub->isInOverRelay(u"tab"_s));
    EXPECT_FALSE(f.hub->isInOverRelay(u"nobody"_s));
    sighted();
    // Even with a sighting at hand the call gives false and no invite goes out, as this member has
    // no relay path to leave.
    EXPECT_FALSE(f.run(f.hub->connectDirectly(u"tab"_s)));
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(HubDirectPathsTest, aRelayLegJoinsAShowHostedOnTheLanAloneOnce)
{
    bool lanOnly = true;
    f.settings.lanOnly = [&lanOnly] { return lanOnly; };
    build();
    f.host();
    // SetUp() has configured a relay, so it is lanOnly alone that keeps it out of the invite.
    ASSERT_FALSE(f.hub->invite()->relay);
    EXPECT_FALSE(f.run(f.hub->addRelayLeg())) << "LAN only";

    // Flipped without building anew: the hub asks the callback again on the next addRelayLeg().
    lanOnly = false;
    // A copy, since adding the leg changes the hub's own invite.
    const SessionInvite before = *f.hub->invite();
    ASSERT_TRUE(f.run(f.hub->addRelayLeg()));
    ASSERT_TRUE(f.hub->invite()->relay);
    const QString roomId = roomIdFromUri(QUrl(f.hub->invite()->relay->room));
    EXPECT_TRUE(relay.hostPresent(roomId));
    EXPECT_TRUE(f.hub->relayLeg());
    EXPECT_EQ(f.hub->invite()->pin, before.pin) << "the same show";

    // With a relay part already, nothing more is stood up.
    const std::size_t requests = relay.requests().size();
    // True here means that a relay leg is there, not that one was added: the request count and the
    // room stay as they were.
    EXPECT_TRUE(f.run(f.hub->addRelayLeg()));
    EXPECT_EQ(relay.requests().size(), requests);
    EXPECT_EQ(roomIdFromUri(QUrl(f.hub->invite()->relay->room)), roomId);
}

} // namespace

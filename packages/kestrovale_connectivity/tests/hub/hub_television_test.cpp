// Calling a television: its LAN inbox on 127.0.0.1 under the typed code in
// its normal form, a refusal there that never goes on to the mailbox, the
// mailbox route's preconditions, and the keyless invite a mailbox carries.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/invite_inbox.h"
#include "kestrovale/session/presence_mailbox.h"
#include "kestrovale/session/reverse_dial_receiver.h"
#include "kestrovale/session/sealed_dial.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "kestrovale/session/testing/fake_code_screen.h"
#include "kestrovale/session/testing/fake_relay.h"

#include <QHostAddress>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// A real inbox listens on loopback and the hub under test dials it, so an outcome can be checked
// from both ends: what call() returns and what lands in received. The inbox's timers, its clock
// and its replay guard all run on f.clock, the fixture's own.
class HubTelevisionTest : public TestFixture
{
protected:
    HubFixture f{HubLan::inMemory};
    /// The token the television opens dials with.
    QString opensWith = u"K7Q2"_s;
    // Declared before the inbox, so it is destroyed after it: the inbox's handler appends here and
    // must not outlive the list.
    QList<ReceivedInvite> received;
    std::unique_ptr<InviteInbox> inbox;

    // Binds the inbox but leaves f unbuilt. Each test calls f.build() itself, because f.settings
    // (relay, lanOnly) has to be filled in before that.
    void SetUp() override
    {
        // The lambda reads opensWith when the inbox asks for it, not at bind time, so a test can
        // change the token after SetUp and the next dial meets the new one.
        auto bound = InviteInbox::bind(
            QHostAddress::LocalHost, [this](const QString &) { return QStringList{opensWith}; },
            std::make_shared<SealedDialReplayGuard>(SealedDialReplayGuard::Settings{.clock = f.clock}),
            InviteInbox::Options{.timers = f.clock, .clock = f.clock, .readiness = {}});
        ASSERT_TRUE(bound.ok());
        inbox = std::move(bound).value();
        QObject::connect(inbox.get(), &InviteInbox::invited,
                         [this](const ReceivedInvite &invite) { received.append(invite); });
    }

    // A television that is reachable on the LAN: the address and the live port of the inbox, its
    // own code, and no mailbox fields. Tests change a copy to close one route or open another. It
    // reads inbox->port(), so it works only once SetUp has bound the inbox.
    ScreenOffer offer() const
    {
        return ScreenOffer{.deviceId = u"tv-lounge"_s,
                           .address = u"127.0.0.1"_s,
                           .port = inbox->port(),
                           .claimCode = u"K7Q2"_s,
                           .version = 4,
                           .name = u"Lounge TV"_s};
    }
    // Drives the hub's task to its end on the fixture's loop and returns its outcome. What is
    // passed as typed goes in raw, since normalising it is part of what is tested.
    DeviceCallOutcome call(const ScreenOffer &called, const QString &typed)
    {
        return f.run(f.hub->callTelevision(called, typed));
    }
};

TEST_F(HubTelevisionTest, aTypedCodeIsNormalisedAndTheInboxGetsTheLiveInvite)
{
    f.build();
    ScreenOffer called = offer();
    // With the offer's code gone, only the typed one can open the inbox: " k7-q 2 " has to lose
    // its spaces and dash and turn to upper case to become K7Q2.
    called.claimCode.clear();
    EXPECT_EQ(call(called, u" k7-q 2 "_s), DeviceCallOutcome::delivered);
    ASSERT_EQ(received.size(), 1);
    EXPECT_EQ(received.front().senderId, f.hub->thisDeviceId());
    // The test never calls f.host(), so the invite exists because the call itself started the
    // hosting. Over the LAN it arrives whole, equal to the hub's own.
    ASSERT_TRUE(f.hub->invite());
    EXPECT_EQ(received.front().invite, *f.hub->invite());
}

TEST_F(HubTelevisionTest, withoutATypedCodeTheOffersOwnIsUsed)
{
    f.build();
    // Nothing but spaces and a dash is left empty by the normalising and counts as no typed code,
    // so the offer's K7Q2 is used.
    EXPECT_EQ(call(offer(), u"  -  "_s), DeviceCallOutcome::delivered);
    EXPECT_EQ(received.size(), 1);
}

TEST_F(HubTelevisionTest, aTelevisionWithoutAnyCodeIsRefusedBeforeHosting)
{
    f.build();
    ScreenOffer called = offer();
    called.claimCode.clear();
    // Neither a typed code nor one in the offer: the call has to end before it hosts, or a call
    // that could not succeed would leave a show standing.
    EXPECT_EQ(call(called, QString()), DeviceCallOutcome::codeRefused);
    EXPECT_FALSE(f.hub->isHosting());
}

TEST_F(HubTelevisionTest, anInboxThatTurnsTheDialDownIsARefusedCodeAndTheMailboxIsLeftAlone)
{
    FakeRelay relay;
    f.settings.relay = relay.config();
    f.build();
    // The inbox now opens dials with ZZZZ only, so one sealed with K7Q2 reaches it and is turned
    // down.
    opensWith = u"ZZZZ"_s;
    ScreenOffer called = offer();
    // The relay, the mailbox address and the secret are all in place, so the mailbox route could
    // be taken. That it is not can then only come from the refusal.
    called.presenceBase = relay.presenceBase().toString();
    called.secret = u"mailbox-secret"_s;
    // Only requests made from here on are checked, and by path rather than by number, since the
    // hosting that the call starts may talk to the relay on other paths.
    const std::size_t requestsBefore = relay.requests().size();
    EXPECT_EQ(call(called, u"K7Q2"_s), DeviceCallOutcome::codeRefused);
    EXPECT_TRUE(received.isEmpty());
    for (std::size_t i = requestsBefore; i < relay.requests().size(); ++i)
        EXPECT_FALSE(relay.requests()[i].path.startsWith(u"/presence"_s)) << "no mailbox was dialled";
}

TEST_F(HubTelevisionTest, aTelevisionAwayFromThisNetworkNeedsInternetHosting)
{
    f.build(); // no relay: hosting over the internet is not allowed
    ScreenOffer called = offer();
    // Without an address there is no LAN route. The mailbox has both its address and its secret,
    // so permission to host over the internet is all that is lacking.
    called.address.clear();
    called.presenceBase = u"ws://127.0.0.1:9/presence"_s;
    called.secret = u"mailbox-secret"_s;
    EXPECT_EQ(call(called, u"K7Q2"_s), DeviceCallOutcome::needsInternet);
    // A mailbox needs its secret as well as its address. Without it no route is left, and that is
    // reported ahead of the internet hosting, which is still not allowed.
    called.secret.reset();
    EXPECT_EQ(call(called, u"K7Q2"_s), DeviceCallOutcome::unreachable) << "no inbox, no mailbox";
}

TEST_F(HubTelevisionTest, aNewerOrOlderTelevisionIsRefusedBeforeAnyDial)
{
    f.build();
    ScreenOffer called = offer();
    // The offer's usual 4 is accepted in the other tests. 6 is too new for this app and 2 too old,
    // and the two outcomes say which side has to update. Address and code are right, so the
    // version alone decides.
    called.version = 6;
    EXPECT_EQ(call(called, u"K7Q2"_s), DeviceCallOutcome::appOutdated);
    called.version = 2;
    EXPECT_EQ(call(called, u"K7Q2"_s), DeviceCallOutcome::peerOutdated);
    EXPECT_TRUE(received.isEmpty());
}

TEST_F(HubTelevisionTest, aTelevisionAwayGetsAKeylessInviteToARoomStoodUpForIt)
{
    FakeRelay relay;
    f.settings.relay = relay.config();
    f.build();
    // Hosting comes first so that the show has a relay room of its own, which the room in the dial
    // is compared with further down.
    f.host();
    ASSERT_TRUE(f.hub->relayLeg()) << "hosting over the relay";
    // The mailbox is opened under its own presence key, while the dial is sealed with the offer's
    // secret. The two strings differ, so one used in place of the other would show.
    auto opening = PresenceMailbox::open(relay.presenceBase(), u"tv-lounge"_s, u"tv-presence-key"_s,
                                         RelayLegOptions{.timers = f.clock, .clock = f.clock, .random = {}});
    auto opened = f.run(std::move(opening));
    ASSERT_TRUE(opened.ok());
    const std::unique_ptr<PresenceMailbox> mailbox = std::move(opened).value();
    QStringList bodies;
    // The bodies are kept sealed, as they came, so the test can open them itself and also search
    // the sealed text.
    QObject::connect(mailbox.get(), &PresenceDialSource::dialReceived,
                     [&bodies](const ReceivedDial &dial) { bodies.append(dial.body); });

    ScreenOffer called = offer();
    called.address.clear();
    called.presenceBase = relay.presenceBase().toString();
    called.secret = u"mailbox-secret"_s;
    EXPECT_EQ(call(called, u"K7Q2"_s), DeviceCallOutcome::delivered);
    // The call's outcome can be known before the body has reached this end of the mailbox, so the
    // arrival is waited for.
    ASSERT_TRUE(f.stepUntil([&] { return bodies.size() == 1; }));

    // One guard serves both openings below, as it would in a single television, so the second dial
    // has to get past it after the first was taken.
    SealedDialReplayGuard guard(SealedDialReplayGuard::Settings{.clock = f.clock});
    const std::optional<OpenedDial> dial = SealedDial::open(
        bodies.front(), [](const QString &) { return QStringList{u"mailbox-secret"_s}; }, guard);
    ASSERT_TRUE(dial) << "sealed with the television's secret";
    ASSERT_TRUE(dial->invite.relay);
    // In place of the key stands a marker. The receiver works the key out from the shared secret
    // and the room id, as deriveSessionKey does a few lines down.
    EXPECT_EQ(dial->invite.relay->key, SessionRelayInvite::deriveKeyMarker.toString());
    EXPECT_TRUE(dial->invite.relayFirst);
    const QString roomId = roomIdFromUri(QUrl(dial->invite.relay->room));
    EXPECT_TRUE(relay.hostPresent(roomId)) << "the room stands, held by this computer";
    // Not even the key that both ends can derive may be readable in the body that passes through
    // the relay.
    EXPECT_FALSE(bodies.front().contains(deriveSessionKey(u"mailbox-secret"_s, roomId)));
    EXPECT_NE(dial->invite.relay->room, f.hub->invite()->relay->room) << "a room of its own";

    // A second call to the same television sends a new body but points it at the room that already
    // stands.
    EXPECT_EQ(call(called, u"K7Q2"_s), DeviceCallOutcome::delivered);
    ASSERT_TRUE(f.stepUntil([&] { return bodies.size() == 2; }));
    const std::optional<OpenedDial> again = SealedDial::open(
        bodies.last(), [](const QString &) { return QStringList{u"mailbox-secret"_s}; }, guard);
    ASSERT_TRUE(again && again->invite.relay);
    EXPECT_EQ(again->invite.relay->room, dial->invite.relay->room) << "the room is stood up once";
    // Closing is a task too and has to be driven to its end before the relay and the mailbox go
    // out of scope.
    auto closing = mailbox->close();
    f.run(std::move(closing));
}

TEST_F(HubTelevisionTest, aTypedCodeResolvesThroughTheRegistryInItsNormalForm)
{
    FakeRelay relay;
    FakeCodeScreen screen(
        relay,
        FakeCodeScreen::Script{
            .code = u"K7Q2P9"_s,
            .deviceId = u"tv-lounge"_s,
            .offer = u"kestrovale://screen?d=tv-lounge&h=192.168.1.40&p=4711&c=CLAIM9&v=4"_s});
    screen.start();
    // The screen must be waiting in its room before the code is resolved, or the hub could arrive
    // there first and find nobody.
    ASSERT_TRUE(f.stepUntil([&] { return relay.hostPresent(screen.material().roomId); }));
    bool lanOnly = false;
    f.settings.relay = relay.config();
    // The setting is a function, so flipping lanOnly after build() takes effect at the next call.
    f.settings.lanOnly = [&lanOnly] { return lanOnly; };
    f.build();

    // Two levels of answer: an empty optional means that no rendezvous was tried, while a value
    // carries the outcome and, when resolved, the offer.
    const std::optional<TvCodeResolution> resolved = f.run(f.hub->resolveTvCode(u" k7q-2p 9 "_s));
    ASSERT_TRUE(resolved);
    EXPECT_EQ(resolved->outcome, CodeRendezvousOutcome::resolved);
    ASSERT_TRUE(resolved->offer);
    EXPECT_EQ(resolved->offer->deviceId, u"tv-lounge"_s);
    EXPECT_EQ(screen.callerId(), f.hub->thisDeviceId());

    lanOnly = true;
    // The code is the one that resolved a moment ago and the screen has not changed, so only the
    // LAN setting can account for the empty answer.
    EXPECT_FALSE(f.run(f.hub->resolveTvCode(u"K7Q2P9"_s))) << "no rendezvous with LAN only";
}

TEST_F(HubTelevisionTest, withoutARelayNoCodeCanBeResolved)
{
    f.build();
    EXPECT_FALSE(f.run(f.hub->resolveTvCode(u"K7Q2P9"_s)));
}

TEST(KeylessInvite, neverCarriesTheRoomKey)
{
    const SessionInvite withRoom{.host = u"192.168.1.2"_s,
                                 .port = 7000,
                                 .pin = u"1234"_s,
                                 .relay = SessionRelayInvite{.room = u"wss://relay.example/rooms/abc"_s,
                                                             .token = u"member"_s,
                                                             .key = u"real-room-key"_s},
                                 .reconnect = true,
                                 .relayFirst = true};
    // Room and token stay as they are, since the receiver needs them to enter. Only the key gives
    // way to the marker, and both flags are cleared.
    const SessionInvite keyless = ConnectivityHub::keyless(withRoom);
    ASSERT_TRUE(keyless.relay);
    EXPECT_EQ(keyless.relay->key, SessionRelayInvite::deriveKeyMarker.toString());
    EXPECT_EQ(keyless.relay->room, withRoom.relay->room);
    EXPECT_EQ(keyless.relay->token, withRoom.relay->token);
    EXPECT_FALSE(keyless.reconnect);
    EXPECT_FALSE(keyless.relayFirst);
    // The encoded text is searched as well, which would catch a key that had slipped into another
    // field.
    EXPECT_FALSE(keyless.encode().contains(u"real-room-key"_s));

    // Without a relay there is no key to withhold, and the invite comes back equal to what went
    // in, although both flags are set in it.
    SessionInvite lanOnly = withRoom;
    lanOnly.relay.reset();
    EXPECT_EQ(ConnectivityHub::keyless(lanOnly), lanOnly);
}

} // namespace

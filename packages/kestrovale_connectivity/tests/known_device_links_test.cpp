// Links between a desk that hosts on the real LAN server at 127.0.0.1 and
// a phone that joined it with the PIN, each side over its own known
// devices: offer and accept (after which the phone joins with the new
// token and no longer with the old one), decline, the limit, an unlink
// with and without forgetting, and an objection, each note played again.
#include "kestrovale/connectivity/known_device_links.h"

#include "kestrovale/connectivity/lazy_pairing.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/session/composite_host_transport.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/link_notes.h"
#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/session/transport_member_session.h"
#include "kestrovale/session/websocket_host_transport.h"

#include <QHostAddress>

#include <gtest/gtest.h>

#include <vector>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

const QString pin = u"4821"_s;
// Noted in both stores by meet(), so each side knows the other with the same capabilities.
const DeviceCapabilities linkable{DeviceCapability::control, DeviceCapability::media};

// What one side's callbacks reported, in order of arrival. Tests wait on the sizes and then
// compare whole vectors, so a note that counts twice shows up as an extra element.
struct Results {
    std::vector<IncomingLinkOffer> offers;
    std::vector<LinkResult> results;
    std::vector<bool> revokes;
    std::vector<qint64> objections;
};

// Holds both ends of one connection: the desk as host and the phone as member, each with its own
// store, engine and trust link. The engines and trust links are declared last and so destroyed
// first, while the sessions, stores and Results their callbacks refer to still exist.
class KnownDeviceLinksTest : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    // Kept beside the stores so that a test can read the stored text itself, or fill it and open a
    // new store over it.
    std::shared_ptr<MemorySecretStore> deskSecrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<MemorySecretStore> phoneSecrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<SecureKnownDevicesStore> deskStore;
    std::shared_ptr<SecureKnownDevicesStore> phoneStore;
    std::unique_ptr<HostSession> host;
    quint16 port = 0;
    std::unique_ptr<TransportMemberSession> member;
    // The id the host session gave the phone's connection, which sendMedia needs. The stores know
    // the phone by its device id "phone" instead.
    QString phonePeer;
    Results desk;
    Results phone;
    std::unique_ptr<LinkEngine> deskEngine;
    std::unique_ptr<LinkEngine> phoneEngine;
    std::unique_ptr<LinkTrustLink> deskTrust;
    std::unique_ptr<LinkTrustLink> phoneTrust;
    /// The last note each side sent, to play it again.
    std::optional<SessionMessage> deskSent;

    // The load has finished before the store is handed out, so whatever the secrets are to contain
    // must be put there first.
    std::shared_ptr<SecureKnownDevicesStore> storeOver(std::shared_ptr<MemorySecretStore> secrets)
    {
        auto store = std::make_shared<SecureKnownDevicesStore>(
            std::move(secrets), [](const QString &) { return false; },
            SecureKnownDevicesStoreSettings{.wallClock = clock, .random = {}, .debugLog = {}});
        resultOf(store->load());
        return store;
    }

    void SetUp() override
    {
        deskStore = storeOver(deskSecrets);
        phoneStore = storeOver(phoneSecrets);
    }

    void startHosting()
    {
        auto lan = WebSocketHostTransport::bind(QHostAddress::LocalHost, {.timers = clock, .clock = clock});
        ASSERT_TRUE(lan.ok());
        // The port is read here because the transport is moved into the composite just below;
        // join() builds its URL from it.
        port = lan.value()->port();
        auto composite = std::make_unique<CompositeHostTransport>(std::vector<CompositeHostTransport::Leg>{
            std::shared_ptr<SessionTransport>(std::move(lan).value())});
        // Pairing and version memory both work on deskStore, so the token handed out for the PIN
        // is the one the desk's link engine later finds there. The pairing decision is always yes,
        // which leaves the credential as what decides a join.
        host = std::make_unique<HostSession>(
            std::move(composite),
            HostSessionSettings{.decisions = {.pairingDecision = [](SessionRole,
                                                                    const QString &) { return true; }},
                                .hostId = u"desk"_s,
                                .hostName = u"Studio"_s,
                                .pairing = std::make_shared<LazyPairing>(deskStore),
                                .pin = pin,
                                .sessionId = u"abc123def456"_s,
                                .versions = deskStore,
                                .timers = clock,
                                .clock = clock});
        // The pointers are looked up on each message, not captured. Hosting starts before the
        // engine exists, and attachTrustLinks() may replace the trust link later without
        // connecting again.
        QObject::connect(host.get(), &HostSession::mediaFrames, [this](const SessionEnvelope &envelope) {
            if (deskEngine)
                deskEngine->handle(envelope.body);
            if (deskTrust)
                deskTrust->handle(envelope.body);
        });
    }

    void TearDown() override
    {
        // Both may be null here, since a test can stop before meet() has made them. The member
        // leaves first, while its host is still there.
        if (member)
            resultOf(member->close());
        if (host)
            resultOf(host->close());
    }

    // Returns null only when dialing fails. A refused credential still gives a session, whose
    // connection state turns to rejected later.
    std::unique_ptr<TransportMemberSession> join(const QString &credential, LanCredentialPlace place)
    {
        // The coroutine captures nothing and takes its arguments by value: they are kept in its
        // frame across the co_await, while captures would live in the lambda object.
        auto joining =
            [](QUrl url, std::shared_ptr<VirtualClock> timers,
               MemberSessionSettings settings) -> QCoro::Task<std::unique_ptr<TransportMemberSession>> {
            auto dialing = ReconnectingClientTransport::connect(url, {.timers = timers});
            auto dialed = co_await dialing;
            if (!dialed.ok())
                co_return std::unique_ptr<TransportMemberSession>();
            co_return std::make_unique<TransportMemberSession>(std::move(dialed).value(),
                                                               std::move(settings));
        };
        return resultOf(
            joining(QUrl(u"ws://127.0.0.1:%1"_s.arg(port)), clock,
                    MemberSessionSettings{.deviceId = u"phone"_s,
                                          .deviceName = u"Phone"_s,
                                          .credential = credential,
                                          .credentialPlace = place,
                                          .onPaired =
                                              [this](const QString &hostId, const QString &token) {
                                                  // Puts the token the host issued into the phone's
                                                  // own store, from where memberTokenFor gives it back
                                                  // to sign notes and to join again.
                                                  phoneStore->rememberHost(hostId, u"Studio"_s, token);
                                              },
                                          .versionMemory = phoneStore}));
    }

    /// Real sockets, virtual timers: the clock moves in small steps while
    /// waiting, so that the transports' timers run.
    bool waitFor(const std::function<bool()> &condition)
    {
        // The condition is tested before the clock moves, so one that already holds costs no
        // virtual time. Each failed test adds 20 ms; after 50 of them the clock stands one second
        // later, which matters to tests that compare issue times.
        return waitUntil([&] {
            if (condition())
                return true;
            clock->advance(20ms);
            return false;
        });
    }

    /// The phone joins with the PIN, both sides learn what the other can
    /// do (as the hub does from the hello) and the engines are attached.
    void meet()
    {
        startHosting();
        member = join(pin, LanCredentialPlace::pin);
        ASSERT_TRUE(member);
        ASSERT_TRUE(waitFor([&] { return member->connectionState() == SessionConnectionState::connected; }));
        // With exactly one member, index 0 below must be the phone.
        ASSERT_EQ(host->currentMembers().size(), 1);
        phonePeer = host->currentMembers()[0].peerId;
        // After the PIN join there is a token in one direction only: the desk issued it, and the
        // phone keeps it as its member token.
        ASSERT_TRUE(deskStore->tokenFor(u"phone"_s));
        ASSERT_TRUE(phoneStore->memberTokenFor(u"desk"_s));
        deskStore->note(u"phone"_s, linkable, DeviceKind::phone);
        phoneStore->note(u"desk"_s, linkable, DeviceKind::desktop);

        // The engines are made after the notes above, so both stores know the other device before
        // an offer can be sent or answered.
        deskEngine = makeKnownDeviceLinkEngine(deskStore, deskChannel(), offerInto(desk), resultInto(desk));
        phoneEngine = makeKnownDeviceLinkEngine(phoneStore, phoneChannel(), offerInto(phone),
                                                resultInto(phone));
        // The phone's counterpart of the handler in startHosting(). It is bound to this member
        // object; a member from a later join() delivers to no engine unless it is connected too.
        QObject::connect(member.get(), &TransportMemberSession::messageReceived,
                         [this](const SessionMessage &message) {
                             if (phoneEngine)
                                 phoneEngine->handle(message);
                             if (phoneTrust)
                                 phoneTrust->handle(message);
                         });
    }

    // Used by the desk's engine and its trust link alike, so deskSent holds the latest message of
    // either. A test that needs a certain note has to copy it before the desk sends again.
    LinkChannel deskChannel()
    {
        return LinkChannel{.ownId = u"desk"_s,
                           .ownName = u"Studio"_s,
                           .peerId = u"phone"_s,
                           .peerName = u"Phone"_s,
                           .send = [this](const SessionMessage &message) {
                               deskSent = message;
                               detach(host->sendMedia(phonePeer, message));
                           }};
    }
    // The member is looked up when a message is sent, so the channel must not be used while member
    // is null.
    LinkChannel phoneChannel()
    {
        return LinkChannel{.ownId = u"phone"_s,
                           .ownName = u"Phone"_s,
                           .peerId = u"desk"_s,
                           .peerName = u"Studio"_s,
                           .send = [this](const SessionMessage &message) { member->sendMedia(message); }};
    }
    // Keeps a reference, so the Results must outlive the engine that holds the callback.
    static std::function<void(const IncomingLinkOffer &)> offerInto(Results &into)
    {
        return [&into](const IncomingLinkOffer &offer) { into.offers.push_back(offer); };
    }
    static std::function<void(LinkResult)> resultInto(Results &into)
    {
        return [&into](LinkResult result) { into.results.push_back(result); };
    }

    // Runs a full offer by the desk and acceptance by the phone. The counts are taken first so
    // that it can be called twice in a test: the second time one offer is already there, and the
    // wait is for a second one, not satisfied by the old.
    void link()
    {
        const std::size_t offers = phone.offers.size();
        const std::size_t results = desk.results.size();
        deskEngine->offer();
        ASSERT_TRUE(waitFor([&] { return phone.offers.size() > offers; }));
        phoneEngine->accept();
        ASSERT_TRUE(waitFor([&] { return desk.results.size() > results; }));
        ASSERT_EQ(desk.results.back(), LinkResult::linked);
    }

    // A second call replaces both trust links, which stands for a new channel: what the old
    // objects remembered is gone, and only what the stores kept carries over.
    void attachTrustLinks()
    {
        deskTrust = makeKnownDeviceTrustLink(
            deskStore, deskChannel(), [this](bool forget) { desk.revokes.push_back(forget); },
            [this](qint64 iat) { desk.objections.push_back(iat); }, clock);
        phoneTrust = makeKnownDeviceTrustLink(
            phoneStore, phoneChannel(), [this](bool forget) { phone.revokes.push_back(forget); },
            [this](qint64 iat) { phone.objections.push_back(iat); }, clock);
        ASSERT_TRUE(deskTrust);
        ASSERT_TRUE(phoneTrust);
    }
};

TEST_F(KnownDeviceLinksTest, AnAcceptedOfferLinksBothWithNewTokensAndOnlyTheNewOneJoins)
{
    meet();
    // Copied now because link() replaces the token in the store.
    const QString pairedToken = *phoneStore->memberTokenFor(u"desk"_s);
    link();
    EXPECT_EQ(phone.offers, (std::vector<IncomingLinkOffer>{{u"desk"_s, u"Studio"_s}}));
    EXPECT_EQ(deskStore->tierFor(u"phone"_s), DeviceTier::linked);
    EXPECT_EQ(phoneStore->tierFor(u"desk"_s), DeviceTier::linked);
    // Tokens cross over: what one side issued (tokenFor) is what the other presents or signs with
    // (memberTokenFor). Linking fills both directions, where the PIN join filled one.
    EXPECT_EQ(deskStore->tokenFor(u"phone"_s), phoneStore->memberTokenFor(u"desk"_s));
    EXPECT_EQ(phoneStore->tokenFor(u"desk"_s), deskStore->memberTokenFor(u"phone"_s));
    EXPECT_NE(deskStore->tokenFor(u"phone"_s), pairedToken) << "the link issues a new token";
    EXPECT_EQ(deskStore->tokenFor(u"phone"_s)->size(), 48);
    const QString linkedToken = *phoneStore->memberTokenFor(u"desk"_s);
    // Looks into the stored text, not the store object, so the new token is shown to be written
    // out and not just held in memory.
    EXPECT_TRUE(phoneSecrets->values.value(u"connectivity.knownDevices.v1"_s).contains(linkedToken));

    // Linking again renews both tokens.
    phoneEngine->offer();
    ASSERT_TRUE(waitFor([&] { return !desk.offers.empty(); }));
    deskEngine->accept();
    // The phone made the offer this time, so the result arrives on its side.
    ASSERT_TRUE(waitFor([&] { return !phone.results.empty(); }));
    EXPECT_EQ(phone.results.back(), LinkResult::linked);
    const QString renewed = *phoneStore->memberTokenFor(u"desk"_s);
    EXPECT_NE(renewed, linkedToken);
    EXPECT_EQ(deskStore->tokenFor(u"phone"_s), renewed);
    EXPECT_EQ(phoneStore->tokenFor(u"desk"_s), deskStore->memberTokenFor(u"phone"_s));

    // The old token no longer joins; the new one does, without the PIN.
    resultOf(member->close());
    // The first session is gone before the same device id joins again.
    member.reset();
    auto stale = join(linkedToken, LanCredentialPlace::storedToken);
    // Non-null only says that the socket was opened; the host's refusal of the token follows as a
    // state change.
    ASSERT_TRUE(stale);
    EXPECT_TRUE(waitFor([&] { return stale->connectionState() == SessionConnectionState::rejected; }));
    resultOf(stale->close());
    member = join(renewed, LanCredentialPlace::storedToken);
    ASSERT_TRUE(member);
    EXPECT_TRUE(waitFor([&] { return member->connectionState() == SessionConnectionState::connected; }));
}

TEST_F(KnownDeviceLinksTest, ADeclineLinksNeither)
{
    meet();
    // Kept to compare with afterwards: a new token may be issued only by an accepted offer, or the
    // phone would be left holding one that no longer joins.
    const auto tokenBefore = deskStore->tokenFor(u"phone"_s);
    phoneEngine->offer();
    ASSERT_TRUE(waitFor([&] { return !desk.offers.empty(); }));
    deskEngine->decline();
    ASSERT_TRUE(waitFor([&] { return !phone.results.empty(); }));
    EXPECT_EQ(phone.results.back(), LinkResult::declined);
    EXPECT_EQ(deskStore->tierFor(u"phone"_s), DeviceTier::screen);
    EXPECT_EQ(phoneStore->tierFor(u"desk"_s), DeviceTier::screen);
    EXPECT_EQ(deskStore->tokenFor(u"phone"_s), tokenBefore) << "an offer not taken changes no token";
    // The phone has issued nothing yet; pairing by PIN gave only the desk's token.
    EXPECT_EQ(phoneStore->tokenFor(u"desk"_s), std::nullopt);
}

TEST_F(KnownDeviceLinksTest, ADeskWithFiveLinkedDevicesAnswersCapAndOffersNothing)
{
    // Writes linked-1 to linked-5 as linked devices straight into the secrets, so the phone would
    // be the sixth.
    OrderedJson five = OrderedJson::object();
    for (int i = 1; i <= 5; ++i)
        five[toJsonString(u"linked-%1"_s.arg(i))] = OrderedJson{{"name", "L"},
                                                                {"kind", "phone"},
                                                                {"caps", "control,media"},
                                                                {"hostToken", "t"},
                                                                {"tier", "linked"}};
    deskSecrets->values.insert(u"connectivity.knownDevices.v1"_s, fromJsonString(five.dump()));
    // The store from SetUp() was loaded before these entries existed. It is replaced before
    // meet(), because the host, the pairing and the engine take whichever store is there at that
    // time.
    deskStore = storeOver(deskSecrets);
    ASSERT_EQ(deskStore->linkedDeviceCount(), 5);
    meet();

    phoneEngine->offer();
    ASSERT_TRUE(waitFor([&] { return !phone.results.empty(); }));
    EXPECT_EQ(phone.results.back(), LinkResult::declinedCap);
    // The refusal is given without an offer being shown on the desk.
    EXPECT_TRUE(desk.offers.empty());

    // Clears the answer just sent to the phone, which went through the same channel, so that a
    // later value could only come from the desk's own offer.
    deskSent.reset();
    deskEngine->offer();
    // Checked without waiting: the desk counts its own linked devices and reports the limit before
    // offer() returns.
    EXPECT_EQ(desk.results, std::vector<LinkResult>{LinkResult::declinedCap});
    EXPECT_FALSE(deskSent) << "nothing is sent at the limit";
    EXPECT_EQ(phoneStore->tierFor(u"desk"_s), DeviceTier::screen);
}

TEST_F(KnownDeviceLinksTest, AnUnlinkDemotesOnceAndIsRefusedWhenPlayedAgainOnANewChannel)
{
    meet();
    link();
    attachTrustLinks();
    ASSERT_TRUE(deskTrust->revoke(false));
    ASSERT_TRUE(waitFor([&] { return !phone.revokes.empty(); }));
    EXPECT_EQ(phone.revokes, std::vector<bool>{false});
    EXPECT_EQ(phoneStore->tierFor(u"desk"_s), DeviceTier::screen);
    EXPECT_FALSE(phoneStore->removedByUser(u"desk"_s));
    // The last message the desk sent is the unlink, and std::get throws if it is anything else.
    // Its issue time is what the phone must have kept, in the store and in the stored text.
    const qint64 iat = decodeLinkRevoke(std::get<LinkRevoke>(*deskSent).note)->issuedAtMs;
    EXPECT_EQ(phoneStore->latestNoteTimeFrom(u"desk"_s), iat);
    EXPECT_TRUE(
        phoneSecrets->values.value(u"connectivity.knownDevices.v1"_s).contains(u"\"noteIat\":%1"_s.arg(iat)));

    // The caught note, played over a new channel's trust link once the two
    // are linked again (notes count only from a linked device).
    const SessionMessage caught = *deskSent;
    // Sends an offer through the desk's channel and so overwrites deskSent, which is why the note
    // was copied first. It also renews the tokens, so the caught note is signed with one that is
    // out of use.
    link();
    // The new trust links have seen no note, so a refusal from here on rests on the stores.
    attachTrustLinks();
    detach(host->sendMedia(phonePeer, caught));
    // Signed anew, but no later than the note the phone took: the kept
    // time refuses it.
    detach(host->sendMedia(phonePeer,
                           LinkRevoke{.note = encodeLinkNote(mintLinkRevoke(
                                          false, iat, *deskStore->memberTokenFor(u"phone"_s), u"phone"_s))}));
    // A fresh unlink sent behind the two that must be refused. Once it has counted, the earlier
    // ones have had their turn: one unlink from before and this one make 2, and a replay that
    // counted would make it 3.
    deskTrust->revoke(false);
    ASSERT_TRUE(waitFor([&] { return phone.revokes.size() == 2; }));
    // Lets timers that are due run before the count is checked again.
    clock->advance(1s);
    EXPECT_EQ(phone.revokes.size(), 2u) << "the note played again was dropped";
}

// The channel's trust links are there before the link is made on it, and
// the link renews the tokens on both sides.
TEST_F(KnownDeviceLinksTest, TrustLinksOfTheChannelUseTheTokensOfALinkMadeOnIt)
{
    meet();
    attachTrustLinks();
    // The token from the PIN join, saved before link() replaces it.
    const QString joinedWith = *phoneStore->memberTokenFor(u"desk"_s);
    link();

    // Issue times are in milliseconds, while the clock gives microseconds.
    const qint64 iat = clock->currentUtc().microsecondsSinceEpoch() / 1000;
    member->sendMedia(MeasurementObjection{
        .note = encodeLinkNote(mintMeasurementObjection(iat, joinedWith, u"desk"_s))});
    // Signed with the current token and one millisecond later, so the two objections can be told
    // apart. The stale one goes first; when this one arrives, that one has already been handled.
    member->sendMedia(MeasurementObjection{.note = encodeLinkNote(mintMeasurementObjection(
                                               iat + 1, *phoneStore->memberTokenFor(u"desk"_s), u"desk"_s))});
    ASSERT_TRUE(waitFor([&] { return !desk.objections.empty(); }));
    EXPECT_EQ(desk.objections, std::vector<qint64>{iat + 1})
        << "the token from before the link opens nothing";

    ASSERT_TRUE(phoneTrust->revoke(false));
    ASSERT_TRUE(waitFor([&] { return !desk.revokes.empty(); }));
    EXPECT_EQ(deskStore->tierFor(u"phone"_s), DeviceTier::screen);
    // The phone still takes the desk's note, although it has sent an unlink itself: sending one
    // did not demote the desk in the phone's store, and notes count only from a linked device.
    ASSERT_TRUE(deskTrust->revoke(false));
    ASSERT_TRUE(waitFor([&] { return !phone.revokes.empty(); }));
    EXPECT_EQ(phoneStore->tierFor(u"desk"_s), DeviceTier::screen);
}

// A device that only joined holds a token too, but its notes count for
// nothing until it is linked.
TEST_F(KnownDeviceLinksTest, NotesFromADeviceThatIsNotLinkedAreDropped)
{
    meet();
    attachTrustLinks();
    const qint64 iat = clock->currentUtc().microsecondsSinceEpoch() / 1000;
    // The signature is made with the token the desk really issued, so only the missing link can be
    // the reason for dropping the note.
    member->sendMedia(MeasurementObjection{.note = encodeLinkNote(mintMeasurementObjection(
                                               iat, *phoneStore->memberTokenFor(u"desk"_s), u"desk"_s))});
    ASSERT_TRUE(phoneTrust->revoke(true));
    // The phone's acceptance follows the two notes over the same connection, so the desk has
    // handled both of them before it counts the phone as linked.
    link();
    EXPECT_TRUE(deskStore->record(u"phone"_s)) << "the forget was dropped";

    // The same kind of note, now from a linked device and signed with the renewed token, does
    // count. Its time, iat + 1, shows that the first one was not merely delayed.
    member->sendMedia(MeasurementObjection{.note = encodeLinkNote(mintMeasurementObjection(
                                               iat + 1, *phoneStore->memberTokenFor(u"desk"_s), u"desk"_s))});
    ASSERT_TRUE(waitFor([&] { return !desk.objections.empty(); }));
    EXPECT_EQ(desk.objections, std::vector<qint64>{iat + 1});
    EXPECT_TRUE(desk.revokes.empty());
}

TEST_F(KnownDeviceLinksTest, AnUnlinkThatAsksToForgetOnlyDemotes)
{
    meet();
    link();
    attachTrustLinks();
    ASSERT_TRUE(deskTrust->revoke(true));
    ASSERT_TRUE(waitFor([&] { return !phone.revokes.empty(); }));
    // The wish to forget is passed on to the callback as true, while the store itself only lowers
    // the tier and keeps the record.
    EXPECT_EQ(phone.revokes, std::vector<bool>{true});
    EXPECT_EQ(phoneStore->tierFor(u"desk"_s), DeviceTier::screen);
    EXPECT_FALSE(phoneStore->removedByUser(u"desk"_s));
    EXPECT_FALSE(phoneStore->owesUnlinkNotice(u"desk"_s)) << "nothing is owed back";
    EXPECT_TRUE(phoneStore->record(u"desk"_s)) << "forgetting is the user's choice";

    detach(host->sendMedia(phonePeer, *deskSent));
    // Waits for something that must not happen, so running out the 300 ms is the good outcome.
    // waitUntil is used directly, which leaves the virtual clock where it is.
    const bool quiet = !waitUntil([&] { return phone.revokes.size() > 1; }, 300ms);
    EXPECT_TRUE(quiet) << "the note played again is refused";
}

TEST_F(KnownDeviceLinksTest, AnObjectionReachesTheDeskOnce)
{
    meet();
    link();
    attachTrustLinks();
    const qint64 iat = clock->currentUtc().microsecondsSinceEpoch() / 1000;
    // The token the desk issued to the phone; the desk checks the phone's notes with it.
    const QString signing = *phoneStore->memberTokenFor(u"desk"_s);
    const SessionMessage objection = MeasurementObjection{
        .note = encodeLinkNote(mintMeasurementObjection(iat, signing, u"desk"_s))};
    member->sendMedia(objection);
    member->sendMedia(objection);
    // Signed with the token the phone issued, which the desk does not check with.
    member->sendMedia(MeasurementObjection{.note = encodeLinkNote(mintMeasurementObjection(
                                               iat + 1, *phoneStore->tokenFor(u"desk"_s), u"desk"_s))});
    // A valid note sent last as the end mark. Of the times iat, iat, iat + 1 and iat + 2, the
    // repeated one and the one signed with the other token must be missing, which leaves iat and
    // iat + 2.
    member->sendMedia(MeasurementObjection{
        .note = encodeLinkNote(mintMeasurementObjection(iat + 2, signing, u"desk"_s))});
    ASSERT_TRUE(waitFor([&] { return desk.objections.size() == 2; }));
    EXPECT_EQ(desk.objections, (std::vector<qint64>{iat, iat + 2}));
    EXPECT_EQ(deskStore->latestNoteTimeFrom(u"phone"_s), iat + 2);
}

} // namespace

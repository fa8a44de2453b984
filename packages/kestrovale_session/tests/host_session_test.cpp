// The host side of a show over scripted LAN and relay legs, in virtual
// time: versions, proofs, admission, fan-out, calls, goodbyes, closing, and
// the bounds on guessing the PIN.
#include "kestrovale/session/host_session.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/session/composite_host_transport.h"
#include "kestrovale/session/lan_join_auth.h"
#include "kestrovale/session/lan_join_proof.h"
#include "kestrovale/session/testing/fake_host_leg.h"
#include "kestrovale/session/testing/fake_pairing_store.h"
#include "kestrovale/session/testing/fake_version_memory.h"
#include "admission_ledger.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using testing::FakeHostLeg;
using testing::FakeLanHostLeg;
using testing::FakePairingStore;
using testing::FakeRelayHostLeg;
using testing::FakeVersionMemory;
using testing::TestFixture;
using testing::VirtualClock;

const QString pin = u"4821"_qs;
// A pairing token of 48 characters, far longer than the PIN. That length is what lets a version-3
// proof be taken over it.
const QString knownToken = u"0123456789abcdef0123456789abcdef0123456789abcdef"_qs;
// Must be an invite that `SessionInvite::parse` reads, as the call test compares the parsed result
// and an unreadable invite is declined.
const QString invite = u"kestrovale://join?h=192.168.1.20&p=40123&k=4821&v=4"_qs;
/// The binding the relay leg's room gives its peers.
const QString roomBinding = QString(64, u'b');

// A host session over two fake legs. The composite puts the leg's index before each peer's name,
// so the LAN's "p1" is "0:p1" to the session and the relay's is "1:p1", while the legs themselves
// use the bare name. A test feeds messages into a leg and then reads what the leg sent or dropped
// and what the session signaled. All of this happens inside the call, so no waiting is needed.
class HostSessionTest : public TestFixture
{
public:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<FakeLanHostLeg> lan = std::make_shared<FakeLanHostLeg>();
    std::shared_ptr<FakeRelayHostLeg> relay = std::make_shared<FakeRelayHostLeg>();
    std::shared_ptr<FakePairingStore> pairing = std::make_shared<FakePairingStore>();
    std::shared_ptr<FakeVersionMemory> versions = std::make_shared<FakeVersionMemory>();
    // The decisions below read these switches at the moment they are asked, so a test can change
    // one halfway through.
    bool room = true;
    bool mayPair = true;
    bool takeCalls = true;
    bool relayRoomKnown = false;
    // Every call the decision was asked about, taken or not. `calls` holds those the session then
    // signaled, so the two differ when a call is declined.
    QList<ScreenCallRequest> askedCalls;
    std::unique_ptr<HostSession> session;

    // One entry for each signal, so the size tells how often the membership was announced.
    QList<QList<HostMember>> memberLists;
    QList<SessionCommand> commands;
    QList<SessionEnvelope> frames;
    QStringList farewells;
    QList<ScreenCallRequest> calls;
    int pinRetirements = 0;

    void SetUp() override
    {
        HostSessionSettings settings{
            .decisions = {.callDecision =
                              [this](const ScreenCallRequest &request) {
                                  askedCalls.append(request);
                                  return takeCalls;
                              },
                          .roomDecision = [this](SessionRole, const QString &,
                                                 const QString &) { return room; },
                          .pairingDecision = [this](SessionRole, const QString &) { return mayPair; }},
            .hostId = u"host-1"_qs,
            .hostName = u"Studio"_qs,
            .hostKind = DeviceKind::desktop,
            .pairing = pairing,
            .pin = pin,
            .sessionId = u"abc123def456"_qs,
            .versions = versions,
            .relayBindingFor = [this](const QString &peer) -> std::optional<QString> {
                // The "1:" prefix marks the relay leg. Without a binding a relay peer proves
                // itself with the credential in `sec`; with one it can go through the challenge as
                // on the LAN.
                if (relayRoomKnown && peer.startsWith(u"1:"))
                    return roomBinding;
                return std::nullopt;
            },
            .timers = clock,
            .clock = clock,
        };
        // The order of the legs fixes the prefixes: LAN is 0 and relay is 1. Swapping them would
        // break every test that names a peer by its session id.
        auto transport = std::make_unique<CompositeHostTransport>(
            std::vector<CompositeHostTransport::Leg>{lan, relay});
        session = std::make_unique<HostSession>(std::move(transport), std::move(settings));
        QObject::connect(session.get(), &HostSession::members,
                         [this](const QList<HostMember> &list) { memberLists.append(list); });
        QObject::connect(session.get(), &HostSession::commands,
                         [this](const SessionCommand &command) { commands.append(command); });
        QObject::connect(session.get(), &HostSession::mediaFrames,
                         [this](const SessionEnvelope &envelope) { frames.append(envelope); });
        QObject::connect(session.get(), &HostSession::farewells,
                         [this](const QString &deviceId) { farewells.append(deviceId); });
        QObject::connect(session.get(), &HostSession::calls,
                         [this](const ScreenCallRequest &request) { calls.append(request); });
        QObject::connect(session.get(), &HostSession::pinRetired, [this] { ++pinRetirements; });
    }
    // The closing test has already closed the session itself, so `close` must bear a second call.
    void TearDown() override { QCoro::waitFor(session->close()); }

    // A hello without any proof: the caller adds `pk` for the challenge exchange or `sec` for a
    // credential sent directly.
    static SessionHello helloOf(const QString &deviceId, qint64 version = 4)
    {
        return SessionHello{.version = version,
                            .id = deviceId,
                            .name = u"Phone "_qs + deviceId,
                            .role = SessionRole::controller,
                            .kind = DeviceKind::phone};
    }

    /// A LAN joiner's whole proof of `credential` held at `place`; the
    /// joiner's state, to check the host's confirmation with.
    std::optional<LanJoinAuth> joinOverLan(const QString &peer, const QString &deviceId,
                                           const QString &credential,
                                           LanCredentialPlace place = LanCredentialPlace::pin)
    {
        lan->connectPeer(peer);
        // The joiner binds its proof to "chan-" plus the peer's name, which is the binding the
        // fake leg gives that peer unless a test sets another.
        std::optional<LanJoinAuth> proof = LanJoinAuth::start(u"chan-"_qs + peer, credential, place,
                                                              deviceId);
        EXPECT_TRUE(proof);
        if (!proof)
            return proof;
        SessionHello hello = helloOf(deviceId);
        hello.pk = proof->share();
        lan->receive(peer, hello);
        const QList<SessionAuthChallenge> challenges = lan->sentOf<SessionAuthChallenge>(peer);
        // No challenge means that the host refused the hello itself, so there is nothing to
        // confirm. The caller then checks the goodbye or the missing welcome.
        if (challenges.isEmpty())
            return proof;
        // The host sends three shares for a device with a stored token and for an unknown one
        // alike.
        EXPECT_EQ(challenges.last().shares.size(), 3);
        const std::optional<QStringList> confirmations = proof->confirm(challenges.last().shares);
        EXPECT_TRUE(confirmations);
        // The confirmation is sent even if `confirm` gave nothing, so that the host still answers
        // and the test does not stop halfway.
        lan->receive(peer, SessionAuthConfirm{.confirmations = confirmations.value_or(QStringList{})});
        return proof;
    }

    void joinOverRelay(const QString &peer, SessionHello hello)
    {
        relay->connectPeer(peer);
        relay->receive(peer, hello);
    }
    /// A member admitted over the relay leg with the PIN in "sec".
    void admitOverRelay(const QString &peer, const QString &deviceId, const QString &credential = pin)
    {
        // The relay join needs a single message: the credential travels in the hello and the host
        // decides on it at once.
        SessionHello hello = helloOf(deviceId);
        hello.sec = credential;
        joinOverRelay(peer, hello);
    }

    // Gives nothing both when no goodbye was sent and when the last one had no reason; a test that
    // must tell these apart has to look at the sent messages.
    static std::optional<QString> byeReasonOf(const FakeHostLeg &leg, const QString &peer)
    {
        const QList<SessionBye> byes = leg.sentOf<SessionBye>(peer);
        return byes.isEmpty() ? std::nullopt : byes.last().reason;
    }
    // The last welcome sent to the peer. An empty result is how the tests see that a peer was not
    // admitted.
    static std::optional<SessionWelcome> welcomeOf(const FakeHostLeg &leg, const QString &peer)
    {
        const QList<SessionWelcome> welcomes = leg.sentOf<SessionWelcome>(peer);
        return welcomes.isEmpty() ? std::nullopt : std::optional<SessionWelcome>(welcomes.last());
    }
    QStringList memberDevices() const
    {
        QStringList ids;
        for (const HostMember &member : session->currentMembers())
            ids.append(member.deviceId);
        return ids;
    }
};

TEST_F(HostSessionTest, VersionsOutsideTheRangeOrBelowTheRecordedOneAreTurnedAway)
{
    struct Row {
        const char *name;
        qint64 version;
        std::optional<int> recorded;
        QString reason;
    };
    // "outdated host" names the host as the side that is behind, "outdated joiner" the peer.
    // Version 3 is readable in itself; the third row fails because the device was recorded at 4,
    // so a device cannot be talked down to an older protocol.
    const Row rows[] = {
        {"a newer protocol than this build reads", 6, std::nullopt, u"outdated host"_qs},
        {"older than any this build reads", 2, std::nullopt, u"outdated joiner"_qs},
        {"older than the device was seen speaking", 3, 4, u"outdated joiner"_qs},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString peer = u"v"_qs + QString::number(++n);
        const QString device = u"dev-"_qs + peer;
        if (row.recorded)
            versions->rememberVersion(device, *row.recorded);
        lan->connectPeer(peer);
        SessionHello hello = helloOf(device, row.version);
        hello.sec = lanJoinProof(pin, u"chan-"_qs + peer);
        lan->receive(peer, hello);
        // The reason is not "unauthorized", so the version is judged before the proof.
        EXPECT_EQ(byeReasonOf(*lan, peer), row.reason);
        // The flag is false: a version mismatch does not count as a failed authentication, unlike
        // the refusals for a wrong proof.
        EXPECT_EQ(lan->drops.last(), (FakeHostLeg::Drop{peer, false}));
        EXPECT_TRUE(lan->sentOf<SessionAuthChallenge>(peer).isEmpty());
    }
    EXPECT_TRUE(session->currentMembers().isEmpty());
}

TEST_F(HostSessionTest, AVersionFiveMemberIsWelcomedAtFourWithoutATokenAndFourIsRecorded)
{
    lan->connectPeer(u"p1"_qs);
    std::optional<LanJoinAuth> proof = LanJoinAuth::start(u"chan-p1"_qs, pin, LanCredentialPlace::pin,
                                                          u"tab"_qs);
    // Version 5 is readable, but the host answers with 4, the version both sides then speak.
    SessionHello hello = helloOf(u"tab"_qs, 5);
    hello.pk = proof->share();
    lan->receive(u"p1"_qs, hello);
    // `value(0)` gives an empty challenge if none was sent, where indexing would run past the end
    // of the list.
    const std::optional<QStringList> macs = proof->confirm(
        lan->sentOf<SessionAuthChallenge>(u"p1"_qs).value(0).shares);
    ASSERT_TRUE(macs);
    lan->receive(u"p1"_qs, SessionAuthConfirm{.confirmations = *macs});

    const std::optional<SessionWelcome> welcome = welcomeOf(*lan, u"p1"_qs);
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->version, 4);
    EXPECT_EQ(welcome->pairingToken, std::nullopt);
    // The pairing decision would have said yes, so it is the version that keeps a token from being
    // issued.
    EXPECT_TRUE(pairing->rememberCalls().isEmpty());
    // The version agreed on is recorded, not the 5 that was claimed. With 5 on record, a later
    // hello at 4 would be turned away as older than the device was seen speaking.
    EXPECT_EQ(versions->highestSeenFrom(u"tab"_qs), 4);
}

TEST_F(HostSessionTest, TheRightPinOverTheLanIsWelcomedWithTheHostsConfirmationAndANewToken)
{
    std::optional<LanJoinAuth> proof = joinOverLan(u"p1"_qs, u"phone"_qs, pin);
    const std::optional<SessionWelcome> welcome = welcomeOf(*lan, u"p1"_qs);
    ASSERT_TRUE(welcome);
    // The proof runs both ways: with this value the joiner checks that the host knew the PIN too.
    EXPECT_TRUE(proof->hostConfirmed(welcome->mac));
    EXPECT_EQ(welcome->hostId, u"host-1"_qs);
    EXPECT_EQ(welcome->hostName, u"Studio"_qs);
    EXPECT_EQ(welcome->session, u"abc123def456"_qs);
    EXPECT_EQ(welcome->kind, DeviceKind::desktop);
    ASSERT_TRUE(welcome->pairingToken);
    // The token sent and the one stored must be equal, or the device could not prove itself the
    // next time.
    EXPECT_EQ(welcome->pairingToken, pairing->storedToken(u"phone"_qs));
    EXPECT_EQ(session->currentMembers(),
              (QList<HostMember>{{u"0:p1"_qs, u"phone"_qs, u"Phone phone"_qs, SessionRole::controller}}));
    EXPECT_EQ(memberLists.size(), 1);
    // The leg is told of the admission under its own bare name, without the session's prefix.
    EXPECT_EQ(lan->admitted, QStringList{u"p1"_qs});
    EXPECT_EQ(versions->highestSeenFrom(u"phone"_qs), 4);
}

TEST_F(HostSessionTest, WrongOrMissingLanProofsAreRefusedAsAuthenticationFailures)
{
    struct Row {
        const char *name;
        std::function<void(HostSessionTest &, const QString &)> play;
    };
    // Each row drives the host to one refusal by its own path; the checks after the loop body are
    // the same for all. The peer's name is new in every row, so no state of an earlier connection
    // plays a part.
    const Row rows[] = {
        {"a version-4 hello with no share",
         [](HostSessionTest &t, const QString &peer) {
             t.lan->connectPeer(peer);
             t.lan->receive(peer, helloOf(u"x"_qs));
         }},
        {"a share that is no point",
         [](HostSessionTest &t, const QString &peer) {
             t.lan->connectPeer(peer);
             SessionHello hello = helloOf(u"x"_qs);
             hello.pk = u"AAAA"_qs;
             t.lan->receive(peer, hello);
         }},
        {"the wrong PIN",
         [](HostSessionTest &t, const QString &peer) { t.joinOverLan(peer, u"x"_qs, u"1111"_qs); }},
        {"a proof bound to another channel",
         [](HostSessionTest &t, const QString &peer) {
             // The PIN is right, but the host's end now has another binding than the "chan-" name
             // the joiner proves, as it would if someone stood between the two connections.
             t.lan->setBinding(peer, u"chan-elsewhere"_qs);
             t.joinOverLan(peer, u"x"_qs, pin);
         }},
        {"an authOk without a challenge",
         [](HostSessionTest &t, const QString &peer) {
             t.lan->connectPeer(peer);
             t.lan->receive(peer, SessionAuthConfirm{.confirmations = {u"a"_qs, u"b"_qs, u"c"_qs}});
         }},
        {"a second hello while the first one's challenge waits",
         [](HostSessionTest &t, const QString &peer) {
             t.lan->connectPeer(peer);
             std::optional<LanJoinAuth> proof = LanJoinAuth::start(u"chan-"_qs + peer, pin,
                                                                   LanCredentialPlace::pin, u"x"_qs);
             SessionHello hello = helloOf(u"x"_qs);
             hello.pk = proof->share();
             t.lan->receive(peer, hello);
             // The first hello was in order, yet a second one while its challenge is open costs
             // the peer its connection. Starting over takes a new connection.
             t.lan->receive(peer, hello);
         }},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString peer = u"w"_qs + QString::number(++n);
        row.play(*this, peer);
        EXPECT_EQ(byeReasonOf(*lan, peer), u"unauthorized"_qs);
        // The flag is true here: the leg learns that the peer was dropped for failing to prove
        // itself.
        EXPECT_EQ(lan->drops.last(), (FakeHostLeg::Drop{peer, true}));
        EXPECT_FALSE(welcomeOf(*lan, peer));
    }
    EXPECT_TRUE(session->currentMembers().isEmpty());
}

TEST_F(HostSessionTest, AStoredTokenProvesAtItsOwnPlaceAndGetsTheSameTokenBack)
{
    pairing->store(u"phone"_qs, knownToken);
    // The proof is made at the place for stored tokens and not at that of the PIN, so the host can
    // tell which credential it was.
    std::optional<LanJoinAuth> proof = joinOverLan(u"p1"_qs, u"phone"_qs, knownToken,
                                                   LanCredentialPlace::storedToken);
    const std::optional<SessionWelcome> welcome = welcomeOf(*lan, u"p1"_qs);
    ASSERT_TRUE(welcome);
    EXPECT_TRUE(proof->hostConfirmed(welcome->mac));
    // The token already in the store is sent back; a known device is not given a new one.
    EXPECT_EQ(welcome->pairingToken, knownToken);
}

// Proving the show's PIN under a known device's id must not hand out that
// device's token: anyone in the room could otherwise take over its pairing.
TEST_F(HostSessionTest, ThePinUnderAKnownDevicesIdAdmitsWithoutThatDevicesToken)
{
    pairing->store(u"phone"_qs, knownToken);
    joinOverLan(u"p1"_qs, u"phone"_qs, pin);
    const std::optional<SessionWelcome> welcome = welcomeOf(*lan, u"p1"_qs);
    ASSERT_TRUE(welcome);
    EXPECT_EQ(welcome->pairingToken, std::nullopt);
    // Nothing was written either, so the real device's pairing still works.
    EXPECT_TRUE(pairing->rememberCalls().isEmpty());
    EXPECT_EQ(memberDevices(), QStringList{u"phone"_qs});
}

TEST_F(HostSessionTest, APairingDecisionThatSaysNoIssuesNoToken)
{
    // Admission and pairing are decided apart: the PIN still gets the screen in, and only the
    // token is held back.
    mayPair = false;
    admitOverRelay(u"p1"_qs, u"screen"_qs);
    ASSERT_TRUE(welcomeOf(*relay, u"p1"_qs));
    EXPECT_EQ(welcomeOf(*relay, u"p1"_qs)->pairingToken, std::nullopt);
}

// The version-3 proof is a keyed hash a listener can test PINs against
// offline, so it is taken only over a long pairing token.
TEST_F(HostSessionTest, AVersionThreeProofCountsOnlyOverAStoredToken)
{
    pairing->store(u"old-token"_qs, knownToken);
    struct Row {
        const char *name;
        QString device;
        QString credential;
        bool admitted;
    };
    // The third row uses a genuine token under the wrong name. Tokens are looked up by the claimed
    // device id, and "old-other" has none.
    const Row rows[] = {
        {"over the PIN", u"old-pin"_qs, pin, false},
        {"over the device's stored token", u"old-token"_qs, knownToken, true},
        {"over another device's token", u"old-other"_qs, knownToken, false},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString peer = u"o"_qs + QString::number(++n);
        lan->connectPeer(peer);
        SessionHello hello = helloOf(row.device, 3);
        // A version-3 joiner sends its whole proof in the hello, bound to the channel, so there is
        // no challenge to answer.
        hello.sec = lanJoinProof(row.credential, u"chan-"_qs + peer);
        lan->receive(peer, hello);
        const std::optional<SessionWelcome> welcome = welcomeOf(*lan, peer);
        EXPECT_EQ(welcome.has_value(), row.admitted);
        if (welcome) {
            // The host answers in the joiner's own version and sends no token, not even the one
            // the device already holds.
            EXPECT_EQ(welcome->version, 3);
            EXPECT_EQ(welcome->pairingToken, std::nullopt);
        } else {
            EXPECT_EQ(byeReasonOf(*lan, peer), u"unauthorized"_qs);
        }
    }
}

TEST_F(HostSessionTest, ARelayHelloIsAdmittedOnlyByACredentialInSec)
{
    pairing->store(u"known"_qs, knownToken);
    struct Row {
        const char *name;
        QString device;
        QString sec;
        bool admitted;
        bool tokenIssued;
    };
    // Being admitted and getting a token are separate columns because the PIN under a known id
    // gives the first without the second. The last row shows that a token counts only for the
    // device it was stored for.
    const Row rows[] = {
        {"an empty sec", u"known"_qs, QString(), false, false},
        {"a wrong sec", u"known"_qs, u"4822"_qs, false, false},
        {"the device's stored token", u"known"_qs, knownToken, true, true},
        {"the PIN from a new device", u"fresh"_qs, pin, true, true},
        {"the PIN under a known device's id", u"known"_qs, pin, true, false},
        {"another device's token", u"thief"_qs, knownToken, false, false},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString peer = u"r"_qs + QString::number(++n);
        SessionHello hello = helloOf(row.device);
        hello.sec = row.sec;
        joinOverRelay(peer, hello);
        const std::optional<SessionWelcome> welcome = welcomeOf(*relay, peer);
        EXPECT_EQ(welcome.has_value(), row.admitted);
        if (welcome) {
            // With a credential in `sec` there was no key exchange, so the host has nothing to
            // confirm with and leaves the field empty.
            EXPECT_EQ(welcome->mac, QString());
            EXPECT_EQ(welcome->pairingToken.has_value(), row.tokenIssued);
            EXPECT_TRUE(session->memberOf(u"1:"_qs + peer));
        } else {
            EXPECT_EQ(byeReasonOf(*relay, peer), u"unauthorized"_qs);
            EXPECT_EQ(relay->drops.last(), (FakeHostLeg::Drop{peer, true}));
        }
    }
}

// Anyone who holds the invite can pose as the host in a relay room, so a
// member proves its credential there with SPAKE2 bound to the room.
TEST_F(HostSessionTest, ARelayMemberCanProveThePinBoundToTheRoom)
{
    // Makes `relayBindingFor` return the room's binding, so a share in the hello is answered with
    // a challenge as on the LAN.
    relayRoomKnown = true;
    relay->connectPeer(u"r1"_qs);
    std::optional<LanJoinAuth> proof = LanJoinAuth::start(roomBinding, pin, LanCredentialPlace::pin,
                                                          u"far"_qs);
    SessionHello hello = helloOf(u"far"_qs);
    hello.pk = proof->share();
    relay->receive(u"r1"_qs, hello);
    const QList<SessionAuthChallenge> challenges = relay->sentOf<SessionAuthChallenge>(u"r1"_qs);
    ASSERT_EQ(challenges.size(), 1);
    const std::optional<QStringList> macs = proof->confirm(challenges[0].shares);
    ASSERT_TRUE(macs);
    relay->receive(u"r1"_qs, SessionAuthConfirm{.confirmations = *macs});
    const std::optional<SessionWelcome> welcome = welcomeOf(*relay, u"r1"_qs);
    ASSERT_TRUE(welcome);
    EXPECT_TRUE(proof->hostConfirmed(welcome->mac));

    // Bound to the room: a proof made for another room fails.
    relay->connectPeer(u"r2"_qs);
    // PIN and length of the binding are the same as before, only the room differs. The host still
    // sends a challenge, as the mismatch shows only once the confirmation arrives.
    std::optional<LanJoinAuth> elsewhere = LanJoinAuth::start(QString(64, u'c'), pin, LanCredentialPlace::pin,
                                                              u"far2"_qs);
    hello = helloOf(u"far2"_qs);
    hello.pk = elsewhere->share();
    relay->receive(u"r2"_qs, hello);
    const std::optional<QStringList> wrongRoom = elsewhere->confirm(
        relay->sentOf<SessionAuthChallenge>(u"r2"_qs).value(0).shares);
    ASSERT_TRUE(wrongRoom);
    relay->receive(u"r2"_qs, SessionAuthConfirm{.confirmations = *wrongRoom});
    EXPECT_EQ(byeReasonOf(*relay, u"r2"_qs), u"unauthorized"_qs);
}

TEST_F(HostSessionTest, AMemberWithoutRoomIsToldSoAndStaysOut)
{
    room = false;
    admitOverRelay(u"p1"_qs, u"screen"_qs);
    EXPECT_EQ(byeReasonOf(*relay, u"p1"_qs), u"no room"_qs);
    // The credential was right, so the drop is not marked as a failed authentication.
    EXPECT_EQ(relay->drops.last(), (FakeHostLeg::Drop{u"p1"_qs, false}));
    EXPECT_TRUE(session->currentMembers().isEmpty());
    EXPECT_TRUE(memberLists.isEmpty());
}

TEST_F(HostSessionTest, SnapshotsAreNumberedFromOneAndALateMemberGetsWelcomeScriptAndLastSnapshotInOrder)
{
    admitOverRelay(u"p1"_qs, u"first"_qs);
    // The 77 is overwritten: the numbering belongs to the session, and what the owner puts in
    // `rev` has no effect.
    session->publish(SessionSnapshot{.rev = 77, .scriptId = u"s"_qs});
    EXPECT_EQ(relay->sentOf<SessionSnapshotMessage>(u"p1"_qs).value(0).snapshot.rev, 1);
    session->setScript(SessionScriptMessage{.id = u"s"_qs, .text = u"Hello"_qs, .hash = u"h1"_qs});
    session->publish(SessionSnapshot{.rev = 0, .scriptId = u"s"_qs, .position = 12});
    EXPECT_EQ(session->lastSnapshot()->rev, 2);

    admitOverRelay(u"p2"_qs, u"second"_qs);
    // The script comes before the snapshot that refers to it by id. Only the last snapshot is
    // sent, so the newcomer starts at revision 2 and does not see 1.
    EXPECT_EQ(relay->tagsSentTo(u"p2"_qs), (QStringList{u"welcome"_qs, u"script"_qs, u"snap"_qs}));
    const SessionSnapshot late = relay->sentOf<SessionSnapshotMessage>(u"p2"_qs).value(0).snapshot;
    EXPECT_EQ(late.rev, 2);
    EXPECT_EQ(late.position, 12);
}

TEST_F(HostSessionTest, NothingIsFannedOutWithoutMembers)
{
    // Connected but not admitted: such a peer must receive nothing of the show, neither directly
    // nor by broadcast.
    lan->connectPeer(u"p1"_qs);
    session->publish(SessionSnapshot{});
    session->setScript(SessionScriptMessage{.hash = u"h"_qs});
    EXPECT_TRUE(lan->sent.value(u"p1"_qs).isEmpty());
    EXPECT_TRUE(lan->broadcasts.isEmpty());
}

TEST_F(HostSessionTest, NeedScriptIsAnsweredOnlyWhenTheMemberHoldsAnotherScript)
{
    admitOverRelay(u"p1"_qs, u"m"_qs);
    session->setScript(SessionScriptMessage{.id = u"s"_qs, .hash = u"h1"_qs});
    // Setting the script has already sent it to the member, so the test compares with this count
    // and not with zero.
    const qsizetype before = relay->sentOf<SessionScriptMessage>(u"p1"_qs).size();
    // The member already holds the hash "h1", so an answer would only repeat the same text.
    relay->receive(u"p1"_qs, SessionScriptRequest{.have = u"h1"_qs});
    EXPECT_EQ(relay->sentOf<SessionScriptMessage>(u"p1"_qs).size(), before);
    // Another hash and no hash at all both count as not having the script, which makes two more
    // messages.
    relay->receive(u"p1"_qs, SessionScriptRequest{.have = u"old"_qs});
    relay->receive(u"p1"_qs, SessionScriptRequest{});
    EXPECT_EQ(relay->sentOf<SessionScriptMessage>(u"p1"_qs).size(), before + 2);
}

TEST_F(HostSessionTest, ASilentPeerIsDroppedAfterFifteenSecondsWithoutABye)
{
    lan->connectPeer(u"quiet"_qs);
    admitOverRelay(u"p1"_qs, u"member"_qs);
    // One millisecond short of the 15 s limit nothing happens yet; the next one reaches it.
    clock->advance(14'999ms);
    EXPECT_TRUE(lan->drops.isEmpty());
    clock->advance(1ms);
    EXPECT_EQ(lan->drops, (QList<FakeHostLeg::Drop>{{u"quiet"_qs, false}}));
    // A peer that never spoke is dropped without a word.
    EXPECT_TRUE(lan->sent.value(u"quiet"_qs).isEmpty());
    EXPECT_EQ(memberDevices(), QStringList{u"member"_qs});
    // The dropped peer's timer has fired and the member's was canceled at its admission, so none
    // is left to drop a member that is merely quiet.
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(HostSessionTest, ALeavingPeerTakesItsTimerItsChallengeAndItsMembershipWithIt)
{
    admitOverRelay(u"p1"_qs, u"m"_qs);
    lan->connectPeer(u"p2"_qs);
    std::optional<LanJoinAuth> proof = LanJoinAuth::start(u"chan-p2"_qs, pin, LanCredentialPlace::pin,
                                                          u"n"_qs);
    SessionHello hello = helloOf(u"n"_qs);
    hello.pk = proof->share();
    // Leaves "p2" with an open challenge and a running timer while "p1" is a full member, so that
    // the two departures clear different kinds of state.
    lan->receive(u"p2"_qs, hello);
    lan->leave(u"p2"_qs);
    relay->leave(u"p1"_qs);
    EXPECT_TRUE(session->currentMembers().isEmpty());
    // One list for joining and one for leaving, both about "p1". The other peer was no member, so
    // its departure announces nothing.
    EXPECT_EQ(memberLists.size(), 2);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    // Back on the same id, the old challenge is gone: a fresh hello is taken.
    lan->connectPeer(u"p2"_qs);
    lan->receive(u"p2"_qs, hello);
    // One challenge from each connection. Had the old one been kept, this would count as a second
    // hello and be refused.
    EXPECT_EQ(lan->sentOf<SessionAuthChallenge>(u"p2"_qs).size(), 2);
    EXPECT_TRUE(lan->sentOf<SessionBye>(u"p2"_qs).isEmpty());
}

TEST_F(HostSessionTest, ADismissedMemberIsToldWhyLeavesTheListAndIsDisconnected)
{
    admitOverRelay(u"p1"_qs, u"stays"_qs);
    admitOverRelay(u"p2"_qs, u"goes"_qs);
    const qsizetype listsBefore = memberLists.size();
    // Takes the session's prefixed id and returns false for a peer that is not a member, without
    // sending a signal.
    EXPECT_FALSE(session->dismiss(u"1:nobody"_qs, u"removed"_qs));
    EXPECT_EQ(memberLists.size(), listsBefore) << "a stranger changes nothing";

    EXPECT_TRUE(session->dismiss(u"1:p2"_qs, u"removed"_qs));
    EXPECT_EQ(byeReasonOf(*relay, u"p2"_qs), u"removed"_qs);
    EXPECT_EQ(relay->drops, (QList<FakeHostLeg::Drop>{{u"p2"_qs, false}}));
    ASSERT_EQ(memberLists.size(), listsBefore + 1);
    EXPECT_EQ(memberDevices(), QStringList{u"stays"_qs});
    EXPECT_FALSE(session->admittedByToken(u"1:p2"_qs));
    // Its connection going down afterwards tells nothing new.
    relay->leave(u"p2"_qs);
    // The member left the list at its dismissal, so the later loss of its connection must not
    // announce the change again.
    EXPECT_EQ(memberLists.size(), listsBefore + 1);
    EXPECT_FALSE(session->dismiss(u"1:p2"_qs, u"removed"_qs));
    EXPECT_TRUE(relay->sentOf<SessionBye>(u"p1"_qs).isEmpty());
}

TEST_F(HostSessionTest, MembersCommandsAndServiceMessagesReachTheOwnerAndStrangersAreIgnored)
{
    admitOverRelay(u"p1"_qs, u"m"_qs);
    relay->connectPeer(u"p2"_qs);
    // Both peers send the same four messages, but only "p1" has been admitted.
    for (const QString &peer : {u"p1"_qs, u"p2"_qs}) {
        relay->receive(peer, SessionCommandMessage{.command = SetSpeed{.speed = 1.5}});
        relay->receive(peer, VoiceProgress{.rev = u"h"_qs, .pos = 3});
        // This and the next are messages a host sends and does not take; they are ignored even
        // from a member.
        relay->receive(peer, SessionSnapshotMessage{});
        relay->receive(peer, SessionWelcome{});
    }
    // Of eight messages two get through: the member's command by one signal and its progress
    // report by the other.
    EXPECT_EQ(commands, QList<SessionCommand>{SetSpeed{.speed = 1.5}});
    ASSERT_EQ(frames.size(), 1);
    EXPECT_EQ(frames[0].from, u"1:p1"_qs);
    EXPECT_TRUE(std::holds_alternative<VoiceProgress>(frames[0].body));
}

TEST_F(HostSessionTest, AGoodbyeIsNamedByTheDeviceEvenWhenItComesAgainAfterLeaving)
{
    admitOverRelay(u"p1"_qs, u"phone"_qs);
    relay->receive(u"p1"_qs, SessionBye{.reason = u"member left"_qs});
    EXPECT_TRUE(session->currentMembers().isEmpty());
    // The member is off the list by now, but the session still knows which device the peer was, so
    // the goodbye can be named.
    relay->receive(u"p1"_qs, SessionBye{.reason = u"again"_qs});
    EXPECT_EQ(farewells, (QStringList{u"phone"_qs, u"phone"_qs}));
    // The later reason replaces the earlier one.
    EXPECT_EQ(session->farewellReasonOf(u"phone"_qs), u"again"_qs);
    // One list for the join and one for the first goodbye; the second goodbye changes no
    // membership.
    EXPECT_EQ(memberLists.size(), 2);
    // A stranger's goodbye names nobody.
    lan->connectPeer(u"x"_qs);
    lan->receive(u"x"_qs, SessionBye{.reason = u"bye"_qs});
    EXPECT_EQ(farewells.size(), 2);
}

TEST_F(HostSessionTest, ACallOverARelayWithThePinIsReadiedWithoutAMacAndAnsweredByTheDecision)
{
    SessionHello hello = helloOf(u"tv-caller"_qs);
    // This flag makes the hello the start of a call: once proved, it is answered with
    // `SessionCallReady` and not with a welcome, and the caller does not become a member.
    hello.call = true;
    hello.sec = pin;
    joinOverRelay(u"c1"_qs, hello);
    const QList<SessionCallReady> ready = relay->sentOf<SessionCallReady>(u"c1"_qs);
    ASSERT_EQ(ready.size(), 1);
    // The last field, the confirmation, is empty because the PIN came in `sec` and no key exchange
    // took place.
    EXPECT_EQ(ready[0], (SessionCallReady{u"host-1"_qs, u"Studio"_qs, QString()}));
    relay->receive(u"c1"_qs, SessionCall{.invite = invite});
    EXPECT_EQ(byeReasonOf(*relay, u"c1"_qs), u"call answered"_qs);
    // A call connection serves one call: it is dropped after the answer, without being marked as a
    // failed authentication.
    EXPECT_EQ(relay->drops.last(), (FakeHostLeg::Drop{u"c1"_qs, false}));
    ASSERT_EQ(calls.size(), 1);
    EXPECT_EQ(calls[0].deviceId, u"tv-caller"_qs);
    EXPECT_EQ(calls[0].invite, SessionInvite::parse(invite));
    EXPECT_TRUE(session->currentMembers().isEmpty());
}

TEST_F(HostSessionTest, ACallOverTheLanProvesThePinAndCarriesTheHostsConfirmation)
{
    lan->connectPeer(u"c1"_qs);
    std::optional<LanJoinAuth> proof = LanJoinAuth::start(u"chan-c1"_qs, pin, LanCredentialPlace::pin,
                                                          u"caller"_qs);
    SessionHello hello = helloOf(u"caller"_qs);
    hello.call = true;
    hello.pk = proof->share();
    lan->receive(u"c1"_qs, hello);
    const std::optional<QStringList> macs = proof->confirm(
        lan->sentOf<SessionAuthChallenge>(u"c1"_qs).value(0).shares);
    ASSERT_TRUE(macs);
    lan->receive(u"c1"_qs, SessionAuthConfirm{.confirmations = *macs});
    const QList<SessionCallReady> ready = lan->sentOf<SessionCallReady>(u"c1"_qs);
    ASSERT_EQ(ready.size(), 1);
    EXPECT_TRUE(proof->hostConfirmed(ready[0].mac));
    // Changed after the caller was told it may call, which shows that the decision is asked when
    // the invite arrives and not at the hello.
    takeCalls = false;
    lan->receive(u"c1"_qs, SessionCall{.invite = invite});
    EXPECT_EQ(byeReasonOf(*lan, u"c1"_qs), u"call declined"_qs);
    // The decision was asked once and said no, so the owner hears of no call.
    EXPECT_EQ(askedCalls.size(), 1);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(HostSessionTest, CallsThatCannotBeTakenAreRefusedOrDeclined)
{
    struct Row {
        const char *name;
        std::function<void(HostSessionTest &, const QString &)> play;
        QString reason;
    };
    // The first three rows fail before an invite is looked at and are refused as unauthorized. The
    // last one proves the PIN and fails on its invite, so it is declined.
    const Row rows[] = {
        {"a call without callReady",
         [](HostSessionTest &t, const QString &peer) {
             t.relay->connectPeer(peer);
             t.relay->receive(peer, SessionCall{.invite = invite});
         },
         u"unauthorized"_qs},
        {"a call hello from a version-3 peer",
         [](HostSessionTest &t, const QString &peer) {
             SessionHello hello = helloOf(u"old"_qs, 3);
             hello.call = true;
             // The PIN is right, so it is the version that fails the call: version 3 can join with
             // a token but cannot call.
             hello.sec = pin;
             t.joinOverRelay(peer, hello);
         },
         u"unauthorized"_qs},
        {"a call with the wrong PIN",
         [](HostSessionTest &t, const QString &peer) {
             SessionHello hello = helloOf(u"c"_qs);
             hello.call = true;
             hello.sec = u"0000"_qs;
             t.joinOverRelay(peer, hello);
         },
         u"unauthorized"_qs},
        {"a call whose invite does not parse",
         [](HostSessionTest &t, const QString &peer) {
             SessionHello hello = helloOf(u"c"_qs);
             hello.call = true;
             hello.sec = pin;
             t.joinOverRelay(peer, hello);
             t.relay->receive(peer, SessionCall{.invite = u"not an invite"_qs});
         },
         u"call declined"_qs},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString peer = u"k"_qs + QString::number(++n);
        row.play(*this, peer);
        EXPECT_EQ(byeReasonOf(*relay, peer), row.reason);
    }
    // The decision is not bothered with any of these, not even with the unreadable invite of an
    // admitted caller.
    EXPECT_TRUE(askedCalls.isEmpty());
    EXPECT_TRUE(calls.isEmpty());
}

// A guesser that changes its address still names a device id; after as
// many failures as an address may make, that id is shut out, even with the
// right PIN, until the window has passed.
TEST_F(HostSessionTest, AClaimedDeviceIdIsShutOutAfterAsManyFailedProofsAsAnAddress)
{
    // Each guess comes from a new peer, so the device id is all they have in common. The limit has
    // to stay below `HostSession::pinFailureBudget`, or the PIN would be retired first and the
    // join of "someone-else" below would fail.
    for (int attempt = 0; attempt < AdmissionLedger::failureLimit; ++attempt)
        admitOverRelay(u"g"_qs + QString::number(attempt), u"guesser"_qs, u"0000"_qs);
    admitOverRelay(u"right"_qs, u"guesser"_qs);
    // The reason is the same as for a wrong PIN, so a guesser cannot tell that it hit the right
    // one.
    EXPECT_EQ(byeReasonOf(*relay, u"right"_qs), u"unauthorized"_qs);
    EXPECT_FALSE(welcomeOf(*relay, u"right"_qs));
    admitOverRelay(u"other"_qs, u"someone-else"_qs);
    EXPECT_TRUE(welcomeOf(*relay, u"other"_qs));

    // One millisecond past the window, so that even the last failure has run out.
    clock->advance(std::chrono::milliseconds(AdmissionLedger::failureWindowMs + 1));
    admitOverRelay(u"later"_qs, u"guesser"_qs);
    EXPECT_TRUE(welcomeOf(*relay, u"later"_qs));
}

// Changing both address and id each time still leaves a run only its
// budget of PIN guesses; after it the PIN is not taken, a token still is.
TEST_F(HostSessionTest, ARunStopsTakingThePinAfterItsBudgetOfFailedProofs)
{
    pairing->store(u"paired"_qs, knownToken);
    // Stops one short of the budget. Each guess has its own peer and device id, so the limit for a
    // single id does not step in.
    for (int attempt = 0; attempt < HostSession::pinFailureBudget - 1; ++attempt)
        joinOverLan(u"g"_qs + QString::number(attempt), u"id-"_qs + QString::number(attempt), u"0000"_qs);
    EXPECT_EQ(pinRetirements, 0);
    EXPECT_TRUE(session->takesPin());
    SessionHello relayGuess = helloOf(u"relay-guess"_qs);
    relayGuess.sec = u"0001"_qs;
    // The last failure comes over the relay, which shows that both legs draw on the same budget.
    joinOverRelay(u"last"_qs, relayGuess);
    EXPECT_EQ(pinRetirements, 1);
    EXPECT_FALSE(session->takesPin());

    // A join over the LAN, a join over the relay and a call are tried in turn, as each takes the
    // PIN by a path of its own.
    joinOverLan(u"right-pin"_qs, u"new-device"_qs, pin);
    EXPECT_FALSE(welcomeOf(*lan, u"right-pin"_qs));
    SessionHello relayPin = helloOf(u"relay-new"_qs);
    relayPin.sec = pin;
    joinOverRelay(u"relay-pin"_qs, relayPin);
    EXPECT_FALSE(welcomeOf(*relay, u"relay-pin"_qs));
    SessionHello callHello = helloOf(u"caller"_qs);
    callHello.call = true;
    callHello.sec = pin;
    joinOverRelay(u"call"_qs, callHello);
    EXPECT_TRUE(relay->sentOf<SessionCallReady>(u"call"_qs).isEmpty());

    // Tokens do not depend on the PIN, so paired devices can still come in after it is retired.
    joinOverLan(u"token"_qs, u"paired"_qs, knownToken, LanCredentialPlace::storedToken);
    EXPECT_TRUE(welcomeOf(*lan, u"token"_qs));
    joinOverLan(u"more"_qs, u"id-more"_qs, u"0002"_qs);
    // Failures after the budget is spent do not signal again; the owner hears of each retired PIN
    // once.
    EXPECT_EQ(pinRetirements, 1);
}

// The owner answers a spent PIN with a new one: members stay, the old PIN
// no longer admits, the new one does, with the whole budget again.
TEST_F(HostSessionTest, ANewPinReplacesASpentOneWithAFreshBudget)
{
    joinOverLan(u"in"_qs, u"member"_qs, pin);
    // A success does not use up the budget, so after the member's join it still takes the full
    // number of failures to retire the PIN.
    for (int attempt = 0; attempt < HostSession::pinFailureBudget; ++attempt)
        joinOverLan(u"g"_qs + QString::number(attempt), u"id-"_qs + QString::number(attempt), u"0000"_qs);
    ASSERT_EQ(pinRetirements, 1);
    ASSERT_FALSE(session->takesPin());

    session->replacePin(u"7310"_qs);
    EXPECT_TRUE(session->takesPin());
    // The old PIN is now a wrong credential like any other.
    joinOverLan(u"old"_qs, u"late-1"_qs, pin);
    EXPECT_FALSE(welcomeOf(*lan, u"old"_qs));
    joinOverLan(u"new"_qs, u"late-2"_qs, u"7310"_qs);
    EXPECT_TRUE(welcomeOf(*lan, u"new"_qs));
    // The first member stays on the list throughout; replacing the PIN affects later joins only.
    EXPECT_EQ(memberDevices(), (QStringList{u"member"_qs, u"late-2"_qs}));
}

TEST_F(HostSessionTest, OnlyAMemberThatProvedItsTokenCountsAsAdmittedByToken)
{
    pairing->store(u"paired"_qs, knownToken);
    joinOverLan(u"t"_qs, u"paired"_qs, knownToken, LanCredentialPlace::storedToken);
    // The same device is connected twice here, once by token and once by PIN. The mark belongs to
    // the connection and not to the device, so "0:t" has it and "0:p" does not.
    joinOverLan(u"p"_qs, u"paired"_qs, pin);
    joinOverLan(u"n"_qs, u"new"_qs, pin);
    EXPECT_TRUE(session->admittedByToken(u"0:t"_qs));
    EXPECT_FALSE(session->admittedByToken(u"0:p"_qs));
    EXPECT_FALSE(session->admittedByToken(u"0:n"_qs));
    lan->leave(u"t"_qs);
    // The mark goes with the peer, so a later connection that gets the same id does not inherit
    // it.
    EXPECT_FALSE(session->admittedByToken(u"0:t"_qs));
}

TEST_F(HostSessionTest, ClosingSaysHostClosedToEveryoneClosesTheTransportAndGoesSilent)
{
    admitOverRelay(u"p1"_qs, u"m"_qs);
    // Not admitted and with its 15 s timer running: it is to be told as well, and its timer must
    // go.
    lan->connectPeer(u"p2"_qs);
    QCoro::waitFor(session->close());
    // The goodbye goes out as one broadcast on each leg, which also reaches peers that never
    // became members.
    EXPECT_EQ(lan->broadcasts, QList<SessionMessage>{SessionBye{.reason = u"host closed"_qs}});
    EXPECT_EQ(relay->broadcasts, QList<SessionMessage>{SessionBye{.reason = u"host closed"_qs}});
    EXPECT_TRUE(lan->closed);
    EXPECT_TRUE(relay->closed);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    const qsizetype lists = memberLists.size();
    // A publish after closing must do no harm, as an owner may still be sending when the session
    // ends.
    session->publish(SessionSnapshot{});
    EXPECT_EQ(memberLists.size(), lists);
}

} // namespace
} // namespace kestrovale

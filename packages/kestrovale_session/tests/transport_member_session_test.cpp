// The member's side of a show over a transport played by the test, whose
// host side runs the real pairing proof: hello, challenge, welcome, the
// versions, snapshots, goodbyes, redials and close.
#include "kestrovale/session/transport_member_session.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/relay_channel_binding.h"
#include "kestrovale/session/seal_bytes.h"
#include "kestrovale/session/testing/fake_client_transport.h"
#include "kestrovale/session/testing/fake_version_memory.h"
#include "kestrovale/session/testing/scripted_host.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace kestrovale {

// Lets GoogleTest print a state by name. It is found through the namespace of its argument, so it
// must stay in kestrovale and outside the unnamed namespace below.
void PrintTo(SessionConnectionState state, std::ostream *out)
{
    *out << toString(state).toStdString();
}

namespace {

using namespace Qt::StringLiterals;
using testing::FakeClientTransport;
using testing::FakeLanClientTransport;
using testing::FakeVersionMemory;
using testing::ScriptedHost;
using State = SessionConnectionState;

// Two different channel bindings of equal length. A proof made over one must fail over the other,
// which the redial tests rely on.
const QString channelA = QString(64, u'a');
const QString channelB = QString(64, u'b');
const QString showPin = u"4821"_s;
const QString storedToken = u"0123456789abcdef0123456789abcdef0123456789abcdef"_s;
// A 32-byte key in the text form that relayChannelBinding takes.
const QString roomKey = encodeSealBytes(QByteArray(32, '\x2a'));

// A welcome that carries a pairing token whatever its version, so whether the token is kept is the
// session's decision. The mac is not filled in here: a test that sends the welcome itself sets it
// from the host's confirmation.
SessionWelcome welcomeFrom(const QString &hostId, qint64 version = sessionProtocolVersion)
{
    return {.kind = DeviceKind::desktop,
            .version = version,
            .hostId = hostId,
            .hostName = u"Studio Desk"_s,
            .session = u"abc123def456"_s,
            .pairingToken = storedToken};
}

SessionSnapshotMessage snapOf(qint64 revision, qint64 position = 0)
{
    SessionSnapshot snapshot;
    snapshot.rev = revision;
    snapshot.position = position;
    return {.snapshot = snapshot};
}

// The hash follows from the text, so a test can foretell what the session reports as already held:
// "one" gives "hash-one".
SessionScriptMessage scriptOf(const QString &text)
{
    return {.id = u"s1"_s, .title = u"Talk"_s, .lang = u"en"_s, .text = text, .hash = u"hash-"_s + text};
}

// Drives one session by hand. The test plays the transport and, through ScriptedHost, the host;
// signals land in the lists below. A test first calls startLan or startRelay, then brings the host
// up.
class TransportMemberSessionTest : public testing::TestFixture
{
protected:
    // Borrowed: the session owns the transport, so this pointer is good only while the session
    // lives.
    FakeClientTransport *transport = nullptr;
    // The same object as transport, seen as its LAN type so that a test can change the binding
    // before a redial. Stays null over a relay.
    FakeLanClientTransport *lan = nullptr;
    std::shared_ptr<FakeVersionMemory> memory = std::make_shared<FakeVersionMemory>();
    std::unique_ptr<TransportMemberSession> session;
    QList<State> states;
    QList<qint64> revisions;
    QStringList scripts;
    QList<SessionMessage> services;
    QList<std::pair<QString, QString>> paired;
    // Matches startLan's defaults in binding and PIN, so the two sides agree unless a test changes
    // one of them.
    ScriptedHost host{.binding = channelA, .credentials = {.pin = showPin}};

    // The lists are declared after the session and so are destroyed before it, while its signals
    // still point to them. Closing here, with the lists alive, silences it first. A test may have
    // closed the session already, so close must bear a second call.
    ~TransportMemberSessionTest() override
    {
        if (session) {
            auto closing = session->close();
            QCoro::waitFor(closing);
        }
    }

    // The defaults describe a controller that joins with the show's PIN. The callback records
    // tokens in this fixture, which outlives the session's activity.
    MemberSessionSettings settings(const QString &credential = showPin,
                                   LanCredentialPlace place = LanCredentialPlace::pin)
    {
        return {.deviceId = u"phone-7"_s,
                .deviceName = u"Ada's phone"_s,
                .role = SessionRole::controller,
                .credential = credential,
                .credentialPlace = place,
                .onPaired =
                    [this](const QString &hostId, const QString &token) {
                        paired.append({hostId, token});
                    },
                .versionMemory = memory};
    }
    void start(std::unique_ptr<FakeClientTransport> made, MemberSessionSettings with)
    {
        // Must be read before the next line moves the pointer away.
        transport = made.get();
        session = std::make_unique<TransportMemberSession>(std::move(made), std::move(with));
        // Connected after construction, so states lists changes only. The initial disconnected
        // does not appear in it.
        QObject::connect(session.get(), &MemberSession::connectionChanged,
                         [this](State s) { states.append(s); });
        QObject::connect(session.get(), &MemberSession::snapshotReceived,
                         [this](const SessionSnapshot &s) { revisions.append(s.rev); });
        QObject::connect(session.get(), &MemberSession::scriptReceived,
                         [this](const SessionScriptMessage &m) { scripts.append(m.text); });
        QObject::connect(session.get(), &MemberSession::messageReceived,
                         [this](const SessionMessage &m) { services.append(m); });
    }
    // Keeps the typed pointer before the transport is passed on as its base type.
    void startLan(MemberSessionSettings with)
    {
        auto made = std::make_unique<FakeLanClientTransport>(channelA);
        lan = made.get();
        start(std::move(made), std::move(with));
    }
    void startLan() { startLan(settings()); }
    // The plain fake offers no channel binding. What the hello carries then depends on
    // relayBinding in the settings.
    void startRelay(MemberSessionSettings with)
    {
        start(std::make_unique<FakeClientTransport>(), std::move(with));
    }

    /// Up, challenged, confirmed: the host's confirmation of the run, or
    /// none when the member's proof did not match.
    std::optional<LanHostConfirmation> prove()
    {
        transport->hostUp();
        // Without a challenge sent there is no answer to verify.
        if (!host.challenge(*transport))
            return std::nullopt;
        return host.verify(*transport);
    }
    /// The whole admission, ending with `welcome`.
    void admit(const SessionWelcome &welcome = welcomeFrom(u"desk-1"_s))
    {
        // Also used for a second admission after hostDown. In that case the host must first be
        // rebuilt with the new binding.
        transport->hostUp();
        // A failed ASSERT leaves just this helper, and the calling test goes on.
        ASSERT_TRUE(host.admit(*transport, welcome)) << "the member's proof matches the host's PIN";
    }
};

// The share can go out in the open because it lets nobody test guesses at the PIN offline.
TEST_F(TransportMemberSessionTest, OverTheLanTheHelloCarriesAShareAndNeverTheCredential)
{
    startLan();
    EXPECT_EQ(session->connectionState(), State::disconnected);
    transport->hostUp();

    ASSERT_EQ(transport->sent.size(), 1);
    const auto hello = transport->sentOf<SessionHello>().value(0);
    EXPECT_EQ(hello.id, u"phone-7"_s);
    EXPECT_EQ(hello.name, u"Ada's phone"_s);
    EXPECT_EQ(hello.role, SessionRole::controller);
    EXPECT_EQ(hello.version, 4);
    EXPECT_EQ(hello.kind, DeviceKind::unknown) << "the hello names no kind";
    EXPECT_FALSE(hello.call);
    // 65 bytes are 520 bits; at 6 bits a character that takes 87 characters without padding.
    EXPECT_EQ(hello.pk.size(), 87) << "an uncompressed P-256 share in base64url";
    EXPECT_TRUE(hello.sec.isEmpty());
    EXPECT_EQ(states, QList<State>{State::connecting});
}

// The complete good case. The welcome has to bring the state, the host's names, the remembered
// version and the stored token together, and only after it do scripts and snapshots count.
TEST_F(TransportMemberSessionTest, AProvedHostsWelcomeConnectsAndItsScriptAndSnapshotsFollow)
{
    startLan();
    admit();

    EXPECT_EQ(session->connectionState(), State::connected);
    EXPECT_EQ(states, (QList<State>{State::connecting, State::connected}));
    EXPECT_EQ(session->hostId(), u"desk-1"_s);
    EXPECT_EQ(session->hostName(), u"Studio Desk"_s);
    EXPECT_EQ(session->leaderName(), u"Studio Desk"_s);
    EXPECT_EQ(session->hostKind(), DeviceKind::desktop);
    EXPECT_FALSE(session->legacy());
    EXPECT_EQ(memory->highestSeenFrom(u"desk-1"_s), 4);
    EXPECT_EQ(paired, (QList<std::pair<QString, QString>>{{u"desk-1"_s, storedToken}}));
    EXPECT_EQ(transport->sentOf<SessionAuthConfirm>().value(0).confirmations.size(), 3)
        << "one answer per share, so the host cannot tell which was real";

    // Signals and the last... getters must agree, so a late listener can catch up from the
    // getters.
    transport->receive(scriptOf(u"one two"_s));
    transport->receive(snapOf(1, 2));
    EXPECT_EQ(scripts, QStringList{u"one two"_s});
    EXPECT_EQ(revisions, QList<qint64>{1});
    ASSERT_TRUE(session->lastScript() && session->lastSnapshot());
    EXPECT_EQ(session->lastScript()->text, u"one two"_s);
    EXPECT_EQ(session->lastSnapshot()->position, 2);
}

// The host holds a PIN as well, so the place it reports shows which of its credentials the
// member's answer matched.
TEST_F(TransportMemberSessionTest, AStoredTokenIsProvedAtItsOwnPlace)
{
    startLan(settings(storedToken, LanCredentialPlace::storedToken));
    host.credentials.storedToken = storedToken;
    const std::optional<LanHostConfirmation> proved = prove();
    ASSERT_TRUE(proved);
    EXPECT_EQ(proved->place, LanCredentialPlace::storedToken);
}

TEST_F(TransportMemberSessionTest, ACredentialIsGuessedOnlyAtItsPlace)
{
    // A false host that puts a guess at every place learns at most one
    // guess per run: the member answers only the share at its place.
    startLan(settings(showPin, LanCredentialPlace::pin));
    // The value the member knows is put at the token's place, and a wrong one at the PIN's.
    host.credentials = {.pin = u"0000"_s, .storedToken = showPin};
    EXPECT_EQ(prove(), std::nullopt) << "the right PIN at the token's place does not match";
}

// A failed proof is noticed by the host, not the member. The member turns to rejected when the
// goodbye arrives.
TEST_F(TransportMemberSessionTest, AWrongPinEndsInTheHostsRefusal)
{
    startLan(settings(u"1234"_s));
    EXPECT_EQ(prove(), std::nullopt);
    transport->receive(SessionBye{.reason = u"unauthorized"_s});
    EXPECT_EQ(session->connectionState(), State::rejected);
    EXPECT_EQ(session->byeReason(), u"unauthorized"_s);
    EXPECT_TRUE(paired.isEmpty());
}

// One way for a host to fail its side of the proof.
struct WelcomeProofRow {
    std::string name;
    /// What the host sends as "mac", from the right one.
    std::function<QString(const QString &right)> mac;
    // False sends the welcome with no challenge before it; the mac function then receives an empty
    // text.
    bool challenged = true;
};

class WelcomeProofTest : public TransportMemberSessionTest,
                         public ::testing::WithParamInterface<WelcomeProofRow>
{};

// A host that skips or fakes its proof may still send a well-formed welcome. None of its contents
// may take effect: no host id, no token and no remembered version, as a version kept from an
// impostor could lock out the real host later.
TEST_P(WelcomeProofTest, AWelcomeWithoutTheHostsProofIsRejected)
{
    startLan();
    transport->hostUp();
    QString right;
    // The right mac exists only after a full exchange, since it depends on the random shares of
    // this run.
    if (GetParam().challenged) {
        ASSERT_TRUE(host.challenge(*transport));
        const std::optional<LanHostConfirmation> proved = host.verify(*transport);
        ASSERT_TRUE(proved);
        right = proved->mac;
    }
    SessionWelcome welcome = welcomeFrom(u"desk-1"_s);
    welcome.mac = GetParam().mac(right);
    transport->receive(welcome);
    EXPECT_EQ(session->connectionState(), State::rejected);
    EXPECT_EQ(session->hostId(), std::nullopt);
    EXPECT_TRUE(paired.isEmpty()) << "no token is kept from a host that did not prove itself";
    EXPECT_EQ(memory->highestSeenFrom(u"desk-1"_s), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(
    Macs, WelcomeProofTest,
    ::testing::Values(
        WelcomeProofRow{.name = "empty", .mac = [](const QString &) { return QString(); }},
        WelcomeProofRow{.name = "not base64url", .mac = [](const QString &) { return u"%%%"_s; }},
        WelcomeProofRow{.name = "the right one altered",
                        .mac =
                            [](const QString &right) {
                                QString wrong = right;
                                // Changes the first character, which surely alters the decoded
                                // bytes. The last one of an unpadded base64url text can hold spare
                                // bits that decoding ignores.
                                wrong[0] = wrong[0] == u'A' ? u'B' : u'A';
                                return wrong;
                            }},
        WelcomeProofRow{.name = "before any challenge",
                        .mac = [](const QString &) { return encodeSealBytes(QByteArray(32, '\x01')); },
                        .challenged = false}),
    testing::RowName{});

struct ChallengeRow {
    std::string name;
    // Gets the shares of a genuine challenge and returns the list to send, so a row can spoil one
    // detail and keep the rest.
    std::function<QStringList(const QStringList &real)> shares;
};

class BadChallengeTest : public TransportMemberSessionTest, public ::testing::WithParamInterface<ChallengeRow>
{};

// An answer, even to a malformed list, would give a host something to learn from, so the member
// must reject before sending one.
TEST_P(BadChallengeTest, ASharesListThatCannotBeConfirmedRejectsWithoutAnswering)
{
    startLan();
    transport->hostUp();
    const QList<SessionHello> hellos = transport->sentOf<SessionHello>();
    // Built directly and not through ScriptedHost, because the shares must be altered before they
    // are sent. The hello's share and id are taken from what the member really sent.
    auto auth = LanHostAuth::challenge(channelA, {.pin = showPin}, hellos.value(0).pk, hellos.value(0).id);
    ASSERT_TRUE(auth);
    transport->receive(SessionAuthChallenge{.shares = GetParam().shares(auth->shares())});
    EXPECT_EQ(session->connectionState(), State::rejected);
    EXPECT_TRUE(transport->sentOf<SessionAuthConfirm>().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Shares, BadChallengeTest,
    ::testing::Values(
        ChallengeRow{.name = "empty", .shares = [](const QStringList &) { return QStringList(); }},
        ChallengeRow{.name = "four",
                     .shares = [](const QStringList &real) { return real + QStringList{real.value(0)}; }},
        ChallengeRow{.name = "not a point at the PINs place",
                     .shares =
                         [](const QStringList &real) {
                             QStringList bent = real;
                             // 65 bytes that begin with the tag 04 look like an uncompressed
                             // share, so length and tag pass and the point itself must be checked.
                             // Index 0 is the PIN's place, the one this member uses.
                             bent[0] = encodeSealBytes(QByteArray(65, '\x04'));
                             return bent;
                         }},
        ChallengeRow{.name = "not base64url",
                     .shares = [](const QStringList &) { return QStringList{u"!!"_s}; }}),
    testing::RowName{});

// Answering again would grant a host a second guess in the same connection. The repeat is treated
// as hostile and ends the session.
TEST_F(TransportMemberSessionTest, ASecondChallengeIsNotAnsweredAndRejects)
{
    startLan();
    transport->hostUp();
    ASSERT_TRUE(host.challenge(*transport));
    ASSERT_EQ(transport->sentOf<SessionAuthConfirm>().size(), 1);
    ASSERT_TRUE(host.challenge(*transport));
    EXPECT_EQ(transport->sentOf<SessionAuthConfirm>().size(), 1) << "the proof confirms once";
    EXPECT_EQ(session->connectionState(), State::rejected);
}

// Until the welcome the peer is unproven, so scripts, snapshots and service messages are ignored
// and leave no trace in the getters either.
TEST_F(TransportMemberSessionTest, WhileTheProofRunsOnlyTheHandshakeIsHeard)
{
    startLan();
    transport->hostUp();
    transport->receive(scriptOf(u"early"_s));
    transport->receive(snapOf(3));
    transport->receive(VoiceSourceSet{.on = true});
    EXPECT_TRUE(scripts.isEmpty());
    EXPECT_TRUE(revisions.isEmpty());
    EXPECT_TRUE(services.isEmpty());
    EXPECT_EQ(session->lastScript(), std::nullopt);
    // Answering the challenge proves the member to the host, not the host to the member, so
    // nothing more is heard yet.
    ASSERT_TRUE(host.challenge(*transport));
    transport->receive(snapOf(3));
    EXPECT_TRUE(revisions.isEmpty()) << "still not welcomed";
}

// One welcome version, what was remembered of the host before, and what must follow from both.
struct VersionRow {
    std::string name;
    qint64 version;
    // The highest version remembered from this host before the welcome, if there is one.
    std::optional<int> seen;
    State state;
    bool legacy;
    // What the memory must hold afterwards; a refused welcome leaves it as it was.
    std::optional<int> recorded;
    bool paired;
};

class WelcomeVersionTest : public TransportMemberSessionTest, public ::testing::WithParamInterface<VersionRow>
{};

// The version used is the lower of the host's and ours, which is 4. Hosts from 3 to 5 are
// accepted, and those other than 4 count as legacy. If the version used is below the one
// remembered for the host, the welcome is refused as a step back.
TEST_P(WelcomeVersionTest, TheWelcomesVersionDecidesTheState)
{
    const VersionRow &row = GetParam();
    // Must be set before the welcome arrives, as the verdict is made against it.
    if (row.seen)
        memory->rememberVersion(u"desk-1"_s, *row.seen);
    startLan();
    admit(welcomeFrom(u"desk-1"_s, row.version));
    EXPECT_EQ(session->connectionState(), row.state);
    EXPECT_EQ(session->legacy(), row.legacy);
    EXPECT_EQ(memory->highestSeenFrom(u"desk-1"_s), row.recorded);
    EXPECT_EQ(!paired.isEmpty(), row.paired) << "tokens come only from a host of our own version";
    if (isTerminal(row.state)) {
        EXPECT_EQ(transport->sent.size(), 2) << "hello and authOk, nothing after the verdict";
    }
}

// The last row shows the comparison at work: the host was seen at 5 and now offers 4, so it is
// refused although 4 is our own version. A host at 5 that was not seen before is recorded as 4,
// and can return at 4 without being refused.
INSTANTIATE_TEST_SUITE_P(
    Versions, WelcomeVersionTest,
    ::testing::Values(VersionRow{"current", 4, std::nullopt, State::connected, false, 4, true},
                      VersionRow{"one newer, recorded as ours", 5, std::nullopt, State::connected, true, 4,
                                 false},
                      VersionRow{"one older", 3, std::nullopt, State::connected, true, 3, false},
                      VersionRow{"older than seen before", 3, 4, State::peerOutdated, false, 4, false},
                      VersionRow{"too old", 2, std::nullopt, State::peerOutdated, false, std::nullopt, false},
                      VersionRow{"too new", 6, std::nullopt, State::selfOutdated, false, std::nullopt, false},
                      VersionRow{"seen at 5, settled at 4", 4, 5, State::peerOutdated, false, 5, false}),
    testing::RowName{});

// With no memory a step back can't be noticed, so version 3 is accepted as legacy. The missing
// callback must not get in the way either.
TEST_F(TransportMemberSessionTest, WithoutAVersionMemoryTheVersionAloneDecides)
{
    MemberSessionSettings without = settings();
    without.versionMemory = nullptr;
    without.onPaired = nullptr;
    startLan(without);
    admit(welcomeFrom(u"desk-1"_s, 3));
    EXPECT_EQ(session->connectionState(), State::connected);
    EXPECT_TRUE(session->legacy());
}

struct SnapshotRow {
    std::string name;
    QList<qint64> received;
    // The revisions expected to be passed on, in order.
    QList<qint64> emitted;
};

class SnapshotOrderTest : public TransportMemberSessionTest, public ::testing::WithParamInterface<SnapshotRow>
{};

// The position is ten times the revision, which ties lastSnapshot to the revision it came from:
// for 1, 3, 2, 4 the last one kept is 4, at position 40. A dropped snapshot must not replace it.
TEST_P(SnapshotOrderTest, OnlyNewerSnapshotsAreEmitted)
{
    startLan();
    admit();
    for (const qint64 revision : GetParam().received)
        transport->receive(snapOf(revision, revision * 10));
    EXPECT_EQ(revisions, GetParam().emitted);
    if (!GetParam().emitted.isEmpty()) {
        ASSERT_TRUE(session->lastSnapshot());
        EXPECT_EQ(session->lastSnapshot()->position, GetParam().emitted.last() * 10);
    }
}

// The first snapshot is accepted from 0 upwards, so 0 counts as newer than none, while -1 does
// not.
INSTANTIATE_TEST_SUITE_P(Revisions, SnapshotOrderTest,
                         ::testing::Values(SnapshotRow{"rising", {1, 2, 3}, {1, 2, 3}},
                                           SnapshotRow{"the same revision again", {1, 2, 2}, {1, 2}},
                                           SnapshotRow{"a lower one", {1, 3, 2, 4}, {1, 3, 4}},
                                           SnapshotRow{"zero is newer than none", {0, 0}, {0}},
                                           SnapshotRow{"below zero never", {-1, -5}, {}}),
                         testing::RowName{});

// The last revision outlives the connection: after 5, a 1 from the returned host is dropped and 6
// passes. Resetting it on a redial would let an older snapshot move the show back.
TEST_F(TransportMemberSessionTest, RevisionsDoNotRestartWhenTheHostComesBack)
{
    startLan();
    admit();
    transport->receive(snapOf(5));
    transport->hostDown();
    lan->binding = channelB;
    // The new connection has its own binding, and a host left on the old one would fail the proof.
    host = {.binding = channelB, .credentials = {.pin = showPin}};
    admit();
    transport->receive(snapOf(1));
    transport->receive(snapOf(6));
    EXPECT_EQ(revisions, (QList<qint64>{5, 6}));
}

// A goodbye's reason as sent and the state it must lead to.
struct ByeRow {
    std::string name;
    std::optional<QString> reason;
    State state;
};

class ByeReasonTest : public TransportMemberSessionTest, public ::testing::WithParamInterface<ByeRow>
{};

// The reason is kept word for word next to the state, because several reasons share one state.
TEST_P(ByeReasonTest, TheHostsGoodbyeEndsTheSessionByItsReason)
{
    startLan();
    admit();
    transport->receive(SessionBye{.reason = GetParam().reason});
    EXPECT_EQ(session->connectionState(), GetParam().state);
    EXPECT_EQ(session->byeReason(), GetParam().reason);
    EXPECT_EQ(states.last(), GetParam().state);
}

// "outdated" names the side that is behind: a joiner's is our own, a host's is the peer's. A
// reason without a state of its own, or none at all, ends the session as ended.
INSTANTIATE_TEST_SUITE_P(Reasons, ByeReasonTest,
                         ::testing::Values(ByeRow{"unauthorized", u"unauthorized"_s, State::rejected},
                                           ByeRow{"no room", u"no room"_s, State::noRoom},
                                           ByeRow{"outdated joiner", u"outdated joiner"_s,
                                                  State::selfOutdated},
                                           ByeRow{"outdated host", u"outdated host"_s, State::peerOutdated},
                                           ByeRow{"incompatible", u"incompatible"_s, State::peerOutdated},
                                           ByeRow{"host closed", u"host closed"_s, State::ended},
                                           ByeRow{"call answered", u"call answered"_s, State::ended},
                                           ByeRow{"no reason", std::nullopt, State::ended}),
                         testing::RowName{});

// A goodbye also counts before the welcome. Once the state is final, a later one changes neither
// state nor reason and announces nothing.
TEST_F(TransportMemberSessionTest, TheFirstFinalGoodbyeStands)
{
    startLan();
    transport->hostUp();
    transport->receive(SessionBye{.reason = u"no room"_s});
    transport->receive(SessionBye{.reason = u"unauthorized"_s});
    EXPECT_EQ(session->connectionState(), State::noRoom);
    EXPECT_EQ(session->byeReason(), u"no room"_s);
    EXPECT_EQ(states, (QList<State>{State::connecting, State::noRoom}));
}

// The transport may redial by itself, but with the same wrong PIN each new hello would be another
// failed guess at the host.
TEST_F(TransportMemberSessionTest, AFinalStateSaysNothingMoreWhenTheTransportRedials)
{
    startLan(settings(u"1234"_s));
    transport->hostUp();
    transport->receive(SessionBye{.reason = u"unauthorized"_s});
    const qsizetype sent = transport->sent.size();
    // Losing the host does not turn rejected into disconnected, so the reason for the end stays
    // visible.
    transport->hostDown();
    transport->hostUp();
    transport->receive(scriptOf(u"late"_s));
    EXPECT_EQ(transport->sent.size(), sent) << "no second hello: a refused member does not guess again";
    EXPECT_EQ(session->connectionState(), State::rejected);
    EXPECT_EQ(states, (QList<State>{State::connecting, State::rejected}));
    EXPECT_TRUE(scripts.isEmpty());
}

// The host at version 5 makes the session legacy, which lets the test see that hostDown clears the
// flag along with the connection.
TEST_F(TransportMemberSessionTest, ARedialStartsAFreshProofBoundToTheNewChannel)
{
    startLan();
    admit(welcomeFrom(u"desk-1"_s, 5));
    ASSERT_TRUE(session->legacy());
    transport->hostDown();
    EXPECT_EQ(session->connectionState(), State::disconnected);
    EXPECT_FALSE(session->legacy());

    lan->binding = channelB;
    transport->hostUp();
    const QList<SessionHello> hellos = transport->sentOf<SessionHello>();
    ASSERT_EQ(hellos.size(), 2);
    // A new share means a new secret. Reusing the old one would link the two runs.
    EXPECT_NE(hellos[0].pk, hellos[1].pk);

    // Deliberately left on the old binding, as if the challenge were relayed from the earlier
    // channel.
    host = {.binding = channelA, .credentials = {.pin = showPin}};
    ASSERT_TRUE(host.challenge(*transport));
    EXPECT_EQ(host.verify(*transport), std::nullopt)
        << "a proof on the new channel fails against the old one";
    // The member can't see the mismatch; it waits for a welcome or a goodbye.
    EXPECT_EQ(session->connectionState(), State::connecting);
}

// Being admitted once earns nothing for the next connection: the full proof runs again, and the
// states pass through disconnected and connecting.
TEST_F(TransportMemberSessionTest, AConnectedMemberIsAdmittedAgainAfterARedial)
{
    startLan();
    admit();
    transport->hostDown();
    lan->binding = channelB;
    host = {.binding = channelB, .credentials = {.pin = showPin}};
    admit();
    EXPECT_EQ(session->connectionState(), State::connected);
    EXPECT_EQ(states,
              (QList<State>{State::connecting, State::connected, State::disconnected, State::connecting,
                            State::connected}));
}

// The hello is still sent, so that the host can refuse it and the member learns why.
TEST_F(TransportMemberSessionTest, OverTheLanWithoutACredentialTheHelloProvesNothingAndIsRefused)
{
    startLan(settings(QString()));
    transport->hostUp();
    const auto hello = transport->sentOf<SessionHello>().value(0);
    EXPECT_TRUE(hello.pk.isEmpty());
    EXPECT_TRUE(hello.sec.isEmpty());
    transport->receive(SessionBye{.reason = u"unauthorized"_s});
    EXPECT_EQ(session->connectionState(), State::rejected);
}

// Without a binding a proof would not be tied to this channel. The member has a PIN but keeps it
// back, instead of falling back to sending it as over a relay.
TEST_F(TransportMemberSessionTest, ALanChannelWithoutABindingGetsNoCredential)
{
    auto made = std::make_unique<FakeLanClientTransport>(std::nullopt);
    start(std::move(made), settings());
    transport->hostUp();
    const auto hello = transport->sentOf<SessionHello>().value(0);
    EXPECT_TRUE(hello.pk.isEmpty());
    EXPECT_TRUE(hello.sec.isEmpty()) << "a LAN peer is never handed the credential itself";
}

// No relayBinding is set, which marks the host as one that does not know the proof. The credential
// goes in sec, and since no proof was started there is nothing to hold the welcome's mac against.
TEST_F(TransportMemberSessionTest, ToAnOlderHostOverARelayLegTheCredentialTravelsSealedAndNoProofIsChecked)
{
    startRelay(settings());
    transport->hostUp();
    const auto hello = transport->sentOf<SessionHello>().value(0);
    EXPECT_EQ(hello.sec, showPin);
    EXPECT_TRUE(hello.pk.isEmpty());
    SessionWelcome welcome = welcomeFrom(u"desk-1"_s);
    welcome.mac = u"anything"_s;
    transport->receive(welcome);
    EXPECT_EQ(session->connectionState(), State::connected);
}

// With relayBinding set, the relay leg follows the same proof as the LAN. The binding is derived
// from the room's key and name, so a proof does not carry over to another room.
TEST_F(TransportMemberSessionTest, OverARelayLegToACurrentHostTheCredentialIsProvedBoundToTheRoom)
{
    const std::optional<QString> bound = relayChannelBinding(roomKey, u"room-9"_s);
    ASSERT_TRUE(bound);
    const QString room = *bound;
    MemberSessionSettings relayed = settings();
    relayed.relayBinding = room;
    startRelay(relayed);
    // The host must use the same derived binding, or its verification fails despite the right PIN.
    host = {.binding = room, .credentials = {.pin = showPin}};
    transport->hostUp();
    const auto hello = transport->sentOf<SessionHello>().value(0);
    EXPECT_TRUE(hello.sec.isEmpty()) << "anyone with the invite's key could read it";
    EXPECT_EQ(hello.pk.size(), 87);
    ASSERT_TRUE(host.challenge(*transport));
    const std::optional<LanHostConfirmation> proved = host.verify(*transport);
    ASSERT_TRUE(proved);
    SessionWelcome welcome = welcomeFrom(u"desk-1"_s);
    welcome.mac = proved->mac;
    transport->receive(welcome);
    EXPECT_EQ(session->connectionState(), State::connected);
}

// The posing host knows the room and so has the right binding, but not the PIN.
TEST_F(TransportMemberSessionTest, OverARelayLegAPosingHostWithoutTheCredentialIsRejected)
{
    const std::optional<QString> bound = relayChannelBinding(roomKey, u"room-9"_s);
    ASSERT_TRUE(bound);
    const QString room = *bound;
    MemberSessionSettings relayed = settings();
    relayed.relayBinding = room;
    startRelay(relayed);
    host = {.binding = room, .credentials = {.pin = u"0000"_s}};
    transport->hostUp();
    ASSERT_TRUE(host.challenge(*transport));
    EXPECT_EQ(host.verify(*transport), std::nullopt);
    SessionWelcome welcome = welcomeFrom(u"desk-1"_s);
    // Well-formed and 32 bytes long, so it is refused for its value and not for its shape. No
    // goodbye is involved; the member decides this itself.
    welcome.mac = encodeSealBytes(QByteArray(32, '\x07'));
    transport->receive(welcome);
    EXPECT_EQ(session->connectionState(), State::rejected);
    EXPECT_TRUE(paired.isEmpty());
}

// One message from the host and whether messageReceived must pass it on.
struct ServiceRow {
    std::string name;
    SessionMessage message;
    bool emitted;
};

class HostMessageTest : public TransportMemberSessionTest, public ::testing::WithParamInterface<ServiceRow>
{};

// Sent after the admission, so what is ignored here is ignored for its kind. An unexpected message
// must neither end the session nor draw an answer.
TEST_P(HostMessageTest, ServiceMessagesPassUnchangedAndTheRestIsIgnored)
{
    startLan();
    admit();
    const qsizetype sent = transport->sent.size();
    transport->receive(GetParam().message);
    EXPECT_EQ(services.size(), GetParam().emitted ? 1 : 0);
    if (GetParam().emitted) {
        EXPECT_EQ(services.value(0), GetParam().message);
    }
    EXPECT_EQ(session->connectionState(), State::connected);
    EXPECT_EQ(transport->sent.size(), sent) << "nothing is answered";
}

// The rows that expect false are messages a member sends to a host, such as hello, commands or its
// list of voice inputs. Coming from the host they have no meaning.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HostMessageTest,
    ::testing::Values(
        ServiceRow{"voice source", VoiceSourceSet{.on = true}, true},
        ServiceRow{"media list", MediaListRequest{}, true}, ServiceRow{"strip place", StripPlace{}, true},
        ServiceRow{"script version", ScriptVersionMessage{.orig = u"h"_s, .lang = u"de"_s}, true},
        ServiceRow{"screen form", ScreenFormSet{}, true}, ServiceRow{"link offer", LinkOffer{}, true},
        ServiceRow{"hello", SessionHello{}, false}, ServiceRow{"authOk", SessionAuthConfirm{}, false},
        ServiceRow{"call", SessionCall{}, false}, ServiceRow{"needScript", SessionScriptRequest{}, false},
        ServiceRow{"cmd", SessionCommandMessage{.command = PlayCommand{}}, false},
        ServiceRow{"a member's voice inputs", VoiceInputs{}, false},
        ServiceRow{"a screen's strip state", StripState{}, false}),
    testing::RowName{});

// The request names the script already held, so the host can tell whether the member needs it
// again.
TEST_F(TransportMemberSessionTest, CommandsAndScriptRequestsGoToTheHost)
{
    startLan();
    admit();
    auto play = session->send(PlayCommand{});
    QCoro::waitFor(play);
    auto asking = session->requestScript();
    QCoro::waitFor(asking);
    transport->receive(scriptOf(u"one"_s));
    auto askingAgain = session->requestScript();
    QCoro::waitFor(askingAgain);

    EXPECT_EQ(transport->sentOf<SessionCommandMessage>().value(0).command, SessionCommand(PlayCommand{}));
    const QList<SessionScriptRequest> requests = transport->sentOf<SessionScriptRequest>();
    ASSERT_EQ(requests.size(), 2);
    EXPECT_EQ(requests[0].have, std::nullopt);
    // Taken from the script received between the two requests.
    EXPECT_EQ(requests[1].have, u"hash-one"_s);
}

// Before the welcome the host is unproven, so nothing but the handshake goes to it.
TEST_F(TransportMemberSessionTest, ServiceMessagesToTheHostWaitForTheWelcome)
{
    startLan();
    transport->hostUp();
    session->sendMedia(MediaListRequest{});
    EXPECT_TRUE(transport->sentOf<MediaListRequest>().isEmpty());
    ASSERT_TRUE(host.challenge(*transport));
    SessionWelcome welcome = welcomeFrom(u"desk-1"_s);
    const std::optional<LanHostConfirmation> proved = host.verify(*transport);
    ASSERT_TRUE(proved);
    welcome.mac = proved->mac;
    transport->receive(welcome);
    session->sendMedia(MediaListRequest{});
    // Exactly one: the early request was dropped, not held back and sent now. A caller has to
    // repeat it after connecting.
    EXPECT_EQ(transport->sentOf<MediaListRequest>().size(), 1);
}

// Repeated up or down events from the transport must not repeat a state, though a second up still
// counts as a new connection with its own hello.
TEST_F(TransportMemberSessionTest, AStateIsAnnouncedOnlyWhenItChanges)
{
    startLan();
    transport->hostUp();
    transport->hostUp();
    transport->hostDown();
    transport->hostDown();
    EXPECT_EQ(states, (QList<State>{State::connecting, State::disconnected}));
    EXPECT_EQ(transport->sentOf<SessionHello>().size(), 2) << "every connection says hello";
}

// The goodbye must go out before the transport closes, and afterwards incoming messages are
// ignored.
TEST_F(TransportMemberSessionTest, CloseSaysGoodbyeAndFallsSilent)
{
    startLan();
    admit();
    const QList<State> before = states;
    auto closing = session->close();
    QCoro::waitFor(closing);

    EXPECT_EQ(transport->sentOf<SessionBye>().value(0).reason, u"member left"_s);
    EXPECT_TRUE(transport->closed);
    EXPECT_EQ(session->connectionState(), State::connected) << "closing leaves the state as it was";
    // A snapshot that would be accepted as the first one if the session were still listening.
    transport->receive(snapOf(9));
    EXPECT_EQ(states, before);
    EXPECT_TRUE(revisions.isEmpty());
}

} // namespace
} // namespace kestrovale

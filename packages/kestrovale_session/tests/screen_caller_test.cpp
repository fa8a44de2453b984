// Screen calls in virtual time, over a transport whose far side is a
// scripted called device.
#include "kestrovale/session/screen_caller.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/lan_host_auth.h"
#include "kestrovale/session/relay_channel_binding.h"
#include "kestrovale/session/seal_bytes.h"
#include "kestrovale/session/relay_client_transport.h"
#include "kestrovale/session/relay_config.h"
#include "kestrovale/session/relay_host_transport.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "kestrovale/session/testing/fake_session_transport.h"
#include "kestrovale/session/websocket_client_transport.h"
#include "kestrovale/session/websocket_host_transport.h"
#include "lan_test_support.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;

namespace {

// Both ends have to hold the same value: connect() gives it to the caller's channel and
// CalledDevice proves against it. A proof made over two different bindings does not verify.
const QString lanBinding = u"9f2c4e1a7b3d5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8"_qs;
const QString hostPeer = u"host"_qs;

// The version matters when the channel has no LAN binding: version 4 gets a proof bound to the
// relay room, version 3 gets the code itself in the hello. The relay key is a properly encoded one
// because the room binding is computed from it.
SessionInvite calledInvite(qint64 version = 4)
{
    SessionInvite invite;
    invite.host = u"192.168.1.20"_qs;
    invite.port = 4040;
    invite.pin = u"4821"_qs;
    invite.version = version;
    invite.relay = SessionRelayInvite{u"wss://relay.example/rooms/r0om"_qs, u"member-token"_qs,
                                      encodeSealBytes(QByteArray(32, '\x2a'))};
    return invite;
}

// Differs from calledInvite() in host, port and pin, so a test that compares the invite handed
// over would notice if the called device's own invite were sent back to it.
SessionInvite ownInvite()
{
    SessionInvite invite;
    invite.host = u"192.168.1.5"_qs;
    invite.port = 5050;
    invite.pin = u"1234"_qs;
    invite.version = 4;
    invite.takesCalls = true;
    return invite;
}

/// The called device as the test scripts it: it answers a proof like a
/// host session would, with the code it is given, and ends the call with
/// `farewell` once the call arrives.
struct CalledDevice {
    // Matches the pin of calledInvite(); a test that sets another code makes the proof fail.
    QString code = u"4821"_qs;
    /// The binding the device proves against; none sends no challenge.
    std::optional<QString> binding = lanBinding;
    // With none the device stays silent after the call has arrived, which leaves the call open
    // until the limit or until the test sends a farewell itself.
    std::optional<QString> farewell = u"call answered"_qs;
    // Lets the caller's proof pass but sends back a mac that does not belong to it.
    bool tamperMac = false;
    int callReadies = 1;
    // Kept from the hello to the confirm, because the confirmations can be checked only by the
    // object that made the challenge.
    std::optional<LanHostAuth> auth;

    // Runs from the transport's onSent hook and answers one step at a time: a hello brings a
    // challenge, a confirm brings a call-ready with the mac, and a call brings the farewell.
    // Messages of other types, such as the caller's own bye, get no answer.
    void answer(FakeSessionTransport &transport, const FakeSessionTransport::Sent &sent)
    {
        if (const auto *hello = std::get_if<SessionHello>(&sent.message)) {
            // A hello with its pk set takes the proof path if the device has a binding. Otherwise
            // the code has to stand in sec, and anything but an exact match ends in unauthorized.
            if (!hello->pk.isEmpty() && binding) {
                auth = LanHostAuth::challenge(*binding, {code, {}}, hello->pk, hello->id);
                if (!auth) {
                    transport.deliverFrom(hostPeer, SessionBye{u"unauthorized"_qs});
                    return;
                }
                transport.deliverFrom(hostPeer, SessionAuthChallenge{auth->shares()});
            } else if (hello->sec == code) {
                // No proof was made on this path, so there is no mac to send along.
                ready(transport, QString());
            } else {
                transport.deliverFrom(hostPeer, SessionBye{u"unauthorized"_qs});
            }
        } else if (const auto *confirm = std::get_if<SessionAuthConfirm>(&sent.message)) {
            // A confirm that was never preceded by a challenge counts as failed, just like one
            // that does not verify.
            const auto verified = auth ? auth->verify(confirm->confirmations) : std::nullopt;
            if (!verified) {
                transport.deliverFrom(hostPeer, SessionBye{u"unauthorized"_qs});
                return;
            }
            // The replacement is encoded the same way as key material, so the caller has to refuse
            // it for its value and not because it cannot be read.
            ready(transport, tamperMac ? encodeSealBytes(QByteArray(32, 'x')) : verified->mac);
        } else if (std::holds_alternative<SessionCall>(sent.message) && farewell) {
            transport.deliverFrom(hostPeer, SessionBye{farewell});
        }
    }
    void ready(FakeSessionTransport &transport, const QString &mac)
    {
        for (int i = 0; i < callReadies; ++i)
            transport.deliverFrom(hostPeer, SessionCallReady{u"tv-1"_qs, u"Lounge"_qs, mac});
    }
};

class ScreenCallerTest : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    // Not owned: place() moves the transport into the call, so this pointer is for driving the far
    // side while the call runs. What was sent is read from the log, which is shared and can still
    // be read after the call has ended.
    FakeSessionTransport *transport = nullptr;
    std::shared_ptr<const FakeTransportLog> log;
    CalledDevice device;
    // Empty for as long as the call runs, so a false result means that the call has not ended yet.
    std::optional<ScreenCallResult> result;
    QCoro::Task<> running;

    /// Starts a call to `called` with a 12 s limit; the transport stays the
    /// test's to drive.
    void place(SessionInvite called = calledInvite())
    {
        auto owned = std::make_unique<FakeSessionTransport>();
        transport = owned.get();
        // Has to be fetched before the transport is moved away below.
        log = transport->log();
        transport->onSent = [this](const FakeSessionTransport::Sent &sent) {
            device.answer(*transport, sent);
        };
        // The lambda captures nothing and takes everything as parameters. Parameters live in the
        // coroutine's frame, while captures would live in the closure, a temporary that is gone
        // once this statement ends although the coroutine is still suspended. The fixture is
        // passed by reference and therefore has to outlive the call; TearDown sees to that.
        running = [](ScreenCallerTest &test, std::unique_ptr<FakeSessionTransport> given,
                     SessionInvite target) -> QCoro::Task<> {
            ScreenCaller caller(ScreenCaller::Options{test.clock});
            auto call = caller.place(std::move(given), std::move(target), ownInvite(),
                                     {u"desk-1"_qs, u"Studio"_qs, DeviceKind::desktop}, 12s);
            test.result = co_await call;
        }(*this, std::move(owned), std::move(called));
    }
    /// Runs the posted steps of the call until nothing is left to do.
    void settle()
    {
        // Delivering an event can resume the call, which may then post its next step, so one round
        // need not be enough. Virtual time does not move here, so no limit runs out while
        // settling.
        for (int round = 0; round < 20; ++round)
            QCoreApplication::sendPostedEvents();
    }
    // Passing nullopt gives a channel without a LAN binding, which is how the relay cases are set
    // up on the fake transport.
    void connect(std::optional<QString> binding = lanBinding)
    {
        transport->connectPeer(hostPeer, std::move(binding));
        settle();
    }
    // 13 s is more than the 12 s limit given in place(), so a call that a test left open ends
    // here, while the fixture its coroutine writes to still exists.
    void TearDown() override
    {
        // A call still running ends with its limit.
        clock->advance(13s);
        settle();
    }
};

TEST_F(ScreenCallerTest, overTheLanTheCodeIsProvedAndTheOwnInviteHandedOver)
{
    place();
    connect();
    ASSERT_EQ(result, ScreenCallResult::answered);

    const auto hellos = log->sentOf<SessionHello>();
    ASSERT_EQ(hellos.size(), 1u);
    EXPECT_TRUE(hellos[0].call);
    EXPECT_EQ(hellos[0].version, 4);
    EXPECT_EQ(hellos[0].role, SessionRole::display);
    EXPECT_EQ(hellos[0].kind, DeviceKind::desktop);
    EXPECT_EQ(hellos[0].id, u"desk-1"_qs);
    EXPECT_EQ(hellos[0].name, u"Studio"_qs);
    // The code itself must not be sent when a proof is possible: sec stays empty and pk is filled
    // in its place.
    EXPECT_TRUE(hellos[0].sec.isEmpty());
    EXPECT_EQ(hellos[0].pk.size(), 87);
    ASSERT_EQ(log->sentOf<SessionAuthConfirm>().size(), 1u);
    const auto calls = log->sentOf<SessionCall>();
    ASSERT_EQ(calls.size(), 1u);
    // The invite travels as text inside the call, so it is parsed back before it is compared.
    EXPECT_EQ(SessionInvite::parse(calls[0].invite), ownInvite());
    // A finished call leaves nothing behind: its transport is closed and the timer of its 12 s
    // limit is cancelled.
    EXPECT_TRUE(log->closed);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(ScreenCallerTest, aCallReadyWhoseMacDoesNotMatchTheProofIsRefusedWithoutACall)
{
    // The device takes the proof, but the mac it returns does not show that it knows the code too.
    // The own invite holds the caller's address and pin, so it must not go out to such a device.
    device.tamperMac = true;
    place();
    connect();
    EXPECT_EQ(result, ScreenCallResult::refused);
    EXPECT_TRUE(log->sentOf<SessionCall>().empty());
    EXPECT_TRUE(log->closed);
}

TEST_F(ScreenCallerTest, aDeviceWithAnotherCodeRefusesTheCall)
{
    // The caller proves 4821 from the invite while the device checks against 0000, so verification
    // fails and the device's unauthorized becomes refused.
    device.code = u"0000"_qs;
    place();
    connect();
    EXPECT_EQ(result, ScreenCallResult::refused);
    EXPECT_TRUE(log->sentOf<SessionCall>().empty());
}

TEST_F(ScreenCallerTest, aChallengeWithoutAProofIsRefused)
{
    // Version 3 on a channel without a binding means that the caller sends the code and starts no
    // proof. A challenge then has nothing to refer to, and the call ends instead of going on.
    place(calledInvite(3));
    device.binding = std::nullopt;
    device.farewell = std::nullopt;
    // Has to come after place(), which installs the hook. Without it the device says nothing by
    // itself, and the challenge below is the first message the caller gets.
    transport->onSent = nullptr;
    connect(std::nullopt);
    transport->deliverFrom(hostPeer, SessionAuthChallenge{{encodeSealBytes(QByteArray(65, '\x04'))}});
    settle();
    EXPECT_EQ(result, ScreenCallResult::refused);
}

TEST_F(ScreenCallerTest, overARelayAnOlderDeviceGetsTheCodeInTheSealedHello)
{
    // Without a binding the device compares sec with its code, as a device that knows no proof
    // would.
    device.binding = std::nullopt;
    place(calledInvite(3));
    connect(std::nullopt);
    ASSERT_EQ(result, ScreenCallResult::answered);
    const auto hellos = log->sentOf<SessionHello>();
    ASSERT_EQ(hellos.size(), 1u);
    EXPECT_EQ(hellos[0].sec, u"4821"_qs);
    EXPECT_TRUE(hellos[0].pk.isEmpty());
    // Its call-ready carries no confirmation and still leads to the call.
    EXPECT_EQ(log->sentOf<SessionCall>().size(), 1u);
}

TEST_F(ScreenCallerTest, overARelayACurrentDeviceGetsAProofBoundToTheRoomAndNeverTheCode)
{
    const SessionInvite called = calledInvite(4);
    // Over a relay there is no channel id to prove against, so both ends compute the binding from
    // the room key and the room id. The device's copy is made here from the same invite that the
    // caller gets.
    device.binding = relayChannelBinding(called.relay->key, roomIdFromUri(QUrl(called.relay->room)));
    // Without a binding CalledDevice would fall back to comparing sec, and the proof would not be
    // tested.
    ASSERT_TRUE(device.binding);
    place(called);
    connect(std::nullopt);
    ASSERT_EQ(result, ScreenCallResult::answered);
    const auto hellos = log->sentOf<SessionHello>();
    ASSERT_EQ(hellos.size(), 1u);
    EXPECT_TRUE(hellos[0].sec.isEmpty());
    EXPECT_EQ(hellos[0].pk.size(), 87);
}

TEST_F(ScreenCallerTest, overARelayAProofForAnotherRoomFails)
{
    SessionInvite called = calledInvite(4);
    // The key is the right one and just the room id differs, so the refusal shows that the binding
    // covers the room and not the key alone.
    device.binding = relayChannelBinding(called.relay->key, u"another-room"_qs);
    place(called);
    connect(std::nullopt);
    EXPECT_EQ(result, ScreenCallResult::refused);
    EXPECT_TRUE(log->sentOf<SessionCall>().empty());
}

TEST_F(ScreenCallerTest, overARelayWithoutAUsableRoomKeyTheCodeStaysHome)
{
    // Two invites that give no binding: one without a relay part and one whose key is not usable
    // as it stands. For version 4 the caller then gives up before the hello and does not fall back
    // to sending the code.
    for (const auto &relay :
         {std::optional<SessionRelayInvite>(),
          std::optional(SessionRelayInvite{u"wss://relay.example/rooms/r0om"_qs, u"t"_qs, u"~derive~"_qs})}) {
        SessionInvite called = calledInvite(4);
        called.relay = relay;
        // The second round uses the same fixture; a refused left over from the first would let it
        // pass without a result of its own.
        result.reset();
        place(called);
        connect(std::nullopt);
        EXPECT_EQ(result, ScreenCallResult::refused);
        EXPECT_TRUE(log->sentOf<SessionHello>().empty());
        EXPECT_TRUE(log->closed);
    }
}

TEST_F(ScreenCallerTest, aDeviceThatWelcomesTheCallerAsAMemberIsLeftAtOnce)
{
    place();
    transport->onSent = nullptr;
    connect();
    // A welcome means that the device took the hello for an ordinary join and did not act on its
    // call flag. The caller says goodbye as a leaving member, so that it does not stay in the
    // session, and reports unsupported.
    transport->deliverFrom(hostPeer, SessionWelcome{});
    settle();
    EXPECT_EQ(result, ScreenCallResult::unsupported);
    const auto byes = log->sentOf<SessionBye>();
    ASSERT_EQ(byes.size(), 1u);
    EXPECT_EQ(byes[0].reason, u"member left"_qs);
}

TEST_F(ScreenCallerTest, theCallIsSentOnceForTwoCallReadies)
{
    device.callReadies = 2;
    // No farewell keeps the call open, so a second SessionCall would have the chance to be sent.
    device.farewell = std::nullopt;
    place();
    connect();
    EXPECT_EQ(log->sentOf<SessionCall>().size(), 1u);
    EXPECT_FALSE(result);
    // Once the call has been delivered, running into the limit gives pending, because the device
    // has the invite and may still act on it. Before that point the same limit gives unreachable.
    clock->advance(12s);
    settle();
    EXPECT_EQ(result, ScreenCallResult::pending);
}

TEST_F(ScreenCallerTest, theLimitBeforeTheCallGivesUnreachable)
{
    place();
    // No peer ever connects. 11999 ms is one short of the 12 s limit and must not end the call;
    // the next millisecond does.
    clock->advance(11999ms);
    settle();
    EXPECT_FALSE(result);
    clock->advance(1ms);
    settle();
    EXPECT_EQ(result, ScreenCallResult::unreachable);
    EXPECT_TRUE(log->closed);
}

TEST_F(ScreenCallerTest, aConnectionThatGoesDownGivesUnreachable)
{
    place();
    // The device does not answer the hello, so the connection goes down before any call was sent.
    transport->onSent = nullptr;
    connect();
    transport->dropPeer(hostPeer);
    settle();
    EXPECT_EQ(result, ScreenCallResult::unreachable);
    // The limit's timer is cancelled when the call ends early, not left to run out.
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(ScreenCallerTest, aCallKeepsItsTimerSourceWhenTheCallerIsGone)
{
    // The caller is a temporary and the call holds the only share of its
    // timer source; the call's limit is still cancelled after it ends.
    auto ownClock = std::make_shared<VirtualClock>();
    // Watches the clock without keeping it alive. The test gives its own share away below, so from
    // then on the clock lives only as long as something in the call holds it.
    const std::weak_ptr<VirtualClock> watched = ownClock;
    auto owned = std::make_unique<FakeSessionTransport>();
    transport = owned.get();
    auto call = ScreenCaller(ScreenCaller::Options{std::move(ownClock)})
                    .place(std::move(owned), calledInvite(), ownInvite(),
                           {u"desk-1"_qs, u"Studio"_qs, DeviceKind::desktop}, 12s);
    // As in place(), the inner call and the place for its result are parameters and not captures,
    // so they stay valid after this statement.
    running = [](QCoro::Task<ScreenCallResult> placed,
                 std::optional<ScreenCallResult> &into) -> QCoro::Task<> {
        into = co_await placed;
    }(std::move(call), result);
    // The ScreenCaller temporary is already destroyed here; the clock is still there because the
    // call itself holds it.
    EXPECT_FALSE(watched.expired());
    connect();
    // The call has to be ended inside the test: TearDown advances the fixture's clock, and this
    // call does not run on it.
    transport->dropPeer(hostPeer);
    settle();
    EXPECT_EQ(result, ScreenCallResult::unreachable);
    EXPECT_TRUE(watched.expired()) << "the ended call lets its timer source go";
}

// One farewell and the result it must lead to. A row without a reason stands for a bye that names
// none.
struct FarewellRow {
    std::string name;
    std::optional<QString> reason;
    ScreenCallResult result;
};

// Takes the parameter interface on its own because ScreenCallerTest already brings the gtest base
// class; TestWithParam would add a second one.
class ScreenCallFarewells : public ScreenCallerTest, public ::testing::WithParamInterface<FarewellRow>
{};

TEST_P(ScreenCallFarewells, theFarewellReasonGivesTheResult)
{
    device.farewell = GetParam().reason;
    place();
    connect();
    // For CalledDevice no farewell means no bye at all, so the bye without a reason is delivered
    // by hand while the call is still open.
    if (!GetParam().reason) {
        transport->deliverFrom(hostPeer, SessionBye{});
        settle();
    }
    EXPECT_EQ(result, GetParam().result);
}

// These reasons arrive after a successful proof, once the call has been sent. "outdated joiner" is
// about the caller itself, "outdated host" and "incompatible" about the device. A reason that is
// unknown or absent counts as declined.
const FarewellRow farewellRows[] = {
    {"call answered", u"call answered"_qs, ScreenCallResult::answered},
    {"call declined", u"call declined"_qs, ScreenCallResult::declined},
    {"no room", u"no room"_qs, ScreenCallResult::declined},
    {"unauthorized", u"unauthorized"_qs, ScreenCallResult::refused},
    {"outdated joiner", u"outdated joiner"_qs, ScreenCallResult::selfOutdated},
    {"outdated host", u"outdated host"_qs, ScreenCallResult::peerOutdated},
    {"incompatible", u"incompatible"_qs, ScreenCallResult::peerOutdated},
    {"an unknown reason", u"gone fishing"_qs, ScreenCallResult::declined},
    {"no reason", std::nullopt, ScreenCallResult::declined},
};

INSTANTIATE_TEST_SUITE_P(Reasons, ScreenCallFarewells, ::testing::ValuesIn(farewellRows), RowName{});

/// A called device on a real transport: a scripted answer on top of it,
/// proving the code against the binding `bindingOf` gives for each peer
/// (its LAN channel id, or the relay room's).
struct ScriptedCalledDevice {
    // A reference, so the transport has to outlive this object; the fixtures declare their host
    // before their device for that reason.
    SessionTransport &transport;
    std::function<std::optional<QString>(const QString &peerId)> bindingOf;
    QString code = u"4821"_qs;
    // Kept per peer, so that the confirm of one connection is never checked against the challenge
    // of another.
    std::map<QString, LanHostAuth> challenges;
    // Holds the invites that could be parsed; a call with an unreadable invite is still answered
    // but leaves no entry here.
    std::vector<SessionInvite> callsReceived;

    ScriptedCalledDevice(SessionTransport &serving,
                         std::function<std::optional<QString>(const QString &)> binding)
        : transport(serving), bindingOf(std::move(binding))
    {
        // The handler captures this, while the connection is tied to the transport and not to this
        // object. The device therefore must not be moved or copied to another address; the
        // fixtures build it in place and close the host in TearDown.
        QObject::connect(&transport, &SessionTransport::incoming, &transport,
                         [this](const SessionEnvelope &envelope) { answer(envelope); });
    }

    void answer(const SessionEnvelope &envelope)
    {
        // The send is started and not awaited, since this runs inside a signal handler. Letting go
        // of a QCoro task does not cancel it.
        const auto reply = [&](SessionMessage message) {
            auto sending = transport.sendTo(envelope.from, std::move(message));
            Q_UNUSED(sending);
        };
        if (const auto *hello = std::get_if<SessionHello>(&envelope.body)) {
            auto auth = LanHostAuth::challenge(bindingOf(envelope.from).value_or(QString()), {code, {}},
                                               hello->pk, hello->id);
            if (!auth)
                return reply(SessionBye{u"unauthorized"_qs});
            // The shares are read before the next line moves auth into the map.
            reply(SessionAuthChallenge{auth->shares()});
            // A second hello from the same peer replaces its earlier challenge, and confirmations
            // are then checked against the new one.
            challenges.insert_or_assign(envelope.from, std::move(*auth));
        } else if (const auto *confirm = std::get_if<SessionAuthConfirm>(&envelope.body)) {
            // A confirm from a peer that was never challenged is refused in the same way as a
            // wrong one.
            const auto found = challenges.find(envelope.from);
            const auto verified = found == challenges.end() ? std::nullopt
                                                            : found->second.verify(confirm->confirmations);
            if (!verified)
                return reply(SessionBye{u"unauthorized"_qs});
            reply(SessionCallReady{u"tv-1"_qs, u"Lounge"_qs, verified->mac});
        } else if (const auto *call = std::get_if<SessionCall>(&envelope.body)) {
            if (const auto invite = SessionInvite::parse(call->invite))
                callsReceived.push_back(*invite);
            reply(SessionBye{u"call answered"_qs});
        }
    }
};

/// The called device's LAN server on 127.0.0.1.
class ScreenCallOverLoopback : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::unique_ptr<WebSocketHostTransport> host
        = std::move(WebSocketHostTransport::bind(QHostAddress::LocalHost, {.timers = clock, .clock = clock}))
              .value();
    // The binding is looked up per peer when a hello arrives, because it belongs to a single
    // connection and does not exist before that.
    ScriptedCalledDevice device{*host, [this](const QString &peer) { return host->bindingFor(peer); }};

    void TearDown() override { finish(host->close()); }

    ScreenCallResult call()
    {
        // The client connects to the loopback port, not to the address in calledInvite(); the
        // caller gets a transport that is already connected and takes the code and the version
        // from the invite.
        auto client = std::move(resultOf(WebSocketClientTransport::connect(
                                    QUrl(u"ws://127.0.0.1:%1"_qs.arg(host->port())), {.timers = clock})))
                          .value();
        ScreenCaller caller(ScreenCaller::Options{clock});
        return resultOf(caller.place(std::move(client), calledInvite(), ownInvite(),
                                     {u"desk-1"_qs, u"Studio"_qs, DeviceKind::desktop}, 12s));
    }
};

TEST_F(ScreenCallOverLoopback, theCodeProvedOnTheChannelHandsTheInviteOver)
{
    // Caller and device each take the binding from their own end of a real WebSocket, so answered
    // also shows that the two ends agree on it.
    EXPECT_EQ(call(), ScreenCallResult::answered);
    ASSERT_EQ(device.callsReceived.size(), 1u);
    EXPECT_EQ(device.callsReceived[0], ownInvite());
}

TEST_F(ScreenCallOverLoopback, aDeviceWithAnotherCodeRefuses)
{
    device.code = u"0000"_qs;
    EXPECT_EQ(call(), ScreenCallResult::refused);
    EXPECT_TRUE(device.callsReceived.empty());
}

/// The called device's sealed relay leg in a room of a relay on 127.0.0.1.
class ScreenCallOverRelay : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    FakeRelay relay;
    // The members from here to device are initialized in the order of their declaration, and each
    // step uses earlier ones: the room needs the relay, the host leg needs the room, and the
    // device needs the host.
    RelayRoomCredentials room = relay.config().createRoom().value();
    std::unique_ptr<EncryptedSessionTransport> host = sealed(
        resultOf(RelayHostTransport::connect(room.room, room.hostToken, room.memberToken, options())));
    // May be empty; the test that depends on it asserts it first, since an initializer cannot.
    std::optional<QString> roomBinding = relayChannelBinding(room.endToEndKey, roomIdFromUri(room.room));
    // The binding belongs to the room, so the peer id is ignored and all members get the same one.
    ScriptedCalledDevice device{*host, [this](const QString &) { return roomBinding; }};

    RelayLegOptions options()
    {
        // A fixed random source keeps whatever is drawn from it the same in every run.
        return {.timers = clock, .clock = clock, .random = [] { return 0.5; }};
    }
    // Wraps the host's or the member's leg with the room's end-to-end key. Both have to use the
    // same key, or neither could read what the other sends.
    template <typename Leg>
    std::unique_ptr<EncryptedSessionTransport> sealed(Result<std::unique_ptr<Leg>, QString> leg)
    {
        EXPECT_TRUE(leg);
        return std::move(EncryptedSessionTransport::wrap(std::move(leg).value(), room.endToEndKey,
                                                         {.timers = clock}))
            .value();
    }
    void TearDown() override { finish(host->close()); }

    ScreenCallResult call(qint64 inviteVersion)
    {
        SessionInvite called = calledInvite(inviteVersion);
        // Replaces the made-up relay of calledInvite() with the real room. The caller computes its
        // binding from this invite, so key and room have to be those that roomBinding was made
        // from.
        called.relay = SessionRelayInvite{room.room.toString(), room.memberToken, room.endToEndKey};
        auto member = sealed(resultOf(RelayClientTransport::connect(room.room, room.memberToken, options())));
        ScreenCaller caller(ScreenCaller::Options{clock});
        return resultOf(caller.place(std::move(member), called, ownInvite(),
                                     {u"desk-1"_qs, u"Studio"_qs, DeviceKind::desktop}, 12s));
    }
};

TEST_F(ScreenCallOverRelay, aCurrentDeviceIsCalledWithAProofBoundToTheRoom)
{
    ASSERT_TRUE(roomBinding);
    EXPECT_EQ(call(4), ScreenCallResult::answered);
    ASSERT_EQ(device.callsReceived.size(), 1u);
    EXPECT_EQ(device.callsReceived[0], ownInvite());
}

TEST_F(ScreenCallOverRelay, aDeviceWithAnotherCodeRefusesTheCallInTheRoom)
{
    // The room and its binding are right and just the code differs, so the refusal comes from the
    // proof and not from the relay.
    device.code = u"0000"_qs;
    EXPECT_EQ(call(4), ScreenCallResult::refused);
    EXPECT_TRUE(device.callsReceived.empty());
}

} // namespace

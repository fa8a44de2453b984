// A host session on the real LAN server at 127.0.0.1 with members on
// reconnecting clients, through a link that breaks chosen frames: a join
// cut in the middle of its proof admits nobody, the member's redial is
// admitted, and the host's script and position reach it.
#include "kestrovale/session/host_session.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/session/composite_host_transport.h"
#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/session/session_hash.h"
#include "kestrovale/session/testing/fake_pairing_store.h"
#include "kestrovale/session/testing/fake_version_memory.h"
#include "kestrovale/session/testing/faulty_link.h"
#include "kestrovale/session/transport_member_session.h"
#include "kestrovale/session/websocket_host_transport.h"
#include "lan_test_support.h"

#include <QHostAddress>

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using testing::FaultyLink;
using testing::finish;
using testing::resultOf;
using Direction = FaultyLink::Direction;

const QString pin = u"4821"_qs;

// The member dials the link, the link passes on to the LAN server, and the host session owns that
// server through a composite with a single leg. `memberLists` gains an entry with each `members`
// signal, so its size counts the changes and not the members.
class HostSessionLanTest : public testing::TestFixture
{
protected:
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    std::shared_ptr<testing::FakePairingStore> pairing = std::make_shared<testing::FakePairingStore>();
    std::unique_ptr<HostSession> session;
    std::unique_ptr<FaultyLink> link;
    QList<QList<HostMember>> memberLists;

    void SetUp() override
    {
        auto lan = WebSocketHostTransport::bind(QHostAddress::LocalHost, {.timers = clock, .clock = clock});
        ASSERT_TRUE(lan.ok());
        // The port is read now because the server is moved into the composite below, after which
        // this function has no handle on it.
        const quint16 port = lan.value()->port();
        auto composite = std::make_unique<CompositeHostTransport>(std::vector<CompositeHostTransport::Leg>{
            std::shared_ptr<SessionTransport>(std::move(lan).value())});
        // The pairing decision says yes to every device, so a new device that proves the PIN is
        // also given a token, which the first test looks up in the store.
        session = std::make_unique<HostSession>(
            std::move(composite),
            HostSessionSettings{.decisions = {.pairingDecision = [](SessionRole,
                                                                    const QString &) { return true; }},
                                .hostId = u"host-1"_qs,
                                .hostName = u"Studio"_qs,
                                .pairing = pairing,
                                .pin = pin,
                                .sessionId = u"abc123def456"_qs,
                                .versions = std::make_shared<testing::FakeVersionMemory>(),
                                .timers = clock,
                                .clock = clock});
        QObject::connect(session.get(), &HostSession::members,
                         [this](const QList<HostMember> &list) { memberLists.append(list); });
        link = std::make_unique<FaultyLink>(port, clock);
    }
    void TearDown() override { finish(session->close()); }

    /// The member session is made as the dial returns, before the loop can
    /// hear the host come up.
    std::unique_ptr<TransportMemberSession> join(const QString &deviceId, const QString &credential)
    {
        // The lambda captures nothing. A coroutine's captures live in the lambda object, while
        // parameters taken by value are kept in the coroutine's own frame and stay valid across
        // `co_await`.
        auto joining =
            [](QUrl url, std::shared_ptr<testing::VirtualClock> timers,
               MemberSessionSettings settings) -> QCoro::Task<std::unique_ptr<TransportMemberSession>> {
            auto dialing = ReconnectingClientTransport::connect(url, {.timers = timers});
            auto dialed = co_await dialing;
            // A failed dial comes back as a null pointer, which the tests assert on before they
            // use the member.
            if (!dialed.ok())
                co_return std::unique_ptr<TransportMemberSession>();
            co_return std::make_unique<TransportMemberSession>(std::move(dialed).value(),
                                                               std::move(settings));
        };
        return resultOf(joining(link->url(), clock,
                                MemberSessionSettings{.deviceId = deviceId,
                                                      .deviceName = u"Phone"_qs,
                                                      .credential = credential}));
    }
    /// Real sockets, virtual timers: lets the clock move in small steps
    /// while waiting, so that redials come.
    bool waitFor(const std::function<bool()> &condition)
    {
        // The condition is tested before the clock moves, so time stands still once it holds. Each
        // failed poll adds 50 ms for every timer at once: a 500 ms redial comes after ten polls,
        // but a 15 s limit on silent peers would also run out after 300. Long waits can therefore
        // set off more than the redial.
        return testing::waitUntil([&] {
            if (condition())
                return true;
            clock->advance(50ms);
            return false;
        });
    }
};

TEST_F(HostSessionLanTest, AJoinCutInTheMiddleOfItsProofAdmitsNobodyAndTheRedialIsAdmitted)
{
    // To the member: the host's key offer passes, its challenge is cut.
    link->delayNext(Direction::ToClient, 1ms);
    // Faults are used up in the order they are armed. The 1 ms delay takes the first frame and
    // lets it through almost unchanged, so that the cut falls on the second.
    link->cutInNext(Direction::ToClient);
    std::unique_ptr<TransportMemberSession> member = join(u"phone"_qs, pin);
    ASSERT_TRUE(member);
    // A second accepted connection means that the first was cut and the member has dialed again.
    ASSERT_TRUE(waitFor([&] { return link->acceptedCount() >= 2; }));
    // No list has been sent so far, so the broken join did not count as a member, not even for a
    // moment.
    EXPECT_TRUE(memberLists.isEmpty());

    ASSERT_TRUE(waitFor([&] { return member->connectionState() == SessionConnectionState::connected; }));
    ASSERT_EQ(session->currentMembers().size(), 1);
    EXPECT_EQ(session->currentMembers()[0].deviceId, u"phone"_qs);
    // One list for two connections: the first attempt left nothing behind that had to be removed
    // or replaced.
    EXPECT_EQ(memberLists.size(), 1);
    EXPECT_EQ(member->leaderName(), u"Studio"_qs);
    // The device was unknown and proved the PIN, so a pairing token was stored for it.
    EXPECT_TRUE(pairing->storedToken(u"phone"_qs));

    session->setScript(SessionScriptMessage{.id = u"s1"_qs,
                                            .title = u"Talk"_qs,
                                            .text = u"Good evening"_qs,
                                            .hash = sessionScriptHash(u"Good evening", std::nullopt)});
    // The snapshot carries no revision of its own; the session numbers it, which is why `rev` is 1
    // below.
    session->publish(SessionSnapshot{.scriptId = u"s1"_qs, .playing = true, .position = 2});
    ASSERT_TRUE(waitFor([&] { return member->lastSnapshot().has_value(); }));
    // The script was sent before the snapshot over the same ordered connection, so it must be
    // there once the snapshot is.
    EXPECT_EQ(member->lastScript()->text, u"Good evening"_qs);
    EXPECT_EQ(member->lastSnapshot()->rev, 1);
    EXPECT_EQ(member->lastSnapshot()->position, 2);
    finish(member->close());
}

TEST_F(HostSessionLanTest, AWrongPinIsRefusedAndStaysRefusedOnRedials)
{
    std::unique_ptr<TransportMemberSession> member = join(u"guess"_qs, u"0000"_qs);
    ASSERT_TRUE(member);
    // Waits for the state `rejected` and not merely for a lost connection, which would leave the
    // member redialing.
    ASSERT_TRUE(waitFor([&] { return member->connectionState() == SessionConnectionState::rejected; }));
    // The host's own word for the refusal reaches the member, so an owner can show why it was
    // turned away.
    EXPECT_EQ(member->byeReason(), u"unauthorized"_qs);
    EXPECT_TRUE(session->currentMembers().isEmpty());
    finish(member->close());
}

} // namespace
} // namespace kestrovale

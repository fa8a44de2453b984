// A display model over the real member session, joined to a host session
// on the LAN server at 127.0.0.1: the host's script and position are what
// the screen shows.
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/display_windows/session_display_model.h"
#include "kestrovale/session/composite_host_transport.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/session/session_hash.h"
#include "kestrovale/session/testing/fake_pairing_store.h"
#include "kestrovale/session/testing/fake_version_memory.h"
#include "kestrovale/session/transport_member_session.h"
#include "kestrovale/session/websocket_host_transport.h"

#include <QCoroTask>
#include <QHostAddress>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Runs a task from plain test code by turning the event loop until its value is there. An empty
// result means the wait gave up first, which a caller can tell apart from a value that is itself
// null.
template <typename T>
std::optional<T> valueOf(QCoro::Task<T> task)
{
    std::optional<T> out;
    // The task and the reference come in as parameters, which live in the coroutine's frame;
    // captures would live in the lambda object instead.
    auto keep = [](QCoro::Task<T> running, std::optional<T> &into) -> QCoro::Task<void> {
        T value = co_await running;
        into.emplace(std::move(value));
    };
    auto waiting = keep(std::move(task), out);
    static_cast<void>(kestrovale::testing::waitUntil([&] { return out.has_value(); }));
    return out;
}

// The same for a task without a value, where a flag marks the end.
void finish(QCoro::Task<> task)
{
    bool done = false;
    auto keep = [](QCoro::Task<> running, bool &flag) -> QCoro::Task<void> {
        co_await running;
        flag = true;
    };
    auto waiting = keep(std::move(task), done);
    static_cast<void>(kestrovale::testing::waitUntil([&] { return done; }));
}

TEST(SessionDisplayModelLanTest, TheHostsScriptAndPositionReachTheScreenOverTheRealSession)
{
    auto lan = WebSocketHostTransport::bind(QHostAddress::LocalHost);
    ASSERT_TRUE(lan.ok());
    // The port is read from the bound transport before ownership of it moves into the host session
    // below.
    const quint16 port = lan.value()->port();
    HostSession host(
        std::make_unique<CompositeHostTransport>(std::vector<CompositeHostTransport::Leg>{
            std::shared_ptr<SessionTransport>(std::move(lan).value())}),
        HostSessionSettings{.hostId = u"desk"_s,
                            .hostName = u"Desk"_s,
                            .pairing = std::make_shared<kestrovale::testing::FakePairingStore>(),
                            .pin = u"4821"_s,
                            .sessionId = u"abc123def456"_s,
                            .versions = std::make_shared<kestrovale::testing::FakeVersionMemory>()});
    // Script and position are set before anyone joins, so the test shows that a member arriving
    // later is given both.
    const QString text = u"one two three\n\nfour five"_s;
    host.setScript(SessionScriptMessage{.id = u"s1"_s,
                                        .title = u"Talk"_s,
                                        .lang = u"en"_s,
                                        .text = text,
                                        .hash = sessionScriptHash(text, std::nullopt)});
    host.publish(SessionSnapshot{.scriptId = u"s1"_s, .playing = true, .position = 3});

    // Made as the dial returns, before the loop can hear the host come up.
    auto joining = [](QUrl url) -> QCoro::Task<std::shared_ptr<TransportMemberSession>> {
        auto dialing = ReconnectingClientTransport::connect(url);
        auto dialed = co_await dialing;
        // A failed dial yields a null pointer, so the check after the wait covers both that and a
        // dial that never finished.
        if (!dialed.ok())
            co_return std::shared_ptr<TransportMemberSession>();
        co_return std::make_shared<TransportMemberSession>(std::move(dialed).value(),
                                                           MemberSessionSettings{.deviceId = u"display:1"_s,
                                                                                 .deviceName = u"Screen"_s,
                                                                                 .role = SessionRole::display,
                                                                                 .credential = u"4821"_s});
    };
    // The credential sent while joining equals the host's pin, 4821; the port is the one the
    // server was bound to.
    const std::optional<std::shared_ptr<TransportMemberSession>> joined = valueOf(
        joining(QUrl(u"ws://127.0.0.1:%1"_s.arg(port))));
    ASSERT_TRUE(joined && *joined);
    const std::shared_ptr<TransportMemberSession> member = *joined;
    SessionDisplayModel model(member);
    ASSERT_TRUE(kestrovale::testing::waitUntil([&] {
        return model.connectionState() == SessionConnectionState::connected;
    }));
    // Being connected does not yet mean having content, so the position is awaited separately. The
    // script checks that follow have no wait of their own and rely on the script being there by
    // the time the position is.
    ASSERT_TRUE(kestrovale::testing::waitUntil([&] { return model.rawPosition().has_value(); }));
    EXPECT_EQ(model.script().totalWords(), 5);
    EXPECT_EQ(model.scriptHash(), sessionScriptHash(text, std::nullopt));
    EXPECT_EQ(model.rawPosition(), 3);

    // A position is already present, so this wait has to look for the new value and not just for
    // any. Word 4 is the last of the five, counted from 0.
    host.publish(SessionSnapshot{.scriptId = u"s1"_s, .playing = true, .position = 4});
    EXPECT_TRUE(kestrovale::testing::waitUntil([&] { return model.rawPosition() == 4; }));
    // The member leaves while the host is still up to hear it; the host closes last.
    finish(member->close());
    finish(host.close());
}

} // namespace

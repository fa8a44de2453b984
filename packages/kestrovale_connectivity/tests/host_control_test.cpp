// Steering a host's show on 127.0.0.1: the real LAN server and host
// session, this computer joining as a controller with the show's PIN.
#include "kestrovale/connectivity/host_control.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/websocket_host_transport.h"

#include <QHostAddress>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class HostControlTest : public TestFixture
{
protected:
    void SetUp() override
    {
        auto lan = WebSocketHostTransport::bind(QHostAddress::LocalHost);
        ASSERT_TRUE(lan.ok());
        address = u"ws://127.0.0.1:%1"_s.arg(lan.value()->port());
        host = std::make_unique<HostSession>(std::move(lan).value(),
                                             HostSessionSettings{.hostId = u"host-1"_s,
                                                                 .hostName = u"Studio"_s,
                                                                 .pin = u"4821"_s,
                                                                 .sessionId = u"abc123def456"_s});
        QObject::connect(host.get(), &HostSession::commands,
                         [this](const SessionCommand &command) { commands.append(command); });
    }
    void TearDown() override
    {
        control.reset();
        resultOf(host->close());
    }

    QString address;
    std::unique_ptr<HostSession> host;
    QList<SessionCommand> commands;
    std::unique_ptr<HostControl> control = std::make_unique<HostControl>(
        HostControl::Settings{.deviceId = u"desk-2"_s, .deviceName = u"Desk"_s});
};

TEST_F(HostControlTest, TheRightPinJoinsAndCommandsReachTheHost)
{
    host->setScript(SessionScriptMessage{.title = u"Keynote"_s, .text = u"one two three"_s});
    int changed = 0;
    QObject::connect(control.get(), &HostControl::changed, [&changed] { ++changed; });
    EXPECT_TRUE(resultOf(control->join(address, u" 4821 "_s)));
    EXPECT_TRUE(control->isJoined());
    EXPECT_GE(changed, 1);
    ASSERT_TRUE(waitUntil([this] { return control->script().has_value(); }));
    EXPECT_EQ(control->script()->title, u"Keynote"_s);

    control->send(TogglePlay{});
    control->send(NudgeSpeed{.delta = 0.1});
    control->send(SeekTo{.pos = 2});
    ASSERT_TRUE(waitUntil([this] { return commands.size() == 3; }));
    EXPECT_TRUE(std::holds_alternative<TogglePlay>(commands[0]));
    ASSERT_TRUE(std::holds_alternative<NudgeSpeed>(commands[1]));
    EXPECT_DOUBLE_EQ(std::get<NudgeSpeed>(commands[1]).delta, 0.1);
    ASSERT_TRUE(std::holds_alternative<SeekTo>(commands[2]));
    EXPECT_EQ(std::get<SeekTo>(commands[2]).pos, 2);

    resultOf(control->leave());
    EXPECT_FALSE(control->isJoined());
    control->send(TogglePlay{}); // not joined: nothing goes
    EXPECT_FALSE(control->script());
}

TEST_F(HostControlTest, AWrongPinOrNoHostDoesNotJoin)
{
    EXPECT_FALSE(resultOf(control->join(address, u"0000"_s)));
    EXPECT_FALSE(control->isJoined());
    EXPECT_FALSE(resultOf(control->join(u"ws://127.0.0.1:1"_s, u"4821"_s)));
    EXPECT_FALSE(control->isJoined());
    EXPECT_TRUE(resultOf(control->join(address, u"4821"_s))); // a later try still can
}

} // namespace

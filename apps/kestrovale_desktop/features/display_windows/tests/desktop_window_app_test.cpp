// The secondary window's root: what it shows for each kind and start
// items, a window model over the bus, a display window that joins a real
// host session on 127.0.0.1, the lost-leader banner and the dials.
#include "window_app_test_engine.h"

#include "kestrovale/core/testing/closed_local_port.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/display_windows/cast_lost_overlay.h"
#include "kestrovale/display_windows/display_surface.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/session_hash.h"
#include "kestrovale/session/transport_member_session.h"
#include "kestrovale/session/websocket_host_transport.h"
#include "kestrovale/display_windows/desktop_window_app.h"
#include "kestrovale/display_windows/loopback_show_member.h"
#include "kestrovale/display_windows/overlay_surface.h"
#include "kestrovale/display_windows/window_member_model.h"
#include "kestrovale/windows/lost_leader_relay.h"
#include "kestrovale/windows/window_bus_channel.h"

#include <limits>
#include <QHostAddress>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The channel on which a window calls its host. Tests accept the close call on it and read back
// which methods were called.
const QString windowHost = u"kestrovale/windowhost"_s;

// The id matches the scriptId of the snapshots that name one. The hash is worked out from the
// text, so a second call with the same text gives the hash that a language version names as its
// original.
SessionScriptMessage scriptOf(const QString &text)
{
    return {.id = u"s1"_s,
            .title = u"Talk"_s,
            .lang = u"en"_s,
            .text = text,
            .hash = sessionScriptHash(text, std::nullopt)};
}

// Runs a task from plain test code by waiting until a flag is set behind it. The result of the
// wait is dropped, so callers check the task's effect in a step of their own.
void finish(QCoro::Task<> task)
{
    bool done = false;
    // The task and the flag are parameters, not captures: a coroutine keeps its parameters in its
    // own frame, while captures live in the lambda object.
    auto keep = [](QCoro::Task<> running, bool &flag) -> QCoro::Task<void> {
        co_await running;
        flag = true;
    };
    auto waiting = keep(std::move(task), done);
    static_cast<void>(waitUntil([&] { return done; }));
}

/// Closes the window's root at the end of a test and lets its last calls and
/// its goodbye be answered before its engine goes.
struct ClosedAtEnd {
    // Refers to the owner in the test, so the guard is declared after the owner and the engine.
    // Locals go in reverse order, which closes the root while both still exist, also when an
    // ASSERT leaves the test early.
    std::unique_ptr<DesktopWindowApp> &app;
    VirtualClock &clock;
    ~ClosedAtEnd()
    {
        app.reset();
        drainEvents();
        // A dial still running ends after its pause, in the engine's time.
        static_cast<void>(waitUntil([] { return false; }, 100ms));
        // The wait above has a condition that is never met, so it gives the sockets 100 ms of real
        // time. The pause between dials runs on the virtual clock and has to be advanced by hand;
        // two pauses cover the one that may be under way.
        clock.advance(LoopbackShowMember::dialPause * 2);
        drainEvents();
    }
};

class DesktopWindowAppTest : public TestFixture
{};

TEST_F(DesktopWindowAppTest, WhatEachWindowShowsFollowsItsKindAndStartItems)
{
    // The second row has a port but no secret, which is not enough for a detached window: it gets
    // no member and stays on the not-connected page. With the same port an overlay gets its window
    // model, because that one follows the bus.
    const struct {
        QStringList arguments;
        QString surface;
        bool member;
        bool windowModel;
    } cases[] = {
        {{u"w1"_s, u"detached"_s}, u"display-not-connected"_s, false, false},
        {{u"w1"_s, u"detached"_s, u"host_port=4711"_s}, u"display-not-connected"_s, false, false},
        {{u"w1"_s, u"overlay"_s, u"host_port=4711"_s}, u"overlay-surface"_s, false, true},
        {{u"w1"_s, u"settings"_s}, u"empty-page"_s, false, false},
    };
    for (const auto &c : cases) {
        WindowAppTestEngine t(c.arguments, true);
        {
            // The inner block ends before the engine of this row does, so the guard can close the
            // root and the events still left are run while the engine is there.
            auto owned = std::make_unique<DesktopWindowApp>(*t.engine, t.window.get());
            DesktopWindowApp &app = *owned;
            const ClosedAtEnd closing{owned, *t.clock};
            ASSERT_NE(app.surface(), nullptr);
            EXPECT_EQ(app.surface()->objectName(), c.surface) << c.arguments.join(u' ').toStdString();
            EXPECT_EQ(app.member() != nullptr, c.member);
            EXPECT_EQ(app.windowModel() != nullptr, c.windowModel);
        }
        drainEvents();
    }
}

TEST_F(DesktopWindowAppTest, AStripWithoutTheShowsSecretFollowsItsBusAndAsksForTheScriptAtOnce)
{
    WindowAppTestEngine t({u"w2"_s, u"overlay"_s, u"host_port=4711"_s}, true);
    QList<SessionMessage> heard;
    // Set before the root is made, because the root asks for the script as it starts. A frame that
    // does not decode is left out of the list but still answered, so the sender is not kept
    // waiting.
    t.host.hostEnd()->setMessageHandler(windowBusChannel(u"w2"_s),
                                        [&](const QByteArray &frame, ChannelEndpoint::Reply reply) {
                                            if (auto message = SessionCodec::decode(QString::fromUtf8(frame)))
                                                heard.append(*message);
                                            reply(QByteArray());
                                        });
    auto owned = std::make_unique<DesktopWindowApp>(*t.engine, t.window.get());
    DesktopWindowApp &app = *owned;
    const ClosedAtEnd closing{owned, *t.clock};
    ASSERT_TRUE(waitUntil([&] { return !heard.isEmpty(); }));
    EXPECT_EQ(heard.first(), SessionMessage(SessionScriptRequest{}));

    WindowMemberModel *model = app.windowModel();
    WindowBusChannel main(t.host.hostEnd(), u"w2"_s);
    main.send(scriptOf(u"one two three four"_s));
    SessionSnapshot snapshot;
    snapshot.rev = 0;
    snapshot.position = 2;
    main.send(SessionSnapshotMessage{.snapshot = snapshot});
    ASSERT_TRUE(waitUntil([&] { return model->lastRev() == 0; }));
    EXPECT_EQ(model->script().totalWords(), 4);
    EXPECT_EQ(model->position(), 2);
    // The position changes but the revision does not, so the model passes this one over. The next
    // snapshot has revision 1 and no position, which the model gives as 0.
    snapshot.position = 3;
    main.send(SessionSnapshotMessage{.snapshot = snapshot});
    snapshot.rev = 1;
    snapshot.position = std::nullopt;
    main.send(SessionSnapshotMessage{.snapshot = snapshot});
    ASSERT_TRUE(waitUntil([&] { return model->lastRev() == 1; }));
    EXPECT_EQ(model->position(), 0)
        << "the snapshot of the same revision was not taken; one without a position is at 0";
    // The position is 64 bits wide in the message and an int in the model. Cut to 32 bits, the
    // four values would become -2147483648, 0, 1 and -1, and two of those look like real places in
    // the text. Each must give 3 instead, the last index in a script of four words.
    for (const qint64 wire :
         {qint64(1) << 31, qint64(1) << 32, (qint64(1) << 32) + 1, std::numeric_limits<qint64>::max()}) {
        // A new revision each round, 2 to 5, because a repeated one is not taken and the wait
        // below goes by lastRev().
        snapshot.rev += 1;
        snapshot.position = wire;
        main.send(SessionSnapshotMessage{.snapshot = snapshot});
        ASSERT_TRUE(waitUntil([&] { return model->lastRev() == snapshot.rev; }));
        EXPECT_EQ(model->position(), 3) << "past int's range: the last word, " << wire;
    }
    main.close();
}

TEST_F(DesktopWindowAppTest, ADisplayWindowJoinsTheLoopbackShowRejoinsAfterACutAndClosesWhenItEnds)
{
    auto lan = WebSocketHostTransport::bind(QHostAddress::LocalHost);
    ASSERT_TRUE(lan.ok());
    // Read now, because the next statement moves the transport into the session.
    const quint16 port = lan.value()->port();
    HostSession host(std::move(lan).value(),
                     HostSessionSettings{.hostId = u"desk"_s,
                                         .hostName = u"Desk"_s,
                                         .pin = u"4821"_s,
                                         .sessionId = u"abc123def456"_s});
    // Two paragraphs with five words in all. Counted from 0, position 3 is "four", the first word
    // of the second paragraph, and the language version sent later has one block for each
    // paragraph.
    const QString text = u"one two three\n\nfour five"_s;
    // Script and snapshot are set before the window dials, so it has to be told the present state
    // on joining and cannot rely on later changes.
    host.setScript(scriptOf(text));
    host.publish(SessionSnapshot{.scriptId = u"s1"_s, .playing = true, .position = 3});
    QList<SessionEnvelope> media;
    // Connected before the window exists, so that the capabilities it sends on joining are caught.
    QObject::connect(&host, &HostSession::mediaFrames,
                     [&](const SessionEnvelope &envelope) { media.append(envelope); });

    // The secret is the host's PIN. Port and secret together give a detached window its member,
    // and the window's id comes back in the device id display:w3.
    WindowAppTestEngine t({u"w3"_s, u"detached"_s, u"host_port=%1"_s.arg(port), u"host_secret=4821"_s});
    t.host.accept(windowHost, u"close"_s);
    auto owned = std::make_unique<DesktopWindowApp>(*t.engine, t.window.get());
    DesktopWindowApp &app = *owned;
    const ClosedAtEnd closing{owned, *t.clock};
    ASSERT_NE(app.member(), nullptr);
    ASSERT_NE(app.castLost(), nullptr);
    EXPECT_NE(app.findChild<DisplaySurface *>(), nullptr);
    SessionDisplayModel &model = app.member()->model();
    ASSERT_TRUE(waitUntil([&] { return model.connectionState() == SessionConnectionState::connected; }));
    ASSERT_TRUE(waitUntil([&] { return model.rawPosition() == 3; }));
    EXPECT_EQ(model.script().totalWords(), 5);
    ASSERT_EQ(host.currentMembers().size(), 1);
    EXPECT_EQ(host.currentMembers()[0].deviceId, u"display:w3"_s);
    EXPECT_EQ(host.currentMembers()[0].name, u"Screen"_s);
    EXPECT_EQ(host.currentMembers()[0].role, SessionRole::display);
    ASSERT_TRUE(waitUntil([&] {
        return std::any_of(media.cbegin(), media.cend(), [](const SessionEnvelope &envelope) {
            return std::holds_alternative<ScreenCapabilities>(envelope.body);
        });
    })) << "the screen tells what it shows";

    host.publish(SessionSnapshot{.scriptId = u"s1"_s, .playing = true, .position = 4});
    EXPECT_TRUE(waitUntil([&] { return model.position() == 4; }));

    // The language version the show sends this screen takes the text's place.
    const DisplaySurface *surface = app.findChild<DisplaySurface *>();
    finish(host.sendMedia(host.currentMembers()[0].peerId,
                          ScriptVersionMessage{.orig = scriptOf(text).hash,
                                               .lang = u"de"_s,
                                               .blocks = {u"eins zwei drei"_s, u"vier fünf"_s}}));
    ASSERT_TRUE(waitUntil([&] { return surface->versionSurface() != nullptr; }));
    EXPECT_EQ(model.versionOnScreen()->language(), u"de"_s);

    // The connection cut from the host's side: the window's client dials
    // again by itself, the member says hello again and tells its
    // capabilities again.
    const auto capsSent = [&] {
        return std::count_if(media.cbegin(), media.cend(), [](const SessionEnvelope &envelope) {
            return std::holds_alternative<ScreenCapabilities>(envelope.body);
        });
    };
    // The list keeps the capabilities from the first joining, so finding one proves nothing after
    // the cut. The count has to grow.
    const auto before = capsSent();
    auto *cutter = dynamic_cast<PeerDisconnectable *>(&host.transport());
    ASSERT_NE(cutter, nullptr);
    finish(cutter->disconnect(host.currentMembers()[0].peerId));
    // The loss is waited for first: right after the cut the model may still say connected, and the
    // next wait would then pass on the old connection.
    ASSERT_TRUE(waitUntil([&] { return model.connectionState() != SessionConnectionState::connected; }));
    ASSERT_TRUE(waitUntil([&] { return model.connectionState() == SessionConnectionState::connected; },
                          std::chrono::seconds(20)));
    EXPECT_TRUE(waitUntil([&] { return capsSent() > before; }));
    // A position not published before, so a value kept from before the cut cannot pass for a new
    // one.
    host.publish(SessionSnapshot{.scriptId = u"s1"_s, .playing = true, .position = 1});
    EXPECT_TRUE(waitUntil([&] { return model.position() == 1; })) << "the rejoined window follows again";

    finish(host.close());
    EXPECT_TRUE(waitUntil([&] { return t.host.methods(windowHost).contains(u"close"_s); }))
        << "a show that ends closes the window";
    EXPECT_EQ(model.connectionState(), SessionConnectionState::ended);
}

TEST_F(DesktopWindowAppTest, TheLostLeaderNoteShowsTheCountdownAndAPastDeadlineHidesItAgain)
{
    // Dials to this port are refused, so the window stays without a show and the banner is driven
    // by the notes on the bus alone.
    const ClosedLocalPort closed;
    WindowAppTestEngine t(
        {u"w4"_s, u"detached"_s, u"host_port=%1"_s.arg(closed.port()), u"host_secret=1111"_s}, true);
    auto owned = std::make_unique<DesktopWindowApp>(*t.engine, t.window.get());
    DesktopWindowApp &app = *owned;
    const ClosedAtEnd closing{owned, *t.clock};
    ASSERT_NE(app.lostLeader(), nullptr);
    EXPECT_EQ(app.castLost()->banner(), nullptr);

    // Waits for the window's answer, so the expectation after each call sees what the note did.
    // The ASSERT_TRUE inside leaves this lambda, not the test.
    const auto note = [&](LostLeaderNote sent) {
        auto sending = t.host.hostEnd()->send(windowBusChannel(u"w4"_s), sent.encode());
        bool answered = false;
        auto waiting = [](QCoro::Task<std::optional<QByteArray>> task, bool &flag) -> QCoro::Task<void> {
            co_await task;
            flag = true;
        }(std::move(sending), answered);
        ASSERT_TRUE(waitUntil([&] { return answered; }));
    };
    note({QDateTime::currentDateTime().addSecs(30), u"Studio Mac"_s});
    ASSERT_NE(app.castLost()->banner(), nullptr);
    // Checks just that there is a count, because the deadline comes from the computer's clock and
    // the exact second is not fixed.
    EXPECT_TRUE(app.castLost()->secondsLeft().has_value());
    note({std::nullopt, u"Studio Mac"_s});
    EXPECT_EQ(app.castLost()->banner(), nullptr) << "a note without a deadline hides the banner";

    note({QDateTime::currentDateTime().addSecs(-5), u"Studio Mac"_s});
    // The banner's expiry never runs inside the call that set the deadline:
    // it comes on the timers' next turn.
    t.clock->advance(0ms);
    ASSERT_TRUE(waitUntil([&] { return !app.lostLeader()->value().has_value(); }))
        << "a deadline in the past calls the elapsed action on the next turn";
    EXPECT_EQ(app.castLost()->banner(), nullptr);
}

TEST_F(DesktopWindowAppTest, ThirtyFailedDialsLeaveTheWindowOpenAndDisconnected)
{
    const ClosedLocalPort closed;
    WindowAppTestEngine t(
        {u"w5"_s, u"detached"_s, u"host_port=%1"_s.arg(closed.port()), u"host_secret=1111"_s}, true);
    t.host.accept(windowHost, u"close"_s);
    auto owned = std::make_unique<DesktopWindowApp>(*t.engine, t.window.get());
    DesktopWindowApp &app = *owned;
    const ClosedAtEnd closing{owned, *t.clock};
    LoopbackShowMember *member = app.member();
    ASSERT_NE(member, nullptr);
    // Each refused dial waits 100 ms of the engine's time before the next.
    ASSERT_TRUE(waitUntil([&] {
        // Two kinds of time have to move. A refusal comes from the socket in real time, while the
        // pause after it runs on the virtual clock. At 10 ms a look, one pause takes about ten
        // looks, so the 30 dials need no real waiting for their pauses.
        t.clock->advance(10ms);
        return member->dialDone();
    }));
    EXPECT_EQ(member->attempts(), 30);
    EXPECT_EQ(member->session(), nullptr);
    EXPECT_EQ(member->model().connectionState(), SessionConnectionState::disconnected);
    EXPECT_TRUE(t.host.methods(windowHost).isEmpty()) << "the window stays open";
}

} // namespace

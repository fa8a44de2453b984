/*
 * Drives the operator page and its join sheet over three kinds of source: a local read, a real
 * host session on the loopback address, and a hub with preset answers. With the real host, a
 * command goes from the page through the hub's `HostControl` and the socket to `HostSession`, and
 * the fixture collects it in `commands`; snapshots published by the host come back the same way.
 * Messages and widget updates can arrive later, so tests wait or drain events before checking
 * them.
 */
#include "main_window/read_fixture.h"

#include "kestrovale/connectivity/host_control.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/painting/scale_opacity_effect.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_modal_motion.h"
#include "kestrovale/desk/components/hover_row.h"
#include "kestrovale/desk/components/status_marks.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/l10n/localization_scope.h"
#include "kestrovale/prompter/script_wire.h"
#include "kestrovale/prompter_screen/operator/operator_window.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/websocket_host_transport.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A hub that steers other hosts through a real `HostControl`, its device
/// registry given by the test.
class SteeringHub final : public DesktopConnectivity
{
public:
    // Passes the control's signals on as the hub's own, since the page and the sheet know only the
    // `DesktopConnectivity` interface.
    SteeringHub()
    {
        connect(&control, &HostControl::changed, this, &DesktopConnectivity::changed);
        connect(&control, &HostControl::scriptReceived, this, &DesktopConnectivity::remoteScript);
        connect(&control, &HostControl::snapshotReceived, this, &DesktopConnectivity::remoteSnapshot);
    }
    // The hosting half of the interface does nothing, because this hub only joins others.
    bool isHosting() const override { return false; }
    QCoro::Task<void> startHosting() override { co_return; }
    QCoro::Task<void> stopHosting() override { co_return; }
    void publish(const SessionSnapshot &) override {}
    void setScript(const SessionScriptMessage &) override {}
    void withdrawScript() override {}
    std::optional<int> hostPort() const override { return std::nullopt; }
    QString hostSecret() const override { return {}; }
    QList<KnownDevice> knownDevices() const override { return devices; }
    QList<MountedSource> sources() const override { return mounted; }

    bool isJoined() const override { return control.isJoined(); }
    QCoro::Task<bool> joinSession(QString address, QString, QString pin) override
    {
        // Counted before the control is asked, so failed attempts count too, and a count of 0
        // proves that the sheet never tried.
        ++joins;
        return control.join(std::move(address), std::move(pin));
    }
    void leaveSession() override
    {
        ++leaves;
        // Waits for the leave to finish, so `isJoined` can be checked as soon as this returns.
        resultOf(control.leave());
    }
    void sendCommand(const SessionCommand &command) override { control.send(command); }
    std::optional<SessionScriptMessage> currentRemoteScript() const override { return control.script(); }
    std::optional<SessionSnapshot> currentRemoteSnapshot() const override { return control.snapshot(); }

    HostControl control{HostControl::Settings{.deviceId = u"desk-2"_s, .deviceName = u"Desk"_s}};
    QList<KnownDevice> devices;
    QList<MountedSource> mounted;
    int joins = 0;
    int leaves = 0;
};

// A null widget fails the test but returns only from this helper, so the calling test goes on. The
// click lands in the middle of the widget.
void tap(QWidget *widget)
{
    ASSERT_TRUE(widget);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
}

/// The status dot of that name under `parent` (the dots have no meta-object
/// of their own to be found by).
const StatusDot *dotOf(const QWidget *parent, const QString &name)
{
    return dynamic_cast<const StatusDot *>(parent->findChild<QWidget *>(name));
}

class OperatorWindowTest : public ReadFixture
{
protected:
    // Language and theme are installed on the window before a test builds a page under it.
    OperatorWindowTest()
    {
        l10n::LocalizationScope::install(window.get(), l10n::DeskLocale::parse(u"en"));
        DeskThemeScope::install(window.get(), DeskColors::dark());
        window->resize(1200, 800);
    }
    ~OperatorWindowTest() override
    {
        // Pages go first, while the window, the engine and the host they may refer to still exist.
        // The base destructor ends the sessions only after this, so no page is left showing a read
        // that is being ended.
        pages.clear();
        if (host)
            resultOf(host->close());
    }

    // Builds a page on the given hub; a null session means a page without a local read. Pages are
    // held by pointer, so a returned reference stays valid when a test adds a second page.
    OperatorWindow &page(std::shared_ptr<PrompterSession> session, DesktopConnectivity *with)
    {
        pages.push_back(std::make_unique<OperatorWindow>(engine, opened, std::move(session), with,
                                                         window.get()));
        return *pages.back();
    }

    /// A host on 127.0.0.1 reading a text of its own, and the registry entry that finds it.
    KnownDevice hostOnLoopback()
    {
        auto lan = WebSocketHostTransport::bind(QHostAddress::LocalHost);
        EXPECT_TRUE(lan.ok());
        // The port has to be read before the transport is moved into the session below.
        const int port = lan.value()->port();
        host = std::make_unique<HostSession>(std::move(lan).value(),
                                             HostSessionSettings{.hostId = u"host-1"_s,
                                                                 .hostName = u"Studio"_s,
                                                                 .pin = u"4821"_s,
                                                                 .sessionId = u"abc123def456"_s});
        // The host only records commands and does not act on them, so a page's state changes only
        // when a test publishes a snapshot.
        QObject::connect(host.get(), &HostSession::commands,
                         [this](const SessionCommand &command) { commands.append(command); });
        host->setScript(SessionScriptMessage{.id = u"r1"_s,
                                             .title = u"Their talk"_s,
                                             .lang = u"en"_s,
                                             .text = u"Alpha beta. Gamma delta epsilon."_s});
        KnownDevice device{.id = u"host-1"_s, .name = u"Studio"_s, .kind = DeviceKind::desktop};
        device.capabilities = DeviceCapabilities({DeviceCapability::display, DeviceCapability::control});
        device.presence = {
            .sighted = true,
            .reachability = LanReachable{.primary = u"127.0.0.1"_s, .port = port, .addresses = {}}};
        return device;
    }

    // Four lines in two paragraphs, starting at words 0, 2, 5 and 8; the last word is 9.
    Script opened = scriptOf(u"One two. Three four five!\n\nSix seven eight. Nine ten."_s);
    std::vector<std::unique_ptr<OperatorWindow>> pages;
    std::unique_ptr<HostSession> host;
    QList<SessionCommand> commands;
};

// Walks one local read through the page's controls and checks the session itself after each step,
// so a page that changed only its own display would fail.
TEST_F(OperatorWindowTest, ALocalReadIsDrivenAndHeldWhileThePageShows)
{
    const auto session = startPaused(opened);
    OperatorWindow &desk = page(session, &hub);
    EXPECT_EQ(desk.lines().size(), 4);
    EXPECT_EQ(desk.lines()[2], (OperatorLine{1, u"Six seven eight."_s, 5}));
    EXPECT_EQ(desk.title(), u"Operator — Talk"_s);
    EXPECT_EQ(desk.status().kind, OperatorStatusKind::paused);
    // Ten words at that pace take about 4.3 s, shown as 0:04.
    EXPECT_EQ(desk.timers().target, u"0:04"_s); // ten words at 140 a minute

    desk.playPause();
    EXPECT_TRUE(session->playing());
    desk.nudgeSpeed(0.1);
    EXPECT_DOUBLE_EQ(session->speed(), 1.1);
    desk.seekTo(99);
    EXPECT_EQ(session->position(), 9); // the last word
    desk.rewind();
    EXPECT_EQ(session->position(), 0); // three lines back is before the first
    desk.chooseMode(FollowMode::autoScroll);
    EXPECT_EQ(session->mode(), FollowMode::autoScroll);
    EXPECT_EQ(desk.status().kind, OperatorStatusKind::autoScrolling);

    EXPECT_FALSE(session->ended());
    // The test and the fixture still own the session object here, so it is giving up the hold that
    // ends the read, not the last pointer going away.
    desk.closePage(); // the page's hold was the read's last

    drainEvents();
    EXPECT_TRUE(session->ended());
}

// Goes from choosing a host and entering its PIN to steering it over the socket. It uses two pages
// on one hub: the first shows that joined state is read from the hub, and the second is opened
// after the join.
TEST_F(OperatorWindowTest, TheJoinSheetJoinsAHostWithItsPinAndThePageSteersIt)
{
    SteeringHub steering;
    steering.devices = {hostOnLoopback()};
    OperatorWindow &desk = page(nullptr, &steering);
    EXPECT_FALSE(desk.joined());

    bool done = false;
    bool joined = false;
    // The sheet answers through this callback. `done` stays false until then, which tells a sheet
    // still open from one that has finished.
    OperatorJoinSheet sheet(
        &steering, [&](bool answer) { done = true, joined = answer; }, window.get());
    ASSERT_EQ(sheet.hosts().size(), 1);
    window->show();
    drainEvents();
    auto *joinButton = sheet.findChild<DeskButton *>(u"operator-join"_s);
    ASSERT_TRUE(joinButton);
    EXPECT_TRUE(joinButton->isDisabledState()); // nothing selected yet
    auto *row = sheet.findChild<HoverRow *>(u"operator-host-host-1"_s);
    ASSERT_TRUE(row);
    const auto *dot = dotOf(row, u"operator-host-dot"_s);
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->color(), operatorGreen);
    EXPECT_FALSE(row->selected());
    tap(row);
    EXPECT_EQ(sheet.selected(), u"host-1"_s);
    EXPECT_TRUE(row->selected());
    EXPECT_FALSE(joinButton->isDisabledState());
    // The registry's notices while the sheet is open keep the row and its choice.
    Q_EMIT steering.changed();
    // Comparing the pointers shows that the row was kept and not replaced by a new one of the same
    // name.
    EXPECT_EQ(sheet.findChild<HoverRow *>(u"operator-host-host-1"_s), row);
    EXPECT_TRUE(row->selected());

    // A wrong PIN leaves the callback uncalled and sets the error, so the user can try again in
    // the same sheet.
    sheet.setPin(u"0000"_s);
    resultOf(sheet.join());
    EXPECT_FALSE(done);
    EXPECT_EQ(sheet.error(), u"Wrong code"_s);

    // The spaces around the code must be dropped before it is sent, or the host would refuse it.
    sheet.setPin(u" 4821 "_s);
    resultOf(sheet.join());
    ASSERT_TRUE(done && joined);
    EXPECT_TRUE(desk.joined());

    // What the header's join does once the sheet answers: follow the host.
    ASSERT_TRUE(waitUntil([&] { return steering.currentRemoteScript().has_value(); }));
    resultOf(desk.leaveHost());
    EXPECT_EQ(steering.leaves, 1);
    EXPECT_TRUE(resultOf(steering.joinSession(*joinAddressOf(steering.devices[0]), {}, u"4821"_s)));
    // The checks follow without a wait, so the title and the lines must come from what the hub
    // already holds when the page is built.
    OperatorWindow &joinedDesk = page(nullptr, &steering);
    ASSERT_TRUE(joinedDesk.joined());
    EXPECT_EQ(joinedDesk.title(), u"Operator — Their talk"_s);
    EXPECT_EQ(joinedDesk.lines().size(), 2);
    EXPECT_EQ(joinedDesk.status().kind, OperatorStatusKind::tracking);

    joinedDesk.playPause();
    joinedDesk.nudgeSpeed(-0.1);
    joinedDesk.seekTo(joinedDesk.lines()[1].firstWord);
    // Waiting for all three commands before looking at them also checks their order, which must be
    // the order of the calls above.
    ASSERT_TRUE(waitUntil([&] { return commands.size() == 3; }));
    EXPECT_TRUE(std::holds_alternative<TogglePlay>(commands[0]));
    ASSERT_TRUE(std::holds_alternative<NudgeSpeed>(commands[1]));
    EXPECT_DOUBLE_EQ(std::get<NudgeSpeed>(commands[1]).delta, -0.1);
    ASSERT_TRUE(std::holds_alternative<SeekTo>(commands[2]));
    // Positions travel in a wire form and not as word indexes, so both sides have to convert with
    // the same script.
    EXPECT_EQ(std::get<SeekTo>(commands[2]).pos, wirePositionOf(joinedDesk.viewScript(), 2));

    SessionSnapshot snapshot;
    snapshot.playing = false;
    snapshot.speed = 1.5;
    snapshot.position = wirePositionOf(joinedDesk.viewScript(), 3);
    host->publish(snapshot);
    // Once the position has arrived, the playing state and the speed can be checked without
    // another wait, as they came in the same snapshot.
    ASSERT_TRUE(waitUntil([&] { return joinedDesk.viewWord() == 3; }));
    EXPECT_FALSE(joinedDesk.viewPlaying());
    EXPECT_DOUBLE_EQ(joinedDesk.viewSpeed(), 1.5);

    // The count is taken just before closing because `leaveHost` above has already raised it.
    const int leavesBefore = steering.leaves;
    joinedDesk.closePage();
    EXPECT_EQ(steering.leaves, leavesBefore + 1); // closing while joined leaves the host
    EXPECT_FALSE(steering.isJoined());
}

// The only device has the control capability but was not sighted, so the sheet filters it out.
// Selecting its id anyway must not make a join possible, and a direct call to `join` must not
// reach the hub.
TEST_F(OperatorWindowTest, WithoutJoinableHostsTheSheetOffersNoneAndCannotJoin)
{
    SteeringHub steering;
    KnownDevice unseen{.id = u"d"_s, .name = u"Away"_s};
    unseen.capabilities = DeviceCapabilities({DeviceCapability::control});
    steering.devices = {unseen};
    OperatorJoinSheet sheet(&steering, {}, window.get());
    EXPECT_TRUE(sheet.hosts().isEmpty());
    sheet.select(u"d"_s);
    EXPECT_FALSE(sheet.canJoin());
    resultOf(sheet.join());
    EXPECT_EQ(steering.joins, 0);
}

// Sends real mouse events to the header and reads the window manager's recorded calls, so the
// order of the steps decides what each check sees.
TEST_F(OperatorWindowTest, TheHeaderMovesTheMainWindowAndEndsInItsCaptionButtons)
{
    window->show();
    OperatorWindow &desk = page(nullptr, &hub);
    // Nothing here lays the page out in the window, so it gets the full size by hand, and the
    // header and its buttons are placed by it. The window is already visible, and a child added
    // after that has to be shown explicitly.
    desk.setGeometry(window->rect());
    desk.show();
    drainEvents();
    // Drops whatever showing the window recorded, because the next check compares the whole list.
    windowManager.calls.clear();
    QWidget *header = desk.findChild<QWidget *>(u"operator-header"_s);
    ASSERT_TRUE(header);
    EXPECT_EQ(header->height(), 44);

    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(60, 22));
    // The move starts on the press itself, before the mouse has moved.
    EXPECT_EQ(windowManager.calls, QList<QString>{u"startSystemMove"_s});
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, QPoint(60, 22));
    QTest::mouseDClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(60, 22));
    // Only the last call is compared, since a double click also contains presses, which can record
    // moves of their own.
    EXPECT_EQ(windowManager.calls.last(), u"maximize"_s);
    QTest::mouseDClick(header, Qt::LeftButton, Qt::NoModifier, QPoint(60, 22));
    // The same gesture now restores, so the header chooses by the window's present state.
    EXPECT_EQ(windowManager.calls.last(), u"restore"_s);
    // The title is part of the bar one drags.
    auto *title = header->findChild<QLabel *>(u"operator-title"_s);
    ASSERT_TRUE(title);
    // With this attribute the label lets mouse events through to the header; without it, a press
    // on the title would not start a move.
    EXPECT_TRUE(title->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Where the window system cannot move the window, the press is left alone.
    windowManager.calls.clear();
    windowManager.failing = true;
    QTest::mousePress(header, Qt::LeftButton, Qt::NoModifier, QPoint(60, 22));
    // The failing call is still recorded, so this shows that the move was tried exactly once and
    // not repeated.
    EXPECT_EQ(windowManager.calls, QList<QString>{u"startSystemMove"_s});
    QTest::mouseRelease(header, Qt::LeftButton, Qt::NoModifier, QPoint(60, 22));
    // The caption buttons below use the same window manager, so it has to work again first.
    windowManager.failing = false;

    QWidget *captions = header->findChild<QWidget *>(u"window-caption-buttons"_s);
    ASSERT_TRUE(captions);
    // The right edge of a `QRect` is its last column, left + width - 1, hence the minus one.
    EXPECT_EQ(captions->geometry().right(), header->width() - 1); // at the header's end
    EXPECT_EQ(captions->height(), 44);
    tap(captions->findChild<DeskIconButton *>(u"window-minimize"_s));
    EXPECT_EQ(windowManager.calls.last(), u"minimize"_s);
    tap(captions->findChild<DeskIconButton *>(u"window-close"_s));
    EXPECT_EQ(windowManager.calls.last(), u"close"_s);
    EXPECT_TRUE(desk.isVisible()); // the window's close is the window's, not the page's
}

// Follows the dot from paused to auto-scrolling and back, since colour and pulse must change
// together with the status. Events are drained after each change before the dot is looked at.
TEST_F(OperatorWindowTest, TheStatusDotPulsesOnlyWhileTheReadFollows)
{
    const auto session = startPaused(opened);
    OperatorWindow &desk = page(session, &hub);
    const auto *dot = dotOf(&desk, u"operator-status-dot"_s);
    ASSERT_TRUE(dot);
    EXPECT_EQ(dot->color(), operatorOrange);
    EXPECT_FALSE(dot->pulse()->active());
    // Choosing the mode while paused does not start the pulse by itself; playing does.
    desk.chooseMode(FollowMode::autoScroll);
    desk.playPause();
    drainEvents();
    EXPECT_EQ(desk.status().kind, OperatorStatusKind::autoScrolling);
    EXPECT_EQ(dot->color(), operatorGreen);
    EXPECT_TRUE(dot->pulse()->active());
    desk.playPause();
    drainEvents();
    EXPECT_FALSE(dot->pulse()->active());
}

// Starts with no sources and then adds two, to check that the page rebuilds the section when the
// hub reports a change. The hub's list is set before the signal because the page reads it in
// answer.
TEST_F(OperatorWindowTest, TheDevicesSectionFollowsTheHubsSources)
{
    SteeringHub steering;
    OperatorWindow &desk = page(nullptr, &steering);
    EXPECT_TRUE(desk.findChild<QLabel *>(u"operator-no-devices"_s));
    EXPECT_TRUE(desk.findChildren<QWidget *>(u"operator-device"_s).isEmpty());

    steering.mounted = {MountedSource{.deviceId = u"t"_s,
                                      .name = u"Stage tablet"_s,
                                      .kind = DeviceKind::tablet,
                                      .online = true},
                        MountedSource{.deviceId = u"p"_s, .name = u"Phone"_s, .kind = DeviceKind::phone}};
    Q_EMIT steering.changed();
    drainEvents();
    EXPECT_EQ(desk.devices(),
              (QList<OperatorDevice>{{u"Stage tablet"_s, u"tablet"_s, true},
                                     {u"Phone"_s, u"phone"_s, false}}));
    const QList<QWidget *> rows = desk.findChildren<QWidget *>(u"operator-device"_s);
    ASSERT_EQ(rows.size(), 2);
    // `findChild` also finds hidden widgets, so the label must really be gone and not just out of
    // sight.
    EXPECT_FALSE(desk.findChild<QLabel *>(u"operator-no-devices"_s));
    const auto *offline = dotOf(rows[1], u"operator-device-dot"_s);
    ASSERT_TRUE(offline);
    // Only the difference from the online colour matters here; the exact shade is left open.
    EXPECT_NE(offline->color(), operatorGreen);
}

// The page is opened the way the app does it, through `showOperatorWindow`, which finds the hub
// among the engine's services. Joining comes first, because that state decides whether a local
// read is started.
TEST_F(OperatorWindowTest, OpeningWhileFollowingAnotherHostStartsNoReadAndComesInAsAModal)
{
    auto steering = std::make_shared<SteeringHub>();
    steering->devices = {hostOnLoopback()};
    // The services share ownership of the hub, which is why this test holds it by shared pointer
    // and not on the stack.
    engine.services().addAs<DesktopConnectivity>(steering);
    ASSERT_TRUE(resultOf(steering->joinSession(*joinAddressOf(steering->devices[0]), {}, u"4821"_s)));
    window->show();

    auto opening = showOperatorWindow(window.get(), {}, opened);
    auto *desk = window->findChild<OperatorWindow *>();
    ASSERT_TRUE(desk);
    EXPECT_EQ(PrompterSession::current(engine), nullptr); // no local read
    EXPECT_TRUE(desk->joined());
    auto *live = desk->findChild<QLabel *>(u"operator-live"_s);
    ASSERT_TRUE(live);
    EXPECT_EQ(live->text(), u"Connected"_s);
    // `isVisibleTo` asks whether the label would show with the page, whatever the state of the
    // widgets above it.
    EXPECT_TRUE(live->isVisibleTo(desk));
    EXPECT_FALSE(desk->findChild<QWidget *>(u"operator-mode"_s)); // no follow mode without a local read

    auto *motion = desk->findChild<DeskModalMotion *>();
    ASSERT_TRUE(motion);
    EXPECT_EQ(motion->tween()->durationMs(), 220);
    auto *effect = dynamic_cast<ScaleOpacityEffect *>(desk->graphicsEffect());
    ASSERT_TRUE(effect);
    // These are the values the entrance starts from: fully transparent and at 97% size.
    EXPECT_DOUBLE_EQ(effect->opacity(), 0.0);
    EXPECT_DOUBLE_EQ(effect->scale(), 0.97);
    // Jumps to the end of the animation, so the test does not depend on 220 ms of real time.
    motion->tween()->finish();
    EXPECT_EQ(desk->graphicsEffect(), nullptr); // settled, the page draws directly

    // A `QPointer` turns null when its widget is deleted, so it can be tested after the page is
    // gone.
    const QPointer<OperatorWindow> shown(desk);
    desk->closePage();
    // The caller is answered on closing, before the fade ends, so code waiting on the opening must
    // not assume that the widget is already gone.
    EXPECT_TRUE(opening.isReady());
    EXPECT_FALSE(steering->isJoined()); // closing while joined leaves the host
    EXPECT_TRUE(shown);                 // it fades out first
    EXPECT_TRUE(motion->leaving());
    motion->tween()->finish();
    // Deferred deletes are not run by ordinary event processing at this level, so they are sent
    // explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shown);
}

/// A hub whose join answers at once, after which it holds the host's script
/// and state as sent before the page listened, and sends nothing more.
class PresetHub final : public DesktopConnectivity
{
public:
    bool isHosting() const override { return false; }
    QCoro::Task<void> startHosting() override { co_return; }
    QCoro::Task<void> stopHosting() override { co_return; }
    void publish(const SessionSnapshot &) override {}
    void setScript(const SessionScriptMessage &) override {}
    void withdrawScript() override {}
    std::optional<int> hostPort() const override { return std::nullopt; }
    QString hostSecret() const override { return {}; }
    QList<KnownDevice> knownDevices() const override { return devices; }
    bool isJoined() const override { return joinedNow; }
    QCoro::Task<bool> joinSession(QString, QString, QString) override
    {
        // The state is set before the signal, so a listener that asks at once already sees the hub
        // as joined, and this happens before the caller gets its answer.
        joinedNow = true;
        Q_EMIT changed();
        co_return true;
    }
    void leaveSession() override { joinedNow = false; }
    std::optional<SessionScriptMessage> currentRemoteScript() const override
    {
        // Nothing is given out until the hub is joined, so a page cannot pick up the script too
        // early.
        return joinedNow ? std::optional(script) : std::nullopt;
    }
    std::optional<SessionSnapshot> currentRemoteSnapshot() const override
    {
        return joinedNow ? std::optional(snapshot) : std::nullopt;
    }

    QList<KnownDevice> devices;
    SessionScriptMessage script;
    SessionSnapshot snapshot;
    bool joinedNow = false;
};

// Joins through the page's own `joinHost`, and then expects the page to show the host's script,
// position, speed and paused state, although no further message arrives.
TEST_F(OperatorWindowTest, JoiningFromTheHeaderShowsWhereAPausedHostAlreadyIs)
{
    PresetHub preset;
    KnownDevice device{.id = u"host-1"_s, .name = u"Studio"_s, .kind = DeviceKind::desktop};
    device.capabilities = DeviceCapabilities({DeviceCapability::control});
    // The port is never connected to, since this hub ignores the address; the entry only has to
    // pass as joinable.
    device.presence = {.sighted = true,
                       .reachability = LanReachable{.primary = u"127.0.0.1"_s, .port = 9, .addresses = {}}};
    preset.devices = {device};
    preset.script = SessionScriptMessage{.id = u"r1"_s,
                                         .title = u"Their talk"_s,
                                         .lang = u"en"_s,
                                         .text = u"Alpha beta. Gamma delta epsilon."_s};
    // The position must be computed on the script as the page will build it from the wire message.
    // Word 3 is "delta".
    const PrompterScript theirs = PrompterScript::of(scriptOfWire(preset.script));
    preset.snapshot.playing = false;
    preset.snapshot.speed = 1.5;
    preset.snapshot.position = wirePositionOf(theirs, 3);
    window->show();
    OperatorWindow &desk = page(nullptr, &preset);
    // A page without a read counts as playing, so the false below can come only from the host's
    // snapshot.
    ASSERT_TRUE(desk.viewPlaying()); // what a page without a read shows

    auto joining = desk.joinHost();
    // The sheet is already there when `joinHost` first returns, with the task still waiting for
    // its answer.
    auto *sheet = window->findChild<OperatorJoinSheet *>();
    ASSERT_TRUE(sheet);
    sheet->select(u"host-1"_s);
    resultOf(sheet->join());
    // The sheet's join and the page's task are separate; only when the second is ready has the
    // page taken over the host's state.
    ASSERT_TRUE(waitUntil([&] { return joining.isReady(); }));
    EXPECT_TRUE(desk.joined());
    EXPECT_EQ(desk.title(), u"Operator — Their talk"_s);
    EXPECT_FALSE(desk.viewPlaying());
    EXPECT_EQ(desk.viewWord(), 3);
    EXPECT_DOUBLE_EQ(desk.viewSpeed(), 1.5);
    EXPECT_EQ(desk.status().kind, OperatorStatusKind::paused);
}

} // namespace

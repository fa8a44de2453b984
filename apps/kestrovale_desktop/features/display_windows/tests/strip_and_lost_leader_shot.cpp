// The secondary windows' root on a real X server, joined to a host session on
// 127.0.0.1 as in the program: the overlay strip over another window (plain
// and with the pointer over it), a display window under the lost-leader
// countdown, dark and light, and a cast's strip opened through the host's
// own windows channel and moved to where the caster placed it, light and
// dark. strip_and_lost_leader_shot <output folder> [<name of the
// compositor state>, "opaque" unless told].
#include "window_app_test_engine.h"

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/display_windows/desktop_window_app.h"
#include "kestrovale/display_windows/loopback_show_member.h"
#include "kestrovale/display_windows/overlay_surface.h"
#include "kestrovale/host/windows_channel_host.h"
#include "kestrovale/read/cast_strip.h"
#include "kestrovale/read/strip_desk.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/session_hash.h"
#include "kestrovale/session/websocket_host_transport.h"
#include "kestrovale/windows/lost_leader_relay.h"
#include "kestrovale/windows/native_desktop_windows.h"
#include "kestrovale/windows/window_bus_channel.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QHostAddress>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QTimer>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The same text is served to the windows and hashed in Show, so the hash sent with the script fits
// it.
const QString script = u"Good evening, and welcome to the late show. Tonight we look back at a year of "
                       u"small wonders: the bridge that opened on time, the library that never closed, and "
                       u"the choir that sang in every station of the city.\n\n"
                       u"Our first guest built the bridge. Please welcome her to the stage."_s;

// Runs a nested event loop instead of sleeping, so that painting, sockets and timers of this
// thread go on during the wait.
void wait(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Window 0 is the root window on X11, so the picture holds the overlapping windows as they stand
// on the screen. False when nothing could be grabbed or the file could not be written.
bool shootScreen(const QString &file)
{
    wait(1200);
    return QGuiApplication::primaryScreen()->grabWindow(0).save(file);
}

/// Another program's window: a slide with coloured blocks and text, on a
/// light ground or a dark one.
class Backdrop final : public QWidget
{
public:
    explicit Backdrop(bool dark = false) : m_dark(dark) {}

protected:
    // The blocks start 270 apart and are 230 wide, so the last one ends at 60 + 3 * 270 + 230 =
    // 1100, inside the 1180 wide window. With the window at y 60 they reach from 200 to 620 on the
    // screen, which puts coloured ground under the plain strip that main places at y 480.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), m_dark ? QColor(0x1C, 0x1E, 0x24) : QColor(0xF4, 0xF1, 0xEA));
        const QColor colours[] = {QColor(0xE0, 0x4F, 0x39), QColor(0x2F, 0x80, 0xED),
                                  QColor(0x27, 0xAE, 0x60), QColor(0xF2, 0xC9, 0x4C)};
        for (int i = 0; i < 4; ++i)
            painter.fillRect(QRect(60 + i * 270, 140, 230, 420), colours[i]);
        QFont font = painter.font();
        font.setPixelSize(44);
        font.setBold(true);
        painter.setFont(font);
        painter.setPen(m_dark ? QColor(0xEE, 0xEE, 0xEE) : QColor(0x22, 0x22, 0x22));
        painter.drawText(QRect(60, 30, 1100, 90), Qt::AlignLeft | Qt::AlignVCenter, u"Quarterly review"_s);
    }

private:
    bool m_dark;
};

/// The loopback show the windows join.
struct Show {
    // Stays null when the loopback port could not be bound; main tests it before anything else
    // uses the show.
    std::unique_ptr<HostSession> host;
    int port = 0;

    Show()
    {
        auto lan = WebSocketHostTransport::bind(QHostAddress::LocalHost);
        if (!lan.ok())
            return;
        // Read before the transport is moved into the session, since `lan` no longer holds it
        // afterwards.
        port = lan.value()->port();
        host = std::make_unique<HostSession>(std::move(lan).value(),
                                             HostSessionSettings{.hostId = u"desk"_s,
                                                                 .hostName = u"Desk"_s,
                                                                 .pin = u"4821"_s,
                                                                 .sessionId = u"abc123def456"_s});
        host->setScript(SessionScriptMessage{.id = u"s1"_s,
                                             .title = u"Late show"_s,
                                             .lang = u"en"_s,
                                             .text = script,
                                             .hash = sessionScriptHash(script, std::nullopt)});
        // The snapshot names the script by the id given to setScript above; the two must stay the
        // same.
        host->publish(SessionSnapshot{.scriptId = u"s1"_s, .playing = true, .position = 14});
    }
};

// The part of the start arguments that lets a window join the show. `host_secret` has to equal the
// pin given to the HostSession, and the port is the one the system gave at bind.
QStringList joinItems(const Show &show, bool dark)
{
    return {u"host_port=%1"_s.arg(show.port), u"host_secret=4821"_s, u"dark=%1"_s.arg(dark ? 1 : 0),
            u"locale=en"_s};
}

// A connection alone is not enough for a picture: the wait goes on until the script has words. The
// member may still be missing at first, so it is tested on each round.
bool joined(DesktopWindowApp &app)
{
    return waitUntil([&] {
        return app.member() && app.member()->model().connectionState() == SessionConnectionState::connected
            && app.member()->model().script().totalWords() > 0;
    });
}

// Called before the window's root is made, so that overlay calls sent while the root is being
// built already find their methods registered.
void serveOverlay(FakeHost &host)
{
    for (const QString &method : {u"enterOverlayMode"_s, u"exitOverlayMode"_s, u"setOpacity"_s,
                                  u"setGroundKey"_s, u"setClickThrough"_s, u"setStripPlacement"_s})
        host.accept(u"kestrovale/overlay"_s, method);
}

/// The hub of the main engine over the shot's show, while a cast to this
/// computer asks for a strip.
class CastingHub final : public DesktopConnectivity
{
public:
    // Only the port, the secret and the two yes answers carry anything here. The sending methods
    // are empty because Show has already given the session its script and snapshot.
    explicit CastingHub(int port) : m_port(port) {}
    bool isHosting() const override { return true; }
    QCoro::Task<void> startHosting() override { co_return; }
    QCoro::Task<void> stopHosting() override { co_return; }
    void publish(const SessionSnapshot &) override {}
    void setScript(const SessionScriptMessage &) override {}
    void withdrawScript() override {}
    std::optional<int> hostPort() const override { return m_port; }
    QString hostSecret() const override { return u"4821"_s; }
    // Never turns false, so the wish for a strip does not end through the hub;
    // shootPlacedCastStrip ends the strip itself.
    bool castWantsStrip() const override { return true; }

private:
    int m_port;
};

/// A window's engine as the program runs it: its root goes before it.
class RootedEngine final : public QObject
{
public:
    RootedEngine(std::unique_ptr<AppEngine> engine, DesktopWindowApp *root)
        : m_engine(std::move(engine)), m_root(root)
    {
    }
    ~RootedEngine() override
    {
        // The root was built on a reference to the engine, so it must be gone before the engine
        // is. If something else has deleted it already, the QPointer is null and this delete does
        // nothing.
        delete m_root;
        m_engine.reset();
    }

private:
    std::unique_ptr<AppEngine> m_engine;
    QPointer<DesktopWindowApp> m_root;
};

/// The main engine in the main window (the slides stand for it) with the
/// host's own windows channel, as the program makes them; the cast's strip
/// opens through it and is moved to the top of the display, where the
/// caster placed it. Dark: the main window's theme and the slides are dark.
bool shootPlacedCastStrip(const Show &show, const QString &file, bool dark)
{
    // Each call starts with preferences of its own. The folder is declared first and so removed
    // last, after everything that may use the file in it.
    QTemporaryDir folder;
    const auto backend = std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)});
    // The main engine speaks through one end and the windows host answers at the other, so
    // opening, moving and closing the strip pass through the channel.
    auto [mainEnd, hostEnd] = ChannelEndpoint::makePair();
    Backdrop backdrop(dark);
    backdrop.setWindowTitle(u"Slides"_s);
    backdrop.setGeometry(60, 60, 1180, 640);
    backdrop.show();
    AppEngine main(EngineInit{.endpoint = mainEnd, .window = &backdrop, .preferences = backend},
                   std::make_shared<EngineScope>(), backend);
    // Weak pointers, since a RootedEngine deletes its root; the wait at the end sees the closing
    // by them. The list is declared before the host because startEngine keeps a reference to it.
    QList<QPointer<DesktopWindowApp>> roots;
    host::WindowsChannelHost windowHost(
        hostEnd, &backdrop,
        host::WindowsChannelHostSettings{
            .startEngine = [&roots](const EngineInit &init) -> std::unique_ptr<QObject> {
                // Runs for a window the host opens. Engine and root go back as one object that the
                // host owns, while `roots` only watches.
                auto engine = std::make_unique<AppEngine>(init, std::make_shared<EngineScope>(),
                                                          init.preferences);
                auto *made = new DesktopWindowApp(*engine, init.window);
                roots.append(made);
                return std::make_unique<RootedEngine>(std::move(engine), made);
            },
            .preferences = backend});
    NativeDesktopWindows windows(main, [dark] {
        return WindowBootstrap::encodeTheme(DesktopWindowApp::defaultAccent, dark, u"en"_s);
    });
    CastingHub hub(show.port);
    // Nothing in this function opens the window by a call of its own: the strip does so because
    // the hub says that a cast wants one, and the wait below looks for it under castStripId.
    CastStrip strip(main, hub, windows);
    const QString id = StripDesk::castStripId.toString();
    // The tests run from left to right: the list must hold a root, and the root must still exist,
    // before it is dereferenced. `joined` waits in its turn, so one round here can last as long as
    // that whole wait.
    bool ok = waitUntil([&] {
        return windows.isOpen(id) && !roots.isEmpty() && roots[0] && joined(*roots[0]);
    });

    const auto listed = resultOf(windows.listDisplays());
    // Checked from the outside in: the call ended, it gave a list, and the list has a display.
    // Only then is first() allowed.
    ok = listed && *listed && !(*listed)->isEmpty() && ok;
    if (ok) {
        const DesktopDisplay &display = (*listed)->first();
        // The rectangle counts from the display's own corner, while a widget's geometry counts
        // from the whole desktop's. On a display whose bounds start at 1920, 0 the window is
        // expected at 2040, 24 with a size of 1040 by 132.
        const StripRect top{.display = display.id, .x = 120, .y = 24, .width = 1040, .height = 132};
        // The result is not looked at; the window's real geometry, polled below, tells whether the
        // placing worked.
        resultOf(StripDesk::place(main, &windows, top));
        ok = waitUntil([&] {
                 const QWidget *window = windowHost.windowOf(id);
                 return window
                     && window->geometry()
                     == QRect(int(display.bounds.x()) + 120, int(display.bounds.y()) + 24, 1040, 132);
             })
            && ok;
    }
    // `ok` stands on the right, so the picture is taken even after a failed step, and the failure
    // still reaches the result.
    ok = shootScreen(file) && ok;
    // The hub goes on asking for a strip, so the CastStrip is disposed of first and its window
    // closed after it.
    strip.dispose();
    resultOf(windows.closeWindow(id));
    // The QPointer turns null when the root is deleted. A slow closing does not fail the shot, so
    // the answer is dropped.
    static_cast<void>(waitUntil([&] { return roots.isEmpty() || !roots[0]; }));
    // The closed strip's last calls to the host are answered before the host goes.
    static_cast<void>(waitUntil([] { return false; }, std::chrono::milliseconds(300)));
    return ok;
}

} // namespace

// Ends with 2 when no folder is named, 1 when the host could not be bound or a step failed, and 0
// otherwise. The folder must exist already, as saving a picture does not create it.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    const QDir out(QString::fromLocal8Bit(argv[1]));
    const QString compositor = argc > 2 ? QString::fromLocal8Bit(argv[2]) : u"opaque"_s;
    // Set before the first window is made, so that it holds for all the shots.
    KestrovaleMotion::setReduced(true);
    Show show;
    if (!show.host)
        return 1;
    bool ok = true;

    {
        Backdrop backdrop;
        backdrop.setWindowTitle(u"Slides"_s);
        backdrop.setGeometry(60, 60, 1180, 640);
        backdrop.show();
        // The window's id comes first, then its kind, then the key=value items.
        WindowAppTestEngine strip(QStringList{u"strip-1"_s, u"overlay"_s, u"member_name=Strip"_s}
                                  + joinItems(show, true));
        serveOverlay(strip.host);
        strip.window->setWindowTitle(u"Kestrovale strip"_s);
        // Flags and translucency are set before show(): changing the flags of a visible window
        // hides it, and on X11 the native window needs an alpha visual from its creation.
        strip.window->setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
        strip.window->setAttribute(Qt::WA_TranslucentBackground);
        strip.window->setGeometry(260, 480, 760, 150);
        auto *root = new DesktopWindowApp(*strip.engine, strip.window.get());
        strip.window->show();
        ok = joined(*root) && ok;
        ok = shootScreen(out.filePath(u"strip_over_window_%1.png"_s.arg(compositor))) && ok;
        // The hover is set by a call, so the picture does not depend on where the real pointer is.
        if (auto *surface = qobject_cast<OverlaySurface *>(root->surface()))
            surface->setHovering(true);
        ok = shootScreen(out.filePath(u"strip_over_window_%1_hovered.png"_s.arg(compositor))) && ok;
        // WindowAppTestEngine destroys its engine before its window, so a root left to the window
        // would outlive the engine it refers to. It is deleted by hand while both still exist.
        delete root;
    }

    for (const bool dark : {true, false}) {
        WindowAppTestEngine display(QStringList{u"display-1"_s, u"detached"_s} + joinItems(show, dark));
        display.window->setWindowTitle(u"Late show"_s);
        display.window->setGeometry(40, 40, 1000, 700);
        auto *root = new DesktopWindowApp(*display.engine, display.window.get());
        display.window->show();
        ok = joined(*root) && ok;
        // The main window lost the device whose show it follows.
        const LostLeaderNote note{QDateTime::currentDateTime().addSecs(25), u"Mia's phone"_s};
        // Sent from the host's end on the channel of `display-1`, the id in this window's
        // arguments. The deadline of 25 seconds far outlasts the 1200 ms before the shot, so the
        // countdown still runs in the picture, at about 23 seconds.
        auto sending = display.host.hostEnd()->send(windowBusChannel(u"display-1"_s), note.encode());
        ok = waitUntil([&] { return root->lostLeader() && root->lostLeader()->value().has_value(); }) && ok;
        wait(1200);
        // Grabs this window alone by its id, not the whole screen as shootScreen does.
        ok = display.window->screen()
                 ->grabWindow(display.window->winId())
                 .save(out.filePath(u"lost_leader_%1.png"_s.arg(dark ? u"dark"_s : u"light"_s)))
            && ok;
        delete root;
    }
    for (const bool dark : {false, true})
        ok = shootPlacedCastStrip(show,
                                  out.filePath(dark ? u"strip_placed_dark.png"_s : u"strip_placed.png"_s),
                                  dark)
            && ok;

    bool closed = false;
    // Host and flag are passed as parameters, not captured: the lambda is a temporary that is gone
    // after this statement, while the coroutine may still be suspended in close(). Its parameters
    // live on in the coroutine's frame.
    auto closing = [](HostSession &host, bool &flag) -> QCoro::Task<void> {
        co_await host.close();
        flag = true;
    }(*show.host, closed);
    // Keeps the event loop running so that the closing can finish before `show` is destroyed; the
    // exit code rests on the shots alone.
    static_cast<void>(waitUntil([&] { return closed; }));
    return ok ? 0 : 1;
}

// A display window and a strip opened through `NativeDesktopWindows` by the
// host's own windows channel, each on an engine of its own rooted by
// `DesktopWindowApp`, join the main engine's show on 127.0.0.1 and show the
// word of its last snapshot; closing a window ends its engine, which leaves
// the show.
#include "kestrovale/desktop/testing/session_fakes.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/display_windows/desktop_window_app.h"
#include "kestrovale/display_windows/loopback_show_member.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/read/local_screens.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/host/windows_channel_host.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/connectivity/own_screens.h"
#include "kestrovale/session/session_hash.h"
#include "kestrovale/session/websocket_host_transport.h"
#include "kestrovale/windows/native_desktop_windows.h"

#include <QHostAddress>
#include <QPointer>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Seven words, so the positions 5 and 3 used below both lie inside the script.
const QString text = u"one two three four five six seven"_s;

/// A window's engine as the program runs it: what the window shows goes
/// before the engine it works with.
class RootedEngine final : public QObject
{
public:
    RootedEngine(std::unique_ptr<AppEngine> engine, DesktopWindowApp *root)
        : m_engine(std::move(engine)), m_root(root)
    {
    }
    ~RootedEngine() override
    {
        // The root was built on a reference to the engine, so it has to go first. If something
        // else has deleted it already, the QPointer is null and delete does nothing.
        delete m_root;
        m_engine.reset();
    }

private:
    std::unique_ptr<AppEngine> m_engine;
    QPointer<DesktopWindowApp> m_root;
};

/// The hub of the main engine over the test's own show on 127.0.0.1.
class LoopbackHub final : public DesktopConnectivity
{
public:
    // The show is held by reference and must outlive the hub. The fixture opens and closes it,
    // which is why starting and stopping do nothing here.
    LoopbackHub(HostSession &show, int port) : m_show(show), m_port(port) {}
    bool isHosting() const override { return true; }
    QCoro::Task<void> startHosting() override { co_return; }
    QCoro::Task<void> stopHosting() override { co_return; }
    void publish(const SessionSnapshot &snapshot) override { m_show.publish(snapshot); }
    void setScript(const SessionScriptMessage &message) override { m_show.setScript(message); }
    // Nothing is passed on, so the show keeps its script after a read withdraws it.
    void withdrawScript() override {}
    std::optional<int> hostPort() const override { return m_port; }
    // Has to equal the pin given to the show in the fixture, since windows opened by a read join
    // with this value.
    QString hostSecret() const override { return u"4821"_s; }

private:
    HostSession &m_show;
    int m_port;
};

class LoopbackWindowsTest : public TestFixture
{
protected:
    LoopbackWindowsTest()
    {
        // The two ends of one channel: the main engine sends its window requests on the first, and
        // the windows host answers them on the second.
        std::tie(mainEnd, hostEnd) = ChannelEndpoint::makePair();
        mainWindow.resize(1280, 820);
        main = std::make_unique<AppEngine>(
            EngineInit{.endpoint = mainEnd, .window = &mainWindow, .preferences = backend},
            std::make_shared<EngineScope>(), backend);
        host = std::make_unique<host::WindowsChannelHost>(
            hostEnd, &mainWindow,
            host::WindowsChannelHostSettings{
                .startEngine = [this](const EngineInit &init) -> std::unique_ptr<QObject> {
                    // Called by the host for each window it opens. The engine gets a new scope of
                    // its own but works on the preferences it is handed, and the RootedEngine
                    // returned to the host ties engine and root together.
                    auto engine = std::make_unique<AppEngine>(init, std::make_shared<EngineScope>(),
                                                              init.preferences);
                    auto *made = new DesktopWindowApp(*engine, init.window);
                    // Only noted, not owned; the entry turns null when the window's root is gone.
                    roots.append(made);
                    return std::make_unique<RootedEngine>(std::move(engine), made);
                },
                .preferences = backend});
        windows = std::make_unique<NativeDesktopWindows>(*main, [] {
            return WindowBootstrap::encodeTheme(0xFFFF375Fu, true, std::nullopt);
        });

        auto lan = WebSocketHostTransport::bind(QHostAddress::LocalHost);
        // EXPECT and not ASSERT, because a constructor cannot return a value and gtest's fatal
        // checks do not work in one.
        EXPECT_TRUE(lan.ok());
        // The port is read back from the bound transport, so the windows join whatever port was
        // really taken.
        port = lan.value()->port();
        // The plain pointer is taken before the transport moves into the session, and is good for
        // as long as the show is.
        server = lan.value().get();
        show = std::make_unique<HostSession>(std::move(lan).value(),
                                             HostSessionSettings{.hostId = u"desk"_s,
                                                                 .hostName = u"Desk"_s,
                                                                 .pin = u"4821"_s,
                                                                 .sessionId = u"abc123def456"_s});
        // The hash is made from the same text that is sent, so that the two agree.
        show->setScript(SessionScriptMessage{.id = u"s1"_s,
                                             .title = u"Talk"_s,
                                             .lang = u"en"_s,
                                             .text = text,
                                             .hash = sessionScriptHash(text, std::nullopt)});
        // Published before any window has joined. A window that shows 5 must therefore have been
        // given the last snapshot on joining.
        show->publish(SessionSnapshot{.scriptId = u"s1"_s, .playing = true, .position = 5});
    }
    ~LoopbackWindowsTest() override
    {
        // The service goes before the host it talks to. Both are gone before the show closes, so
        // the windows leave a show that is still running.
        windows.reset();
        host.reset();
        drainEvents();
        // The condition is never true, so this simply runs the event loop for 200 ms and lets the
        // sockets finish; the false it returns is expected.
        static_cast<void>(waitUntil([] { return false; }, std::chrono::milliseconds(200)));
        bool closed = false;
        // Session and flag are parameters and not captures: the lambda is a temporary that is gone
        // after this statement, while the coroutine keeps its parameters until it has finished.
        auto closing = [](HostSession &session, bool &flag) -> QCoro::Task<void> {
            co_await session.close();
            flag = true;
        }(*show, closed);
        static_cast<void>(waitUntil([&] { return closed; }));
        show.reset();
        main.reset();
        drainEvents();
    }

    // Null until the window's engine has started and again once its root is deleted, so callers
    // wait for a result before they use it.
    DesktopWindowApp *root(const QString &id) const
    {
        for (const QPointer<DesktopWindowApp> &made : roots)
            if (made && made->bootstrap().id == id)
                return made;
        return nullptr;
    }

    QStringList localWindows() const
    {
        const WebSocketHostTransport *lan = server;
        // Members are matched to windows of this computer by the address the transport knows for
        // each peer; a peer without one is passed on as having no address.
        return localDisplayWindowIds(show->currentMembers(),
                                     [lan](const QString &peer) -> std::optional<QHostAddress> {
                                         const std::optional<QString> address = lan->remoteAddressOf(peer);
                                         if (!address)
                                             return std::nullopt;
                                         return QHostAddress(*address);
                                     });
    }

    // Declared before the backend, whose initial value asks for a path in this folder.
    QTemporaryDir folder;
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s)});
    std::shared_ptr<ChannelEndpoint> mainEnd;
    std::shared_ptr<ChannelEndpoint> hostEnd;
    QWidget mainWindow;
    std::unique_ptr<AppEngine> main;
    QList<QPointer<DesktopWindowApp>> roots;
    std::unique_ptr<host::WindowsChannelHost> host;
    std::unique_ptr<NativeDesktopWindows> windows;
    int port = 0;
    WebSocketHostTransport *server = nullptr;
    std::unique_ptr<HostSession> show;
};

TEST_F(LoopbackWindowsTest, ADisplayWindowAndAStripJoinTheShowAndLeaveItWhenClosed)
{
    // The join arguments carry the name, the port and the pin, which is all a window needs to find
    // the show on this computer.
    resultOf(windows->openWindow(WindowBootstrap::encodeDisplayJoin(u"Screen"_s, port, u"4821"_s),
                                 WindowConfig{.size = QSize(1000, 700), .title = u"Talk"_s}, u"w1"_s,
                                 u"detached"_s));
    resultOf(
        windows->openWindow(WindowBootstrap::encodeDisplayJoin(u"Strip"_s, port, u"4821"_s),
                            WindowConfig{.size = QSize(760, 150), .borderless = true, .alwaysOnTop = true},
                            u"s1"_s, u"overlay"_s));
    // Both engines must have started before root() can be used without a null check below.
    ASSERT_TRUE(waitUntil([&] { return root(u"w1"_s) && root(u"s1"_s); }));
    for (const QString &id : {u"w1"_s, u"s1"_s}) {
        SessionDisplayModel &model = root(id)->member()->model();
        ASSERT_TRUE(waitUntil([&] {
            return model.connectionState() == SessionConnectionState::connected && model.rawPosition() == 5;
        })) << id.toStdString();
        EXPECT_EQ(model.position(), 5) << "the word of the last snapshot";
    }
    // A window can see itself connected before the show's own list is looked at, so that list gets
    // a wait of its own.
    ASSERT_TRUE(waitUntil([&] { return localWindows().size() == 2; }));
    QStringList names;
    for (const HostMember &member : show->currentMembers())
        names.append(member.name);
    // Either window may join first, so the names are sorted before they are compared.
    names.sort();
    EXPECT_EQ(names, (QStringList{u"Screen"_s, u"Strip"_s}));

    // A guarded pointer that turns null when the engine is destroyed, which makes the end of the
    // engine visible without keeping it alive.
    const QPointer<AppEngine> stripEngine = AppEngine::of(root(u"s1"_s));
    ASSERT_FALSE(stripEngine.isNull());
    resultOf(windows->closeWindow(u"s1"_s));
    EXPECT_TRUE(waitUntil([&] { return !stripEngine; })) << "closing the window ends its engine";
    EXPECT_TRUE(waitUntil([&] { return localWindows() == QStringList{u"w1"_s}; })) << "and it left the show";
}

TEST_F(LoopbackWindowsTest, AReadShownOnTheSecondDisplayFollowsItThereUntilClosedByHand)
{
    // Declared before the read, which is given a pointer to it and so is released first.
    LoopbackHub hub(*show, port);
    const Script script(
        ScriptFields{.id = u"talk"_s, .title = u"Talk"_s, .languageCode = u"en"_s, .text = text});
    const auto read = resultOf(PrompterSession::start(
        *main, script,
        {.connectivity = &hub,
         .windows = windows.get(),
         .follow = [](PrompterFollowSetup setup) { return std::make_unique<FakeFollow>(std::move(setup)); }},
        {.onReadEnded = [](double) {}, .startPaused = true}));
    read->windows().acquireSurface();
    LocalScreens screens(*main, *windows, {u"Display"_s, u"Separate window"_s});
    // The last part is the id of the display, the same one the placement is checked against below.
    const QString screen = u"this-computer:display:HDMI-1"_s;
    resultOf(screens.refresh());
    resultOf(screens.show(read, {screen}));
    ASSERT_EQ(screens.stateOf(screen), LocalScreenState::showing);

    QString windowId;
    // The test does not choose the window's id here, so it looks through the open windows for the
    // one that belongs to this row.
    for (const QString &id : windows->openIds())
        if (screens.rowOfWindow(id) == screen)
            windowId = id;
    ASSERT_FALSE(windowId.isEmpty());
    const auto placed = resultOf(windows->placementOf(windowId));
    // There are two levels to check, the outer result and the placement inside it, before the
    // display is read.
    ASSERT_TRUE(placed && *placed);
    EXPECT_EQ((*placed)->display, u"HDMI-1"_s);
    ASSERT_TRUE(waitUntil([&] { return root(windowId) != nullptr; }));
    SessionDisplayModel &model = root(windowId)->member()->model();
    // The fixture published 5, so a position of 3 can only have come from this read. It starts
    // paused and will not move on by itself.
    read->seekTo(3);
    EXPECT_TRUE(waitUntil([&] {
        return model.connectionState() == SessionConnectionState::connected && model.position() == 3;
    })) << "the window follows the read";

    QStringList closed;
    QObject::connect(&screens, &LocalScreens::closedHere,
                     [&closed](const QString &id) { closed.append(id); });
    // The close is asked for on the host's side, as when someone closes the window by hand, and
    // not through the service.
    host->requestClose(windowId);
    ASSERT_TRUE(waitUntil([&] { return closed == QStringList{screen}; }));
    // The screen is no longer wanted for the read and has no state left, so a window closed by
    // hand does not count as one to show again.
    EXPECT_TRUE(screens.wantedFor(read.get()).isEmpty());
    EXPECT_EQ(screens.stateOf(screen), std::nullopt);
    // The screens let go of the read before it ends.
    screens.dispose();
    resultOf(read->end());
}

} // namespace

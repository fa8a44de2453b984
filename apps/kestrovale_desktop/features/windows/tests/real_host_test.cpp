// The windows client and the strip's single writer against the host's own
// windows channel and relays, on two offscreen screens: the laptop panel
// "eDP-1" (1920 by 1080) and the monitor "HDMI-1" (2560 by 1440) beside it.
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/host/windows_channel_host.h"
#include "kestrovale/read/strip_keeper.h"
#include "kestrovale/windows/native_desktop_windows.h"
#include "kestrovale/windows/overlay_frame_store.h"
#include "kestrovale/windows/strip_look_store.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Both tests that open a strip window use this one config, so the presence of the keeper is what
// sets them apart.
const WindowConfig stripConfig{.size = QSize(760, 150),
                               .minimumSize = QSize(320, 60),
                               .borderless = true,
                               .alwaysOnTop = true};

/// The process as the host program makes it: one preference backend, the
/// main engine in the main window, and the host's windows channel, which
/// starts a real engine for every secondary window.
class RealHostTest : public TestFixture
{
protected:
    // The channel pair comes first, because the main engine takes one end and the host the other.
    // The client is built last, since it needs a finished main engine.
    RealHostTest()
    {
        std::tie(mainEnd, hostEnd) = ChannelEndpoint::makePair();
        // The window covers x 10 to 1290 and y 10 to 830, wholly inside the panel. A window found
        // on "HDMI-1" is therefore there because a test asked for that display.
        mainWindow.move(10, 10);
        mainWindow.resize(1280, 820);
        main = std::make_unique<AppEngine>(
            EngineInit{.endpoint = mainEnd, .window = &mainWindow, .preferences = backend},
            std::make_shared<EngineScope>(), backend,
            AppEngineSettings{.diagnostics = [this](const QString &line) { mainLines.append(line); }});
        // The host receives each secondary engine as a unique_ptr and so owns it. The fixture
        // keeps weak pointers only.
        host = std::make_unique<host::WindowsChannelHost>(
            hostEnd, &mainWindow,
            host::WindowsChannelHostSettings{
                .startEngine = [this](const EngineInit &init) -> std::unique_ptr<QObject> {
                    // The preferences are taken from the init and not from the fixture's backend.
                    // The secondary engine thus shares storage only through what the host hands
                    // on.
                    auto engine = std::make_unique<AppEngine>(init, std::make_shared<EngineScope>(),
                                                              init.preferences);
                    started.append(engine.get());
                    return engine;
                },
                .preferences = backend});
        // The colour and the dark flag return as start items of an opened window: 0xFFFF375F is
        // 4294915935 in decimal, and true is written as 1.
        windows = std::make_unique<NativeDesktopWindows>(*main, [] {
            return WindowBootstrap::encodeTheme(0xFFFF375Fu, true, std::nullopt);
        });
    }
    // Teardown goes from the users to what they use: the client and the keeper, both built on the
    // main engine, then the host with its secondary engines, then the main engine. The explicit
    // resets make all this happen before the events are drained, while the main window and the
    // backend still exist.
    ~RealHostTest() override
    {
        windows.reset();
        keeper.reset();
        host.reset();
        main.reset();
        drainEvents();
    }

    // Finds an engine by its first start argument, which is the window's id, and passes over
    // engines that are already destroyed. On a miss it records a failure without ending the test,
    // and returns the main engine because a reference has to refer to something.
    AppEngine &windowEngine(const QString &id)
    {
        for (const QPointer<AppEngine> &engine : started)
            if (engine && engine->arguments().value(0) == id)
                return *engine;
        ADD_FAILURE() << "no engine for " << id.toStdString();
        return *main;
    }

    // Must stay above the backend: members are initialised in the order of declaration, and the
    // backend's file path is made from this folder.
    QTemporaryDir folder;
    std::shared_ptr<PreferenceBackend> backend = std::make_shared<PreferenceBackend>(
        PreferenceBackendSettings{.file = folder.filePath(u"preferences.json"_s)});
    std::shared_ptr<ChannelEndpoint> mainEnd;
    std::shared_ptr<ChannelEndpoint> hostEnd;
    QWidget mainWindow;
    // Collects the main engine's diagnostics, so that a test can require that there were none.
    QStringList mainLines;
    std::unique_ptr<AppEngine> main;
    // QPointer turns null when its engine is destroyed, so an entry may outlive the window it
    // belonged to.
    QList<QPointer<AppEngine>> started;
    std::unique_ptr<host::WindowsChannelHost> host;
    std::unique_ptr<NativeDesktopWindows> windows;
    // Stays null unless a test makes one. The last test relies on that.
    std::unique_ptr<StripKeeper> keeper;
};

TEST_F(RealHostTest, TheDisplaysAreListedAsTheHostSeesThem)
{
    ASSERT_EQ(QGuiApplication::screens().size(), 2);
    const auto listed = resultOf(windows->listDisplays());
    // Two layers are checked before the double dereference below: the result itself and the list
    // inside it.
    ASSERT_TRUE(listed && *listed);
    QList<DesktopDisplay> displays = **listed;
    // Sorting makes the comparison independent of the order in which the host lists the screens.
    // Strings compare by code unit, so the capital "H" puts "HDMI-1" before "eDP-1".
    std::sort(displays.begin(), displays.end(),
              [](const DesktopDisplay &a, const DesktopDisplay &b) { return a.id < b.id; });
    // The monitor starts at x = 1920, where the panel ends. Its main and builtIn flags are left at
    // their defaults.
    const QList<DesktopDisplay> expected{
        {.id = u"HDMI-1"_s, .name = u"HDMI-1"_s, .bounds = QRectF(1920, 0, 2560, 1440)},
        {.id = u"eDP-1"_s,
         .name = u"eDP-1"_s,
         .bounds = QRectF(0, 0, 1920, 1080),
         .main = true,
         .builtIn = true},
    };
    EXPECT_EQ(displays, expected);
}

TEST_F(RealHostTest, AWindowOpensWithItsStartItemsStandsOnItsDisplayAndCloses)
{
    const QStringList join = WindowBootstrap::encodeDisplayJoin(u"Stage"_s, 4711, u"s3cret"_s)
        + WindowBootstrap::encodeDisplayKey(u"hdmi"_s);
    resultOf(windows->openWindow(join,
                                 {.size = QSize(1000, 700),
                                  .minimumSize = QSize(640, 420),
                                  .title = u"Keynote"_s,
                                  .display = u"HDMI-1"_s},
                                 u"d1"_s, u"detached"_s));
    ASSERT_TRUE(windows->isOpen(u"d1"_s));
    // The order is part of the expectation: the id and the kind first, then the given items as
    // they were passed, then the theme from the fixture's callback.
    EXPECT_EQ(windowEngine(u"d1"_s).arguments(),
              (QStringList{u"d1"_s, u"detached"_s, u"host_port=4711"_s, u"host_secret=s3cret"_s,
                           u"member_name=Stage"_s, u"display_key=hdmi"_s, u"dark=1"_s,
                           u"accent=4294915935"_s}));

    const auto placed = resultOf(windows->placementOf(u"d1"_s));
    ASSERT_TRUE(placed && *placed);
    EXPECT_EQ((*placed)->display, u"HDMI-1"_s);
    // A window given a display fills it, whatever size it was given: the bounds below are the
    // monitor's 2560 by 1440 and not 1000 by 700.
    EXPECT_TRUE((*placed)->fills);
    EXPECT_EQ((*placed)->bounds, QRectF(1920, 0, 2560, 1440));

    // Ordinary: framed, 1000 by 700 in the middle of its display.
    ASSERT_TRUE(resultOf(windows->makeOrdinary(u"d1"_s)));
    const auto ordinary = resultOf(windows->placementOf(u"d1"_s));
    ASSERT_TRUE(ordinary && *ordinary);
    EXPECT_EQ((*ordinary)->display, u"HDMI-1"_s);
    EXPECT_FALSE((*ordinary)->fills);

    // The user closes it: the host asks, the client closes.
    QPointer<QWidget> shown = host->windowOf(u"d1"_s);
    // Checked first, as a pointer that was null from the start would satisfy the wait below at
    // once.
    ASSERT_TRUE(shown);
    host->requestClose(u"d1"_s);
    // The request and the answer travel over the channel, so the closing has to be waited for. The
    // QPointer turning null shows that the widget is destroyed and not merely hidden.
    EXPECT_TRUE(waitUntil([&] { return shown.isNull(); }));
    EXPECT_FALSE(windows->isOpen(u"d1"_s));
    // Asking about a closed window is a successful call with an empty answer: value() takes off
    // the outer layer, and the inner one is nullopt.
    EXPECT_EQ(resultOf(windows->placementOf(u"d1"_s)).value(), std::nullopt);
    EXPECT_EQ(mainLines, QStringList{});
}

TEST_F(RealHostTest, TheHostTellsOfChangedDisplays)
{
    // The spy must be connected before the host is told, or the signal could pass unseen.
    QSignalSpy changed(windows.get(), &DesktopWindows::displaysChanged);
    host->notifyDisplaysChanged();
    EXPECT_TRUE(waitUntil([&] { return changed.size() == 1; }));
}

TEST_F(RealHostTest, AStripsChangesAreWrittenByTheMainEngineAlone)
{
    keeper = std::make_unique<StripKeeper>(*main);
    resultOf(windows->openWindow({}, stripConfig, u"strip"_s, u"overlay"_s));
    ASSERT_TRUE(windows->isOpen(u"strip"_s));
    AppEngine &strip = windowEngine(u"strip"_s);

    // Every write of the strip's keys goes through the main engine's keeper:
    // it is seen on the main channel, and the strip's own write is never made.
    QStringList relayed;
    // This handler stands in front of the keeper: it notes the method's name and hands the call
    // on, so the writes still take place.
    main->channel(StripKeeper::channelName.toString())
        .setMethodCallHandler([kept = keeper.get(), &relayed](MethodCall call) -> QCoro::Task<MethodResult> {
            // The name is copied before the call is moved into the keeper on the next line.
            relayed.append(call.method);
            const auto keeping = kept->keep(std::move(call));
            co_return co_await keeping;
        });

    const StripLook look = StripLook().copyWith({.highlight = u"focus"_s, .wordsBefore = 2});
    ASSERT_TRUE(resultOf(StripKeeper::keepLook(strip, look)));
    ASSERT_TRUE(resultOf(StripKeeper::keepOverlay(strip, true)));
    // The negative y is deliberate input: a frame that starts above its display must come back
    // unchanged.
    ASSERT_TRUE(resultOf(StripKeeper::keepFrame(strip, QRectF(40, -8, 700, 140), u"HDMI-1"_s)));
    // Comparing the whole list shows that each change was relayed once and in the order in which
    // it was made.
    EXPECT_EQ(relayed, (QStringList{u"keepLook"_s, u"keepOverlay"_s, u"keepFrame"_s}));

    // One backend: the strip reads at once what the main engine wrote.
    EXPECT_EQ(StripLookStore::load(&strip), (StoredStripLook{look, true}));
    EXPECT_EQ(OverlayFrameStore::strip().load(&strip, u"HDMI-1"_s), QRectF(40, -8, 700, 140));
    EXPECT_EQ(StripLookStore::load(main.get()), (StoredStripLook{look, true}));
}

TEST_F(RealHostTest, WithoutTheMainEnginesKeeperTheStripWritesItself)
{
    // No keeper has been made in this test, yet the calls below must still report success.
    resultOf(windows->openWindow({}, stripConfig, u"strip"_s, u"overlay"_s));
    AppEngine &strip = windowEngine(u"strip"_s);
    const StripLook look = StripLook().copyWith({.opacity = 0.3});
    ASSERT_TRUE(resultOf(StripKeeper::keepLook(strip, look)));
    ASSERT_TRUE(resultOf(StripKeeper::keepFrame(strip, QRectF(1, 2, 300, 60), u"eDP-1"_s)));
    // Read through the main engine although the strip made the write, which shows that it reached
    // the shared backend.
    EXPECT_EQ(StripLookStore::load(main.get()).look, look);
    EXPECT_EQ(OverlayFrameStore::strip().load(main.get(), u"eDP-1"_s), QRectF(1, 2, 300, 60));
}

} // namespace

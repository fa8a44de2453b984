/*
 * Drives real secondary windows through the method channels their engines would use, then reads
 * the result off the windows. The fixture opens a strip and a display window by calling the host
 * as the main engine does, and keeps each fake engine's endpoint to send calls from. Answers come
 * back through resultOf, while calls the host makes to the main engine gather in `fromHost`.
 * Changes that pass through the window system may arrive later than the answer, so some checks
 * wait for them.
 */
#include "fake_window_engine.h"
#include "secondary_window.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/host/windows_channel_host.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QWindow>

#include <limits>
#include <QWindow>

using namespace kestrovale;
using namespace kestrovale::host;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A strip's and a display window's engines call "kestrovale/windowhost"
/// and "kestrovale/overlay" about their own windows.
class WindowChannelsTest : public TestFixture
{
protected:
    WindowChannelsTest()
    {
        // The host works on one end; the test holds the other and acts as the main engine.
        std::tie(hostEnd, mainEnd) = ChannelEndpoint::makePair();
        MethodChannel(mainEnd, WindowsChannelHost::channelName)
            .setMethodCallHandler([this](MethodCall call) -> QCoro::Task<MethodResult> {
                // Records what the host asks of the main engine, such as a request to close a
                // window.
                fromHost.append(call);
                co_return MethodResult::ok();
            });
        host = std::make_unique<WindowsChannelHost>(
            hostEnd, &mainWindow, WindowsChannelHostSettings{.startEngine = engines.starter()});
        open(u"strip"_s, u"overlay"_s);
        // last() is the engine most recently started, so this end has to be taken before the next
        // window opens.
        strip = engines.last()->init.endpoint;
        open(u"display"_s, u"detached"_s);
        display = engines.last()->init.endpoint;
        // Lets the events posted while the windows opened run now, not in the middle of a test.
        drainEvents();
    }

    ~WindowChannelsTest() override
    {
        // The host goes first, and what its teardown posts is run while the main window, the fake
        // engines and the endpoints still exist.
        host.reset();
        drainEvents();
    }

    void open(const QString &id, const QString &kind)
    {
        const MethodChannel windows(mainEnd, WindowsChannelHost::channelName);
        const MethodResult opened = resultOf(windows.invoke(u"openWindow"_s,
                                                            Value::map({{u"id"_s, id},
                                                                        {u"kind"_s, kind},
                                                                        {u"borderless"_s, kind == u"overlay"},
                                                                        {u"width"_s, 900},
                                                                        {u"height"_s, 120}})));
        // ASSERT_TRUE compiles only in a function returning void, and on failure it leaves open()
        // alone, not its caller.
        ASSERT_TRUE(opened.isOk()) << opened.text().toStdString();
    }

    // Null once the window is closed. The cast is unchecked and relies on the host's windows being
    // SecondaryWindow objects; a pointer obtained here must not be used after closeWindow.
    SecondaryWindow *windowOf(const QString &id) const
    {
        return static_cast<SecondaryWindow *>(host->windowOf(id));
    }

    // Sends the call from the given engine's end. Which window it concerns follows from that end,
    // so most calls leave out the `id`.
    static MethodResult overlay(const std::shared_ptr<ChannelEndpoint> &end, const QString &method,
                                ValueMap arguments = {})
    {
        return resultOf(
            MethodChannel(end, u"kestrovale/overlay"_s).invoke(method, Value(std::move(arguments))));
    }

    // Takes a plain Value where overlay() takes a map; left out, the arguments are null.
    static MethodResult windowHost(const std::shared_ptr<ChannelEndpoint> &end, const QString &method,
                                   const Value &arguments = {})
    {
        return resultOf(MethodChannel(end, u"kestrovale/windowhost"_s).invoke(method, arguments));
    }

    // Reads the flags of the native window, which can differ from those the widget reports. There
    // is no window handle before the native window is created, so the window must have been
    // opened.
    static Qt::WindowFlags nativeFlags(SecondaryWindow *window) { return window->windowHandle()->flags(); }

    std::shared_ptr<ChannelEndpoint> hostEnd;
    std::shared_ptr<ChannelEndpoint> mainEnd;
    QWidget mainWindow;
    FakeWindowEngines engines;
    std::unique_ptr<WindowsChannelHost> host;
    QList<MethodCall> fromHost;
    // Shared ownership keeps this end usable after its window has closed, so a late call can still
    // be sent from it.
    std::shared_ptr<ChannelEndpoint> strip;
    std::shared_ptr<ChannelEndpoint> display;
};

TEST_F(WindowChannelsTest, RepliesAsTheChannelsPromise)
{
    // One call from the strip's engine and its expected answer. `value` stays null for an unknown
    // method, and also for a call that names another window, which is answered ok without being
    // carried out.
    struct Row {
        const char *name;
        QString channel;
        QString method;
        Value arguments;
        MethodResult::Kind kind;
        Value value;
    };
    const auto ok = MethodResult::Kind::ok;
    const auto missing = MethodResult::Kind::missing;
    const QString overlayName = u"kestrovale/overlay"_s;
    const QString windowHostName = u"kestrovale/windowhost"_s;
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    SecondaryWindow *window = windowOf(u"strip"_s);
    // A known place whose size, 700 by 90, differs from the 300 by 80 in the placement rows, so a
    // placement that took effect would show.
    window->setGeometry(100, 40, 700, 90);
    const QRect placed = window->frameGeometry();
    // clang-format off
    const Row rows[] = {
        {"in and out of full screen", windowHostName, u"isFullScreen"_s, {}, ok, false},
        {"full screen with no flag counts as off", windowHostName, u"setFullScreen"_s, Value::map({{u"on"_s, 1}}), ok, false},
        {"full screen with arguments that are no map", windowHostName, u"setFullScreen"_s, Value::list({true}), ok, false},
        {"an unknown window host method", windowHostName, u"minimise"_s, {}, missing, {}},
        {"a method in other letter case", windowHostName, u"Close"_s, {}, missing, {}},
        {"overlay mode", overlayName, u"enterOverlayMode"_s, {}, ok, true},
        {"an overlay call naming this window", overlayName, u"setInteractiveRegions"_s, Value::map({{u"id"_s, u"strip"_s}, {u"regions"_s, ValueList()}}), ok, true},
        {"an overlay call naming another window", overlayName, u"exitOverlayMode"_s, Value::map({{u"id"_s, u"display"_s}}), ok, {}},
        {"an id that is no text counts as this window", overlayName, u"setAlwaysOnTop"_s, Value::map({{u"id"_s, 7}, {u"enabled"_s, true}}), ok, true},
        {"placement with a missing number changes nothing", overlayName, u"setStripPlacement"_s, Value::map({{u"display"_s, u"eDP-1"_s}, {u"x"_s, 1}}), ok, true},
        {"placement on an unknown display changes nothing", overlayName, u"setStripPlacement"_s, Value::map({{u"display"_s, u"VGA-9"_s}, {u"x"_s, 1}, {u"y"_s, 1}, {u"width"_s, 300}, {u"height"_s, 80}}), ok, true},
        {"placement with NaN changes nothing", overlayName, u"setStripPlacement"_s, Value::map({{u"display"_s, u"eDP-1"_s}, {u"x"_s, nan}, {u"y"_s, 1}, {u"width"_s, 300}, {u"height"_s, 80}}), ok, true},
        {"placement with an infinity changes nothing", overlayName, u"setStripPlacement"_s, Value::map({{u"display"_s, u"eDP-1"_s}, {u"x"_s, 1}, {u"y"_s, 1}, {u"width"_s, inf}, {u"height"_s, 80}}), ok, true},
        {"placement beyond any display changes nothing", overlayName, u"setStripPlacement"_s, Value::map({{u"display"_s, u"eDP-1"_s}, {u"x"_s, 1}, {u"y"_s, -1e300}, {u"width"_s, 300}, {u"height"_s, 80}}), ok, true},
        {"an opacity of NaN counts as full", overlayName, u"setOpacity"_s, Value::map({{u"opacity"_s, nan}}), ok, true},
        {"a resize by NaN changes nothing", overlayName, u"resizeOverlayBy"_s, Value::map({{u"dx"_s, nan}, {u"dy"_s, inf}}), ok, true},
        {"a resize by more than any display changes nothing", overlayName, u"resizeOverlayBy"_s, Value::map({{u"dx"_s, 1e300}, {u"dy"_s, -1e300}}), ok, true},
        {"an unknown overlay method", overlayName, u"setColourKey"_s, {}, missing, {}},
    };
    // clang-format on
    for (const Row &row : rows) {
        // The rows share one window and run in order, so those after `enterOverlayMode` meet a
        // strip already in overlay mode.
        const MethodResult result = resultOf(
            MethodChannel(strip, row.channel).invoke(row.method, row.arguments));
        EXPECT_EQ(result.kind(), row.kind) << row.name << ": " << result.text().toStdString();
        EXPECT_EQ(result.value(), row.value) << row.name;
        // No row may move, resize or fade the window, not even those answered with true.
        EXPECT_EQ(window->frameGeometry(), placed) << row.name;
        EXPECT_DOUBLE_EQ(window->windowOpacity(), 1.0) << row.name;
    }
    // The row with the id `display` was sent from the strip's end; a tool flag on the display
    // window would show that it had been carried over there.
    EXPECT_FALSE(nativeFlags(windowOf(u"display"_s)).testFlag(Qt::Tool))
        << "another window's call reached it";
}

TEST_F(WindowChannelsTest, AClosedWindowIsAnsweredNullAndItsCloseOnlyAsks)
{
    // The answer true means that the request was passed on. The window itself closes only when the
    // main engine calls `closeWindow`.
    EXPECT_EQ(windowHost(display, u"close"_s).value(), Value(true));
    EXPECT_TRUE(waitUntil([&] { return !fromHost.isEmpty(); }));
    // value(0) gives an empty call if the wait above ran out, so the test reports a mismatch
    // instead of reading past the end.
    EXPECT_EQ(fromHost.value(0).method, u"onCloseRequested"_s);
    EXPECT_EQ(fromHost.value(0).arguments, Value::map({{u"id"_s, u"display"_s}}));
    ASSERT_NE(windowOf(u"display"_s), nullptr) << "the window stays open";

    // The engine's end outlives its window here, as a call already on its
    // way would.
    const MethodChannel windows(mainEnd, WindowsChannelHost::channelName);
    ASSERT_TRUE(resultOf(windows.invoke(u"closeWindow"_s, Value::map({{u"id"_s, u"strip"_s}}))).isOk());
    // Checked without a wait: the window has to be gone by the time `closeWindow` is answered.
    ASSERT_EQ(windowOf(u"strip"_s), nullptr);
    EXPECT_EQ(overlay(strip, u"enterOverlayMode"_s).kind(), MethodResult::Kind::missing)
        << "the channels went with the window";
}

TEST_F(WindowChannelsTest, FullScreenSwitchesOnceAndGivesThePlaceBack)
{
    SecondaryWindow *window = windowOf(u"display"_s);
    window->setMinimumInForce({320, 200});
    // Read after the minimum is set: its height of 200 exceeds the 120 the window was opened with,
    // so the minimum can change the geometry.
    const QRect before = window->geometry();
    EXPECT_EQ(windowHost(display, u"setFullScreen"_s, Value::map({{u"on"_s, true}})).value(), Value(true));
    EXPECT_TRUE(window->isFullScreen());
    EXPECT_EQ(window->minimumSize(), QSize(0, 0)) << "no minimum in full screen";
    // Asking twice must not store the full-screen geometry as the place to return to; the
    // comparison with `before` further down would show it.
    EXPECT_EQ(windowHost(display, u"setFullScreen"_s, Value::map({{u"on"_s, true}})).value(), Value(true));
    EXPECT_EQ(windowHost(display, u"isFullScreen"_s).value(), Value(true));
    // The answer is the state after the call, hence false here.
    EXPECT_EQ(windowHost(display, u"setFullScreen"_s, Value::map({{u"on"_s, false}})).value(), Value(false));
    EXPECT_FALSE(window->isFullScreen());
    // The window system may restore the geometry after the answer has come.
    EXPECT_TRUE(waitUntil([&] { return window->geometry() == before; }));
    // The minimum lifted for full screen is back in force.
    EXPECT_EQ(window->minimumSize(), QSize(320, 200));
}

TEST_F(WindowChannelsTest, OverlayModeMakesAnOnTopToolWindowThatClicksMayGoThrough)
{
    SecondaryWindow *window = windowOf(u"strip"_s);
    // Checked before overlay mode is entered, so translucency comes from opening the window with
    // the kind `overlay`. Qt needs this attribute before the native window is created.
    EXPECT_TRUE(window->testAttribute(Qt::WA_TranslucentBackground)) << "the strip's window is ARGB";
    EXPECT_FALSE(windowOf(u"display"_s)->testAttribute(Qt::WA_TranslucentBackground));
    ASSERT_TRUE(overlay(strip, u"enterOverlayMode"_s).isOk());
    EXPECT_TRUE(nativeFlags(window).testFlag(Qt::Tool));
    EXPECT_TRUE(nativeFlags(window).testFlag(Qt::WindowStaysOnTopHint));
    // The same smallest strip that bounds resizing, here as the window's own minimum.
    EXPECT_EQ(window->minimumSize(), QSize(240, 56));
    EXPECT_TRUE(window->isVisible()) << "the flags reach the window system without hiding the window";

    ASSERT_TRUE(overlay(strip, u"setClickThrough"_s, {{u"enabled"_s, true}}).isOk());
    EXPECT_TRUE(nativeFlags(window).testFlag(Qt::WindowTransparentForInput));
    ASSERT_TRUE(overlay(strip, u"setClickThrough"_s, {{u"enabled"_s, false}}).isOk());
    EXPECT_FALSE(nativeFlags(window).testFlag(Qt::WindowTransparentForInput));
    // Turning click-through off removes its one flag and must leave the other two in place.
    EXPECT_TRUE(nativeFlags(window).testFlag(Qt::Tool));
    EXPECT_TRUE(nativeFlags(window).testFlag(Qt::WindowStaysOnTopHint));

    // Switched on again so that leaving overlay mode has something to clear.
    ASSERT_TRUE(overlay(strip, u"setClickThrough"_s, {{u"enabled"_s, true}}).isOk());
    ASSERT_TRUE(overlay(strip, u"exitOverlayMode"_s).isOk());
    EXPECT_FALSE(nativeFlags(window).testFlag(Qt::WindowTransparentForInput)) << "takes the mouse again";
    // Leaving overlay mode gives the mouse back but keeps the window a tool window on top; staying
    // on top is switched separately below.
    EXPECT_TRUE(nativeFlags(window).testFlag(Qt::Tool));
    EXPECT_TRUE(nativeFlags(window).testFlag(Qt::WindowStaysOnTopHint));

    ASSERT_TRUE(overlay(strip, u"setAlwaysOnTop"_s, {{u"enabled"_s, false}}).isOk());
    EXPECT_FALSE(nativeFlags(window).testFlag(Qt::WindowStaysOnTopHint));
    // Widget and native window each hold flags of their own. If they disagreed, a later change
    // made through the widget could bring the old flag back.
    EXPECT_FALSE(window->windowFlags().testFlag(Qt::WindowStaysOnTopHint)) << "the widget agrees";
    EXPECT_TRUE(window->isVisible());
}

TEST_F(WindowChannelsTest, TheLastOfOpacityAndGroundKeyDecidesBoth)
{
    SecondaryWindow *window = windowOf(u"strip"_s);
    struct Row {
        const char *name;
        QString method;
        ValueMap arguments;
        // Opacity times 255 with the fraction dropped: 0.5 gives 127.5, so 127. The lower limit of
        // 0.2 gives 51.
        int alpha;
        bool keyed;
    };
    // clang-format off
    const Row rows[] = {
        {"a tenth is held at a fifth", u"setOpacity"_s, {{u"opacity"_s, 0.1}}, 51, false},
        {"a half", u"setOpacity"_s, {{u"opacity"_s, 0.5}}, 127, false},
        {"the ground key makes it opaque", u"setGroundKey"_s, {{u"enabled"_s, true}}, 255, true},
        {"an opacity after the key turns the key off", u"setOpacity"_s, {{u"opacity"_s, 0.5}}, 127, false},
        {"above one is one", u"setOpacity"_s, {{u"opacity"_s, 1.7}}, 255, false},
        {"an integer reads as a number", u"setOpacity"_s, {{u"opacity"_s, 0}}, 51, false},
        {"a text counts as absent", u"setOpacity"_s, {{u"opacity"_s, u"0.5"_s}}, 255, false},
        {"a key without a flag is off", u"setGroundKey"_s, {}, 255, false},
    };
    // clang-format on
    for (const Row &row : rows) {
        // The rows build on each other: the opacity of a half after the ground key has to switch
        // the key off, which shows only if the key was on. The integer 0 ends at 51, as a number
        // held at the limit; had it counted as absent, it would give 255 like the text.
        ASSERT_TRUE(overlay(strip, row.method, row.arguments).isOk()) << row.name;
        EXPECT_EQ(window->overlayAlpha(), row.alpha) << row.name;
        EXPECT_EQ(window->isGroundKeyed(), row.keyed) << row.name;
        // The window's real opacity has to match the recorded alpha, for example 51 / 255 = 0.2.
        EXPECT_DOUBLE_EQ(window->windowOpacity(), row.alpha / 255.0) << row.name;
    }
}

TEST_F(WindowChannelsTest, ResizingNeverGoesBelowTheSmallestStrip)
{
    SecondaryWindow *window = windowOf(u"strip"_s);
    window->setGeometry(100, 40, 700, 90);
    // Overlay mode is not entered in this test, so the resize has to keep the limit by itself: 700
    // − 10000 stops at 240, while 90 + 10 gives 100.
    ASSERT_TRUE(overlay(strip, u"resizeOverlayBy"_s, {{u"dx"_s, -10000}, {u"dy"_s, 10}}).isOk());
    // The top left corner stays at 100, 40; only the right and bottom edges move.
    EXPECT_TRUE(waitUntil([&] { return window->frameGeometry() == QRect(100, 40, 240, 100); }));
    // `dy` is left out altogether and counts as 0 as well, so the size stays as it is.
    ASSERT_TRUE(overlay(strip, u"resizeOverlayBy"_s, {{u"dx"_s, u"wide"_s}}).isOk());
    EXPECT_EQ(window->frameGeometry(), QRect(100, 40, 240, 100)) << "a text counts as 0";
}

} // namespace

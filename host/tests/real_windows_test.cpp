/*
 * Runs a real EngineWindow with a test app library loaded at run time, and checks how windows and
 * engines start, move and end. The library shares a TestAppState in which the tests find the init
 * values of its engines and the number still alive. SetUp loads the library, clears that state and
 * starts the window; a test then speaks through the endpoint in mainInit and compares the answers
 * with the widgets and the engine count. TearDown ends the window and drains events before it
 * expects zero engines, so a leaked engine fails the test that left it.
 */
#include "test_app.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/host/app_library.h"
#include "kestrovale/host/engine_window.h"

#include <gtest/gtest.h>

#include <QLibrary>
#include <QTest>
#include <QTimer>

using namespace kestrovale;
using namespace kestrovale::host;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The host's main window with the test app library loaded as the app
/// would be; the test speaks as the main engine through the end the
/// library's main engine was given.
class RealWindowsTest : public TestFixture
{
protected:
    // The ASSERT macros return from here on failure. The test body is then skipped but TearDown
    // still runs, possibly with state still null.
    void SetUp() override
    {
        const auto loaded = AppLibrary::load(QString::fromUtf8(KESTROVALE_TEST_APP));
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        app = *loaded;
        // Resolving by the same path reaches the library already loaded above, so the state
        // returned is the one its engines write to.
        const auto stateOf = reinterpret_cast<TestAppStateEntry>(
            QLibrary::resolve(QString::fromUtf8(KESTROVALE_TEST_APP), testAppStateSymbol));
        ASSERT_NE(stateOf, nullptr);
        // The state lives in the library and can outlast a test, so leftovers are cleared before
        // the window starts an engine.
        state = stateOf();
        *state = TestAppState{};
        // Both lambdas go through app, which therefore has to be set before start() and stay alive
        // as long as the window.
        window = std::make_unique<EngineWindow>(EngineWindowSettings{
            .arguments = {u"--open"_s, u"my script.txt"_s},
            .startMain = [this](const EngineInit &init) { return app->startMain(init); },
            .startWindow = [this](const EngineInit &init) { return app->startWindow(init); },
        });
        ASSERT_TRUE(window->start());
        // Checked without waiting: the main engine must have its init by the time start() returns,
        // and call() dereferences it.
        ASSERT_TRUE(state->mainInit.has_value());
    }

    void TearDown() override
    {
        // Ending an engine may take further events, so the window is destroyed first, the queue is
        // drained next, and the engines are counted last.
        window.reset();
        drainEvents();
        if (!state)
            return;
        EXPECT_EQ(state->liveEngines, 0) << "every engine ended";
        *state = TestAppState{};
    }

    // Needs mainInit to be set, so a test that resets it can make no further calls through here.
    MethodResult call(const QString &method, const Value &arguments = {})
    {
        const MethodChannel windows(state->mainInit->endpoint, WindowsChannelHost::channelName);
        return resultOf(windows.invoke(method, arguments));
    }

    // Declared before window and so destroyed after it, which keeps the library object alive while
    // the window still holds lambdas that use it.
    std::shared_ptr<AppLibrary> app;
    TestAppState *state = nullptr;
    std::unique_ptr<EngineWindow> window;
};

TEST_F(RealWindowsTest, TheMainEngineStartsHiddenWithTheArgumentsAndThePlugins)
{
    const EngineInit &init = *state->mainInit;
    EXPECT_EQ(init.arguments, (QStringList{u"--open"_s, u"my script.txt"_s}));
    EXPECT_EQ(init.window, window.get());
    EXPECT_NE(init.plugins.windowManager, nullptr);
    EXPECT_NE(init.plugins.displayList, nullptr);
    EXPECT_NE(init.plugins.urlLauncher, nullptr);
    EXPECT_NE(init.plugins.windowToFront, nullptr);
    EXPECT_EQ(state->liveEngines, 1);
    drainEvents();
    EXPECT_FALSE(window->isVisible()) << "only the app shows the main window";
    // The hidden window already has its place and size, so the app can show it without setting
    // them first.
    EXPECT_EQ(window->frameGeometry(), QRect(10, 10, 1280, 820));
    EXPECT_EQ(init.plugins.displayList->displays().size(), 2);
}

// The engine count follows the window through its life: 1 for the main engine, 2 after openWindow,
// and 1 again after closeWindow.
TEST_F(RealWindowsTest, OpensAndClosesASecondaryWindowWithItsOwnEngine)
{
    ASSERT_EQ(call(u"openWindow"_s,
                   Value::map({{u"id"_s, u"display-1"_s},
                               {u"kind"_s, u"detached"_s},
                               {u"args"_s, Value::list({u"host_port=5123"_s})}}))
                  .value(),
              Value(true));
    EXPECT_EQ(state->liveEngines, 2);
    // The engine gets one flat list: the id, then the kind, then the entries of args in order.
    EXPECT_EQ(state->windowArguments,
              (QList<QStringList>{{u"display-1"_s, u"detached"_s, u"host_port=5123"_s}}));
    // A QPointer turns null when the widget is deleted, which is how the test sees below that
    // closing destroys the window and does not just hide it.
    QPointer<QWidget> secondary = window->windowsHost()->windowOf(u"display-1"_s);
    ASSERT_NE(secondary, nullptr);
    EXPECT_TRUE(waitUntil([&] { return secondary->isVisible(); }));
    EXPECT_FALSE(window->isVisible());

    // The window's engine answers the main engine's control messages.
    const auto answer = resultOf(state->mainInit->endpoint->send(u"kestrovale/overlayctl/display-1"_s,
                                                                 "show"));
    // The reply holds the message that was sent, with "ctl:" in front, so it was made from this
    // very request.
    EXPECT_EQ(answer, QByteArray("ctl:show"));

    EXPECT_TRUE(call(u"closeWindow"_s, Value::map({{u"id"_s, u"display-1"_s}})).isOk());
    // No wait here: with no move going on, the window is already gone when closeWindow has
    // answered.
    EXPECT_TRUE(secondary.isNull());
    EXPECT_EQ(state->liveEngines, 1);
}

// closeWindow is answered at once while the window stays open and marked as pending; the window
// goes away only after the button is released.
TEST_F(RealWindowsTest, ACloseDuringAMoveRunsWhenTheMoveEnds)
{
    ASSERT_TRUE(call(u"openWindow"_s, Value::map({{u"id"_s, u"strip"_s}, {u"kind"_s, u"overlay"_s}})).isOk());
    QPointer<QWidget> secondary = window->windowsHost()->windowOf(u"strip"_s);
    ASSERT_TRUE(waitUntil([&] { return secondary && secondary->isVisible(); }));

    // The user holds the strip; while the window system moves it, the main
    // engine closes it.
    QTest::mousePress(secondary.data(), Qt::LeftButton, {}, QPoint(20, 20));
    bool closeAnswered = false;
    bool openDuringMove = false;
    // The coroutine reaches the test's locals through this lambda object, so the lambda has to
    // outlive it; as a named local it lasts to the end of the test.
    const auto closing = [&]() -> QCoro::Task<void> {
        const MethodChannel windows(state->mainInit->endpoint, WindowsChannelHost::channelName);
        const auto calling = windows.invoke(u"closeWindow"_s, Value::map({{u"id"_s, u"strip"_s}}));
        co_await calling;
        closeAnswered = true;
        // Read before the release below, because the release ends the move and lets the pending
        // close go ahead.
        openDuringMove = !secondary.isNull() && window->windowsHost()->isClosePending(u"strip"_s);
        QTest::mouseRelease(secondary.data(), Qt::LeftButton, {}, QPoint(20, 20));
    };
    // The zero timer fires once events are processed again, which happens inside beginDragMove;
    // started directly, the close would come before the move.
    QTimer::singleShot(0, window.get(), [&] { detach(closing(), u"test"_s); });
    EXPECT_TRUE(window->windowsHost()->beginDragMove(u"strip"_s));

    // Checked without waiting, since the answer must have arrived while beginDragMove was still
    // running.
    EXPECT_TRUE(closeAnswered);
    EXPECT_TRUE(openDuringMove);
    EXPECT_TRUE(waitUntil([&] { return secondary.isNull(); }));
    EXPECT_EQ(state->liveEngines, 1);
}

TEST_F(RealWindowsTest, ClosingTheMainWindowClosesEverySecondaryWindowAndEndsItsEngine)
{
    ASSERT_TRUE(call(u"openWindow"_s, Value::map({{u"id"_s, u"a"_s}})).isOk());
    ASSERT_TRUE(call(u"openWindow"_s, Value::map({{u"id"_s, u"b"_s}, {u"display"_s, u"HDMI-1"_s}})).isOk());
    QPointer<QWidget> a = window->windowsHost()->windowOf(u"a"_s);
    QPointer<QWidget> b = window->windowsHost()->windowOf(u"b"_s);
    ASSERT_TRUE(waitUntil([&] { return a->isVisible() && b->isVisible(); }));
    // The main engine and one for each of the two secondary windows.
    EXPECT_EQ(state->liveEngines, 3);

    bool ended = false;
    QObject::connect(window.get(), &EngineWindow::ended, [&] { ended = true; });
    state->mainInit->plugins.windowManager->show();
    // Drops the state's hold on the main engine's endpoint and plugins before the close. It comes
    // after show(), which is reached through the same init.
    state->mainInit.reset();
    EXPECT_TRUE(window->close());
    // The close finishes later than close() returns, so the widgets and the engine count are read
    // only after the ended signal.
    EXPECT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_TRUE(a.isNull());
    EXPECT_TRUE(b.isNull());
    EXPECT_EQ(state->liveEngines, 0);
    EXPECT_EQ(window->windowsHost(), nullptr);
}

TEST_F(RealWindowsTest, TheStripIsPlacedOnTheSecondDisplayAndReadBack)
{
    ASSERT_TRUE(call(u"openWindow"_s,
                     Value::map({{u"id"_s, u"strip"_s},
                                 {u"kind"_s, u"overlay"_s},
                                 {u"borderless"_s, true},
                                 {u"width"_s, 900},
                                 {u"height"_s, 120}}))
                    .isOk());
    QPointer<QWidget> strip = window->windowsHost()->windowOf(u"strip"_s);
    ASSERT_TRUE(waitUntil([&] { return strip && strip->isVisible(); }));
    // Uses the endpoint of the strip's own engine, not the main one. value(0) gives a default init
    // if no window was recorded, where indexing would be out of range.
    const MethodChannel overlay(state->windowInits.value(0).endpoint, u"kestrovale/overlay"_s);
    const auto place = [&](double x, double y, double width, double height) {
        return resultOf(overlay.invoke(u"setStripPlacement"_s,
                                       Value::map({{u"id"_s, u"strip"_s},
                                                   {u"display"_s, u"HDMI-1"_s},
                                                   {u"x"_s, x},
                                                   {u"y"_s, y},
                                                   {u"width"_s, width},
                                                   {u"height"_s, height}})));
    };

    EXPECT_EQ(place(100, 50, 800, 100).value(), Value(true));
    // Placement is relative to the named display, whose left edge is at 1920 on the desktop: x 100
    // becomes 1920 + 100 = 2020. The answer read back below is relative again, so it says 100.
    EXPECT_TRUE(waitUntil([&] { return strip->frameGeometry() == QRect(2020, 50, 800, 100); }));
    EXPECT_EQ(resultOf(overlay.invoke(u"getStripPlacement"_s)).value(),
              Value::map({{u"display"_s, u"HDMI-1"_s},
                          {u"x"_s, 100.0},
                          {u"y"_s, 50.0},
                          {u"width"_s, 800.0},
                          {u"height"_s, 100.0}}));

    // Past the display's right edge: flush with it, and never below the
    // smallest strip.
    EXPECT_EQ(place(2500, 50, 100, 20).value(), Value(true));
    // The asked 100 by 20 grows to the smallest size, 240 by 56. The display spans 1920 to 4480,
    // so x 2500 is pulled back until the right edges meet: 4480 - 240 = 4240.
    EXPECT_TRUE(waitUntil([&] { return strip->frameGeometry() == QRect(4240, 50, 240, 56); }))
        << strip->frameGeometry().x() << " " << strip->frameGeometry().width();
}

TEST_F(RealWindowsTest, WithoutX11NoGlobalHotKeyIsHeld)
{
    const MethodChannel hotkeys(state->mainInit->endpoint, u"kestrovale/hotkeys"_s);
    const MethodResult result = resultOf(hotkeys.invoke(
        u"setBindings"_s,
        Value::map({{u"bindings"_s,
                     Value::list({Value::map(
                         {{u"id"_s, u"togglePlay"_s}, {u"keyCode"_s, 32}, {u"modifiers"_s, 3}})})}})));
    // The call itself succeeds; the answer maps each binding's id to whether its key is held, so a
    // refusal shows as false beside the id.
    EXPECT_EQ(result.value(), Value::map({{u"togglePlay"_s, false}}));
    const MethodChannel media(state->mainInit->endpoint, u"kestrovale/media_files"_s);
    // "/" is a folder, which cannot be dragged; a false value also shows that the media files
    // channel is served on the main engine's endpoint.
    EXPECT_EQ(resultOf(media.invoke(u"startDrag"_s, Value::map({{u"path"_s, u"/"_s}}))).value(),
              Value(false));
}

// Needs no window or running engine, so it does without the fixture: both loads must fail and say
// why.
TEST(AppLibraryTest, RefusesAMissingLibraryAndOneOfAnotherVersion)
{
    const auto missing = AppLibrary::load(u"/nonexistent/data/libkestrovale_app.so"_s);
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.error().startsWith(u"no app library at "_s));
    const auto other = AppLibrary::load(QString::fromUtf8(KESTROVALE_TEST_APP_OTHER_VERSION));
    ASSERT_FALSE(other.ok());
    // The library's version comes first and the host's second. Were kHostApiVersion 4, the text
    // would have to contain "of version 5, the host of version 4".
    EXPECT_TRUE(other.error().contains(
        u"of version %1, the host of version %2"_s.arg(kHostApiVersion + 1).arg(kHostApiVersion)))
        << other.error().toStdString();
}

} // namespace

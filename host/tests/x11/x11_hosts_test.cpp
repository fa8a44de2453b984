// The host's channels on a real X server (Xvfb with openbox, started by
// x11_hosts_test.sh): the strip's overlay mode as the window manager and
// the X server see it, a move loop ended by the button's release, and
// global key grabs against another X client. The main window and the
// windows' engines come from the test app library, loaded as the app is.

#include "test_app.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/method_channel.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/host/app_library.h"
#include "kestrovale/host/engine_window.h"

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QLibrary>
#include <QMouseEvent>
#include <QProcess>
#include <QTest>
#include <QTimer>

#include <X11/Xlib.h>
#include <X11/keysym.h>

using namespace kestrovale;
using namespace kestrovale::host;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// What an X client outside the program sees: the output of one command.
QString run(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(20000))
        return u"(timed out)"_s;
    return QString::fromUtf8(process.readAllStandardOutput())
        + QString::fromUtf8(process.readAllStandardError());
}

QString property(const QWidget *window, const QString &name)
{
    return run(u"xprop"_s, {u"-id"_s, QString::number(window->winId()), name}).trimmed();
}

/// Which top-level windows of this process got a mouse press.
class PressWatch final : public QObject
{
public:
    QList<QWidget *> pressed;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress && watched->isWidgetType())
            pressed.append(static_cast<QWidget *>(watched)->window());
        return false;
    }
};

class X11HostsTest : public TestFixture
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(QGuiApplication::platformName(), u"xcb"_s);
        const auto loaded = AppLibrary::load(QString::fromUtf8(KESTROVALE_TEST_APP));
        ASSERT_TRUE(loaded.ok()) << loaded.error().toStdString();
        app = *loaded;
        const auto stateOf = reinterpret_cast<TestAppStateEntry>(
            QLibrary::resolve(QString::fromUtf8(KESTROVALE_TEST_APP), testAppStateSymbol));
        ASSERT_NE(stateOf, nullptr);
        state = stateOf();
        *state = TestAppState{};
        window = std::make_unique<EngineWindow>(EngineWindowSettings{
            .startMain = [this](const EngineInit &init) { return app->startMain(init); },
            .startWindow = [this](const EngineInit &init) { return app->startWindow(init); },
        });
        ASSERT_TRUE(window->start());
        ASSERT_TRUE(state->mainInit.has_value());
        main = state->mainInit->endpoint;
    }

    void TearDown() override
    {
        window.reset();
        drainEvents();
        if (state)
            *state = TestAppState{};
    }

    MethodResult call(const QString &channel, const QString &method, const Value &arguments = {}) const
    {
        return resultOf(MethodChannel(main, channel).invoke(method, arguments));
    }

    /// Opens the strip over the shown main window; its engine's end.
    std::shared_ptr<ChannelEndpoint> openStrip()
    {
        state->mainInit->plugins.windowManager->show();
        const MethodResult opened = call(u"kestrovale/windows"_s, u"openWindow"_s,
                                         Value::map({{u"id"_s, u"strip"_s},
                                                     {u"kind"_s, u"overlay"_s},
                                                     {u"borderless"_s, true},
                                                     {u"width"_s, 600},
                                                     {u"height"_s, 120}}));
        EXPECT_TRUE(opened.isOk()) << opened.text().toStdString();
        strip = window->windowsHost()->windowOf(u"strip"_s);
        EXPECT_TRUE(waitUntil([&] { return strip && strip->isVisible() && window->isVisible(); }));
        // Mapped by the window manager, not only asked to be.
        EXPECT_TRUE(waitUntil([&] { return property(strip, u"WM_STATE"_s).contains(u"Normal"_s); }));
        return state->windowInits.value(0).endpoint;
    }

    static MethodResult overlay(const std::shared_ptr<ChannelEndpoint> &end, const QString &method,
                                ValueMap arguments = {})
    {
        return resultOf(
            MethodChannel(end, u"kestrovale/overlay"_s).invoke(method, Value(std::move(arguments))));
    }

    /// Clicks the screen at the strip's centre, as a user would.
    QWidget *clickOnStrip(PressWatch &watch) const
    {
        const QPoint centre = strip->frameGeometry().center();
        watch.pressed.clear();
        run(u"xdotool"_s,
            {u"mousemove"_s, QString::number(centre.x()), QString::number(centre.y()), u"click"_s, u"1"_s});
        // The window manager may keep the first click on a window it has
        // to focus: the callers click again.
        if (!waitUntil([&] { return !watch.pressed.isEmpty(); }, std::chrono::seconds(3)))
            return nullptr;
        return watch.pressed.value(0);
    }

    std::shared_ptr<AppLibrary> app;
    TestAppState *state = nullptr;
    std::unique_ptr<EngineWindow> window;
    std::shared_ptr<ChannelEndpoint> main;
    QPointer<QWidget> strip;
};

TEST_F(X11HostsTest, TheStripEntersAndLeavesOverlayMode)
{
    const auto end = openStrip();
    ASSERT_TRUE(strip);
    // Over the main window, away from its edges.
    strip->move(window->frameGeometry().center() - QPoint(300, 60));
    ASSERT_TRUE(waitUntil([&] { return window->frameGeometry().contains(strip->frameGeometry()); }));
    EXPECT_FALSE(property(strip, u"_NET_WM_STATE"_s).contains(u"_NET_WM_STATE_ABOVE"_s));

    ASSERT_EQ(overlay(end, u"enterOverlayMode"_s).value(), Value(true));
    EXPECT_TRUE(waitUntil([&] {
        return property(strip, u"_NET_WM_STATE"_s).contains(u"_NET_WM_STATE_ABOVE"_s);
    })) << property(strip, u"_NET_WM_STATE"_s).toStdString();
    EXPECT_TRUE(property(strip, u"_NET_WM_WINDOW_TYPE"_s).contains(u"_NET_WM_WINDOW_TYPE_UTILITY"_s))
        << property(strip, u"_NET_WM_WINDOW_TYPE"_s).toStdString();
    EXPECT_TRUE(strip->isVisible());

    ASSERT_EQ(overlay(end, u"setOpacity"_s, {{u"opacity"_s, 0.5}}).value(), Value(true));
    // 127 of 255: the window manager's 32-bit scale of it.
    EXPECT_TRUE(waitUntil([&] {
        return property(strip, u"_NET_WM_WINDOW_OPACITY"_s).endsWith(u"= 2139062143"_s);
    })) << property(strip, u"_NET_WM_WINDOW_OPACITY"_s).toStdString();
    ASSERT_EQ(overlay(end, u"setGroundKey"_s, {{u"enabled"_s, true}}).value(), Value(true));
    EXPECT_TRUE(waitUntil([&] {
        return property(strip, u"_NET_WM_WINDOW_OPACITY"_s).endsWith(u"= 4294967295"_s);
    })) << "opaque again: "
        << property(strip, u"_NET_WM_WINDOW_OPACITY"_s).toStdString();

    // Click-through: a click on the strip reaches the main window beneath.
    PressWatch watch;
    qApp->installEventFilter(&watch);
    EXPECT_TRUE(waitUntil([&] { return clickOnStrip(watch) == strip.data(); }, std::chrono::seconds(20)))
        << "the strip takes the mouse at first";
    ASSERT_EQ(overlay(end, u"setClickThrough"_s, {{u"enabled"_s, true}}).value(), Value(true));
    EXPECT_TRUE(waitUntil([&] { return clickOnStrip(watch) == window.get(); }, std::chrono::seconds(20)))
        << "clicks fall through to the window beneath";
    ASSERT_EQ(overlay(end, u"exitOverlayMode"_s).value(), Value(true));
    EXPECT_TRUE(waitUntil([&] { return clickOnStrip(watch) == strip.data(); }, std::chrono::seconds(20)))
        << "out of overlay mode the strip takes the mouse again";
    qApp->removeEventFilter(&watch);
    EXPECT_TRUE(property(strip, u"_NET_WM_STATE"_s).contains(u"_NET_WM_STATE_ABOVE"_s)) << "still on top";
}

TEST_F(X11HostsTest, ACloseDuringADragMoveWaitsForTheRelease)
{
    const auto end = openStrip();
    ASSERT_TRUE(strip);
    QTest::mousePress(strip.data(), Qt::LeftButton, {}, QPoint(30, 30));
    ASSERT_EQ(QGuiApplication::mouseButtons(), Qt::LeftButton);

    std::optional<MethodResult> moved;
    auto moving = [](std::shared_ptr<ChannelEndpoint> from,
                     std::optional<MethodResult> &into) -> QCoro::Task<void> {
        const auto calling = MethodChannel(from, u"kestrovale/overlay"_s).invoke(u"beginDragMove"_s);
        into = co_await calling;
    };
    // The main engine closes the strip while it is held, inside the move
    // loop: the close waits; then the user lets go.
    bool pending = false;
    bool openDuringMove = false;
    bool movingStill = false;
    auto closing = [&]() -> QCoro::Task<void> {
        const auto calling = MethodChannel(main, u"kestrovale/windows"_s)
                                 .invoke(u"closeWindow"_s, Value::map({{u"id"_s, u"strip"_s}}));
        co_await calling;
        pending = window->windowsHost()->isClosePending(u"strip"_s);
        openDuringMove = !strip.isNull();
        movingStill = !moved.has_value();
        QTest::mouseRelease(strip.data(), Qt::LeftButton, {}, QPoint(30, 30));
    };
    detach(moving(end, moved), u"test"_s);
    detach(closing(), u"test"_s);

    EXPECT_TRUE(waitUntil([&] { return moved.has_value(); }));
    EXPECT_TRUE(pending);
    EXPECT_TRUE(openDuringMove);
    EXPECT_TRUE(movingStill) << "the move lasts while the button is held";
    EXPECT_EQ(moved.value_or(MethodResult::missing()).value(), Value(true));
    EXPECT_TRUE(waitUntil([&] { return strip.isNull(); })) << "closed once the move ended";
    // Should the window manager still move a window, Escape ends it.
    run(u"xdotool"_s, {u"key"_s, u"Escape"_s});
}

/// Another program on the same X server, holding a key combination.
class OtherClient
{
public:
    OtherClient() : m_display(XOpenDisplay(nullptr)) {}
    ~OtherClient()
    {
        if (m_display)
            XCloseDisplay(m_display);
    }

    /// False when X refuses it (another client holds it).
    bool grab(KeySym keysym, unsigned modifiers)
    {
        s_failed = false;
        const XErrorHandler previous = XSetErrorHandler([](Display *, XErrorEvent *) {
            s_failed = true;
            return 0;
        });
        XGrabKey(m_display, XKeysymToKeycode(m_display, keysym), modifiers, DefaultRootWindow(m_display),
                 False, GrabModeAsync, GrabModeAsync);
        XSync(m_display, False);
        XSetErrorHandler(previous);
        return !s_failed;
    }

    void ungrab(KeySym keysym, unsigned modifiers)
    {
        XUngrabKey(m_display, XKeysymToKeycode(m_display, keysym), modifiers, DefaultRootWindow(m_display));
        XSync(m_display, False);
    }

    bool isOpen() const { return m_display != nullptr; }

private:
    static inline bool s_failed = false;
    Display *m_display;
};

TEST_F(X11HostsTest, GlobalHotKeysAreGrabbedPressedAndLetGo)
{
    QStringList pressed;
    MethodChannel(main, u"kestrovale/hotkeys"_s)
        .setMethodCallHandler([&](MethodCall call) -> QCoro::Task<MethodResult> {
            pressed.append(call.method + u' ' + call.arguments[u"id"].asText().value_or(QString()));
            co_return MethodResult::ok();
        });
    OtherClient other;
    ASSERT_TRUE(other.isOpen());
    ASSERT_TRUE(other.grab(XK_t, ControlMask | Mod1Mask)) << "Ctrl+Alt+T is free at first";
    // Openbox changes desktops with Ctrl+Alt+Up, but it grabs its bindings
    // some time after it first manages a window, and a probe grab of ours
    // made at that moment would make its own fail. So this client takes the
    // key itself when openbox has not: either way another client holds it.
    const bool otherHoldsCtrlAltUp = other.grab(XK_Up, ControlMask | Mod1Mask);

    const auto bindings = Value::map(
        {{u"bindings"_s,
          Value::list({
              Value::map({{u"id"_s, u"togglePlay"_s}, {u"keyCode"_s, 32}, {u"modifiers"_s, 3}}),
              Value::map({{u"id"_s, u"toggleClickThrough"_s}, {u"keyCode"_s, 'T'}, {u"modifiers"_s, 3}}),
              Value::map({{u"id"_s, u"undoJump"_s}, {u"keyCode"_s, 'Z'}, {u"modifiers"_s, 3}}),
              // Held by another client: openbox, or the test's own when openbox has not grabbed it yet.
              Value::map({{u"id"_s, u"speedUp"_s}, {u"keyCode"_s, 38}, {u"modifiers"_s, 3}}),
          })}});
    const MethodResult set = call(u"kestrovale/hotkeys"_s, u"setBindings"_s, bindings);
    EXPECT_EQ(set.value(),
              Value::map({{u"togglePlay"_s, true},
                          {u"toggleClickThrough"_s, false},
                          {u"undoJump"_s, true},
                          {u"speedUp"_s, false}}))
        << set.value().debugText().toStdString();
    EXPECT_FALSE(other.grab(XK_space, ControlMask | Mod1Mask)) << "the host holds Ctrl+Alt+Space";
    EXPECT_FALSE(other.grab(XK_space, ControlMask | Mod1Mask | Mod2Mask)) << "with Num Lock on too";

    // Pressed while another window, or none of ours, has the focus.
    run(u"xdotool"_s, {u"key"_s, u"ctrl+alt+space"_s});
    EXPECT_TRUE(waitUntil([&] { return pressed.size() == 1; }));
    run(u"xdotool"_s, {u"key"_s, u"ctrl+alt+z"_s});
    EXPECT_TRUE(waitUntil([&] { return pressed.size() == 2; }));
    EXPECT_EQ(pressed.join(u", "_s), u"hotKeyPressed togglePlay, hotKeyPressed undoJump"_s);

    EXPECT_TRUE(call(u"kestrovale/hotkeys"_s, u"clearBindings"_s).isOk());
    EXPECT_TRUE(other.grab(XK_space, ControlMask | Mod1Mask)) << "let go by clearBindings";
    EXPECT_TRUE(other.grab(XK_space, ControlMask | Mod1Mask | LockMask | Mod2Mask));
    other.ungrab(XK_space, ControlMask | Mod1Mask);
    other.ungrab(XK_space, ControlMask | Mod1Mask | LockMask | Mod2Mask);

    // The main window's end lets every grab go as well.
    EXPECT_EQ(call(u"kestrovale/hotkeys"_s, u"setBindings"_s, bindings).value()[u"togglePlay"], Value(true));
    window.reset();
    EXPECT_TRUE(other.grab(XK_space, ControlMask | Mod1Mask)) << "let go when the host ended";
    if (otherHoldsCtrlAltUp)
        other.ungrab(XK_Up, ControlMask | Mod1Mask);
    MethodChannel(main, u"kestrovale/hotkeys"_s).setMethodCallHandler({});
}

} // namespace

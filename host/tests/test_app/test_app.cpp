// An app library for the host's tests: the main engine puts a label in the
// main window (and, asked with "--screenshot=<file>", opens a secondary
// window beside it, shows both and writes a screenshot of the screen); a
// window engine puts a label in its window and answers the control relay.

#include "test_app.h"

#include "kestrovale/engine/channel_endpoint.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/method_channel.h"

#include <QApplication>
#include <QEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

TestAppState &state()
{
    static TestAppState recorded;
    return recorded;
}

/// A label that says when it was first painted.
class Root final : public QLabel
{
public:
    Root(const QString &text, const QColor &ground, const QColor &ink, QWidget *parent) : QLabel(text, parent)
    {
        setAlignment(Qt::AlignCenter);
        setAutoFillBackground(true);
        QPalette colours = palette();
        colours.setColor(QPalette::Window, ground);
        colours.setColor(QPalette::WindowText, ink);
        setPalette(colours);
        QFont font = this->font();
        font.setPixelSize(28);
        setFont(font);
        setGeometry(parent->rect());
    }
    std::function<void()> onFirstPaint;

protected:
    bool event(QEvent *event) override
    {
        const bool handled = QLabel::event(event);
        if (event->type() == QEvent::Paint && onFirstPaint)
            std::exchange(onFirstPaint, {})();
        return handled;
    }
};

/// The frame theme the host asked the window manager for, as X11 has it.
QByteArray frameThemeOf(const QWidget *window)
{
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11)
        return "no X11";
    xcb_connection_t *connection = x11->connection();
    if (!connection)
        return "no X11";
    const char name[] = "_GTK_THEME_VARIANT";
    xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof name - 1, name), nullptr);
    if (!atom)
        return "none";
    xcb_get_property_reply_t *property = xcb_get_property_reply(
        connection,
        xcb_get_property(connection, 0, xcb_window_t(window->winId()), atom->atom, XCB_GET_PROPERTY_TYPE_ANY,
                         0, 16),
        nullptr);
    std::free(atom);
    if (!property)
        return "none";
    const QByteArray value(static_cast<const char *>(xcb_get_property_value(property)),
                           xcb_get_property_value_length(property));
    std::free(property);
    return value.isEmpty() ? QByteArray("none") : value;
}

/// The strip's first frame: overlay mode (when it is the strip), then the
/// word to the main engine that the window is shown.
QCoro::Task<void> enterOverlayThenSay(std::shared_ptr<ChannelEndpoint> endpoint, QString bus, bool overlay,
                                      QString id)
{
    if (overlay) {
        const MethodChannel channel(endpoint, u"kestrovale/overlay"_s);
        const auto entering = channel.invoke(u"enterOverlayMode"_s, Value::map({{u"id"_s, id}}));
        co_await entering;
        const auto keying = channel.invoke(u"setGroundKey"_s,
                                           Value::map({{u"id"_s, id}, {u"enabled"_s, true}}));
        co_await keying;
    }
    const auto sending = endpoint->send(std::move(bus), QByteArrayLiteral("root-shown"));
    co_await sending;
}

class TestEngine : public QObject
{
public:
    TestEngine() { ++state().liveEngines; }
    ~TestEngine() override { --state().liveEngines; }
};

class MainEngine final : public TestEngine
{
public:
    explicit MainEngine(const EngineInit &init) : m_init(init)
    {
        state().mainInit = init;
        m_root = new Root(u"Kestrovale\nmain window (test app)"_s, QColor(0x1c, 0x1c, 0x1e), Qt::white,
                          init.window);
        for (const QString &argument : init.arguments) {
            if (argument.startsWith(u"--screenshot="))
                startScreenshot(argument.mid(13), false);
            if (argument.startsWith(u"--overlay-shot="))
                startScreenshot(argument.mid(15), true);
        }
    }

private:
    /// A display window beside the main window, or the strip in overlay
    /// mode over it.
    void startScreenshot(const QString &file, bool overlay)
    {
        m_file = file;
        const QString id = overlay ? u"strip-test"_s : u"display-test"_s;
        if (overlay) {
            // The main window's words run under the strip, to show through
            // its ground or not.
            m_root->setText(u"Kestrovale main window (test app): these words run under the strip"_s);
            m_root->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
            m_root->setContentsMargins(0, 150, 0, 0);
        }
        m_init.endpoint->setMessageHandler(u"kestrovale/windowbus/"_s + id,
                                           [this](const QByteArray &message, ChannelEndpoint::Reply reply) {
                                               if (message == "root-shown")
                                                   m_windowShown = true;
                                               reply(std::nullopt);
                                               shootWhenReady();
                                           });
        m_root->onFirstPaint = [this] {
            m_mainShown = true;
            shootWhenReady();
        };
        if (m_init.plugins.windowManager) {
            m_init.plugins.windowManager->setTitle(u"Kestrovale"_s);
            m_init.plugins.windowManager->show();
        }
        const MethodChannel windows(m_init.endpoint, u"kestrovale/windows"_s);
        const Value arguments = overlay
            ? Value::map({
                {u"id"_s, id},
                {u"kind"_s, u"overlay"_s},
                {u"args"_s, Value::list({u"host_port=1"_s, u"member_name=Strip"_s, u"overlay_shot=1"_s})},
                {u"width"_s, 760},
                {u"height"_s, 150},
                {u"borderless"_s, true},
                {u"alwaysOnTop"_s, true},
                {u"title"_s, u"Kestrovale strip (test app)"_s},
            })
            : Value::map({
                {u"id"_s, id},
                {u"kind"_s, u"detached"_s},
                {u"args"_s, Value::list({u"host_port=1"_s, u"member_name=Screen"_s})},
                {u"width"_s, 560},
                {u"height"_s, 360},
                {u"title"_s, u"Kestrovale display (test app)"_s},
            });
        auto opening = [](MethodChannel channel, Value sent) -> QCoro::Task<void> {
            const auto calling = channel.invoke(u"openWindow"_s, sent);
            co_await calling;
        };
        kestrovale::detach(opening(windows, arguments), u"test app"_s);
    }

    void shootWhenReady()
    {
        if (!m_mainShown || !m_windowShown || m_shot)
            return;
        m_shot = true;
        // Painted; give the X server a moment to put it on the screen.
        QTimer::singleShot(500, this, [this] {
            const QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
            screen.save(m_file);
            // Each shown window's title with its frame theme, for the test.
            QFile frames(m_file + u".frames"_s);
            if (frames.open(QIODevice::WriteOnly)) {
                for (const QWidget *window : QApplication::topLevelWidgets()) {
                    if (window->isVisible())
                        frames.write(window->windowTitle().toUtf8() + '=' + frameThemeOf(window) + '\n');
                }
            }
            if (m_init.plugins.windowManager)
                m_init.plugins.windowManager->close();
        });
    }

    EngineInit m_init;
    Root *m_root = nullptr;
    QString m_file;
    bool m_mainShown = false;
    bool m_windowShown = false;
    bool m_shot = false;
};

class WindowEngine final : public TestEngine
{
public:
    explicit WindowEngine(const EngineInit &init) : m_endpoint(init.endpoint)
    {
        const QString id = init.arguments.value(0);
        const QString kind = init.arguments.value(1);
        // The strip paints a see-through ground on its ARGB window, which a
        // compositor shows translucent and the bare X server opaque.
        const bool overlay = kind == u"overlay";
        // Only the shot's strip goes into overlay mode by itself; a test's
        // strip waits for the test's calls.
        const bool enterOverlay = overlay && init.arguments.contains(u"overlay_shot=1"_s);
        auto *root = new Root(u"Kestrovale\n"_s + kind + u" window \u201c"_s + id + u"\u201d"_s,
                              overlay ? QColor(0x0a, 0x84, 0xff, 0x70) : QColor(0x0a, 0x84, 0xff), Qt::white,
                              init.window);
        const QString bus = u"kestrovale/windowbus/"_s + id;
        root->onFirstPaint = [endpoint = m_endpoint, bus, enterOverlay, id] {
            kestrovale::detach(enterOverlayThenSay(endpoint, bus, enterOverlay, id), u"test app"_s);
        };
        const QString control = u"kestrovale/overlayctl/"_s + id;
        m_endpoint->setMessageHandler(control, [](const QByteArray &message, ChannelEndpoint::Reply reply) {
            reply(QByteArray("ctl:") + message);
        });
    }

private:
    std::shared_ptr<ChannelEndpoint> m_endpoint;
};

} // namespace

#ifdef KESTROVALE_TEST_APP_OTHER_VERSION
KESTROVALE_APP_ENTRY int kestrovale_hostApiVersion()
{
    return kHostApiVersion + 1;
}
#else
KESTROVALE_APP_ENTRY int kestrovale_hostApiVersion()
{
    return kHostApiVersion;
}
#endif

KESTROVALE_APP_ENTRY QObject *kestrovale_main(const EngineInit *init)
{
    return new MainEngine(*init);
}

KESTROVALE_APP_ENTRY QObject *kestrovale_desktopWindowMain(const EngineInit *init)
{
    ++state().windowEnginesStarted;
    state().windowArguments.append(init->arguments);
    state().windowInits.append(*init);
    return new WindowEngine(*init);
}

KESTROVALE_APP_ENTRY TestAppState *kestrovale_test_state()
{
    return &state();
}

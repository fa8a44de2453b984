/*
 * Settles on dark or light from the desktop portal's setting, with the palette's window colour as
 * the fallback, and marks X11 window frames to match. DesktopColorScheme reads the portal once
 * when constructed, then subscribes to its change signal. The first answer and later signals both
 * go through colorSchemeFromPortal, so they are read alike. m_current holds the last scheme
 * settled on and filters out repeats. applyFrameTheme uses none of this state and takes the scheme
 * from its caller.
 */
#include "kestrovale/host/color_scheme.h"

#include <cstdlib>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QFileInfo>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

using namespace Qt::StringLiterals;

namespace kestrovale::host {

namespace {

const QString portalService = u"org.freedesktop.portal.Desktop"_s;
const QString portalPath = u"/org/freedesktop/portal/desktop"_s;
const QString settingsInterface = u"org.freedesktop.portal.Settings"_s;
const QString appearanceGroup = u"org.freedesktop.appearance"_s;
const QString schemeKey = u"color-scheme"_s;

/// The portal wraps its answers in variants, sometimes twice.
QVariant unwrapped(QVariant value)
{
    // A uint wrapped twice takes two rounds. The exact type check ends the loop at the first plain
    // value, and the depth limit bounds it for deeper nesting.
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>()
         && value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

/// Asking for the session bus where none is set up starts Qt's bus thread
/// for a connection that fails, a thread that may still be at it while the
/// program ends.
bool sessionBusSetUp()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + u"/bus"_s);
}

std::optional<ColorScheme> readPortalScheme()
{
    if (!sessionBusSetUp())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       u"Read"_s);
    read << appearanceGroup << schemeKey;
    // Start-up must not hang on a bus that does not answer.
    const QDBusMessage answer = bus.call(read, QDBus::Block, 300);
    // A timeout or an absent portal comes back as an error message, not a reply, and then the
    // constructor falls back to the palette.
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return std::nullopt;
    return colorSchemeFromPortal(answer.arguments().constFirst());
}

// Waits for the X server's reply, so each name costs a round trip. The 0 lets the server create an
// atom it does not know yet, which leaves XCB_ATOM_NONE to mean that the request failed. The reply
// is the caller's to release with free.
xcb_atom_t internedAtom(xcb_connection_t *connection, const char *name)
{
    const xcb_intern_atom_cookie_t cookie = xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name);
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (!reply)
        return XCB_ATOM_NONE;
    const xcb_atom_t atom = reply->atom;
    std::free(reply);
    return atom;
}

} // namespace

void applyFrameTheme(QWidget *window, ColorScheme scheme)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    // Only a window that already has its native window: asking for the
    // id would create one.
    if (!x11 || !window || !window->windowHandle() || !window->testAttribute(Qt::WA_WState_Created))
        return;
    // The offscreen platform answers as X11 too, without a connection.
    xcb_connection_t *connection = x11->connection();
    if (!connection)
        return;
    const xcb_atom_t variant = internedAtom(connection, "_GTK_THEME_VARIANT");
    const xcb_atom_t utf8 = internedAtom(connection, "UTF8_STRING");
    if (variant == XCB_ATOM_NONE || utf8 == XCB_ATOM_NONE)
        return;
    const QByteArray value = scheme == ColorScheme::dark ? QByteArrayLiteral("dark")
                                                         : QByteArrayLiteral("light");
    // Format 8 means the length counts bytes: 4 for "dark", 5 for "light". Replace mode drops the
    // earlier value, so repeated calls do not pile up text.
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, xcb_window_t(window->winId()), variant, utf8, 8,
                        uint32_t(value.size()), value.constData());
    // xcb buffers requests; without the flush the change could sit unsent until something else
    // writes to the connection.
    xcb_flush(connection);
}

std::optional<ColorScheme> colorSchemeFromPortal(const QVariant &value)
{
    const QVariant inner = unwrapped(value);
    const QMetaType type = inner.metaType();
    // toUInt would also convert text such as "1", so the type is checked before the value.
    if (type != QMetaType::fromType<uint>() && type != QMetaType::fromType<int>())
        return std::nullopt;
    switch (inner.toUInt()) {
    case 1:
        return ColorScheme::dark;
    case 2:
        return ColorScheme::light;
    // 0 and unknown numbers express no usable preference, so the choice is left to the caller.
    default:
        return std::nullopt;
    }
}

ColorScheme colorSchemeOfPalette(const QPalette &palette)
{
    // Lightness runs from 0 to 255, so 127 still counts as dark and 128 as light.
    return palette.color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

DesktopColorScheme::DesktopColorScheme(QObject *parent) : QObject(parent)
{
    m_current = readPortalScheme().value_or(colorSchemeOfPalette(QGuiApplication::palette()));
    if (!sessionBusSetUp())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.connect(portalService, portalPath, settingsInterface, u"SettingChanged"_s, this,
                    SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
}

DesktopColorScheme::~DesktopColorScheme() = default;

void DesktopColorScheme::portalSettingChanged(const QString &group, const QString &key,
                                              const QDBusVariant &value)
{
    // The portal sends this signal for other settings too, so both group and key must match.
    if (group != appearanceGroup || key != schemeKey)
        return;
    const ColorScheme scheme
        = colorSchemeFromPortal(value.variant()).value_or(colorSchemeOfPalette(QGuiApplication::palette()));
    // A setting can change without changing the outcome: if the preference is withdrawn and the
    // palette is dark while m_current is dark, nothing is emitted.
    if (scheme == m_current)
        return;
    // Stored before the signal, so a directly connected slot already finds the new scheme in
    // place.
    m_current = scheme;
    Q_EMIT changed(scheme);
}

} // namespace kestrovale::host

#include "kestrovale/host/color_scheme.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QGuiApplication>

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
    for (int depth = 0; depth < 3 && value.canConvert<QDBusVariant>()
         && value.metaType() == QMetaType::fromType<QDBusVariant>();
         ++depth)
        value = value.value<QDBusVariant>().variant();
    return value;
}

std::optional<ColorScheme> readPortalScheme()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return std::nullopt;
    QDBusMessage read = QDBusMessage::createMethodCall(portalService, portalPath, settingsInterface,
                                                       u"Read"_s);
    read << appearanceGroup << schemeKey;
    // Start-up must not hang on a bus that does not answer.
    const QDBusMessage answer = bus.call(read, QDBus::Block, 300);
    if (answer.type() != QDBusMessage::ReplyMessage || answer.arguments().isEmpty())
        return std::nullopt;
    return colorSchemeFromPortal(answer.arguments().constFirst());
}

} // namespace

std::optional<ColorScheme> colorSchemeFromPortal(const QVariant &value)
{
    const QVariant inner = unwrapped(value);
    const QMetaType type = inner.metaType();
    if (type != QMetaType::fromType<uint>() && type != QMetaType::fromType<int>())
        return std::nullopt;
    switch (inner.toUInt()) {
    case 1:
        return ColorScheme::dark;
    case 2:
        return ColorScheme::light;
    default:
        return std::nullopt;
    }
}

ColorScheme colorSchemeOfPalette(const QPalette &palette)
{
    return palette.color(QPalette::Window).lightness() < 128 ? ColorScheme::dark : ColorScheme::light;
}

DesktopColorScheme::DesktopColorScheme(QObject *parent) : QObject(parent)
{
    m_current = readPortalScheme().value_or(colorSchemeOfPalette(QGuiApplication::palette()));
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected())
        bus.connect(portalService, portalPath, settingsInterface, u"SettingChanged"_s, this,
                    SLOT(portalSettingChanged(QString, QString, QDBusVariant)));
}

DesktopColorScheme::~DesktopColorScheme() = default;

void DesktopColorScheme::portalSettingChanged(const QString &group, const QString &key,
                                              const QDBusVariant &value)
{
    if (group != appearanceGroup || key != schemeKey)
        return;
    const ColorScheme scheme
        = colorSchemeFromPortal(value.variant()).value_or(colorSchemeOfPalette(QGuiApplication::palette()));
    if (scheme == m_current)
        return;
    m_current = scheme;
    Q_EMIT changed(scheme);
}

} // namespace kestrovale::host

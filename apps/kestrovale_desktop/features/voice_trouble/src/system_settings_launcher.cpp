/*
 * Opens the sound settings of the running Linux desktop by starting that desktop's own settings
 * program. The desktop list, the installed check and the process start are replaceable settings,
 * and the constructor fills each one left empty with the real system's version. open() turns the
 * list into a command, checks its program and starts it, and returns false where a step has
 * nothing to offer.
 */
#include "kestrovale/voice_trouble/system_settings_launcher.h"

#include <QProcess>
#include <QStandardPaths>
#include <QtGlobal>

using namespace Qt::StringLiterals;

namespace kestrovale {

SystemSettingsLauncher::~SystemSettingsLauncher() = default;

// The first known name in the colon-separated list wins, whatever its case: "ubuntu:GNOME" skips
// ubuntu and gives gnome-control-center with the argument sound.
std::optional<SettingsCommand> soundSettingsCommandFor(QStringView desktops)
{
    for (const QStringView desktop : desktops.split(u':', Qt::SkipEmptyParts)) {
        const QString name = desktop.trimmed().toString().toUpper();
        if (name == u"GNOME" || name == u"UNITY" || name == u"BUDGIE" || name == u"PANTHEON")
            return SettingsCommand{u"gnome-control-center"_s, {u"sound"_s}};
        if (name == u"KDE")
            return SettingsCommand{u"systemsettings"_s, {u"kcm_pulseaudio"_s}};
        if (name == u"X-CINNAMON" || name == u"CINNAMON")
            return SettingsCommand{u"cinnamon-settings"_s, {u"sound"_s}};
        if (name == u"MATE")
            return SettingsCommand{u"mate-volume-control"_s, {}};
        if (name == u"XFCE" || name == u"LXDE")
            return SettingsCommand{u"pavucontrol"_s, {}};
        if (name == u"LXQT")
            return SettingsCommand{u"pavucontrol-qt"_s, {}};
    }
    return std::nullopt;
}

LinuxSettingsLauncher::LinuxSettingsLauncher(LinuxSettingsLauncherSettings settings)
    : m_settings(std::move(settings))
{
    // open() dereferences this optional unchecked, so it must hold a value from here on; an unset
    // variable gives an empty string, which matches no desktop.
    if (!m_settings.desktops)
        m_settings.desktops = qEnvironmentVariable("XDG_CURRENT_DESKTOP");
    if (!m_settings.installed) {
        m_settings.installed = [](const QString &program) {
            return !QStandardPaths::findExecutable(program).isEmpty();
        };
    }
    if (!m_settings.start) {
        m_settings.start = [](const SettingsCommand &command) {
            return QProcess::startDetached(command.program, command.arguments);
        };
    }
}

bool LinuxSettingsLauncher::open(SystemSettingsPage page)
{
    // Linux has no dictation switch: sending the reader to the sound
    // settings for it would show a page that cannot help.
    if (page == SystemSettingsPage::dictation)
        return false;
    const std::optional<SettingsCommand> command = soundSettingsCommandFor(*m_settings.desktops);
    if (!command || !m_settings.installed(command->program))
        return false;
    return m_settings.start(*command);
}

} // namespace kestrovale

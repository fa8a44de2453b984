#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace kestrovale {

/// The system settings pages a voice remedy points at.
enum class SystemSettingsPage { microphonePrivacy, dictation, sound };

/// Opens the system's own settings pages.
class SystemSettingsLauncher
{
public:
    virtual ~SystemSettingsLauncher();
    /// False when this system has no such page or it did not open; the
    /// caller then opens the app's own voice settings.
    virtual bool open(SystemSettingsPage page) = 0;
};

/// A program and its arguments, run without a shell.
struct SettingsCommand {
    QString program;
    QStringList arguments;
    friend bool operator==(const SettingsCommand &, const SettingsCommand &) = default;
};

/// The sound settings of a desktop named as in XDG_CURRENT_DESKTOP (a
/// colon-separated list, first match wins); none for a desktop we do not know.
std::optional<SettingsCommand> soundSettingsCommandFor(QStringView desktops);

struct LinuxSettingsLauncherSettings {
    /// XDG_CURRENT_DESKTOP when not given.
    std::optional<QString> desktops;
    /// Whether a program can be found on the path; `QStandardPaths` when not given.
    std::function<bool(const QString &program)> installed;
    /// Starts a program detached; `QProcess::startDetached` when not given.
    std::function<bool(const SettingsCommand &command)> start;
};

/// Linux has no microphone privacy or dictation page: the microphone and
/// sound pages open the desktop's sound settings, where the input and its
/// level are chosen, when the desktop is known and its settings program is
/// installed; the dictation page opens nothing.
class LinuxSettingsLauncher final : public SystemSettingsLauncher
{
public:
    explicit LinuxSettingsLauncher(LinuxSettingsLauncherSettings settings = {});
    bool open(SystemSettingsPage page) override;

private:
    LinuxSettingsLauncherSettings m_settings;
};

} // namespace kestrovale

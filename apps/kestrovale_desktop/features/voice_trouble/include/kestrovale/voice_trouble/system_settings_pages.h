#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/engine/url_launcher.h"
#include "kestrovale/voice_trouble/system_settings_launcher.h"
#include "kestrovale/voice_trouble/voice_trouble.h"

#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace kestrovale {

/// The systems whose settings pages a remedy may point at.
enum class SettingsPlatform { windows, macos, linuxDesktop };
constexpr auto enumNamesOf(SettingsPlatform)
{
    return enumNameList(u"SettingsPlatform", {u"windows", u"macos", u"linuxDesktop"});
}

/// The system this build runs on.
SettingsPlatform currentSettingsPlatform();

/// Whether the system has the page at all. Linux has no dictation page (its
/// microphone and sound pages are both the desktop's sound settings).
bool hasSystemSettingsPage(SettingsPlatform platform, SystemSettingsPage page);

/// The address that opens the page on a system that opens its settings by
/// address (Windows, macOS); none where the system lacks the page or, as on
/// Linux, opens it by running the desktop's settings program.
std::optional<QString> systemSettingsAddress(SettingsPlatform platform, SystemSettingsPage page);

/// The system page a remedy opens; none for the app's own remedies.
std::optional<SystemSettingsPage> systemPageOf(VoiceRemedy remedy);

/// A remedy is offered unless it points at a system page this system lacks.
bool remedyOfferedOn(SettingsPlatform platform, VoiceRemedy remedy);

/// The notice as shown on `platform`: without a remedy button that would open
/// a page the system lacks.
VoiceNotice voiceNoticeShownOn(SettingsPlatform platform, VoiceNotice notice);

/// The desktop's own URL handler (`QDesktopServices::openUrl`): the launcher
/// used where the host offers none.
class DesktopUrlLauncher final : public UrlLauncher
{
public:
    bool canLaunch(const QUrl &url) const override;
    bool launch(const QUrl &url) override;
};

/// Opens the pages of a system that opens its settings by address.
class AddressSettingsLauncher final : public SystemSettingsLauncher
{
public:
    /// Through `launcher` (kept, not owned); the desktop's URL handler when null.
    AddressSettingsLauncher(SettingsPlatform platform, UrlLauncher *launcher = nullptr);
    bool open(SystemSettingsPage page) override;

private:
    SettingsPlatform m_platform;
    DesktopUrlLauncher m_desktop;
    UrlLauncher *m_launcher;
};

/// The launcher of this system: the desktop's settings programs on Linux,
/// the pages' addresses elsewhere (through `launcher`, the desktop's URL
/// handler when null).
std::unique_ptr<SystemSettingsLauncher> platformSettingsLauncher(UrlLauncher *launcher = nullptr);

} // namespace kestrovale

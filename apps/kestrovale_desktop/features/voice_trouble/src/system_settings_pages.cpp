/*
 * Maps a voice remedy to a system settings page, and on Windows and macOS that page to an address
 * which is opened as a URL. Linux has no such addresses here, so platformSettingsLauncher() gives
 * it a launcher that starts programs instead. The same mapping decides which remedies a platform
 * can offer, so a notice can drop a button that would lead nowhere.
 */
#include "kestrovale/voice_trouble/system_settings_pages.h"

#include <QDesktopServices>

using namespace Qt::StringLiterals;

namespace kestrovale {

SettingsPlatform currentSettingsPlatform()
{
#if defined(Q_OS_WIN)
    return SettingsPlatform::windows;
#elif defined(Q_OS_MACOS)
    return SettingsPlatform::macos;
#else
    return SettingsPlatform::linuxDesktop;
#endif
}

// Linux is answered first because systemSettingsAddress() has no address for it; without this
// branch its sound and microphone pages would count as missing.
bool hasSystemSettingsPage(SettingsPlatform platform, SystemSettingsPage page)
{
    if (platform == SettingsPlatform::linuxDesktop)
        return page != SystemSettingsPage::dictation;
    return systemSettingsAddress(platform, page).has_value();
}

// Empty means there is no address for the page: dictation on Windows, and every page on Linux.
std::optional<QString> systemSettingsAddress(SettingsPlatform platform, SystemSettingsPage page)
{
    switch (platform) {
    case SettingsPlatform::windows:
        switch (page) {
        case SystemSettingsPage::microphonePrivacy:
            return u"ms-settings:privacy-microphone"_s;
        case SystemSettingsPage::sound:
            return u"ms-settings:sound"_s;
        case SystemSettingsPage::dictation:
            // The recognisers run on the computer; Windows has no dictation
            // switch that stops them.
            return std::nullopt;
        }
        break;
    case SettingsPlatform::macos:
        switch (page) {
        case SystemSettingsPage::microphonePrivacy:
            return u"x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"_s;
        case SystemSettingsPage::sound:
            return u"x-apple.systempreferences:com.apple.preference.sound"_s;
        case SystemSettingsPage::dictation:
            return u"x-apple.systempreferences:com.apple.preference.keyboard?Dictation"_s;
        }
        break;
    case SettingsPlatform::linuxDesktop:
        break;
    }
    return std::nullopt;
}

std::optional<SystemSettingsPage> systemPageOf(VoiceRemedy remedy)
{
    switch (remedy) {
    case VoiceRemedy::privacy:
        return SystemSettingsPage::microphonePrivacy;
    case VoiceRemedy::dictation:
        return SystemSettingsPage::dictation;
    case VoiceRemedy::sound:
        return SystemSettingsPage::sound;
    case VoiceRemedy::voice:
    case VoiceRemedy::retry:
    case VoiceRemedy::again:
    case VoiceRemedy::lightPack:
        break;
    }
    return std::nullopt;
}

// A remedy without a system page, such as retry, does not depend on the platform and is offered
// everywhere. Dictation maps to a page that only macOS has here, so it is refused on Windows and
// Linux.
bool remedyOfferedOn(SettingsPlatform platform, VoiceRemedy remedy)
{
    const std::optional<SystemSettingsPage> page = systemPageOf(remedy);
    return !page || hasSystemSettingsPage(platform, *page);
}

// Works on its own copy of the notice: a dictation notice on Windows keeps its message and detail
// and loses just the remedy.
VoiceNotice voiceNoticeShownOn(SettingsPlatform platform, VoiceNotice notice)
{
    if (notice.remedy && !remedyOfferedOn(platform, *notice.remedy))
        notice.remedy.reset();
    return notice;
}

bool DesktopUrlLauncher::canLaunch(const QUrl &url) const
{
    return url.isValid() && !url.scheme().isEmpty();
}

bool DesktopUrlLauncher::launch(const QUrl &url)
{
    return canLaunch(url) && QDesktopServices::openUrl(url);
}

// A given launcher is borrowed and must outlive this object; null selects the object's own desktop
// launcher.
AddressSettingsLauncher::AddressSettingsLauncher(SettingsPlatform platform, UrlLauncher *launcher)
    : m_platform(platform), m_launcher(launcher ? launcher : &m_desktop)
{
}

bool AddressSettingsLauncher::open(SystemSettingsPage page)
{
    const std::optional<QString> address = systemSettingsAddress(m_platform, page);
    return address && m_launcher->launch(QUrl(*address));
}

// The launcher argument has no effect on Linux.
std::unique_ptr<SystemSettingsLauncher> platformSettingsLauncher(UrlLauncher *launcher)
{
    const SettingsPlatform platform = currentSettingsPlatform();
    if (platform == SettingsPlatform::linuxDesktop)
        return std::make_unique<LinuxSettingsLauncher>();
    return std::make_unique<AddressSettingsLauncher>(platform, launcher);
}

} // namespace kestrovale

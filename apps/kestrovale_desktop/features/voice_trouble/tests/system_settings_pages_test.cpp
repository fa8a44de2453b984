#include "kestrovale/voice_trouble/system_settings_pages.h"
#include "kestrovale/voice_trouble/voice_remedy_actions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using Page = SystemSettingsPage;
using Platform = SettingsPlatform;

TEST(SystemSettingsPages, EachSystemOpensOnlyItsOwnAddresses)
{
    struct Row {
        Platform platform;
        Page page;
        std::optional<QString> address;
    };
    // clang-format off
    const Row rows[] = {
        {Platform::windows,      Page::microphonePrivacy, u"ms-settings:privacy-microphone"_s},
        {Platform::windows,      Page::sound,             u"ms-settings:sound"_s},
        {Platform::windows,      Page::dictation,         std::nullopt},
        {Platform::macos,        Page::microphonePrivacy, u"x-apple.systempreferences:com.apple.preference.security?Privacy_Microphone"_s},
        {Platform::macos,        Page::sound,             u"x-apple.systempreferences:com.apple.preference.sound"_s},
        {Platform::macos,        Page::dictation,         u"x-apple.systempreferences:com.apple.preference.keyboard?Dictation"_s},
        {Platform::linuxDesktop, Page::microphonePrivacy, std::nullopt},
        {Platform::linuxDesktop, Page::sound,             std::nullopt},
        {Platform::linuxDesktop, Page::dictation,         std::nullopt},
    };
    // clang-format on
    for (const Row &row : rows) {
        const auto address = systemSettingsAddress(row.platform, row.page);
        EXPECT_EQ(address, row.address) << enumName(row.platform).toStdString() << " " << int(row.page);
        // No system is ever sent to another system's settings scheme.
        if (address && row.platform != Platform::macos) {
            EXPECT_FALSE(address->startsWith(u"x-apple"));
        }
        if (address && row.platform != Platform::windows) {
            EXPECT_FALSE(address->startsWith(u"ms-settings"));
        }
    }
}

TEST(SystemSettingsPages, TheDictationRemedyIsHiddenWhereTheSystemHasNoDictationPage)
{
    struct Row {
        Platform platform;
        VoiceRemedy remedy;
        bool offered;
    };
    // clang-format off
    const Row rows[] = {
        {Platform::windows,      VoiceRemedy::dictation, false},
        {Platform::linuxDesktop, VoiceRemedy::dictation, false},
        {Platform::macos,        VoiceRemedy::dictation, true},
        {Platform::windows,      VoiceRemedy::privacy,   true},
        {Platform::linuxDesktop, VoiceRemedy::privacy,   true},
        {Platform::linuxDesktop, VoiceRemedy::sound,     true},
        {Platform::windows,      VoiceRemedy::voice,     true},
        {Platform::linuxDesktop, VoiceRemedy::again,     true},
        {Platform::windows,      VoiceRemedy::lightPack, true},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(remedyOfferedOn(row.platform, row.remedy), row.offered)
            << enumName(row.platform).toStdString() << " " << enumName(row.remedy).toStdString();

    const VoiceNotice dictationOff{.remedy = VoiceRemedy::dictation, .message = u"Dictation is off"_s};
    const VoiceNotice shown = voiceNoticeShownOn(Platform::linuxDesktop, dictationOff);
    EXPECT_FALSE(shown.remedy);
    EXPECT_EQ(shown.message, dictationOff.message);
    EXPECT_EQ(voiceNoticeShownOn(Platform::macos, dictationOff), dictationOff);
}

TEST(SystemSettingsPages, AnAddressOpensThroughTheInjectedLauncherAndAFailureFallsBackToVoiceSettings)
{
    class Recording final : public UrlLauncher
    {
    public:
        QList<QUrl> launched;
        bool opens = true;
        bool canLaunch(const QUrl &) const override { return true; }
        bool launch(const QUrl &url) override
        {
            launched.append(url);
            return opens;
        }
    } recording;
    QList<QUrl> &launched = recording.launched;
    bool &opens = recording.opens;
    AddressSettingsLauncher windows(Platform::windows, &recording);
    EXPECT_TRUE(windows.open(Page::microphonePrivacy));
    EXPECT_EQ(launched, (QList{QUrl(u"ms-settings:privacy-microphone"_s)}));
    // No page here: nothing is launched, and the remedy falls back.
    EXPECT_FALSE(windows.open(Page::dictation));
    EXPECT_EQ(launched.size(), 1);

    int voiceSettings = 0;
    const VoiceRemedyActions actions{.launcher = &windows, .openVoiceSettings = [&] { ++voiceSettings; }};
    opens = false;
    openVoiceRemedy(VoiceRemedy::sound, actions);
    EXPECT_EQ(launched.last(), QUrl(u"ms-settings:sound"_s));
    EXPECT_EQ(voiceSettings, 1);
}

TEST(SystemSettingsPages, TheLinuxLauncherNeverAnswersTheDictationPageWithTheSoundSettings)
{
    int started = 0;
    LinuxSettingsLauncher launcher({.desktops = u"GNOME"_s,
                                    .installed = [](const QString &) { return true; },
                                    .start =
                                        [&](const SettingsCommand &) {
                                            ++started;
                                            return true;
                                        }});
    EXPECT_FALSE(launcher.open(Page::dictation));
    EXPECT_EQ(started, 0);
    EXPECT_TRUE(launcher.open(Page::sound));
    EXPECT_EQ(started, 1);
}

} // namespace
} // namespace kestrovale

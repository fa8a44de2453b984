#include "kestrovale/voice_trouble/voice_remedy_actions.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

class FakeLauncher final : public SystemSettingsLauncher
{
public:
    bool opens = true;
    QList<SystemSettingsPage> opened;
    bool open(SystemSettingsPage page) override
    {
        opened.append(page);
        return opens;
    }
};

struct Calls {
    QStringList made;
    VoiceRemedyActions actions(SystemSettingsLauncher *launcher)
    {
        return {.launcher = launcher,
                .openVoiceSettings = [this] { made.append(u"voice settings"_s); },
                .followVoice = [this] { made.append(u"follow voice"_s); },
                .listenAgain = [this] { made.append(u"listen again"_s); },
                .takeLightPack = [this] { made.append(u"light pack"_s); }};
    }
};

TEST(VoiceRemedy, SystemPagesOpenThroughTheLauncher)
{
    FakeLauncher launcher;
    Calls calls;
    openVoiceRemedy(VoiceRemedy::privacy, calls.actions(&launcher));
    openVoiceRemedy(VoiceRemedy::dictation, calls.actions(&launcher));
    openVoiceRemedy(VoiceRemedy::sound, calls.actions(&launcher));
    EXPECT_EQ(launcher.opened,
              (QList{SystemSettingsPage::microphonePrivacy, SystemSettingsPage::dictation,
                     SystemSettingsPage::sound}));
    EXPECT_TRUE(calls.made.isEmpty());
}

TEST(VoiceRemedy, APageThatWillNotOpenFallsBackToTheVoiceSettings)
{
    FakeLauncher launcher;
    launcher.opens = false;
    Calls calls;
    openVoiceRemedy(VoiceRemedy::sound, calls.actions(&launcher));
    openVoiceRemedy(VoiceRemedy::privacy, calls.actions(nullptr));
    EXPECT_EQ(calls.made, (QStringList{u"voice settings"_s, u"voice settings"_s}));
}

TEST(VoiceRemedy, TheReadsOwnRemediesCallTheirActions)
{
    FakeLauncher launcher;
    Calls calls;
    for (const VoiceRemedy remedy :
         {VoiceRemedy::voice, VoiceRemedy::retry, VoiceRemedy::again, VoiceRemedy::lightPack})
        openVoiceRemedy(remedy, calls.actions(&launcher));
    EXPECT_EQ(calls.made,
              (QStringList{u"voice settings"_s, u"follow voice"_s, u"listen again"_s, u"light pack"_s}));
    EXPECT_TRUE(launcher.opened.isEmpty());
    // A surface without the action does nothing rather than fail.
    openVoiceRemedy(VoiceRemedy::lightPack, VoiceRemedyActions{});
}

TEST(VoiceRemedy, TheDesktopsSoundSettingsAreKnownByName)
{
    struct Row {
        const char16_t *desktops;
        std::optional<SettingsCommand> command;
    };
    // clang-format off
    const Row rows[] = {
        {u"GNOME",            SettingsCommand{u"gnome-control-center"_s, {u"sound"_s}}},
        {u"ubuntu:GNOME",     SettingsCommand{u"gnome-control-center"_s, {u"sound"_s}}},
        {u"KDE",              SettingsCommand{u"systemsettings"_s, {u"kcm_pulseaudio"_s}}},
        {u"X-Cinnamon",       SettingsCommand{u"cinnamon-settings"_s, {u"sound"_s}}},
        {u"XFCE",             SettingsCommand{u"pavucontrol"_s, {}}},
        {u"",                 std::nullopt},
        {u"sway",             std::nullopt},
        {u"sway:KDE",         SettingsCommand{u"systemsettings"_s, {u"kcm_pulseaudio"_s}}},
    };
    // clang-format on
    for (const Row &row : rows)
        EXPECT_EQ(soundSettingsCommandFor(row.desktops), row.command)
            << QString::fromUtf16(row.desktops).toStdString();
}

TEST(VoiceRemedy, TheLinuxLauncherStartsOnlyAnInstalledSettingsProgram)
{
    QList<SettingsCommand> started;
    const auto launcher = [&](QString desktops, bool installed) {
        return LinuxSettingsLauncher({.desktops = desktops,
                                      .installed = [installed](const QString &) { return installed; },
                                      .start =
                                          [&](const SettingsCommand &command) {
                                              started.append(command);
                                              return true;
                                          }});
    };
    EXPECT_TRUE(launcher(u"GNOME"_s, true).open(SystemSettingsPage::microphonePrivacy));
    EXPECT_EQ(started, (QList{SettingsCommand{u"gnome-control-center"_s, {u"sound"_s}}}));
    EXPECT_FALSE(launcher(u"GNOME"_s, false).open(SystemSettingsPage::sound));
    EXPECT_FALSE(launcher(u"sway"_s, true).open(SystemSettingsPage::sound));
    EXPECT_EQ(started.size(), 1);
}

} // namespace
} // namespace kestrovale

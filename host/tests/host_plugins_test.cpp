#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/host/color_scheme.h"
#include "kestrovale/host/main_window_plugins.h"

#include <gtest/gtest.h>

#include <QDBusVariant>
#include <QSignalSpy>

using namespace kestrovale;
using namespace kestrovale::host;
using namespace Qt::StringLiterals;

namespace {

class HostPluginsTest : public kestrovale::testing::TestFixture
{};

TEST_F(HostPluginsTest, ThePortalsColorSchemeWinsWhenItHasAPreference)
{
    struct Row {
        const char *name;
        QVariant value;
        std::optional<ColorScheme> expected;
    };
    const Row rows[] = {
        {"prefers dark", QVariant::fromValue(uint(1)), ColorScheme::dark},
        {"prefers light", QVariant::fromValue(uint(2)), ColorScheme::light},
        {"no preference", QVariant::fromValue(uint(0)), std::nullopt},
        {"unknown value", QVariant::fromValue(uint(7)), std::nullopt},
        {"wrapped twice, as the portal answers",
         QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(QVariant::fromValue(uint(1)))))),
         ColorScheme::dark},
        {"not a number", QVariant(u"dark"_s), std::nullopt},
        {"nothing", QVariant(), std::nullopt},
    };
    for (const Row &row : rows)
        EXPECT_EQ(colorSchemeFromPortal(row.value), row.expected) << row.name;

    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x20, 0x20, 0x20));
    QPalette light;
    light.setColor(QPalette::Window, QColor(0xef, 0xef, 0xef));
    EXPECT_EQ(colorSchemeOfPalette(dark), ColorScheme::dark);
    EXPECT_EQ(colorSchemeOfPalette(light), ColorScheme::light);
}

TEST_F(HostPluginsTest, TheUrlLauncherTakesOnlyWebAndMailAddresses)
{
    const HostUrlLauncher launcher;
    struct Row {
        const char *url;
        bool launches;
    };
    const Row rows[] = {
        {"https://kestrovale.example/download", true},
        {"http://kestrovale.example/", true},
        {"HTTPS://kestrovale.example/", true},
        {"mailto:help@kestrovale.example", true},
        {"file:///usr/bin/xterm", false},
        {"javascript:alert(1)", false},
        {"kestrovale://join?x=1", false},
        {"https://", false},
        {"mailto:", false},
        {"/relative/path", false},
        {"", false},
    };
    for (const Row &row : rows)
        EXPECT_EQ(launcher.canLaunch(QUrl(QString::fromUtf8(row.url))), row.launches) << row.url;
}

TEST_F(HostPluginsTest, WindowManagementDrivesTheMainWindowWithoutShowingIt)
{
    QWidget window;
    window.move(10, 10);
    window.resize(1280, 820);
    MainWindowManagement management(&window);
    QSignalSpy resized(&management, &WindowManagement::resized);

    management.setTitle(u"Kestrovale"_s);
    management.setTitleBarHidden(true);
    management.setMinimumSize(QSizeF(960, 640));
    management.setBounds(QRectF(100, 50, 1400, 900));

    EXPECT_EQ(window.windowTitle(), u"Kestrovale"_s);
    EXPECT_TRUE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ(window.minimumSize(), QSize(960, 640));
    EXPECT_EQ(management.bounds(), QRectF(100, 50, 1400, 900));
    EXPECT_EQ(resized.count(), 1);
    EXPECT_FALSE(window.isVisible());
    // Nothing to move or resize while the window is not on the screen.
    EXPECT_FALSE(management.startSystemMove());

    management.show();
    EXPECT_TRUE(window.isVisible());
    management.setTitleBarHidden(false);
    EXPECT_FALSE(window.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_TRUE(window.isVisible()) << "new flags do not hide a shown window for good";
    management.close();
    EXPECT_FALSE(window.isVisible());
}

} // namespace

#include "app_test_engine.h"

#include "kestrovale/app/desktop_activity.h"
#include "kestrovale/app/desktop_sharing_settings.h"
#include "kestrovale/app/format_relative_long.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class AppStoresTest : public TestFixture
{};

TEST_F(AppStoresTest, SharingSwitchesHaveTheirDefaultsAndNotifyOnChange)
{
    TestEngine test;
    DesktopSharingSettings sharing(test.engine.preferences());
    int notified = 0;
    const ScopedConnection counting = sharing.observe([&] { ++notified; });
    EXPECT_FALSE(sharing.lanOnly());
    EXPECT_TRUE(sharing.networkFolders());

    sharing.setLanOnly(false);
    EXPECT_EQ(notified, 0);
    EXPECT_FALSE(test.engine.preferences().contains(u"desk.sharing.lanOnly"_s));
    sharing.setLanOnly(true);
    sharing.setLanOnly(true);
    EXPECT_TRUE(sharing.lanOnly());
    EXPECT_EQ(notified, 1);

    resultOf(test.engine.preferences().setBool(u"desk.sharing.networkFolders"_s, false));
    EXPECT_FALSE(sharing.networkFolders());
}

TEST_F(AppStoresTest, BusyKeysCountInAndOut)
{
    DesktopActivity activity;
    int notified = 0;
    const ScopedConnection counting = activity.observe([&] { ++notified; });
    activity.begin(u"export"_s);
    activity.begin(u"export"_s);
    activity.end(u"export"_s);
    EXPECT_TRUE(activity.busy());
    EXPECT_EQ(activity.count(u"export"_s), 1);
    activity.end(u"export"_s);
    EXPECT_FALSE(activity.busy());
    EXPECT_EQ(notified, 4);
    activity.end(u"export"_s);
    activity.end(u"dictation"_s);
    EXPECT_FALSE(activity.busy());
    EXPECT_EQ(notified, 4);

    activity.begin(u"dictation"_s);
    activity.begin(u"export"_s);
    activity.end(u"dictation"_s);
    EXPECT_TRUE(activity.busy());
}

TEST_F(AppStoresTest, EachEngineCountsItsOwnWork)
{
    // Two windows of one process: one scope, one preference file.
    QTemporaryDir folder;
    const auto scope = std::make_shared<EngineScope>();
    const auto backend = std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)});
    AppEngine main(EngineInit{}, scope, backend);
    AppEngine display(EngineInit{}, scope, backend);

    DesktopActivity::of(main).begin(u"export"_s);
    EXPECT_TRUE(DesktopActivity::of(main).busy());
    EXPECT_FALSE(DesktopActivity::of(display).busy());
    EXPECT_EQ(&DesktopActivity::of(main), &DesktopActivity::of(main));
    EXPECT_TRUE(main.services().has<DesktopActivity>());
}

TEST_F(AppStoresTest, RelativeTimesCutTowardZero)
{
    const auto english = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"en"));
    ASSERT_TRUE(english);
    const QDateTime now(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);
    struct Row {
        qint64 secondsAgo;
        QString expected;
    };
    const qint64 hour = 3600;
    const qint64 day = 24 * hour;
    const Row rows[] = {
        {-600, u"just now"_s},
        {0, u"just now"_s},
        {44, u"just now"_s},
        {45, u"0 min ago"_s},
        {119, u"1 min ago"_s},
        {hour - 1, u"59 min ago"_s},
        {hour, u"1 h ago"_s},
        {day - 1, u"23 h ago"_s},
        {day, u"yesterday"_s},
        {36 * hour, u"yesterday"_s},
        {2 * day - 1, u"yesterday"_s},
        {2 * day, u"2 days ago"_s},
        {30 * day - 1, u"29 days ago"_s},
        {30 * day, u"Nov 17, 2026"_s},
        {400 * day, u"Nov 12, 2025"_s},
    };
    for (const Row &row : rows)
        EXPECT_EQ(formatRelativeLong(**english, now.addSecs(-row.secondsAgo), now), row.expected)
            << row.secondsAgo;
}

TEST_F(AppStoresTest, RelativeTimesSpeakTheCatalogsLanguage)
{
    const QDateTime now(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);
    const auto german = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"de"));
    ASSERT_TRUE(german);
    EXPECT_EQ(formatRelativeLong(**german, now.addSecs(-10), now), (*german)->relJustNow());
    EXPECT_EQ(formatRelativeLong(**german, now.addSecs(-3 * 3600), now), (*german)->relHoursAgo(3));
    EXPECT_EQ(formatRelativeLong(**german, now.addDays(-40), now), u"7. Nov. 2026"_s);

    // A window's language, as of the wall clock.
    QWidget window;
    l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"de"));
    VirtualClock clock;
    clock.setWallClock(*DateTime::fromFields({.year = 2026, .month = 12, .day = 17, .hour = 12}, true));
    EXPECT_EQ(formatRelativeLong(&window, now.addSecs(-3 * 3600), clock), (*german)->relHoursAgo(3));
}

} // namespace

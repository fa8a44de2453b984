/*
 * Checks the words formatRelativeLong chooses for the time between a moment and now, at the edges
 * where one unit gives way to the next, and then in a second language. The function is called in
 * two ways: with a catalog and an explicit now, or with a widget that supplies the language and a
 * clock that supplies now. Both tests work from one fixed moment, so the real time does not
 * matter.
 */
#include "kestrovale/l10n/format_relative_long.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/l10n/localization_scope.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class FormatRelativeLongTest : public TestFixture
{};

TEST_F(FormatRelativeLongTest, RelativeTimesCutTowardZero)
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
    // Most edges have a row on either side. Units are cut, not rounded: 119 seconds is 1 min.
    // Minutes begin at 45 seconds, hence "0 min ago", and a moment in the future reads "just now".
    // "yesterday" goes by elapsed time and not by the calendar: one second short of 48 hours still
    // gets it. From 30 days on, the date is written.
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
    // A positive secondsAgo lies in the past, so it is subtracted. The first star opens the
    // lookup's result, the second the pointer inside it.
    for (const Row &row : rows)
        EXPECT_EQ(formatRelativeLong(**english, now.addSecs(-row.secondsAgo), now), row.expected)
            << row.secondsAgo;
}

TEST_F(FormatRelativeLongTest, RelativeTimesSpeakTheCatalogsLanguage)
{
    const QDateTime now(QDate(2026, 12, 17), QTime(12, 0), Qt::UTC);
    const auto german = l10n::lookupAppLocalizations(l10n::DeskLocale::parse(u"de"));
    ASSERT_TRUE(german);
    EXPECT_EQ(formatRelativeLong(**german, now.addSecs(-10), now), (*german)->relJustNow());
    EXPECT_EQ(formatRelativeLong(**german, now.addSecs(-3 * 3600), now), (*german)->relHoursAgo(3));
    // The date is written out here, because no catalog getter gives it to compare with.
    EXPECT_EQ(formatRelativeLong(**german, now.addDays(-40), now), u"7. Nov. 2026"_s);

    // A window's language, as of the wall clock.
    QWidget window;
    // The language has to be installed on the window before the call, which is given no catalog.
    l10n::LocalizationScope::install(&window, l10n::DeskLocale::parse(u"de"));
    VirtualClock clock;
    // The clock must show the same moment as now above, or the difference would not be three
    // hours.
    clock.setWallClock(*DateTime::fromFields({.year = 2026, .month = 12, .day = 17, .hour = 12}, true));
    EXPECT_EQ(formatRelativeLong(&window, now.addSecs(-3 * 3600), clock), (*german)->relHoursAgo(3));
}

} // namespace

/*
 * Checks the exact wording of `mediaDate`, with the expected texts written out in full. Tables of
 * instants go through one shared loop, which passes the fixture's clock along; that clock decides
 * which year counts as this one. The time zone is process state that the fixture sets to Berlin,
 * and both the instants and the expected hours depend on it.
 */
#include "kestrovale/media_pool/media_names.h"

#include "media_names_fixture.h"

#include <QLocale>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

using MediaDateTest = MediaNamesTest;

struct DateCase {
    QString locale;
    DateTime at;
    QString text;
};

// Uses EXPECT rather than ASSERT, so a wrong row is reported with its locale and instant and the
// rows after it still run.
void expectDates(const QList<DateCase> &cases, const WallClock &clock)
{
    for (const DateCase &c : cases) {
        EXPECT_EQ(mediaDate(c.at, c.locale, clock), c.text)
            << c.locale.toStdString() << " " << c.at.toIsoString().toStdString();
    }
}

// ICU puts a narrow no-break space between the English time and its AM or PM.
TEST_F(MediaDateTest, ADateOfThisYearLeavesTheYearOutAndOthersShowIt)
{
    // The year shows for 2025 as well as for 2023, so what counts is a different year, not merely
    // a past one.
    expectDates(
        {
            {u"en_US"_s, local(2024, 3, 5, 15, 4, 0), u"Mar 5, 3:04\u202FPM"_s},
            {u"en_US"_s, local(2023, 3, 5, 15, 4, 0), u"Mar 5, 2023, 3:04\u202FPM"_s},
            {u"en_US"_s, local(2025, 12, 24, 9, 30, 0), u"Dec 24, 2025, 9:30\u202FAM"_s},
            {u"de"_s, local(2024, 3, 5, 15, 4, 0), u"5. März, 15:04"_s},
            {u"de"_s, local(2023, 3, 5, 15, 4, 0), u"5. März 2023, 15:04"_s},
            {u"de"_s, local(2024, 1, 9, 7, 5, 0), u"9. Jan., 07:05"_s},
            {u"en_GB"_s, local(2024, 3, 5, 15, 4, 0), u"5 Mar, 15:04"_s},
        },
        clock);
}

TEST_F(MediaDateTest, TheHoursFollowTheLocalesClockAcrossMidnightAndNoon)
{
    // Seconds are dropped, not rounded: 23:59:59 stays 11:59 PM and does not become midnight of
    // the next day.
    expectDates(
        {
            {u"en_US"_s, local(2024, 3, 5, 0, 0, 0), u"Mar 5, 12:00\u202FAM"_s},
            {u"en_US"_s, local(2024, 3, 5, 0, 59, 59), u"Mar 5, 12:59\u202FAM"_s},
            {u"en_US"_s, local(2024, 3, 5, 11, 59, 0), u"Mar 5, 11:59\u202FAM"_s},
            {u"en_US"_s, local(2024, 3, 5, 12, 0, 0), u"Mar 5, 12:00\u202FPM"_s},
            {u"en_US"_s, local(2024, 3, 5, 23, 59, 59), u"Mar 5, 11:59\u202FPM"_s},
            {u"de"_s, local(2024, 3, 5, 0, 0, 0), u"5. März, 00:00"_s},
            {u"de"_s, local(2024, 3, 5, 12, 0, 0), u"5. März, 12:00"_s},
            {u"de"_s, local(2024, 3, 5, 23, 59, 59), u"5. März, 23:59"_s},
        },
        clock);
}

TEST_F(MediaDateTest, ThisYearIsTheLocalYearOfTheClock)
{
    // Half past midnight on New Year's Day in Berlin, still 2023 in UTC.
    clock.setWallClock(local(2024, 1, 1, 0, 30, 0));
    // 00:30 in Berlin is 23:30 UTC on the day before. Without that gap the rows below could not
    // tell the local year from the UTC year, so the test stops here if it is missing.
    ASSERT_EQ(clock.currentUtc().fields().year, 2023);
    expectDates(
        {
            {u"en_US"_s, local(2024, 1, 1, 0, 10, 0), u"Jan 1, 12:10\u202FAM"_s},
            {u"en_US"_s, local(2023, 12, 31, 23, 50, 0), u"Dec 31, 2023, 11:50\u202FPM"_s},
        },
        clock);
}

TEST_F(MediaDateTest, TheDateIsTheComputersLocalTimeEvenAfterTheZoneChanges)
{
    // `true` reads the fields as UTC. In early March Berlin is one hour ahead, New York five
    // behind and Kiritimati fourteen ahead, which gives 13:00, 07:00 and 02:00 on the 6th.
    const DateTime noonUtc = *DateTime::fromFields({2024, 3, 5, 12, 0, 0}, true);
    EXPECT_EQ(mediaDate(noonUtc, u"de"_s, clock), u"5. März, 13:00"_s);
    useZone("America/New_York");
    EXPECT_EQ(mediaDate(noonUtc, u"de"_s, clock), u"5. März, 07:00"_s);
    useZone("Pacific/Kiritimati");
    EXPECT_EQ(mediaDate(noonUtc, u"de"_s, clock), u"6. März, 02:00"_s) << "the next day";
}

TEST_F(MediaDateTest, LocaleNamesReadInEitherSpellingAndAnUnreadableOneTakesTheDefault)
{
    const DateTime at = local(2024, 3, 5, 15, 4, 0);
    const QString german = u"5. März, 15:04"_s;
    EXPECT_EQ(mediaDate(at, u"de_DE"_s, clock), german);
    EXPECT_EQ(mediaDate(at, u"de-DE"_s, clock), german);
    EXPECT_EQ(mediaDate(at, u"en-US"_s, clock), u"Mar 5, 3:04\u202FPM"_s);
    EXPECT_EQ(mediaDate(at, u"de_XX"_s, clock), german) << "an unknown region keeps its language";

    // A German default makes the fallback visible, since English wording would differ.
    QLocale::setDefault(QLocale(u"de"_s));
    // "xx" is well formed, but ICU has no data for it.
    for (const QString &unreadable : {u""_s, u"not a locale!"_s, u"C"_s, u"_"_s, u"xx"_s, u"xx_YY"_s})
        EXPECT_EQ(mediaDate(at, unreadable, clock), german) << unreadable.toStdString();
}

TEST_F(MediaDateTest, DatesFarFromNowAreStillWorded)
{
    // 01:00 in Berlin on 1 January 1970 is the Unix epoch itself, and the 1900 row lies before it.
    expectDates(
        {
            {u"en_US"_s, local(1970, 1, 1, 1, 0, 0), u"Jan 1, 1970, 1:00\u202FAM"_s},
            {u"en_US"_s, local(1900, 2, 28, 8, 0, 0), u"Feb 28, 1900, 8:00\u202FAM"_s},
            {u"de"_s, local(9999, 12, 31, 23, 59, 0), u"31. Dez. 9999, 23:59"_s},
        },
        clock);
}

} // namespace
} // namespace kestrovale

/*
 * Checks a date-time value with microsecond steps that is marked either UTC or local: its ISO text
 * written and read back, its split into calendar fields and the reverse, and its arithmetic where
 * the 64-bit count ends. Expected texts are spelled out by hand, except in the zone test, which
 * takes Qt's QDateTime as its reference. Tests that depend on the local zone change TZ for the
 * whole process through a scoped guard, so they must not share the process with threads that read
 * local time meanwhile.
 */
#include "kestrovale/core/date_time.h"

#include <QDateTime>
#include <QFile>

#include <gtest/gtest.h>

#include <ctime>
#include <limits>

using namespace kestrovale;

namespace {

// Takes the value out of the optional unchecked, so the fields must form a real date within the
// range; 30 February would leave nothing to dereference.
DateTime utc(int y, int mo, int d, int h, int mi, int s, int ms, int us)
{
    return *DateTime::fromFields({y, mo, d, h, mi, s, ms, us}, true);
}

} // namespace

TEST(DateTime, IsoFormKeepsMicrosecondsOnlyWhenSet)
{
    EXPECT_EQ(utc(2024, 5, 1, 9, 30, 0, 0, 0).toIsoString(), QStringLiteral("2024-05-01T09:30:00.000Z"));
    // 12 ms and 345 us join into one six-digit fraction, 012345. With zero microseconds the
    // fraction stops after three digits.
    EXPECT_EQ(utc(2024, 5, 1, 9, 30, 0, 12, 345).toIsoString(),
              QStringLiteral("2024-05-01T09:30:00.012345Z"));
    EXPECT_EQ(DateTime().toIsoString(), QStringLiteral("1970-01-01T00:00:00.000Z"));
    // This instant is 999 us before the epoch. The split into fields has to round towards the
    // past: cutting towards zero would land on 1970-01-01 with a negative fraction.
    EXPECT_EQ(utc(1969, 12, 31, 23, 59, 59, 999, 1).toIsoString(),
              QStringLiteral("1969-12-31T23:59:59.999001Z"));
}

TEST(DateTime, LocalValuesRoundTripWithoutZoneMark)
{
    const DateTime local = *DateTime::fromFields({2023, 11, 2, 14, 5, 6, 7, 8}, false);
    EXPECT_FALSE(local.isUtc());
    EXPECT_EQ(local.toIsoString(), QStringLiteral("2023-11-02T14:05:06.007008"));
    EXPECT_EQ(DateTime::parseIso(local.toIsoString()), local);
    // Equality takes the UTC mark into account, so the same instant under the other mark is
    // unequal; compareInstant looks at the instant alone.
    EXPECT_NE(local, local.toUtc());
    EXPECT_EQ(local.compareInstant(local.toUtc()), std::strong_ordering::equal);
}

TEST(DateTime, ParsesIsoVariants)
{
    // An offset is taken off the wall time: 11:30 at +02:00 is 09:30 UTC, and 09:30 at -01:30 is
    // 11:00 UTC. Fraction digits past the sixth are cut, not rounded, so .1234567 gives 123456 us
    // rather than 123457.
    const struct {
        const char16_t *text;
        std::optional<QString> utcIso; // none: must not parse
    } cases[] = {
        {u"2024-05-01T09:30:00.000Z", QStringLiteral("2024-05-01T09:30:00.000Z")},
        {u"2024-05-01T09:30:00.1234567Z", QStringLiteral("2024-05-01T09:30:00.123456Z")},
        {u"2024-05-01 09:30:00,5Z", QStringLiteral("2024-05-01T09:30:00.500Z")},
        {u"20240501T093000Z", QStringLiteral("2024-05-01T09:30:00.000Z")},
        {u"2024-05-01T11:30:00+02:00", QStringLiteral("2024-05-01T09:30:00.000Z")},
        {u"2024-05-01T09:30-0130", QStringLiteral("2024-05-01T11:00:00.000Z")},
        {u"2024-02-30T00:00:00Z", std::nullopt},
        {u"2024-05-01T25:00:00Z", std::nullopt},
        {u"2024-05-01T09:30:00.Z", std::nullopt},
        {u"yesterday", std::nullopt},
        {u"", std::nullopt},
        {u"2024-05-01T09:30:00Z trailing", std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<DateTime> parsed = DateTime::parseIso(QStringView(c.text));
        if (!c.utcIso) {
            EXPECT_FALSE(parsed) << QStringView(c.text).toString().toStdString();
            continue;
        }
        ASSERT_TRUE(parsed) << QStringView(c.text).toString().toStdString();
        // Text with an offset also comes back marked UTC; the offset itself is used up in the
        // conversion.
        EXPECT_TRUE(parsed->isUtc());
        EXPECT_EQ(parsed->toIsoString(), *c.utcIso);
    }
    // A date alone means midnight in local time, unlike in ECMAScript's Date, which reads such a
    // text as UTC.
    const std::optional<DateTime> dateOnly = DateTime::parseIso(u"2024-05-01");
    ASSERT_TRUE(dateOnly);
    EXPECT_FALSE(dateOnly->isUtc());
    EXPECT_EQ(dateOnly->toIsoString(), QStringLiteral("2024-05-01T00:00:00.000"));
}

namespace {

// Runs the body with the process's local zone set to `zone`.
class LocalZone
{
public:
    // Both members are read before the body overwrites TZ. The flag is kept apart from the text
    // because an empty TZ and an unset one mean different zones to the C library.
    explicit LocalZone(const char *zone) : m_saved(qgetenv("TZ")), m_hadZone(qEnvironmentVariableIsSet("TZ"))
    {
        qputenv("TZ", zone);
        // The C library caches the zone, and not every conversion function looks at TZ again by
        // itself.
        tzset();
    }
    ~LocalZone()
    {
        if (m_hadZone)
            qputenv("TZ", m_saved);
        else
            qunsetenv("TZ");
        // Makes the C library drop the test's zone too, or later tests could still run in it.
        tzset();
    }

private:
    QByteArray m_saved;
    bool m_hadZone;
};

} // namespace

TEST(DateTime, LocalConversionsAgreeWithQtAcrossOffsetChanges)
{
    // Zones with daylight saving, a half-hour zone and one whose clocks move
    // by half an hour: every change of offset in a year, both directions.
    for (const char *zone : {"Europe/Berlin", "America/St_Johns", "Australia/Lord_Howe"}) {
        // The skip returns from the whole test, so one missing zone file also leaves out the zones
        // after it.
        if (!QFile::exists(QStringLiteral("/usr/share/zoneinfo/") + QString::fromLatin1(zone)))
            GTEST_SKIP() << "no time zone data";
        // Lives for one turn of the loop, so TZ is restored before the next zone is set.
        const LocalZone local(zone);
        const qint64 start = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch();
        // 2024 is a leap year, hence 366 days. The extra millisecond in the step makes the samples
        // drift through seconds and milliseconds instead of falling on whole minutes, with about
        // 75,000 samples for each zone.
        for (qint64 ms = start; ms < start + 366LL * 24 * 3600 * 1000; ms += 7 * 60 * 1000 + 1) {
            const DateTime instant = DateTime::fromMillisecondsSinceEpoch(ms, false);
            const QDateTime qt = QDateTime::fromMSecsSinceEpoch(ms, Qt::LocalTime);
            const DateTime::Fields f = instant.fields();
            // Both sides are rebuilt as UTC values so that only the calendar fields are compared;
            // as local values, the two passes of a repeated hour could be confused.
            ASSERT_EQ(QDateTime(QDate(f.year, f.month, f.day),
                                QTime(f.hour, f.minute, f.second, f.millisecond), Qt::UTC),
                      QDateTime(qt.date(), qt.time(), Qt::UTC))
                << zone << " at " << ms;

            // The same wall time read back, gaps and repeated hours included.
            const QDateTime wall(QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).date(),
                                 QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC).time(), Qt::LocalTime);
            // The sample's UTC fields are reused as a wall time in the tested zone, so the walk
            // also meets times which that zone skips or has twice.
            const QDateTime utcWall = QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
            const DateTime::Fields wallFields{utcWall.date().year(),   utcWall.date().month(),
                                              utcWall.date().day(),    utcWall.time().hour(),
                                              utcWall.time().minute(), utcWall.time().second(),
                                              utcWall.time().msec(),   0};
            // For a skipped or repeated wall time there is no single right instant; the rule here
            // is to choose the one Qt chooses.
            ASSERT_EQ(DateTime::fromFields(wallFields, false)->millisecondsSinceEpoch(),
                      wall.toMSecsSinceEpoch())
                << zone << " wall " << utcWall.toString(Qt::ISODateWithMs).toStdString();
        }
    }
}

namespace {

// As microseconds since the epoch, these two reach from late in the year -290308 to early in
// 294247.
constexpr qint64 kLastMicrosecond = std::numeric_limits<qint64>::max();
constexpr qint64 kFirstMicrosecond = std::numeric_limits<qint64>::min();

} // namespace

TEST(DateTime, YearsOutsideFourDigitsTakeTheExpandedFormAndReadBack)
{
    const struct {
        const char16_t *read;
        const char16_t *written; // in UTC
    } cases[] = {
        // A wall time in the last year that becomes year 10000 in UTC.
        {u"9999-12-31T23:59:59-14:00", u"+010000-01-01T13:59:59.000Z"},
        {u"-010000-01-01T00:00:00Z", u"-010000-01-01T00:00:00.000Z"},
        // Year 0 is 1 BC and keeps four digits; the year before it is -1.
        {u"0000-01-01T00:00:00Z", u"0000-01-01T00:00:00.000Z"},
        {u"0000-01-01T00:00:00+00:01", u"-000001-12-31T23:59:00.000Z"},
        {u"-0044-03-15T12:00:00Z", u"-000044-03-15T12:00:00.000Z"},
        // The bare five-digit years an earlier writer left in stored records.
        {u"10000-01-01T13:59:59.000Z", u"+010000-01-01T13:59:59.000Z"},
        {u"-10000-01-01T00:00:00.000Z", u"-010000-01-01T00:00:00.000Z"},
        {u"+0100000101T000000Z", u"+010000-01-01T00:00:00.000Z"},
        // The two ends of the microsecond range.
        {u"+294247-01-10T04:00:54.775807Z", u"+294247-01-10T04:00:54.775807Z"},
        {u"-290308-12-21T19:59:05.224192Z", u"-290308-12-21T19:59:05.224192Z"},
    };
    for (const auto &c : cases) {
        const std::string name = QStringView(c.read).toString().toStdString();
        const std::optional<DateTime> parsed = DateTime::parseIso(QStringView(c.read));
        ASSERT_TRUE(parsed) << name;
        EXPECT_EQ(parsed->toIsoString(), QStringView(c.written).toString()) << name;
        // Compares two optionals, so a written text that fails to parse shows up as a mismatch.
        EXPECT_EQ(DateTime::parseIso(parsed->toIsoString()), parsed) << name;
    }
    // Leap years follow the proleptic Gregorian rule across year 0.
    EXPECT_TRUE(DateTime::parseIso(u"0000-02-29T00:00:00Z"));
    // -400 divides by 400 and is a leap year; -100 divides by 100 but not by 400 and is none.
    EXPECT_TRUE(DateTime::parseIso(u"-000400-02-29T00:00:00Z"));
    EXPECT_FALSE(DateTime::parseIso(u"-000100-02-29T00:00:00Z"));
}

TEST(DateTime, EveryInstantReadsBackFromWhatItWrites)
{
    // Berlin is ahead of UTC, so the wall time of the last instant lies past the greatest UTC
    // time. Reading it back works only if the range is checked after the offset has been taken
    // off.
    const LocalZone local("Europe/Berlin");
    // The final value is the last microsecond of the year 9999 in UTC, which in Berlin already
    // falls in the year 10000 and so needs the expanded form.
    for (const qint64 micros :
         {kLastMicrosecond, kFirstMicrosecond, kLastMicrosecond - 999, kFirstMicrosecond + 1000,
          qint64(-62167219200000000) /* 0000-01-01 */, qint64(253402300800000000) - 1}) {
        for (const bool isUtc : {true, false}) {
            const DateTime value = DateTime::fromMicrosecondsSinceEpoch(micros, isUtc);
            EXPECT_EQ(DateTime::parseIso(value.toIsoString()), value) << value.toIsoString().toStdString();
        }
    }
}

TEST(DateTime, InstantsBeyondTheRangeReadAsNoDate)
{
    // The very long years must be refused before their microseconds are computed, since that
    // product does not fit in 64 bits.
    for (const char16_t *text : {
             u"+294247-01-10T04:00:54.775808Z",      // one past the last microsecond
             u"-290308-12-21T19:59:05.224191Z",      // one before the first
             u"+294247-01-10T04:00:54.775807-00:01", // in range on the wall, not as an instant
             u"+999999-12-31T23:59:59.999999Z",
             u"-999999-01-01T00:00:00Z",
             u"+294300-01-01",
             u"999999999-01-01T00:00:00Z",
             u"1000000000-01-01T00:00:00Z",
             u"+00-01-01",
         }) {
        EXPECT_FALSE(DateTime::parseIso(QStringView(text))) << QStringView(text).toString().toStdString();
    }
    // The range ends in the year 294247, so 300000 is out. The smallest int in the next check is a
    // trap for code that negates the year or subtracts from it, as both overflow.
    EXPECT_FALSE(DateTime::fromFields({.year = 300000}, true));
    EXPECT_FALSE(DateTime::fromFields({.year = std::numeric_limits<int>::min()}, false));
    EXPECT_FALSE(DateTime::fromFields({.year = 2024, .month = 2, .day = 30}, true));
}

TEST(DateTime, ArithmeticStopsAtTheEndsOfTheRange)
{
    const DateTime last = DateTime::fromMicrosecondsSinceEpoch(kLastMicrosecond, true);
    const DateTime first = DateTime::fromMicrosecondsSinceEpoch(kFirstMicrosecond, false);
    EXPECT_EQ(last.addMicroseconds(1), last);
    // Wrapping addition would give -2 here; the sum has to stop at the end instead.
    EXPECT_EQ(last.addMicroseconds(kLastMicrosecond), last);
    EXPECT_EQ(first.addMicroseconds(-1), first);
    EXPECT_EQ(last.addMicroseconds(-1).microsecondsSinceEpoch(), kLastMicrosecond - 1);
    // The milliseconds are multiplied by 1000, which overflows for these inputs, so the conversion
    // must limit the value as well.
    EXPECT_EQ(DateTime::fromMillisecondsSinceEpoch(std::numeric_limits<qint64>::max(), true), last);
    EXPECT_EQ(DateTime::fromMillisecondsSinceEpoch(std::numeric_limits<qint64>::min(), false), first);
    // The earliest whole millisecond that still fits, 808 us above the lower end, must come
    // through unchanged.
    EXPECT_EQ(DateTime::fromMillisecondsSinceEpoch(-9223372036854775LL, true).microsecondsSinceEpoch(),
              -9223372036854775000LL);
    // Milliseconds round down: -9223372036854775.808 becomes -9223372036854776, and the 192 us
    // left over are the microsecond field, which thus stays within 0 to 999.
    EXPECT_EQ(first.millisecondsSinceEpoch(), -9223372036854776LL);
    EXPECT_EQ(first.fields().microsecond, 192);
}

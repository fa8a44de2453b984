#include "kestrovale/core/date_time.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QHashFunctions>
#include <QTime>

#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>

namespace kestrovale {
namespace {

constexpr qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// From the remainder, not from floorDiv(a, b) * b, which leaves the range
// for the smallest instants.
constexpr qint64 floorMod(qint64 a, qint64 b)
{
    const qint64 r = a % b;
    return (r != 0 && ((r < 0) != (b < 0))) ? r + b : r;
}

constexpr qint64 kMsPerHour = 3600 * 1000;
constexpr qint64 kMsPerDay = 24 * kMsPerHour;
constexpr qint64 kJulianDayOfEpoch = 2440588;

// Years a field set may name: a little more than the microsecond range
// reaches (about -290,300 to 294,200), so that no field arithmetic leaves
// 64 bits and every year outside it is plainly out of range.
constexpr int kMaxYearMagnitude = 300000;

// Proleptic Gregorian calendar with a year 0 (1 BC), as ISO 8601 counts:
// days since 1970-01-01 of a date, and back. QDate has no year 0.
constexpr qint64 daysFromCivil(qint64 year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const qint64 era = floorDiv(year, 400);
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

struct CivilDate {
    qint64 year;
    int month;
    int day;
};

constexpr CivilDate civilFromDays(qint64 days)
{
    days += 719468;
    const qint64 era = floorDiv(days, 146097);
    const qint64 dayOfEra = days - era * 146097;
    const qint64 yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const qint64 dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const qint64 shiftedMonth = (5 * dayOfYear + 2) / 153;
    const int day = int(dayOfYear - (153 * shiftedMonth + 2) / 5 + 1);
    const int month = int(shiftedMonth < 10 ? shiftedMonth + 3 : shiftedMonth - 9);
    return {yearOfEra + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

static_assert(daysFromCivil(1970, 1, 1) == 0);
static_assert(daysFromCivil(0, 3, 1) == -719468);
static_assert(civilFromDays(-719468).year == 0 && civilFromDays(-719469).day == 29);

constexpr bool isLeapYear(qint64 year)
{
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

constexpr int daysInMonth(qint64 year, int month)
{
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

// Milliseconds and a microsecond part (0 to 999) as microseconds, or none
// when the instant is beyond what 64 bits of microseconds hold. The product
// alone may leave the range at the bottom while the sum still fits.
std::optional<qint64> checkedMicroseconds(qint64 milliseconds, int microsecond)
{
    qint64 micros = 0;
    if (!__builtin_mul_overflow(milliseconds, 1000, &micros)
        && !__builtin_add_overflow(micros, microsecond, &micros))
        return micros;
    if (milliseconds < 0 && !__builtin_mul_overflow(milliseconds + 1, 1000, &micros)
        && !__builtin_add_overflow(micros, microsecond - 1000, &micros))
        return micros;
    return std::nullopt;
}

qint64 saturatingAdd(qint64 a, qint64 b)
{
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

// The wall time of valid fields as milliseconds since the epoch read as if
// they were UTC; none when a field is out of its range.
std::optional<qint64> wallMillisecondsOf(const DateTime::Fields &f)
{
    if (f.year < -kMaxYearMagnitude || f.year > kMaxYearMagnitude || f.month < 1 || f.month > 12 || f.day < 1
        || f.day > daysInMonth(f.year, f.month) || f.hour < 0 || f.hour > 23 || f.minute < 0 || f.minute > 59
        || f.second < 0 || f.second > 59 || f.millisecond < 0 || f.millisecond > 999 || f.microsecond < 0
        || f.microsecond > 999)
        return std::nullopt;
    const qint64 timeMs = ((qint64(f.hour) * 60 + f.minute) * 60 + f.second) * 1000 + f.millisecond;
    return daysFromCivil(f.year, f.month, f.day) * kMsPerDay + timeMs;
}

// Milliseconds since the epoch of a date and time read as if they were UTC;
// none for what Qt cannot represent.
std::optional<qint64> wallMillisecondsOf(const QDateTime &dateTime)
{
    if (!dateTime.date().isValid())
        return std::nullopt;
    return (dateTime.date().toJulianDay() - kJulianDayOfEpoch) * kMsPerDay
        + dateTime.time().msecsSinceStartOfDay();
}

// Qt's local-time conversions take a process-wide lock and re-read the
// zone every time, and listing a large library converts thousands of
// dates. This remembers the local offset per hour, for the hours that one
// offset covers whole (an hour holding a change of offset always goes the
// slow way). It starts afresh when the TZ setting changes, and after a
// few seconds in any case, so that a change of the system's zone shows soon.
class LocalOffsets
{
public:
    // The UTC instant of a local wall time, as QDateTime reads it.
    qint64 utcOfLocalWall(qint64 wallMs)
    {
        expireWhenOld();
        const qint64 hour = floorDiv(wallMs, kMsPerHour);
        auto found = m_byLocalHour.constFind(hour);
        if (found == m_byLocalHour.cend()) {
            const qint64 wallStart = hour * kMsPerHour;
            const qint64 utcStart = slowUtcOfLocalWall(wallStart);
            const qint64 offset = wallStart - utcStart;
            // Valid only when the hour exists whole under that offset.
            const bool whole = wallOfUtc(utcStart) == wallStart
                && wallOfUtc(utcStart + kMsPerHour - 1) == wallStart + kMsPerHour - 1;
            if (!whole)
                return slowUtcOfLocalWall(wallMs);
            found = remember(m_byLocalHour, hour, offset);
        }
        return wallMs - *found;
    }

    // The offset of local time from UTC at an instant, in milliseconds.
    qint64 offsetAtUtc(qint64 utcMs)
    {
        expireWhenOld();
        const qint64 hour = floorDiv(utcMs, kMsPerHour);
        auto found = m_byUtcHour.constFind(hour);
        if (found == m_byUtcHour.cend()) {
            const qint64 start = hour * kMsPerHour;
            const qint64 offset = wallOfUtc(start) - start;
            const qint64 endOffset = wallOfUtc(start + kMsPerHour - 1) - (start + kMsPerHour - 1);
            if (offset != endOffset)
                return wallOfUtc(utcMs) - utcMs;
            found = remember(m_byUtcHour, hour, offset);
        }
        return *found;
    }

private:
    static constexpr auto kLifetime = std::chrono::seconds(5);
    static constexpr qsizetype kMaxHours = 8192;

    // Where Qt cannot represent the date (far beyond any real one) the
    // offset is zero.
    static qint64 slowUtcOfLocalWall(qint64 wallMs)
    {
        const QDate date = QDate::fromJulianDay(floorDiv(wallMs, kMsPerDay) + kJulianDayOfEpoch);
        const QTime time = QTime::fromMSecsSinceStartOfDay(int(floorMod(wallMs, kMsPerDay)));
        // A wall time in a gap gives an invalid value that still converts,
        // moved past the gap; only an unrepresentable date does not.
        return date.isValid() ? QDateTime(date, time, Qt::LocalTime).toMSecsSinceEpoch() : wallMs;
    }
    static qint64 wallOfUtc(qint64 utcMs)
    {
        return wallMillisecondsOf(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime)).value_or(utcMs);
    }
    static QHash<qint64, qint64>::const_iterator remember(QHash<qint64, qint64> &map, qint64 hour,
                                                          qint64 offset)
    {
        if (map.size() >= kMaxHours)
            map.clear();
        return map.insert(hour, offset);
    }
    void expireWhenOld()
    {
        const auto now = std::chrono::steady_clock::now();
        const char *zone = std::getenv("TZ");
        const std::string_view zoneName = zone ? zone : "";
        if (now - m_filledAt < kLifetime && zoneName == m_zoneName)
            return;
        m_zoneName = zoneName;
        m_byLocalHour.clear();
        m_byUtcHour.clear();
        m_filledAt = now;
    }

    QHash<qint64, qint64> m_byLocalHour; // local wall hour -> offset
    QHash<qint64, qint64> m_byUtcHour;   // UTC hour -> offset
    std::chrono::steady_clock::time_point m_filledAt;
    std::string m_zoneName; // the TZ setting the offsets were read under
};

LocalOffsets &localOffsets()
{
    thread_local LocalOffsets offsets;
    return offsets;
}

// Only for the non-negative fields.
void appendPadded(QString &out, qint64 value, int width)
{
    const QString digits = QString::number(value);
    for (qsizetype i = digits.size(); i < width; ++i)
        out += u'0';
    out += digits;
}

// A small cursor over the text for the hand-written ISO reader: dates are
// read for every script of a library, so this stays allocation free.
struct Reader {
    QStringView text;
    qsizetype pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    QChar peek() const { return atEnd() ? QChar() : text[pos]; }
    bool accept(char16_t c)
    {
        if (!atEnd() && text[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    }
    static bool isDigit(QChar c) { return c >= u'0' && c <= u'9'; }
    std::optional<int> digits(int count)
    {
        if (pos + count > text.size())
            return std::nullopt;
        int value = 0;
        for (int i = 0; i < count; ++i) {
            const QChar c = text[pos + i];
            if (!isDigit(c))
                return std::nullopt;
            value = value * 10 + (c.unicode() - u'0');
        }
        pos += count;
        return value;
    }
    qsizetype digitRun() const
    {
        qsizetype end = pos;
        while (end < text.size() && isDigit(text[end]))
            ++end;
        return end - pos;
    }
};

} // namespace

DateTime DateTime::fromMicrosecondsSinceEpoch(qint64 microseconds, bool isUtc)
{
    DateTime value;
    value.m_microseconds = microseconds;
    value.m_isUtc = isUtc;
    return value;
}

DateTime DateTime::fromMillisecondsSinceEpoch(qint64 milliseconds, bool isUtc)
{
    if (const std::optional<qint64> micros = checkedMicroseconds(milliseconds, 0))
        return fromMicrosecondsSinceEpoch(*micros, isUtc);
    return fromMicrosecondsSinceEpoch(
        milliseconds < 0 ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max(), isUtc);
}

qint64 DateTime::millisecondsSinceEpoch() const
{
    return floorDiv(m_microseconds, 1000);
}

DateTime DateTime::addMicroseconds(qint64 microseconds) const
{
    return fromMicrosecondsSinceEpoch(saturatingAdd(m_microseconds, microseconds), m_isUtc);
}

std::optional<DateTime> DateTime::fromFields(const Fields &f, bool isUtc)
{
    const std::optional<qint64> wallMs = wallMillisecondsOf(f);
    if (!wallMs)
        return std::nullopt;
    const qint64 utcMs = isUtc ? *wallMs : localOffsets().utcOfLocalWall(*wallMs);
    const std::optional<qint64> micros = checkedMicroseconds(utcMs, f.microsecond);
    if (!micros)
        return std::nullopt;
    return fromMicrosecondsSinceEpoch(*micros, isUtc);
}

DateTime DateTime::currentUtc()
{
    using namespace std::chrono;
    const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return fromMicrosecondsSinceEpoch(now.count(), true);
}

DateTime DateTime::currentLocal()
{
    return currentUtc().toLocal();
}

DateTime::Fields DateTime::fields() const
{
    // Milliseconds leave a thousandfold margin, so adding the offset stays
    // in range even at the ends of the microsecond range.
    const qint64 utcMs = millisecondsSinceEpoch();
    const qint64 wallMs = m_isUtc ? utcMs : utcMs + localOffsets().offsetAtUtc(utcMs);
    const CivilDate date = civilFromDays(floorDiv(wallMs, kMsPerDay));
    const qint64 timeMs = floorMod(wallMs, kMsPerDay);
    Fields f;
    f.year = int(date.year);
    f.month = date.month;
    f.day = date.day;
    f.hour = int(timeMs / kMsPerHour);
    f.minute = int(timeMs / 60000 % 60);
    f.second = int(timeMs / 1000 % 60);
    f.millisecond = int(timeMs % 1000);
    f.microsecond = int(floorMod(m_microseconds, 1000));
    return f;
}

QString DateTime::toIsoString() const
{
    const Fields f = fields();
    QString out;
    out.reserve(30);
    // Four digits carry the years 0 to 9999; the others take the expanded
    // form, a sign and six digits, which is enough for every instant.
    if (f.year >= 0 && f.year <= 9999) {
        appendPadded(out, f.year, 4);
    } else {
        out += f.year < 0 ? u'-' : u'+';
        appendPadded(out, std::abs(qint64(f.year)), 6);
    }
    out += u'-';
    appendPadded(out, f.month, 2);
    out += u'-';
    appendPadded(out, f.day, 2);
    out += u'T';
    appendPadded(out, f.hour, 2);
    out += u':';
    appendPadded(out, f.minute, 2);
    out += u':';
    appendPadded(out, f.second, 2);
    out += u'.';
    appendPadded(out, f.millisecond, 3);
    if (f.microsecond != 0)
        appendPadded(out, f.microsecond, 3);
    if (m_isUtc)
        out += u'Z';
    return out;
}

std::optional<DateTime> DateTime::parseIso(QStringView text)
{
    Reader r{text};
    int sign = 1;
    const bool signed_ = r.peek() == u'-' || r.peek() == u'+';
    if (r.accept(u'-'))
        sign = -1;
    else
        r.accept(u'+');
    // The extended form takes a year of four digits or more (six in the
    // expanded form, five or six bare from older writers); the basic form
    // takes four digits, or six with a sign.
    const qsizetype run = r.digitRun();
    const bool extended = r.pos + run < text.size() && text[r.pos + run] == u'-';
    int yearDigits = 0;
    if (extended)
        yearDigits = run >= 4 && run <= 9 ? int(run) : 0;
    else
        yearDigits = signed_ ? 6 : 4;
    const std::optional<int> year = yearDigits > 0 ? r.digits(yearDigits) : std::nullopt;
    if (!year)
        return std::nullopt;
    if (extended)
        r.accept(u'-');
    const std::optional<int> month = r.digits(2);
    if (!month || (extended && !r.accept(u'-')))
        return std::nullopt;
    const std::optional<int> day = r.digits(2);
    if (!day)
        return std::nullopt;

    Fields f;
    f.year = sign * *year;
    f.month = *month;
    f.day = *day;
    bool isUtc = false;
    qint64 offsetMinutes = 0;

    if (r.accept(u'T') || r.accept(u' ')) {
        const std::optional<int> hour = r.digits(2);
        if (!hour)
            return std::nullopt;
        f.hour = *hour;
        const bool colon = r.accept(u':');
        if (std::optional<int> minute = r.digits(2)) {
            f.minute = *minute;
            if (colon ? r.accept(u':') : Reader::isDigit(r.peek())) {
                const std::optional<int> second = r.digits(2);
                if (!second)
                    return std::nullopt;
                f.second = *second;
                if (r.accept(u'.') || r.accept(u',')) {
                    int micros = 0;
                    int count = 0;
                    while (Reader::isDigit(r.peek())) {
                        if (count < 6)
                            micros = micros * 10 + (r.peek().unicode() - u'0');
                        ++count;
                        ++r.pos;
                    }
                    if (count == 0)
                        return std::nullopt;
                    for (int i = count; i < 6; ++i)
                        micros *= 10;
                    f.millisecond = micros / 1000;
                    f.microsecond = micros % 1000;
                }
            }
        } else if (colon) {
            return std::nullopt;
        }
        r.accept(u' ');
        if (r.accept(u'Z') || r.accept(u'z')) {
            isUtc = true;
        } else if (r.peek() == u'+' || r.peek() == u'-') {
            const int offsetSign = r.peek() == u'-' ? -1 : 1;
            ++r.pos;
            const std::optional<int> hours = r.digits(2);
            if (!hours)
                return std::nullopt;
            int minutes = 0;
            const bool offsetColon = r.accept(u':');
            if (std::optional<int> m = r.digits(2))
                minutes = *m;
            else if (offsetColon)
                return std::nullopt;
            isUtc = true;
            offsetMinutes = offsetSign * (*hours * 60 + minutes);
        }
    }
    if (!r.atEnd())
        return std::nullopt;
    if (!isUtc)
        return fromFields(f, false);
    // The offset moves the wall time in milliseconds, where it cannot
    // overflow; only the instant it gives must fit.
    const std::optional<qint64> wallMs = wallMillisecondsOf(f);
    if (!wallMs)
        return std::nullopt;
    const std::optional<qint64> micros = checkedMicroseconds(*wallMs - offsetMinutes * 60000, f.microsecond);
    if (!micros)
        return std::nullopt;
    return fromMicrosecondsSinceEpoch(*micros, true);
}

size_t qHash(const DateTime &value, size_t seed) noexcept
{
    return qHashMulti(seed, value.microsecondsSinceEpoch(), value.isUtc());
}

} // namespace kestrovale

#include "kestrovale/core/date_time.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QHashFunctions>
#include <QTime>
#include <QTimeZone>

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>

namespace kestrovale {
namespace {

qint64 floorDiv(qint64 a, qint64 b)
{
    qint64 q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

qint64 floorMod(qint64 a, qint64 b) { return a - floorDiv(a, b) * b; }

constexpr qint64 kMsPerHour = 3600 * 1000;
constexpr qint64 kMsPerDay = 24 * kMsPerHour;
constexpr qint64 kJulianDayOfEpoch = 2440588;

// Milliseconds since the epoch of a date and time read as if they were UTC.
qint64 wallMillisecondsOf(const QDate &date, const QTime &time)
{
    return (date.toJulianDay() - kJulianDayOfEpoch) * kMsPerDay + time.msecsSinceStartOfDay();
}

qint64 wallMillisecondsOf(const QDateTime &dateTime)
{
    return wallMillisecondsOf(dateTime.date(), dateTime.time());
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

    static qint64 slowUtcOfLocalWall(qint64 wallMs)
    {
        const QDate date = QDate::fromJulianDay(floorDiv(wallMs, kMsPerDay) + kJulianDayOfEpoch);
        const QTime time = QTime::fromMSecsSinceStartOfDay(int(floorMod(wallMs, kMsPerDay)));
        return QDateTime(date, time, Qt::LocalTime).toMSecsSinceEpoch();
    }
    static qint64 wallOfUtc(qint64 utcMs)
    {
        return wallMillisecondsOf(QDateTime::fromMSecsSinceEpoch(utcMs, Qt::LocalTime));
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

void appendPadded(QString &out, qint64 value, int width)
{
    if (value < 0) {
        out += u'-';
        value = -value;
    }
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
    return fromMicrosecondsSinceEpoch(milliseconds * 1000, isUtc);
}

qint64 DateTime::millisecondsSinceEpoch() const { return floorDiv(m_microseconds, 1000); }

DateTime DateTime::addMicroseconds(qint64 microseconds) const
{
    return fromMicrosecondsSinceEpoch(m_microseconds + microseconds, m_isUtc);
}

std::optional<DateTime> DateTime::fromFields(const Fields &f, bool isUtc)
{
    const QDate date(f.year, f.month, f.day);
    const QTime time(f.hour, f.minute, f.second, f.millisecond);
    if (!date.isValid() || !time.isValid() || f.microsecond < 0 || f.microsecond > 999)
        return std::nullopt;
    const qint64 wallMs = wallMillisecondsOf(date, time);
    const qint64 utcMs = isUtc ? wallMs : localOffsets().utcOfLocalWall(wallMs);
    return fromMicrosecondsSinceEpoch(utcMs * 1000 + f.microsecond, isUtc);
}

DateTime DateTime::currentUtc()
{
    using namespace std::chrono;
    const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return fromMicrosecondsSinceEpoch(now.count(), true);
}

DateTime DateTime::currentLocal() { return currentUtc().toLocal(); }

DateTime::Fields DateTime::fields() const
{
    const qint64 utcMs = millisecondsSinceEpoch();
    const qint64 wallMs = m_isUtc ? utcMs : utcMs + localOffsets().offsetAtUtc(utcMs);
    const QDate date = QDate::fromJulianDay(floorDiv(wallMs, kMsPerDay) + kJulianDayOfEpoch);
    const QTime time = QTime::fromMSecsSinceStartOfDay(int(floorMod(wallMs, kMsPerDay)));
    Fields f;
    f.year = date.year();
    f.month = date.month();
    f.day = date.day();
    f.hour = time.hour();
    f.minute = time.minute();
    f.second = time.second();
    f.millisecond = time.msec();
    f.microsecond = int(floorMod(m_microseconds, 1000));
    return f;
}

QString DateTime::toIsoString() const
{
    const Fields f = fields();
    QString out;
    out.reserve(28);
    appendPadded(out, f.year, 4);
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
    if (r.accept(u'-'))
        sign = -1;
    else
        r.accept(u'+');
    // Four digits, or six with a sign (expanded years).
    std::optional<int> year = r.digits(4);
    if (!year)
        return std::nullopt;
    if (sign < 0 || (r.pos == 5 && text[0] == u'+')) {
        if (auto more = r.digits(2))
            year = *year * 100 + *more;
    }
    const bool extended = r.accept(u'-');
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
    std::optional<DateTime> result = fromFields(f, isUtc);
    if (!result)
        return std::nullopt;
    if (offsetMinutes != 0)
        return result->addMicroseconds(-offsetMinutes * 60 * 1000 * 1000);
    return result;
}

size_t qHash(const DateTime &value, size_t seed) noexcept
{
    return qHashMulti(seed, value.microsecondsSinceEpoch(), value.isUtc());
}

} // namespace kestrovale

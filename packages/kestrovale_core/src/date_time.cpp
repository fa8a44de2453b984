#include "kestrovale/core/date_time.h"

#include <QDate>
#include <QHashFunctions>
#include <QTime>
#include <QTimeZone>

#include <chrono>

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
    const QDateTime dateTime(date, time, isUtc ? Qt::UTC : Qt::LocalTime);
    return fromMicrosecondsSinceEpoch(dateTime.toMSecsSinceEpoch() * 1000 + f.microsecond, isUtc);
}

DateTime DateTime::fromQDateTime(const QDateTime &dateTime)
{
    return fromMillisecondsSinceEpoch(dateTime.toMSecsSinceEpoch(),
                                      dateTime.timeSpec() == Qt::UTC);
}

DateTime DateTime::currentUtc()
{
    using namespace std::chrono;
    const auto now = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return fromMicrosecondsSinceEpoch(now.count(), true);
}

DateTime DateTime::currentLocal() { return currentUtc().toLocal(); }

QDateTime DateTime::toQDateTime() const
{
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(),
                                          m_isUtc ? Qt::UTC : Qt::LocalTime);
}

DateTime::Fields DateTime::fields() const
{
    const QDateTime dateTime = toQDateTime();
    const QDate date = dateTime.date();
    const QTime time = dateTime.time();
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

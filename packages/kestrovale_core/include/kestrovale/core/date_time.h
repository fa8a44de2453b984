#pragma once

#include <QString>
#include <QStringView>

#include <compare>
#include <optional>

namespace kestrovale {

/// A point in time with microsecond precision that remembers whether it is
/// meant as a UTC or a local time (QDateTime stops at milliseconds).
///
/// Equality compares the instant and the UTC flag, so a local and a UTC value
/// of the same instant are different values; ordering compares instants only.
///
/// Every 64-bit count of microseconds is a valid instant (about the years
/// -290,300 to 294,200); arithmetic stops at the ends instead of wrapping.
class DateTime
{
public:
    /// The proleptic Gregorian calendar with ISO 8601's year numbering:
    /// year 0 is 1 BC, year -1 is 2 BC.
    struct Fields {
        int year = 1970;
        int month = 1;
        int day = 1;
        int hour = 0;
        int minute = 0;
        int second = 0;
        int millisecond = 0;
        int microsecond = 0;
    };

    /// 1970-01-01T00:00:00.000Z.
    DateTime() = default;

    static DateTime fromMicrosecondsSinceEpoch(qint64 microseconds, bool isUtc);
    /// Milliseconds beyond the microsecond range give its first or last instant.
    static DateTime fromMillisecondsSinceEpoch(qint64 milliseconds, bool isUtc);
    /// Broken-down fields read in UTC, or in the system's time zone; none when
    /// a field is out of its range or the instant beyond the microsecond range.
    static std::optional<DateTime> fromFields(const Fields &fields, bool isUtc);

    /// The wall clock, local; with the precision the system clock offers.
    static DateTime currentLocal();
    static DateTime currentUtc();

    qint64 microsecondsSinceEpoch() const { return m_microseconds; }
    qint64 millisecondsSinceEpoch() const;
    bool isUtc() const { return m_isUtc; }

    DateTime toUtc() const { return fromMicrosecondsSinceEpoch(m_microseconds, true); }
    DateTime toLocal() const { return fromMicrosecondsSinceEpoch(m_microseconds, false); }
    /// Stops at the first or last instant rather than wrapping.
    DateTime addMicroseconds(qint64 microseconds) const;

    /// The fields in this value's own zone (UTC, or the system's local zone).
    Fields fields() const;

    /// "2024-05-01T09:30:00.000", then three more digits when the
    /// microseconds are not zero, then "Z" for a UTC value. Years outside
    /// 0 to 9999 take the expanded form: "+010000-01-01T...", "-000001-...".
    QString toIsoString() const;

    /// Reads ISO 8601 forms: a date ("2024-05-01" or "20240501"; the year
    /// may carry a sign and more digits: "+010000-01-01", "-0044-03-15",
    /// "+0100000101", and the bare "10000-01-01" of older writers), optionally
    /// "T" or a space and a time (hh, hh:mm, hh:mm:ss, with a fraction of any
    /// length after "." or ","; digits past the sixth are ignored), optionally
    /// "Z" or an offset (+hh, +hhmm, +hh:mm). A value with a zone is UTC;
    /// without one it is local. Anything else gives none, and so does an
    /// instant beyond the microsecond range: it reads as no date at all.
    static std::optional<DateTime> parseIso(QStringView text);

    friend bool operator==(const DateTime &, const DateTime &) = default;
    std::strong_ordering compareInstant(const DateTime &other) const
    {
        return m_microseconds <=> other.m_microseconds;
    }
    bool isBefore(const DateTime &other) const { return m_microseconds < other.m_microseconds; }
    bool isAfter(const DateTime &other) const { return m_microseconds > other.m_microseconds; }

private:
    qint64 m_microseconds = 0;
    bool m_isUtc = true;
};

size_t qHash(const DateTime &value, size_t seed = 0) noexcept;

} // namespace kestrovale

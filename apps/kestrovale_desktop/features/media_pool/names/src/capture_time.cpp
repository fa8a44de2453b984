#include "kestrovale/media_pool/media_names.h"

#include "media_stem.h"

namespace kestrovale {

namespace {

// ASCII digits only: a peer's name in other scripts' digits is no stamp.
std::optional<int> digitsAt(QStringView text, qsizetype from, qsizetype count)
{
    int value = 0;
    for (qsizetype i = from; i < from + count; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < u'0' || unit > u'9')
            return std::nullopt;
        value = value * 10 + (unit - u'0');
    }
    return value;
}

bool isLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int daysInMonth(int year, int month)
{
    static constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && isLeapYear(year) ? 29 : days[month - 1];
}

} // namespace

std::optional<DateTime> captureTimeOf(QStringView fileName)
{
    // "yyyy-MM-dd_HH-mm-ss", then "-" and one to three digits or nothing.
    const QStringView stem = mediaStem(fileName);
    constexpr qsizetype stampLength = 19;
    if (stem.size() != stampLength && (stem.size() < stampLength + 2 || stem.size() > stampLength + 4))
        return std::nullopt;
    static constexpr struct {
        qsizetype at;
        char16_t mark;
    } marks[] = {{4, u'-'}, {7, u'-'}, {10, u'_'}, {13, u'-'}, {16, u'-'}, {19, u'-'}};
    for (const auto &mark : marks) {
        if (mark.at < stem.size() && stem[mark.at] != mark.mark)
            return std::nullopt;
    }
    const std::optional<int> year = digitsAt(stem, 0, 4);
    const std::optional<int> month = digitsAt(stem, 5, 2);
    const std::optional<int> day = digitsAt(stem, 8, 2);
    const std::optional<int> hour = digitsAt(stem, 11, 2);
    const std::optional<int> minute = digitsAt(stem, 14, 2);
    const std::optional<int> second = digitsAt(stem, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second)
        return std::nullopt;
    if (stem.size() > stampLength && !digitsAt(stem, stampLength + 1, stem.size() - stampLength - 1))
        return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 59)
        return std::nullopt;

    DateTime::Fields fields;
    fields.year = *year;
    fields.month = *month;
    fields.day = *day;
    fields.hour = *hour;
    fields.minute = *minute;
    fields.second = *second;
    // A recorder's "February 30" is the day after the 29th: carried, not
    // refused. December has 31 days, so the year never carries.
    if (const int last = daysInMonth(fields.year, fields.month); fields.day > last) {
        fields.day -= last;
        fields.month += 1;
    }
    return DateTime::fromFields(fields, false);
}

} // namespace kestrovale

/*
 * Writes a double as grouped decimal text in a locale's symbols. The value is first turned into
 * the shortest decimal string that reads back as the same double; rounding, dropping zeros and
 * grouping then work on its characters, so no further binary error enters. A fixed table supplies
 * the separators, minus sign and grouping by language.
 */
#include "kestrovale/l10n/decimal_format.h"

#include <array>
#include <charconv>
#include <cmath>
#include <string>

namespace kestrovale::l10n {

namespace {

struct DecimalSymbols {
    QStringView language;
    char16_t decimal;
    char16_t group;
    char16_t minus;
    // With 3, 12345678 is written 12,345,678; with 2 it is 1,23,45,678.
    int secondaryGrouping; // digits per group above the first group of three
};

// From the CLDR number symbols of each language (latn digits, "#,##0.###").
constexpr char16_t nbsp = u'\u00A0';
constexpr char16_t narrowNbsp = u'\u202F';
constexpr char16_t minusSign = u'\u2212';

constexpr std::array<DecimalSymbols, 29> symbolTable{{
    {u"ca", u',', u'.', u'-', 3},       {u"cs", u',', nbsp, u'-', 3},      {u"da", u',', u'.', u'-', 3},
    {u"de", u',', u'.', u'-', 3},       {u"el", u',', u'.', u'-', 3},      {u"en", u'.', u',', u'-', 3},
    {u"es", u',', u'.', u'-', 3},       {u"eu", u',', u'.', minusSign, 3}, {u"fi", u',', nbsp, minusSign, 3},
    {u"fr", u',', narrowNbsp, u'-', 3}, {u"hi", u'.', u',', u'-', 2},      {u"hr", u',', u'.', minusSign, 3},
    {u"hu", u',', nbsp, u'-', 3},       {u"it", u',', u'.', u'-', 3},      {u"ka", u',', nbsp, u'-', 3},
    {u"kk", u',', nbsp, u'-', 3},       {u"ky", u',', nbsp, u'-', 3},      {u"nl", u',', u'.', u'-', 3},
    {u"no", u',', nbsp, minusSign, 3},  {u"pl", u',', nbsp, u'-', 3},      {u"pt", u',', u'.', u'-', 3},
    {u"ro", u',', u'.', u'-', 3},       {u"ru", u',', nbsp, u'-', 3},      {u"sk", u',', nbsp, u'-', 3},
    {u"sv", u',', nbsp, minusSign, 3},  {u"tr", u',', u'.', u'-', 3},      {u"uk", u',', nbsp, u'-', 3},
    {u"uz", u',', nbsp, u'-', 3},       {u"vi", u',', u'.', u'-', 3},
}};

// The match is on the bare language code, so "de_DE" finds no row and gets the English symbols.
const DecimalSymbols &symbolsOf(QStringView localeName)
{
    for (const DecimalSymbols &row : symbolTable)
        if (row.language == localeName)
            return row;
    // The index depends on the table's order: a row added before "en" must move it.
    return symbolTable[5]; // en
}

/// Rounds the digits of a decimal (integer part, fraction part) to three fraction
/// digits, half to even, on the shortest decimal that reads back as the double:
/// 0.0005 is a tie as written, whatever its binary neighbour.
void roundToThreeDigits(std::string &integer, std::string &fraction)
{
    if (fraction.size() <= 3)
        return;
    const char next = fraction[3];
    // A non-zero digit further on makes it more than a tie: 0.00050001 rounds up, 0.0005 does not.
    const bool restNonZero = fraction.find_first_not_of('0', 4) != std::string::npos;
    const char last = fraction[2];
    fraction.resize(3);
    // At a tie the last kept digit decides: 0.0005 keeps an even 0 and becomes 0.000, 0.0015 keeps
    // an odd 1 and becomes 0.002.
    const bool up = next > '5' || (next == '5' && (restNonZero || (last - '0') % 2 == 1));
    if (!up)
        return;
    // Both parts are joined so that a carry can cross the decimal point: 9.9996 gives the digits
    // 9999, which all turn to 0, and the added 1 makes 10000, split again into 10 and 000.
    std::string digits = integer + fraction;
    int i = static_cast<int>(digits.size()) - 1;
    while (i >= 0 && digits[static_cast<std::size_t>(i)] == '9')
        digits[static_cast<std::size_t>(i--)] = '0';
    if (i < 0)
        digits.insert(digits.begin(), '1');
    else
        ++digits[static_cast<std::size_t>(i)];
    integer = digits.substr(0, digits.size() - 3);
    fraction = digits.substr(digits.size() - 3);
}

} // namespace

QString formatDecimal(double value, QStringView localeName)
{
    const DecimalSymbols &symbols = symbolsOf(localeName);
    QString out;
    // The sign is taken before rounding, and signbit also sees negative zero, so -0.0 and -0.0001
    // both come out as zero with a minus sign.
    if (std::signbit(value))
        out += QChar(symbols.minus);
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return out + QChar(u'\u221E');

    // Fixed notation takes 309 digits for the largest doubles and over 320 characters for the
    // smallest, which fits here. to_chars writes no terminator, so the text's end comes from
    // `written.ptr`.
    char buffer[400];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value),
                                       std::chars_format::fixed);
    const std::string shortest(buffer, written.ptr);
    const std::size_t point = shortest.find('.');
    std::string integer = point == std::string::npos ? shortest : shortest.substr(0, point);
    std::string fraction = point == std::string::npos ? std::string() : shortest.substr(point + 1);
    roundToThreeDigits(integer, fraction);
    // This must follow the rounding, which can create zeros: 1.9996 becomes 2.000 and then 2.
    while (!fraction.empty() && fraction.back() == '0')
        fraction.pop_back();

    const int length = static_cast<int>(integer.size());
    for (int i = 0; i < length; ++i) {
        out += QChar(char16_t(integer[static_cast<std::size_t>(i)]));
        const int left = length - 1 - i; // digits still to come
        const bool groupEnds = left == 3 || (left > 3 && (left - 3) % symbols.secondaryGrouping == 0);
        if (left > 0 && groupEnds)
            out += QChar(symbols.group);
    }
    if (!fraction.empty()) {
        out += QChar(symbols.decimal);
        for (const char digit : fraction)
            out += QChar(char16_t(digit));
    }
    return out;
}

} // namespace kestrovale::l10n

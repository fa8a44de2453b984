/*
 * Checks formatDecimal twice: against a short table of written results, and against ICU's own
 * formatter for every supported language over a few hundred values. The table shows the rules at a
 * glance, and the comparison shows that they hold for each language's separators and grouping. The
 * languages come from supportedLanguageCodes(), so a new one is compared without a change here.
 */
#include "kestrovale/l10n/decimal_format.h"
#include "kestrovale/l10n/app_localizations.h"

#include <gtest/gtest.h>

#include <random>

#include <unicode/locid.h>
#include <unicode/numberformatter.h>

using namespace Qt::Literals::StringLiterals;
using namespace kestrovale::l10n;

TEST(DecimalFormat, FormatsSizesWithTheLocaleSeparators)
{
    struct Case {
        const char16_t *locale;
        double value;
        QString expected;
    };
    // At most three decimals are kept, and zeros at the end are dropped. A tie goes to the even
    // digit: 0.0015 becomes 0.002, and so does 0.0025, while 2.06251 is past the half and becomes
    // 2.063. Rounding can add a group, as 999.9996 becomes 1,000. Hindi groups by two digits after
    // the first three, and the unknown code xx is formatted like English.
    const Case cases[] = {
        {u"en", 1.5, u"1.5"_s},
        {u"en", 2.0, u"2"_s},
        {u"en", 1234.5678, u"1,234.568"_s},
        {u"en", 0.0, u"0"_s},
        {u"en", 0.1 + 0.2, u"0.3"_s},
        {u"en", 999.9996, u"1,000"_s},
        {u"en", 1e21, u"1,000,000,000,000,000,000,000"_s},
        // Half to even on the decimal as written.
        {u"en", 0.0005, u"0"_s},
        {u"en", 0.0015, u"0.002"_s},
        {u"en", 0.0025, u"0.002"_s},
        {u"en", 2.0625, u"2.062"_s},
        {u"en", 2.06251, u"2.063"_s},
        {u"de", 1234.5, u"1.234,5"_s},
        {u"fr", 1234.5, u"1\u202F234,5"_s},
        {u"cs", 12.25, u"12,25"_s},
        // Four digits are grouped too, where ICU's minimum grouping would not.
        {u"es", 1234.0, u"1.234"_s},
        {u"pl", 4096.0, u"4\u00A0096"_s},
        {u"hi", 1234567.891, u"12,34,567.891"_s},
        {u"hi", 1000.0, u"1,000"_s},
        {u"sv", -1.5, u"\u22121,5"_s},
        {u"en", -0.25, u"-0.25"_s},
        {u"xx", 1234.5, u"1,234.5"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(formatDecimal(c.value, c.locale), c.expected) << c.value;
}

// The table stands for ICU's locale data: with grouping on every aligned group it
// must format exactly as ICU does, for every supported language.
TEST(DecimalFormat, AgreesWithIcuWithGroupingAlways)
{
    // The fixed seed gives the same numbers on each run of a build, so a failure can be repeated.
    std::mt19937_64 random(42);
    std::uniform_int_distribution<int> digits(0, 9);
    std::uniform_int_distribution<int> magnitude(-4, 12);
    std::uniform_real_distribution<double> mantissa(0.0, 10.0);
    // Values at or near a tie in the fourth decimal, which random numbers would hardly hit.
    // 9999.9995 also carries through all its digits to 10,000.
    std::vector<double> values = {0.5, 1.0005, 1.0015, 123456.7895, 0.0004999, 9999.9995};
    // A digit of 0 or 1 makes the number negative, which is about one in five. The sizes run from
    // near zero to just under 10 to the 13th.
    for (int i = 0; i < 400; ++i)
        values.push_back((digits(random) < 2 ? -1 : 1) * mantissa(random)
                         * std::pow(10.0, magnitude(random)));
    for (const QString &code : supportedLanguageCodes()) {
        // ICU calls do nothing once the status holds an error, so it has to start as U_ZERO_ERROR.
        UErrorCode status = U_ZERO_ERROR;
        const auto icuFormatter = icu::number::NumberFormatter::withLocale(
                                      icu::Locale(code.toLatin1().constData()))
                                      .precision(icu::number::Precision::maxFraction(3))
                                      .roundingMode(UNUM_ROUND_HALFEVEN)
                                      .grouping(UNUM_GROUPING_ON_ALIGNED);
        for (const double value : values) {
            const icu::UnicodeString formatted = icuFormatter.formatDouble(value, status).toString(status);
            ASSERT_TRUE(U_SUCCESS(status));
            // The buffer need not end in a null character, so the length is passed along.
            const QString expected = QString::fromUtf16(formatted.getBuffer(), formatted.length());
            // Stops at the first difference, since one wrong separator would otherwise be reported
            // for hundreds of values.
            ASSERT_EQ(formatDecimal(value, code), expected) << code.toStdString() << " " << value;
        }
    }
}

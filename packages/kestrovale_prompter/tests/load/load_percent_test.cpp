// Load percentages in the number format of each reading language.

#include "kestrovale/prompter/load/load_percent.h"

#include <QLocale>

#include <gtest/gtest.h>

#include <limits>

using namespace kestrovale;

namespace {

struct PercentRow {
    const char *locale;
    double fraction;
    const char16_t *text;
};

// clang-format off
const PercentRow percentRows[] = {
    {"en",    0.42,  u"42%"},
    {"en",    0.005, u"1%"},      // rounded half away from zero
    {"en",    12.5,  u"1,250%"},  // grouped like any number of the locale
    {"de",    0.42,  u"42\u00A0%"},
    {"ru",    1.0,   u"100\u00A0%"},
    {"fr",    0.42,  u"42\u202F%"},
    {"tr",    0.42,  u"%42"},
    {"eu",    0.42,  u"%\u00A042"},
    {"nb_NO", 0.42,  u"42\u00A0%"},
    {"uk",    0.42,  u"42%"},
    {"hi",    0.42,  u"42%"},
};
// clang-format on

TEST(LoadPercent, FollowsTheLocalesPattern)
{
    for (const PercentRow &row : percentRows)
        EXPECT_EQ(loadPercent(QLocale(QString::fromLatin1(row.locale)), row.fraction),
                  QString::fromUtf16(row.text))
            << row.locale << " " << row.fraction;
}

TEST(LoadPercent, ANonFiniteLoadReadsAsZero)
{
    EXPECT_EQ(loadPercent(QLocale(QLocale::English), std::numeric_limits<double>::quiet_NaN()), u"0%");
    EXPECT_EQ(loadPercent(QLocale(QLocale::English), std::numeric_limits<double>::infinity()), u"0%");
}

} // namespace

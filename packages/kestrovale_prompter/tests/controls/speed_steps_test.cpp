/*
 * Checks the plain functions behind the stepper and the pill: speed text, which step is enabled,
 * and the pill's inset and width limit. They need no widget or model, so the tests are tables of
 * inputs, with speeds that carry binary rounding errors among them.
 */
#include "kestrovale/prompter/controls/speed_steps.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// The last two rows are sums a hair off the decimal value; one decimal place hides the error, so
// 0.7999999999999999 reads 0.8.
TEST(SpeedStepsTest, FormatsWithOneDecimalAndTheSign)
{
    const struct {
        double speed;
        QString text;
    } rows[] = {{3.0, u"3.0×"_s},
                {0.5, u"0.5×"_s},
                {1.0, u"1.0×"_s},
                {1.2000000000000002, u"1.2×"_s},
                {0.7999999999999999, u"0.8×"_s}};
    for (const auto &row : rows)
        EXPECT_EQ(formatScrollSpeed(row.speed), row.text) << row.speed;
}

// The limits allow for rounding: 0.5 + 1e-12 is above the floor but still counts as on it. A speed
// of 0.3, below the range, can only go up.
TEST(SpeedStepsTest, SlowerIsLiveOnlyAboveTheFloor)
{
    // At the floor a "Slower" that looked live would do nothing: the read keeps 0.5.
    const struct {
        double speed;
        bool slower;
        bool faster;
    } rows[] = {
        {0.5, false, true},         {0.6 - 0.1, false, true}, // a step down in binary lands a hair under the floor
        {0.5 + 1e-12, false, true}, {0.6, true, true},        {1.0, true, true},  {2.9, true, true},
        {2.9 + 0.1, true, false},   {3.0, true, false},       {0.3, false, true},
    };
    for (const auto &row : rows) {
        EXPECT_EQ(slowerEnabled(row.speed), row.slower) << row.speed;
        EXPECT_EQ(fasterEnabled(row.speed), row.faster) << row.speed;
    }
}

// The width is not rounded first, so 95.9 still gets the narrow inset. A negative maximum stands
// for no limit.
TEST(SpeedStepsTest, PillInsetsNarrowBelowNinetySixPixels)
{
    EXPECT_EQ(statusPillSideInset(90), 4);
    EXPECT_EQ(statusPillSideInset(95.9), 4);
    EXPECT_EQ(statusPillSideInset(96), 12);
    EXPECT_EQ(statusPillSideInset(220), 12);
    EXPECT_EQ(statusPillMaxWidth(false), 220.0);
    EXPECT_LT(statusPillMaxWidth(true), 0.0) << "no limit at an accessibility text size";
}

} // namespace

/*
 * Checks clipTimeCode against a table of durations: fractions of a second are cut off, so 59'999ms
 * reads 0:59, minutes run on past 60 without an hour part, and a negative time reads 0:00.
 */
#include "kestrovale/clip_studio/clip_time_code.h"

#include <gtest/gtest.h>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

TEST(ClipTimeCode, WholeMinutesAndTwoDigitSecondsThatNeverWrap)
{
    const std::pair<std::chrono::microseconds, QString> rows[] = {
        {0s, u"0:00"_s},    {7s, u"0:07"_s},      {59'999ms, u"0:59"_s}, {61'500ms, u"1:01"_s},
        {750s, u"12:30"_s}, {3'600s, u"60:00"_s}, {4'503s, u"75:03"_s},  {-3s, u"0:00"_s},
    };
    for (const auto &[time, text] : rows)
        EXPECT_EQ(clipTimeCode(time), text) << time.count();
}

} // namespace

} // namespace kestrovale

/*
 * Checks the ruler's ticks with a table of spans against expected labels and positions, and the
 * choice of step separately at the spans where it changes. The ruler is 220 px wide throughout, so
 * the expected positions follow from the 200 px between its margins.
 */
#include "ruler_painter.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

#include <string>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

struct TicksRow {
    std::string name;
    double spanMs;
    QStringList labels;
    double lastX;
};

// GoogleTest finds this by its name and prints the row's name in place of its bytes.
void PrintTo(const TicksRow &row, std::ostream *out)
{
    *out << row.name;
}

class RulerTicks : public ::testing::TestWithParam<TicksRow>
{};

// 220 px wide: 200 px between the margins.
TEST_P(RulerTicks, StepFromZeroAndIncludeAnEndOnAStep)
{
    const TicksRow &row = GetParam();
    const QList<RulerTick> ticks = rulerTicks(row.spanMs, 220);
    QStringList labels;
    for (const RulerTick &tick : ticks)
        labels << tick.label;
    EXPECT_EQ(labels, row.labels);
    // Stops the test on an empty list, since first() and last() below need an element.
    ASSERT_FALSE(ticks.isEmpty());
    EXPECT_DOUBLE_EQ(ticks.first().x, 10);
    EXPECT_DOUBLE_EQ(ticks.last().x, row.lastX);
}

// At 12.5 s the step is 5 s and a tick at 15 s would pass the end, so the last one is 10 s, at 10
// + 10 / 12.5 * 200 = 170. At 1.5 s even the first 2 s step is too long.
INSTANTIATE_TEST_SUITE_P(
    Ruler, RulerTicks,
    ::testing::Values(TicksRow{"twelve_seconds_every_two_to_the_end",
                               12'000,
                               {u"0:00"_s, u"0:02"_s, u"0:04"_s, u"0:06"_s, u"0:08"_s, u"0:10"_s, u"0:12"_s},
                               210},
                      TicksRow{"twelve_and_a_half_every_five",
                               12'500,
                               {u"0:00"_s, u"0:05"_s, u"0:10"_s},
                               10 + 10 / 12.5 * 200},
                      TicksRow{"ninety_every_ten",
                               90'000,
                               {u"0:00"_s, u"0:10"_s, u"0:20"_s, u"0:30"_s, u"0:40"_s, u"0:50"_s, u"1:00"_s,
                                u"1:10"_s, u"1:20"_s, u"1:30"_s},
                               210},
                      TicksRow{"three_hundred_and_one_every_minute",
                               301'000,
                               {u"0:00"_s, u"1:00"_s, u"2:00"_s, u"3:00"_s, u"4:00"_s, u"5:00"_s},
                               10 + 300 / 301.0 * 200},
                      TicksRow{"under_a_step_only_zero", 1'500, {u"0:00"_s}, 10}),
    kestrovale::testing::RowName{});

TEST(Ruler, AnEmptySpanHasNoTicks)
{
    EXPECT_TRUE(rulerTicks(0, 220).isEmpty());
    EXPECT_TRUE(rulerTicks(-10, 220).isEmpty());
}

TEST(Ruler, TheStepGrowsWithTheSpan)
{
    // A limit belongs to the smaller step: 12 s still takes 2 s steps, while 12.001 s takes 5.
    const std::pair<double, double> steps[] = {{0.5, 2}, {12, 2},    {12.001, 5}, {30, 5},     {30.5, 10},
                                               {90, 10}, {90.5, 30}, {300, 30},   {300.5, 60}, {7200, 60}};
    for (const auto &[seconds, step] : steps)
        EXPECT_EQ(rulerStepSeconds(seconds), step) << seconds;
}

} // namespace

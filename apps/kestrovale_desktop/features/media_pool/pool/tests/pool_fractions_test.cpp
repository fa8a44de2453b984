/*
 * Checks both helpers with tables that put the edges beside plain cases: empty and negative totals
 * or counts, and values outside the range.
 */
#include "kestrovale/media_pool/pool_fractions.h"

#include <gtest/gtest.h>

#include <limits>

namespace kestrovale {
namespace {

TEST(PoolFractionsTest, TransferFractionIsClampedAndZeroWithoutATotal)
{
    const struct {
        qint64 received;
        qint64 total;
        double fraction;
    } rows[] = {
        {0, 100, 0.0},
        {50, 100, 0.5},
        {100, 100, 1.0},
        // A sender that sends more than it announced.
        {250, 100, 1.0},
        {-5, 100, 0.0},
        {10, 0, 0.0},
        {10, -1, 0.0},
    };
    // A plain quotient would give 2.5 for 250 of 100 and -0.05 for -5 of 100; the clamp turns
    // these into 1 and 0.
    for (const auto &row : rows)
        EXPECT_DOUBLE_EQ(transferFraction(row.received, row.total), row.fraction)
            << row.received << " of " << row.total;
}

TEST(PoolFractionsTest, NearestFilmstripFrame)
{
    // The index is the fraction times one less than the count: 0.24 of 3 frames is 0.48, so frame
    // 0. A single frame gives 0 at every fraction.
    const struct {
        int count;
        double fraction;
        int frame;
    } rows[] = {
        {0, 0.5, -1},  {-3, 0.5, -1}, {1, 0.9, 0},   {12, 0.0, 0},
        {12, 1.0, 11}, {12, 0.5, 6}, // 5.5 rounds away from zero
        {3, 0.25, 1},                // 0.5 rounds away from zero
        {3, 0.24, 0},  {12, -2.0, 0}, {12, 7.0, 11}, {12, std::numeric_limits<double>::quiet_NaN(), 0},
    };
    for (const auto &row : rows)
        EXPECT_EQ(nearestFilmstripFrame(row.count, row.fraction), row.frame)
            << row.count << " frames at " << row.fraction;
}

} // namespace
} // namespace kestrovale

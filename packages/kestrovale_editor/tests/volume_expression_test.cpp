/*
 * Compares the text volumeExpression builds from gain points with the exact expression expected, a
 * function of the time t in seconds. Before the first point its gain holds, between two points the
 * gain moves in a straight line, and after the last one it stays.
 */
#include "kestrovale/editor/volume_expression.h"

#include "text_printers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrovale;
using namespace std::chrono_literals;

TEST(VolumeExpression, HoldsMovesInLinesAndHoldsAgain)
{
    // At t = 2 the middle branch gives 1.0 + (-0.5) * (2 - 1) / 2 = 0.75.
    const QString twoPoints = QStringLiteral(
        "if(lt(t,1.000000),1.000000,if(lt(t,3.000000),(1.000000+(-0.500000)*(t-1.000000)/2.000000),0.500000))");
    const struct {
        const char *name;
        QList<VolumePoint> points;
        // No value means no expression is needed, which differs from an expression of constant
        // gain.
        std::optional<QString> expected;
    } rows[] = {
        {"no points leave the voice as it is", {}, std::nullopt},
        {"one point is its gain", {{2s, 0.8}}, QStringLiteral("0.800000")},
        {"one point above 2 is limited", {{0s, 3.0}}, QStringLiteral("2.000000")},
        {"one point below 0 is limited", {{0s, -1.0}}, QStringLiteral("0.000000")},
        {"a gain that is no number leaves the sound", {{0s, std::nan("")}}, QStringLiteral("1.000000")},
        {"two points", {{1s, 1.0}, {3s, 0.5}}, twoPoints},
        {"points in any order are sorted", {{3s, 0.5}, {1s, 1.0}}, twoPoints},
        {"three points nest from the last pair back",
         {{0s, 0.0}, {1s, 2.0}, {2500ms, 1.0}},
         QStringLiteral(
             "if(lt(t,0.000000),0.000000,if(lt(t,1.000000),(0.000000+(2.000000)*(t-0.000000)/1.000000),"
             "if(lt(t,2.500000),(2.000000+(-1.000000)*(t-1.000000)/1.500000),1.000000)))")},
        {"two points at one time step to the later gain",
         {{1s, 1.0}, {1s, 0.5}},
         QStringLiteral("if(lt(t,1.000000),1.000000,if(lt(t,1.000000),0.500000,0.500000))")},
        {"gains are limited inside the lines",
         {{0s, 5.0}, {1s, -1.0}},
         QStringLiteral(
             "if(lt(t,0.000000),2.000000,if(lt(t,1.000000),(2.000000+(-2.000000)*(t-0.000000)/1.000000),"
             "0.000000))")},
    };
    // Gains are limited to 0..2 before the slope is taken, so 5.0 to -1.0 falls by 2, not 6. Two
    // points at one time would divide by zero, so that branch holds the later gain.
    for (const auto &row : rows)
        EXPECT_EQ(volumeExpression(row.points), row.expected) << row.name;
}

/*
 * Checks how raw script text becomes the numbered one-line blocks of the station, and how a
 * block's number goes into its rail keys.
 */
#include "kestrovale/editor_model/station_blocks.h"

#include <gtest/gtest.h>

using namespace kestrovale;

// Numbers start at 1 and are given out after paragraphs without spoken text are dropped. In the
// last case the middle paragraph is only a cue, so "Second" gets 2, not 3, and loses its outer
// spaces.
TEST(StationBlocksTest, NumbersOnlyParagraphsWithSpokenTextAndPutEachOnOneLine)
{
    struct Case {
        const char *what;
        QString raw;
        QList<StationBlock> blocks;
    };
    const Case cases[] = {
        {"empty text", QString(), {}},
        {"only blank lines", QStringLiteral("\n\n  \n\t\n"), {}},
        {"a cue-only paragraph has no number", QStringLiteral("##>?\n\n##>2"), {}},
        {"line breaks inside a paragraph become spaces",
         QStringLiteral("Good morning\neveryone\n\nLet us begin"),
         {{1, QStringLiteral("Good morning everyone")}, {2, QStringLiteral("Let us begin")}}},
        {"cue marks are not shown and do not shift the numbers",
         QStringLiteral("##>\"Look up\"\nFirst\n\n##>?\n\n##>2\n  Second  "),
         {{1, QStringLiteral("First")}, {2, QStringLiteral("Second")}}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(stationBlocksOf(c.raw), c.blocks) << c.what;
}

// The number goes in as it is, without padding, and the two prefixes keep item and mark keys
// apart.
TEST(StationBlocksTest, RailKeysCarryTheBlockNumber)
{
    EXPECT_EQ(stationRailItemKey(3), QStringLiteral("station-rail-3"));
    EXPECT_EQ(stationRailMarkKey(12), QStringLiteral("station-rail-mark-12"));
}

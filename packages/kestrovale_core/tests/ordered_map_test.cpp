/*
 * Pins two promises of the insertion-ordered map: replacing a value leaves its key where it first
 * came in, and two maps are equal when their keys and values match in whatever order.
 */
#include "kestrovale/core/ordered_map.h"

#include <gtest/gtest.h>

using namespace kestrovale;

TEST(OrderedMap, KeepsFirstInsertionOrderAndReplacesInPlace)
{
    OrderedMap<int> map;
    map.insert(QStringLiteral("b"), 1);
    map.insert(QStringLiteral("a"), 2);
    map.insert(QStringLiteral("b"), 3);
    EXPECT_EQ(map.keys(), (QList<QString>{QStringLiteral("b"), QStringLiteral("a")}));
    EXPECT_EQ(map.value(QStringLiteral("b")), 3);
    // Looking up "a" once the key before it is gone shows that later entries are still found.
    EXPECT_TRUE(map.remove(QStringLiteral("b")));
    EXPECT_EQ(map.value(QStringLiteral("a")), 2);
    EXPECT_FALSE(map.value(QStringLiteral("b")));
}

TEST(OrderedMap, EqualityIgnoresOrder)
{
    const OrderedMap<int> ab{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 2}};
    const OrderedMap<int> ba{{QStringLiteral("b"), 2}, {QStringLiteral("a"), 1}};
    const OrderedMap<int> other{{QStringLiteral("a"), 1}, {QStringLiteral("b"), 3}};
    EXPECT_EQ(ab, ba);
    EXPECT_NE(ab, other);
}

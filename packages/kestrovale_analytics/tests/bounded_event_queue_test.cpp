#include "kestrovale/analytics/bounded_event_queue.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

OrderedJson numbered(int count, int from = 0)
{
    OrderedJson records = OrderedJson::array();
    for (int index = from; index < from + count; ++index)
        records.push_back({{"n", index}});
    return records;
}

TEST(BoundedEventQueue, AddDropsTheOldestBeyond500)
{
    BoundedEventQueue queue;
    queue.restoreFrom(numbered(500));
    EXPECT_EQ(queue.add({{"n", 500}}), 1);
    EXPECT_EQ(queue.size(), 500);
    EXPECT_EQ(queue.toJson().front().at("n"), 1);
    EXPECT_EQ(queue.toJson().back().at("n"), 500);
}

TEST(BoundedEventQueue, RestoreTakesTheObjectsOfAnArrayAndKeepsTheNewest)
{
    struct Row {
        const char *label;
        OrderedJson stored;
        qsizetype size;
        int first;
    };
    OrderedJson mixed = numbered(2);
    mixed.insert(mixed.begin() + 1, {"not", "objects", 3, nullptr});
    const Row rows[] = {
        {"an object", OrderedJson::object({{"n", 1}}), 0, -1},
        {"mixed elements", mixed, 2, 0},
        {"too many", numbered(503), 500, 3},
    };
    for (const Row &row : rows) {
        BoundedEventQueue queue;
        queue.add({{"n", -1}});
        queue.restoreFrom(row.stored);
        EXPECT_EQ(queue.size(), row.size) << row.label;
        if (row.size > 0) {
            EXPECT_EQ(queue.toJson().front().at("n"), row.first) << row.label;
        }
    }
}

TEST(BoundedEventQueue, RemovingTheHeadStopsAtTheQueuesEnd)
{
    BoundedEventQueue queue;
    queue.restoreFrom(numbered(3));
    EXPECT_EQ(queue.head(25).size(), 3);
    queue.removeHead(25);
    EXPECT_TRUE(queue.isEmpty());
}

} // namespace
} // namespace kestrovale

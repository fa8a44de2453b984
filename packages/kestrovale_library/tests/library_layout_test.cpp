/*
 * Checks the layout as a plain value: reading it from JSON, writing it back, and telling equality
 * from identity. Reading is table-driven and tolerant, so a wrongly typed part is left out while
 * the rest is kept.
 */
#include "kestrovale/library_stores/library_layout.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

struct LayoutCase {
    std::string name;
    QString stored;
    LibraryLayout::Placed placed;
    LibraryLayout::Orders orders;
};

class LayoutFromMap : public ::testing::TestWithParam<LayoutCase>
{};

TEST_P(LayoutFromMap, TakesOnlyWellTypedEntries)
{
    const LibraryLayout layout = LibraryLayout::fromMap(parseJson(GetParam().stored));
    EXPECT_EQ(layout.placed(), GetParam().placed);
    EXPECT_EQ(layout.orders(), GetParam().orders);
    // Compares the keys as a list, so their order counts here however the maps themselves compare.
    EXPECT_EQ(layout.orders().keys(), GetParam().orders.keys()) << "in their stored order";
}

// In the first row the number 3 is dropped from between "s2" and "s1", which keep their order,
// while "p9" goes altogether because its order is no list. An empty list is valid, so "p2" stays
// in the last row.
INSTANTIATE_TEST_SUITE_P(
    Records, LayoutFromMap,
    ::testing::Values(
        // The only placement holds a number, the desk order a number between
        // two strings, and the other order is a string.
        LayoutCase{"a number placed, a number in the desk order, an order that is a string",
                   uR"({"placed":{"phone-1/s1":7},"orders":{"":["s2",3,"s1"],"p9":"s1"}})"_s,
                   {},
                   {{u""_s, {u"s2"_s, u"s1"_s}}}},
        LayoutCase{"not JSON", u"{"_s, {}, {}}, LayoutCase{"not an object", uR"([["placed"]])"_s, {}, {}},
        LayoutCase{"maps of the wrong type", uR"({"placed":["a"],"orders":"b"})"_s, {}, {}},
        LayoutCase{"no maps", u"{}"_s, {}, {}},
        LayoutCase{
            "well typed, in order",
            uR"({"orders":{"p2":[],"":["phone-1/s1","s4"]},"placed":{"tab/s9":"p2","phone-1/s1":"p1"}})"_s,
            {{u"tab/s9"_s, u"p2"_s}, {u"phone-1/s1"_s, u"p1"_s}},
            {{u"p2"_s, {}}, {u""_s, {u"phone-1/s1"_s, u"s4"_s}}}}),
    kestrovale::testing::RowName());

// "p2" stands before the empty key on purpose: sorting the keys would swap them and change the
// text. Empty maps are written out as well, not omitted.
TEST(LibraryLayout, WritesBothMapsInTheirOrder)
{
    const LibraryLayout layout({{u"tab/s9"_s, u"p2"_s}, {u"phone-1/s1"_s, u"p1"_s}},
                               {{u"p2"_s, {}}, {u""_s, {u"phone-1/s1"_s, u"s4"_s}}});
    EXPECT_EQ(layout.toMap().dump(),
              R"({"placed":{"tab/s9":"p2","phone-1/s1":"p1"},"orders":{"p2":[],"":["phone-1/s1","s4"]}})");
    EXPECT_EQ(LibraryLayout().toMap().dump(), R"({"placed":{},"orders":{}})");
    EXPECT_EQ(LibraryLayout::fromMap(layout.toMap()), layout);
}

// `isSameValue` is stricter than `==`: a copy passes both, but `withOrders` with identical
// contents passes only `==`. The store relies on this to skip an edit that returns its input.
TEST(LibraryLayout, ACopyIsTheSameValueAndAnEditIsNot)
{
    const LibraryLayout layout({{u"tab/s9"_s, u"p2"_s}}, {{u""_s, {u"s1"_s}}});
    const LibraryLayout copy = layout;
    EXPECT_TRUE(copy.isSameValue(layout));
    const LibraryLayout reordered = layout.withOrders({{u""_s, {u"s1"_s}}});
    EXPECT_FALSE(reordered.isSameValue(layout)) << "a new value even when equal";
    EXPECT_EQ(reordered, layout);
    EXPECT_EQ(LibraryLayout(), LibraryLayout());
}

} // namespace

/*
 * Checks that the layout store reads its record when made, falls back to an empty layout, and
 * publishes an edit before writing it. The fixture's preferences serve both to seed the record and
 * to inspect it afterwards, so seeding must come before `make`.
 */
#include "kestrovale/library_stores/library_layout_store.h"

#include "kestrovale/engine/testing/fake_host.h"
#include "library_test_support.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class LibraryLayoutStoreTest : public LibraryStoreTest
{
protected:
    LibraryLayoutStore make() { return LibraryLayoutStore(preferences, {.report = report()}); }
    std::optional<QString> stored() const { return preferences.getText(u"library.layout.v1"_s); }

    PreferenceStore preferences = open();
};

TEST_F(LibraryLayoutStoreTest, ReadsItsRecordWhenMade)
{
    resultOf(preferences.setText(u"library.layout.v1"_s,
                                 uR"({"placed":{"tab/s1":"p1"},"orders":{"":["s2"]}})"_s));
    const LibraryLayoutStore store = make();
    EXPECT_EQ(store.layout(), LibraryLayout({{u"tab/s1"_s, u"p1"_s}}, {{u""_s, {u"s2"_s}}}));
}

TEST_F(LibraryLayoutStoreTest, AnUnreadableRecordIsTheEmptyLayout)
{
    resultOf(preferences.setText(u"library.layout.v1"_s, u"not json"_s));
    EXPECT_EQ(make().layout(), LibraryLayout());
    // Replaces the text under the same key with a boolean, so the store meets a value of another
    // type.
    resultOf(preferences.setBool(u"library.layout.v1"_s, true));
    EXPECT_EQ(make().layout(), LibraryLayout()) << "a value that is no text";
}

TEST_F(LibraryLayoutStoreTest, AnEditIsSeenAtOnceHeardAndWritten)
{
    LibraryLayoutStore store = make();
    int heard = 0;
    const auto listening = store.observe([&] { ++heard; });
    auto editing = store.edit([](const LibraryLayout &layout) {
        return layout.withOrders({{u""_s, {u"s2"_s, u"s1"_s}}});
    });
    // Checked before the task is awaited: the new layout and the signal must not depend on the
    // write having ended.
    EXPECT_EQ(store.layout().orders().value(u""_s), (QStringList{u"s2"_s, u"s1"_s})) << "in memory at once";
    EXPECT_EQ(heard, 1);
    resultOf(std::move(editing));
    EXPECT_EQ(*stored(), uR"({"placed":{},"orders":{"":["s2","s1"]}})"_s);
}

// "Same" means the very value handed in, not an equal one. Returning `layout` gives a copy that
// still counts as the same, so nothing is signalled or stored; `withOrders({})` builds a new
// value, which counts as a change although both layouts are empty.
TEST_F(LibraryLayoutStoreTest, AnEditThatHandsBackTheSameValueDoesNothing)
{
    LibraryLayoutStore store = make();
    int heard = 0;
    const auto listening = store.observe([&] { ++heard; });
    resultOf(store.edit([](const LibraryLayout &layout) { return layout; }));
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(stored(), std::nullopt);
    // An equal value that is a new one is a change: it is written.
    resultOf(store.edit([](const LibraryLayout &layout) { return layout.withOrders({}); }));
    EXPECT_EQ(heard, 1);
    EXPECT_EQ(*stored(), uR"({"placed":{},"orders":{}})"_s);
}

} // namespace

/*
 * Checks the string keys that name texts and collections in the library, and that a collection's
 * id can be read back from its key.
 */
#include "kestrovale/library_model/desk_arranger.h"
#include "kestrovale/library_model/library_item_key.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

TEST(LibraryItemKey, NamesTextsByTheirSourceUnlessTheyAreThisComputers)
{
    const Script script({.id = u"s1"_s, .title = u"Keynote"_s});
    const struct {
        QString sourceId;
        QString key;
    } cases[] = {
        {u"this-mac"_s, u"s1"_s},
        {u"phone-1"_s, u"phone-1/s1"_s},
        {u"source:notion"_s, u"source:notion/s1"_s},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DeskArranger::keyFor(script, c.sourceId), c.key);
        EXPECT_EQ(DeskArranger::keyOf({.script = script, .sourceId = c.sourceId}), c.key);
    }
    // No source at all gives the same bare id as this computer.
    EXPECT_EQ(LibraryItemKey::text(u"s1"_s, std::nullopt), u"s1"_s);
}

TEST(LibraryItemKey, CollectionRailIdsGoBothWays)
{
    EXPECT_EQ(LibraryItemKey::collection(u"p1"_s), u"collection:p1"_s);
    EXPECT_EQ(LibraryItemKey::collectionOf(u"collection:p1"_s), u"p1"_s);
    // The prefix with nothing after it is still a collection key, with an empty id; std::nullopt
    // is kept for keys that aren't collections.
    EXPECT_EQ(LibraryItemKey::collectionOf(u"collection:"_s), u""_s);
    EXPECT_EQ(LibraryItemKey::collectionOf(u"this-mac"_s), std::nullopt);
    // The prefix counts only at the start, so a device's text can't pass for a collection.
    EXPECT_EQ(LibraryItemKey::collectionOf(u"phone-1/collection:p1"_s), std::nullopt);
}

} // namespace

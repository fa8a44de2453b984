/*
 * Checks how DeskArranger groups, links, orders, renames and deletes across three stores: the
 * script repository, the collection store and the library layout. A text of this computer keeps
 * its collection ids in its own script, while a text of a device is placed by the layout under a
 * key such as phone-1/s7. The fixture puts the collection and layout stores over one preference
 * file in a temporary folder. Tests run the arranger's tasks to their end with resultOf, then read
 * the stores and the list of reported faults.
 */
#include "kestrovale/library_model/desk_arranger.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "memory_script_repository.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

Script text(const QString &id, const QString &title = {}, QStringList collectionIds = {})
{
    return Script({.id = id, .title = title, .collectionIds = std::move(collectionIds)});
}

// With this source id the key is the bare script id, such as s1, and membership is written into
// the script held by the repository.
ScriptDragData onThisMac(const Script &script)
{
    return {.script = script, .sourceId = u"this-mac"_s};
}

// A text from a device gets its source in front of the key, so s7 becomes phone-1/s7. Its
// membership lives in the layout, so the repository need not have the text.
ScriptDragData onPhone(const Script &script)
{
    return {.script = script, .sourceId = u"phone-1"_s};
}

class DeskArrangerTest : public TestFixture
{
protected:
    /// Stores over the given records, as start-up would find them.
    void storeRecords(const QString &collectionsRecord, const QString &layoutRecord)
    {
        // The stores the fixture made at first were built before these records existed, so both
        // are made anew once the records are written. The arranger comes last, since it would
        // otherwise keep working on the old stores.
        resultOf(preferences.setText(u"collections.v1"_s, collectionsRecord));
        resultOf(preferences.setText(u"library.layout.v1"_s, layoutRecord));
        collections = std::make_shared<CollectionStore>(
            preferences, CollectionStoreSettings{.wallClock = clock, .report = {}});
        layout = std::make_shared<LibraryLayoutStore>(preferences);
        arranger = std::make_unique<DeskArranger>(scripts, collections, layout, report());
    }
    LibraryFaultReport report()
    {
        // The callback captures the fixture, so faults from the first arranger and from one made
        // by storeRecords end up in the same list, in the order they were reported.
        return [this](const LibraryFault &fault) { faults.append(fault); };
    }
    const LibraryLayout &arranged() const { return layout->layout(); }

    // The order of declaration matters here: the folder exists before the preferences take a path
    // in it, and the stores exist before the arranger that is built from them. Destruction runs
    // the other way round, so the folder is removed after everything that uses it.
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<MemoryScriptRepository> scripts = std::make_shared<MemoryScriptRepository>();
    std::shared_ptr<CollectionStore> collections = std::make_shared<CollectionStore>(
        preferences, CollectionStoreSettings{.wallClock = clock, .report = {}});
    std::shared_ptr<LibraryLayoutStore> layout = std::make_shared<LibraryLayoutStore>(preferences);
    std::unique_ptr<DeskArranger> arranger = std::make_unique<DeskArranger>(scripts, collections, layout,
                                                                            report());
    QList<LibraryFault> faults;
};

struct ByHandCase {
    std::string name;
    // Optional, so that a case can tell a missing order from an empty one; in both, the items keep
    // the order they came in.
    std::optional<QStringList> order;
    QStringList items;
    QStringList arranged;
};

class ByHand : public ::testing::TestWithParam<ByHandCase>
{};

TEST_P(ByHand, PutsNewItemsFirstThenTheArrangedOnesInTheirOrder)
{
    // An order for p9 is there in every case, so the case without an order of its own also shows
    // that the order of another collection is not borrowed.
    LibraryLayout::Orders orders{{u"p9"_s, {u"x"_s}}};
    if (GetParam().order)
        orders.insert(u""_s, *GetParam().order);
    const LibraryLayout layout({}, orders);
    // The items here are plain strings that serve as their own keys; byHand leaves it to this
    // function to get a key from an item.
    const auto identity = [](const QString &key) { return key; };
    EXPECT_EQ(DeskArranger::byHand(layout, u""_s, GetParam().items, identity), GetParam().arranged);
}

// Items the order does not name go first, as they came, and the named ones follow. With the order
// c, a over a, b, c only b is unnamed, so the result is b, c, a. In the order a, b, a the later a
// counts, which leaves b, a behind the unnamed c. A key without an item adds nothing to the
// result.
INSTANTIATE_TEST_SUITE_P(
    Orders, ByHand,
    ::testing::Values(ByHandCase{"c then a over a b c",
                                 QStringList{u"c"_s, u"a"_s},
                                 {u"a"_s, u"b"_s, u"c"_s},
                                 {u"b"_s, u"c"_s, u"a"_s}},
                      ByHandCase{"no order", std::nullopt, {u"b"_s, u"a"_s}, {u"b"_s, u"a"_s}},
                      ByHandCase{"an empty order", QStringList{}, {u"b"_s, u"a"_s}, {u"b"_s, u"a"_s}},
                      ByHandCase{"a key named twice takes its last place",
                                 QStringList{u"a"_s, u"b"_s, u"a"_s},
                                 {u"a"_s, u"b"_s, u"c"_s},
                                 {u"c"_s, u"b"_s, u"a"_s}},
                      ByHandCase{"keys of items that are gone",
                                 QStringList{u"gone"_s, u"b"_s},
                                 {u"a"_s, u"b"_s},
                                 {u"a"_s, u"b"_s}}),
    RowName());

TEST(ByHand, OrdersAnyItemByTheKeyItIsGiven)
{
    // The order names phone-1/s2 and then s1, so s3 is new and leads. The phone's s2 is found only
    // under its full key; a bare s2 would not match the order.
    const LibraryLayout layout({}, {{u"p1"_s, {u"phone-1/s2"_s, u"s1"_s}}});
    const QList<ScriptDragData> items{onThisMac(text(u"s1"_s)), onPhone(text(u"s3"_s)),
                                      onPhone(text(u"s2"_s))};
    const QList<ScriptDragData> arranged = DeskArranger::byHand(layout, u"p1"_s, items, &DeskArranger::keyOf);
    QStringList keys;
    for (const ScriptDragData &item : arranged)
        keys.append(DeskArranger::keyOf(item));
    EXPECT_EQ(keys, (QStringList{u"phone-1/s3"_s, u"phone-1/s2"_s, u"s1"_s}));
}

TEST_F(DeskArrangerTest, GroupingStoresTheTargetFirstAndNamesTheCollectionAfterBoth)
{
    const Script target = text(u"s1"_s, u"Opening"_s);
    const Script dragged = text(u"s7"_s, u" Q&A "_s);
    // Only the target goes into the repository. The dragged text belongs to the phone, so grouping
    // has to manage without a stored script for it.
    scripts->put(target);
    const QString name = DeskArranger::nameFor(target, dragged, u"New collection"_s);
    const auto made = resultOf(arranger->group(onPhone(dragged), onThisMac(target), name));
    ASSERT_TRUE(made);
    EXPECT_EQ(made->name, u"Opening, Q&A"_s);
    EXPECT_EQ(collections->collections(), (QList<Collection>{*made}));
    // The target leads although it is the second argument of group, because the dragged text was
    // dropped onto it. The two membership checks below differ since the target records the
    // collection in its script and the phone's text in the layout.
    EXPECT_EQ(arranged().orders().value(made->id), (QStringList{u"s1"_s, u"phone-1/s7"_s}));
    EXPECT_EQ(scripts->stored(u"s1"_s)->collectionIds(), (QStringList{made->id}));
    EXPECT_EQ(arranged().placed().value(u"phone-1/s7"_s), made->id);
    EXPECT_TRUE(faults.isEmpty());
}

TEST_F(DeskArrangerTest, GroupingWaitsForEachStep)
{
    scripts->put(text(u"s1"_s, u"Opening"_s));
    scripts->put(text(u"s2"_s, u"Close"_s));
    // The gate holds the first save open, so the test can look at the stores halfway through
    // grouping. Without it the task could run to its end before anything is checked.
    scripts->saveGate = std::make_shared<TestGate>();
    auto grouping = arranger->group(onThisMac(text(u"s2"_s)), onThisMac(text(u"s1"_s)), u"Talk"_s);
    // An assertion rather than an expectation: until the save stands at the gate, the checks below
    // would look at some earlier moment, and first() needs a collection to be there.
    ASSERT_TRUE(waitUntil([&] { return scripts->saveGate->isWaiting(); }));
    // The collection and its order are there before the first text goes in,
    // and the second is not touched while the first one's save runs.
    ASSERT_EQ(collections->collections().size(), 1);
    const QString id = collections->collections().first().id;
    EXPECT_EQ(arranged().orders().value(id), (QStringList{u"s1"_s, u"s2"_s}));
    // The script is read before it is saved, so the save starts from the stored record and not
    // from the copy that came with the drag.
    EXPECT_EQ(scripts->log, (QStringList{u"get s1"_s, u"save s1"_s}));
    scripts->saveGate->open();
    EXPECT_TRUE(resultOf(std::move(grouping)));
    EXPECT_EQ(scripts->log, (QStringList{u"get s1"_s, u"save s1"_s, u"get s2"_s, u"save s2"_s}));
    EXPECT_EQ(scripts->stored(u"s2"_s)->collectionIds(), (QStringList{id}));
}

TEST_F(DeskArrangerTest, GroupingStopsAtATextThatCouldNotBeSaved)
{
    scripts->put(text(u"s1"_s, u"Opening"_s));
    scripts->failSaves = true;
    // The target is the first text to go in, and its save fails, so grouping ends before
    // phone-1/s7 is placed. The caller gets no collection back, although the one made earlier is
    // not undone.
    const auto made = resultOf(arranger->group(onPhone(text(u"s7"_s)), onThisMac(text(u"s1"_s)), u"Talk"_s));
    EXPECT_EQ(made, std::nullopt);
    EXPECT_EQ(faults, (QList<LibraryFault>{{.what = u"script s1"_s, .message = u"disk full"_s}}));
    EXPECT_EQ(arranged().placed().value(u"phone-1/s7"_s), std::nullopt)
        << "the dragged text is not linked on";
    EXPECT_EQ(collections->collections().size(), 1) << "the collection made stays";
}

TEST_F(DeskArrangerTest, ADeviceTextLinkedToAnotherCollectionMovesThere)
{
    // The text starts out placed in pX. The layout maps a text's key to a single collection, so
    // linking it to pY replaces that entry instead of adding a second one.
    storeRecords(uR"([{"id":"pX","name":"X"},{"id":"pY","name":"Y"}])"_s,
                 uR"({"placed":{"phone-1/s7":"pX"},"orders":{"pX":["phone-1/s7"]}})"_s);
    EXPECT_TRUE(resultOf(arranger->link(onPhone(text(u"s7"_s)), u"pY"_s)));
    EXPECT_EQ(arranged().placed(), (LibraryLayout::Placed{{u"phone-1/s7"_s, u"pY"_s}}));
    // No value means that pY has no order at all, which is not the same as the empty list that
    // remains after unlinking a last member.
    EXPECT_EQ(arranged().orders().value(u"pY"_s), std::nullopt) << "linking never orders";
    const LibraryLayout before = arranged();
    EXPECT_TRUE(resultOf(arranger->link(onPhone(text(u"s7"_s)), u"pY"_s)));
    // Comparing the contents would not be enough, as a layout written again with equal contents
    // would pass. isSameValue also tells such a rewrite apart, as the reordering test shows.
    EXPECT_TRUE(arranged().isSameValue(before)) << "linked already: nothing written";
}

TEST_F(DeskArrangerTest, LinkingATextOfThisComputerSavesItsCollectionsOnce)
{
    scripts->put(text(u"s1"_s, u"Opening"_s, {u"pX"_s}));
    // The copy passed in has no collections, yet pX survives, because link adds to the ids of the
    // stored script. The second call finds pY already there and saves nothing, which leaves a
    // single save in the log.
    EXPECT_TRUE(resultOf(arranger->link(onThisMac(text(u"s1"_s)), u"pY"_s)));
    EXPECT_TRUE(resultOf(arranger->link(onThisMac(text(u"s1"_s)), u"pY"_s)));
    EXPECT_EQ(scripts->stored(u"s1"_s)->collectionIds(), (QStringList{u"pX"_s, u"pY"_s}));
    EXPECT_EQ(scripts->log.filter(u"save"_s).size(), 1);
    EXPECT_TRUE(arranged().placed().isEmpty()) << "the layout is not touched";
    // A text the repository does not have is left alone.
    EXPECT_TRUE(resultOf(arranger->link(onThisMac(text(u"s9"_s)), u"pY"_s)));
    // The link above still answered true, so a text that is missing is not a failure, and it must
    // not be created on the way either.
    EXPECT_EQ(scripts->stored(u"s9"_s), std::nullopt);
}

TEST_F(DeskArrangerTest, UnlinkingTheLastMemberLeavesAnEmptyCollection)
{
    // The entry for phone-1/s8 is a bystander: it points to another collection, pZ, and has to
    // come through the unlinking unchanged.
    storeRecords(uR"([{"id":"pX","name":"X"}])"_s,
                 uR"({"placed":{"phone-1/s7":"pX","phone-1/s8":"pZ"},"orders":{"pX":["phone-1/s7"]}})"_s);
    EXPECT_TRUE(resultOf(arranger->unlink(onPhone(text(u"s7"_s)), u"pX"_s)));
    EXPECT_EQ(arranged().placed(), (LibraryLayout::Placed{{u"phone-1/s8"_s, u"pZ"_s}}));
    // The order remains as an empty list instead of disappearing; only the key of the unlinked
    // text is taken out of it.
    EXPECT_EQ(arranged().orders().value(u"pX"_s), QStringList());
    EXPECT_EQ(collections->collections().size(), 1) << "collections go only when deleted";
}

TEST_F(DeskArrangerTest, UnlinkingATextOfThisComputerTakesEveryOccurrenceAndItsPlaceInTheOrder)
{
    storeRecords(uR"([{"id":"pX","name":"X"}])"_s, uR"({"orders":{"pX":["s2","s1"]}})"_s);
    // The id pX stands twice in the script. Taking out just one would leave the text a member, so
    // both must go while pY stays. The order s2, s1 loses its s1 as well.
    scripts->put(text(u"s1"_s, {}, {u"pX"_s, u"pY"_s, u"pX"_s}));
    EXPECT_TRUE(resultOf(arranger->unlink(onThisMac(text(u"s1"_s)), u"pX"_s)));
    EXPECT_EQ(scripts->stored(u"s1"_s)->collectionIds(), (QStringList{u"pY"_s}));
    EXPECT_EQ(arranged().orders().value(u"pX"_s), (QStringList{u"s2"_s}));
}

TEST_F(DeskArrangerTest, AFailedSaveIsReportedAndLeavesTheLayout)
{
    storeRecords(uR"([{"id":"pX","name":"X"}])"_s, uR"({"orders":{"pX":["s1"]}})"_s);
    scripts->put(text(u"s1"_s, {}, {u"pX"_s}));
    scripts->failSaves = true;
    // The script is saved before the layout changes. As the save fails, the order still names s1
    // and the script still holds pX, so the two stores go on agreeing about the membership.
    EXPECT_FALSE(resultOf(arranger->unlink(onThisMac(text(u"s1"_s)), u"pX"_s)));
    EXPECT_FALSE(resultOf(arranger->link(onThisMac(text(u"s1"_s)), u"pY"_s)));
    EXPECT_EQ(arranged().orders().value(u"pX"_s), (QStringList{u"s1"_s}));
    EXPECT_EQ(scripts->stored(u"s1"_s)->collectionIds(), (QStringList{u"pX"_s}));
    const LibraryFault notSaved{.what = u"script s1"_s, .message = u"disk full"_s};
    // Each of the two calls reports once, and the fault names the text and not the operation, so
    // unlinking and linking give equal entries.
    EXPECT_EQ(faults, (QList<LibraryFault>{notSaved, notSaved}));
    EXPECT_EQ(faults.first().logLine(), u"[library] script s1 not saved: disk full"_s);

    // Saves work again and reads fail, so this link gets stuck a step earlier. Two faults are
    // already in the list, which makes this one the third.
    scripts->failSaves = false;
    scripts->failReads = true;
    EXPECT_FALSE(resultOf(arranger->link(onThisMac(text(u"s1"_s)), u"pY"_s)));
    EXPECT_EQ(faults.size(), 3) << "a text that cannot be read is reported too";
}

TEST_F(DeskArrangerTest, ReorderingStoresTheKeysAndAlwaysWrites)
{
    storeRecords(u"[]"_s, uR"({"placed":{"phone-1/s7":"pX"},"orders":{"":["a","b"]}})"_s);
    const LibraryLayout before = arranged();
    // The order given equals the stored one and is written all the same, so the layout is no
    // longer the same value although its contents are equal.
    resultOf(arranger->reorder(u""_s, {u"a"_s, u"b"_s}));
    EXPECT_FALSE(arranged().isSameValue(before));
    // The collection pX had a placement but no order until now. Reordering adds the order next to
    // the existing one and leaves the placements alone.
    resultOf(arranger->reorder(u"pX"_s, {u"phone-1/s7"_s}));
    EXPECT_EQ(arranged().orders(),
              (LibraryLayout::Orders{{u""_s, {u"a"_s, u"b"_s}}, {u"pX"_s, {u"phone-1/s7"_s}}}));
    EXPECT_EQ(arranged().placed(), before.placed());
}

TEST_F(DeskArrangerTest, DeletingTakesItsOrderAndPlacementsAndNothingElse)
{
    // Two adjacent raw literals make up one JSON text. Two devices have texts in pX, so both
    // placements have to go, while pY with its text and order is the neighbour that must stay. The
    // key phone-1/a also stands in another order, which keeps it.
    storeRecords(uR"([{"id":"pX","name":"X"},{"id":"pY","name":"Y"}])"_s,
                 uR"({"placed":{"phone-1/a":"pX","phone-1/b":"pY","tab/c":"pX"},)"
                 uR"("orders":{"":["s1","phone-1/a"],"pX":["phone-1/a","tab/c"],"pY":["phone-1/b"]}})"_s);
    scripts->put(text(u"s1"_s, {}, {u"pX"_s}));
    resultOf(arranger->deleteCollection(u"pX"_s));
    EXPECT_EQ(collections->collections(), (QList<Collection>{{.id = u"pY"_s, .name = u"Y"_s}}));
    EXPECT_EQ(arranged().placed(), (LibraryLayout::Placed{{u"phone-1/b"_s, u"pY"_s}}));
    EXPECT_EQ(arranged().orders(),
              (LibraryLayout::Orders{{u""_s, {u"s1"_s, u"phone-1/a"_s}}, {u"pY"_s, {u"phone-1/b"_s}}}));
    EXPECT_EQ(scripts->stored(u"s1"_s)->collectionIds(), (QStringList{u"pX"_s})) << "texts keep the id";
    // Deleting does not rewrite scripts, so a script can go on naming a collection that no longer
    // exists. Code that reads collectionIds has to expect ids without a collection.
    EXPECT_TRUE(scripts->log.filter(u"save"_s).isEmpty());

    // A collection the layout does not name leaves the layout as it is.
    const LibraryLayout before = arranged();
    resultOf(arranger->deleteCollection(u"pY2"_s));
    EXPECT_TRUE(arranged().isSameValue(before));
}

struct RenameCase {
    std::string name;
    QString given;
    QString stored;
    bool automatic;
};

class Rename : public DeskArrangerTest, public ::testing::WithParamInterface<RenameCase>
{};

TEST_P(Rename, TakesATrimmedNameAndKeepsTheOldOneForABlank)
{
    // The collection starts with an automatic name, so the flag shows whether a rename took
    // effect: a blank one leaves both name and flag, a real one stores the name and clears the
    // flag.
    storeRecords(uR"([{"id":"pX","name":"Opening, Q&A","nameIsAuto":true}])"_s, u"{}"_s);
    resultOf(arranger->rename(u"pX"_s, GetParam().given));
    EXPECT_EQ(collections->byId(u"pX"_s)->name, GetParam().stored);
    EXPECT_EQ(collections->byId(u"pX"_s)->nameIsAuto, GetParam().automatic);
}

// Only the ends are trimmed, so "  Keynote  " becomes "Keynote" while the spaces inside "Q & A"
// stay.
INSTANTIATE_TEST_SUITE_P(Names, Rename,
                         ::testing::Values(RenameCase{"spaces only", u"   "_s, u"Opening, Q&A"_s, true},
                                           RenameCase{"empty", u""_s, u"Opening, Q&A"_s, true},
                                           RenameCase{"surrounding spaces", u"  Keynote  "_s, u"Keynote"_s,
                                                      false},
                                           RenameCase{"inner spaces kept", u"Q & A"_s, u"Q & A"_s, false}),
                         RowName());

TEST_F(DeskArrangerTest, AnAutomaticNameIsRefusedAfterTheUsersRename)
{
    storeRecords(uR"([{"id":"pX","name":"Opening, Q&A","nameIsAuto":true}])"_s, u"{}"_s);
    resultOf(arranger->rename(u"pX"_s, u"Keynote"_s));
    // The rename has cleared nameIsAuto, so autoName must answer false and leave the user's name
    // in place.
    EXPECT_FALSE(resultOf(collections->autoName(u"pX"_s, u"Launch"_s)));
    EXPECT_EQ(collections->byId(u"pX"_s)->name, u"Keynote"_s);
}

struct NameCase {
    std::string name;
    QString a;
    QString b;
    QString made;
};

class NameFor : public ::testing::TestWithParam<NameCase>
{};

TEST_P(NameFor, JoinsTheTitlesWithinFortyUnits)
{
    const QString made = DeskArranger::nameFor(text(u"s1"_s, GetParam().a), text(u"s2"_s, GetParam().b),
                                               u"New collection"_s);
    EXPECT_EQ(made, GetParam().made);
    // QString::size() counts UTF-16 units and not visible characters, so the emoji in the last
    // case counts as two towards the limit.
    EXPECT_LE(made.size(), 40);
}

// Has to stay twenty units long, since the sums in the cases below count on it.
const QString twenty = u"abcdefghijklmnopqrst"_s;

// Titles are trimmed and joined by a comma and a space, and blank ones drop out. Over 40 units, 39
// are kept and the ellipsis follows. In the last two cases the second title has 16 letters before
// the cut, so 20 + 2 + 16 = 38 units are filled. Unit 39 is then a space, which is dropped, or the
// first half of a surrogate pair, which would be invalid alone. Both results are 39 units long
// with the ellipsis.
INSTANTIATE_TEST_SUITE_P(
    Titles, NameFor,
    ::testing::Values(NameCase{"two titles", u"  Opening "_s, u"Q&A"_s, u"Opening, Q&A"_s},
                      NameCase{"one untitled", u" "_s, u"Q&A"_s, u"Q&A"_s},
                      NameCase{"both untitled", u""_s, u"\t"_s, u"New collection"_s},
                      // 18 + 2 + 20 units: exactly the limit.
                      NameCase{"at the limit", twenty.left(18), twenty, twenty.left(18) + u", "_s + twenty},
                      // 20 + 2 + 23 = 45 units: 39 and the ellipsis.
                      NameCase{"45 units", twenty, twenty + u"uvw"_s,
                               twenty + u", "_s + twenty.left(17) + u"…"_s},
                      NameCase{"white space at the cut", twenty, u"abcdefghijklmnop      xyz"_s,
                               twenty + u", abcdefghijklmnop…"_s},
                      // A character of two units across the cut goes whole.
                      NameCase{"a surrogate pair at the cut", twenty, u"abcdefghijklmnop\U0001F3A4xyz"_s,
                               twenty + u", abcdefghijklmnop…"_s}),
    RowName());

} // namespace

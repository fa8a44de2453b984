/*
 * Drives the collection store over a preference file of the test's own, with a virtual clock that
 * makes ids and creation times predictable. Tests seed the record, make a store that reads it,
 * change the store and then compare three views: the list in memory, what listeners heard and the
 * stored text. The store and the fixture work on the same preferences, so the fixture sees a write
 * as soon as the preferences hold it.
 */
#include "kestrovale/library_stores/collection_store.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/library_stores/collection_list_record.h"
#include "library_test_support.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class CollectionStoreTest : public LibraryStoreTest
{
protected:
    CollectionStore make()
    {
        return CollectionStore(preferences, CollectionStoreSettings{.wallClock = clock, .report = report()});
    }
    /// A store over this record, as start-up would find it.
    CollectionStore over(const QString &record)
    {
        // Must finish before `make`, because the store reads its record when it is constructed.
        resultOf(preferences.setText(u"collections.v1"_s, record));
        return make();
    }
    std::optional<QString> stored() const { return preferences.getText(u"collections.v1"_s); }

    // Shared with the store, so advancing it after `make` changes the time the store sees.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    PreferenceStore preferences = open();
};

TEST_F(CollectionStoreTest, ReadsItsRecordWhenMade)
{
    const CollectionStore store = over(uR"([{"id":"p1","name":"Talks"},{"id":"p2","name":"Pitches"}])"_s);
    EXPECT_EQ(store.collections(),
              (QList<Collection>{{.id = u"p1"_s, .name = u"Talks"_s},
                                 {.id = u"p2"_s, .name = u"Pitches"_s}}));
    EXPECT_EQ(store.byId(u"p2"_s)->name, u"Pitches"_s);
    // An unknown id gives an empty optional, so `byId` may be dereferenced only for an id known to
    // be there.
    EXPECT_EQ(store.byId(u"p3"_s), std::nullopt);
}

TEST_F(CollectionStoreTest, CreateAppendsAnAutomaticallyNamedCollectionMadeNow)
{
    // The zone has to be in force before `create`, since the creation time is recorded as local
    // time. Tokyo is nine hours ahead of UTC, which also moves the expected date to the next day.
    qputenv("TZ", "Asia/Tokyo");
    ::tzset();
    CollectionStore store = over(uR"([{"id":"p1","name":"Talks"}])"_s);
    // A step below one millisecond shows that both the id and the creation time keep microseconds.
    clock->advance(std::chrono::microseconds(345));
    const Collection made = resultOf(store.create(u"  Keynotes \n"_s));

    const qint64 now = VirtualClock::wallStartMicroseconds + 345;
    // The id is "p" followed by the creation time in microseconds, written in base 36, where 35 is
    // "z" and 36 is "10".
    EXPECT_EQ(made.id, u"p"_s + QString::number(now, 36));
    EXPECT_EQ(made.name, u"Keynotes"_s);
    EXPECT_EQ(made.createdAt, DateTime::fromMicrosecondsSinceEpoch(now, false)) << "local time";
    EXPECT_TRUE(made.nameIsAuto);
    EXPECT_EQ(made.colorValue, std::nullopt);
    EXPECT_EQ(store.collections().last(), made);
    // 15:06:40Z is 00:06:40 in Tokyo; no zone is written.
    EXPECT_TRUE(stored()->endsWith(uR"(,"createdAt":"2025-06-16T00:06:40.000345","nameIsAuto":true}])"_s))
        << stored()->toStdString();
    EXPECT_EQ(decodeCollectionList(stored()), store.collections());
}

// The clock stands still between the two calls, so the time alone would give the same id twice;
// the second id takes the next number up.
TEST_F(CollectionStoreTest, TwoCollectionsMadeInOneMicrosecondGetTwoIds)
{
    CollectionStore store = make();
    const Collection first = resultOf(store.create(u"A"_s));
    const Collection second = resultOf(store.create(u"B"_s));
    EXPECT_EQ(first.id, u"p"_s + QString::number(VirtualClock::wallStartMicroseconds, 36));
    EXPECT_EQ(second.id, u"p"_s + QString::number(VirtualClock::wallStartMicroseconds + 1, 36));
}

TEST_F(CollectionStoreTest, ReadersSeeAChangeBeforeItIsWritten)
{
    CollectionStore store = make();
    // Optional, so that a listener never called can be told from one that saw an empty list.
    std::optional<QList<Collection>> heard;
    std::optional<QString> storedWhenHeard;
    const auto listening = store.observe([&] {
        heard = store.collections();
        storedWhenHeard = stored();
    });
    // The task is held, not awaited: the checks that follow see what `create` did before it first
    // suspended.
    auto creating = store.create(u"Talks"_s);
    ASSERT_EQ(store.collections().size(), 1) << "in memory at once";
    ASSERT_TRUE(heard);
    EXPECT_EQ(heard->size(), 1);
    // No record was seeded, so an empty optional here means that nothing had been stored when the
    // listener ran.
    EXPECT_EQ(storedWhenHeard, std::nullopt) << "the listeners hear it before the write";
    resultOf(std::move(creating));
    EXPECT_EQ(decodeCollectionList(stored()), store.collections());
}

// A rename by hand clears `nameIsAuto`, and as false is not written, the key disappears from the
// record. The entry keeps its place before p2.
TEST_F(CollectionStoreTest, UpdateRenamesInPlaceTrimmedAndNoLongerAutomatic)
{
    CollectionStore store = over(uR"([{"id":"p1","name":"A","nameIsAuto":true},{"id":"p2","name":"B"}])"_s);
    resultOf(store.update(u"p1"_s, u"  Talks  "_s));
    EXPECT_EQ(store.collections(),
              (QList<Collection>{{.id = u"p1"_s, .name = u"Talks"_s}, {.id = u"p2"_s, .name = u"B"_s}}));
    EXPECT_EQ(*stored(), uR"([{"id":"p1","name":"Talks"},{"id":"p2","name":"B"}])"_s);
}

// Ids in a record may repeat, as decoding does not drop duplicates. Both p1 entries go and only p2
// is left.
TEST_F(CollectionStoreTest, RemoveTakesEveryCollectionOfTheId)
{
    CollectionStore store = over(
        uR"([{"id":"p1","name":"A"},{"id":"p2","name":"B"},{"id":"p1","name":"C"}])"_s);
    resultOf(store.remove(u"p1"_s));
    EXPECT_EQ(*stored(), uR"([{"id":"p2","name":"B"}])"_s);
}

TEST_F(CollectionStoreTest, AnUnknownIdChangesAndWritesNothing)
{
    const QString record = uR"([{"id":"p1","name":"A","nameIsAuto":true}])"_s;
    CollectionStore store = over(record);
    int heard = 0;
    const auto listening = store.observe([&] { ++heard; });
    // Seeding the record has already written the file, so the count is compared with this starting
    // value and not with zero.
    const qsizetype writes = renames();
    resultOf(store.update(u"p9"_s, u"Talks"_s));
    resultOf(store.remove(u"p9"_s));
    EXPECT_FALSE(resultOf(store.autoName(u"p9"_s, u"Talks"_s)));
    EXPECT_EQ(heard, 0);
    EXPECT_EQ(renames(), writes);
    EXPECT_EQ(*stored(), record);
}

// `applied` is the answer expected from `autoName`; the last two fields are the state expected
// afterwards, whether or not the name was taken.
struct AutoNameCase {
    std::string name;
    QString record;
    QString given;
    bool applied;
    QString nameAfter;
    bool automaticAfter;
};

// The fixture already derives from a gtest test class, so the parameter comes in through the
// interface alone.
class AutoName : public CollectionStoreTest, public ::testing::WithParamInterface<AutoNameCase>
{};

TEST_P(AutoName, AppliesOnlyANonBlankNameToAnAutomaticName)
{
    CollectionStore store = over(GetParam().record);
    EXPECT_EQ(resultOf(store.autoName(u"p1"_s, GetParam().given)), GetParam().applied);
    EXPECT_EQ(store.byId(u"p1"_s)->name, GetParam().nameAfter);
    EXPECT_EQ(store.byId(u"p1"_s)->nameIsAuto, GetParam().automaticAfter);
}

// Taking a name trims it and clears the flag. A blank name is refused and leaves the flag set, so
// a later automatic name can still be applied.
INSTANTIATE_TEST_SUITE_P(
    Collections, AutoName,
    ::testing::Values(AutoNameCase{"an automatic name", uR"([{"id":"p1","name":"New","nameIsAuto":true}])"_s,
                                   u"  Product launch "_s, true, u"Product launch"_s, false},
                      AutoNameCase{"a name the user gave", uR"([{"id":"p1","name":"Mine"}])"_s, u"Launch"_s,
                                   false, u"Mine"_s, false},
                      AutoNameCase{"a blank name", uR"([{"id":"p1","name":"New","nameIsAuto":true}])"_s,
                                   u" \t"_s, false, u"New"_s, true}),
    RowName());

// The first `autoName` clears the flag that `create` set, so the second finds a name that is no
// longer automatic and answers false.
TEST_F(CollectionStoreTest, ACollectionIsNamedAutomaticallyOnce)
{
    CollectionStore store = make();
    const Collection made = resultOf(store.create(u"Kestrel, Vale"_s));
    EXPECT_TRUE(resultOf(store.autoName(made.id, u"Product launch"_s)));
    EXPECT_FALSE(resultOf(store.autoName(made.id, u"Keynotes"_s)));
    EXPECT_EQ(store.byId(made.id)->name, u"Product launch"_s);
}

// Covers an automatic name that arrives late: `update` has cleared the flag, so the name chosen by
// hand stays.
TEST_F(CollectionStoreTest, AutoNameAfterTheUsersRenameIsRefused)
{
    CollectionStore store = make();
    const Collection made = resultOf(store.create(u"Kestrel, Vale"_s));
    resultOf(store.update(made.id, u"Pitches"_s));
    EXPECT_FALSE(resultOf(store.autoName(made.id, u"Product launch"_s)));
    EXPECT_EQ(store.byId(made.id)->name, u"Pitches"_s);
}

} // namespace

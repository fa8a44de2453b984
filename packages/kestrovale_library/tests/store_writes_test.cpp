// The stores over the real preference backend, with the file layer failing
// on demand: what a failed write leaves, and how quick edits land.
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/library_stores/collection_list_record.h"
#include "kestrovale/library_stores/collection_store.h"
#include "kestrovale/library_stores/library_layout_store.h"
#include "library_test_support.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// One store as these tests drive it: two different changes, and what the
/// record holds after both.
struct StoreUnderTest {
    // Calling either function starts the change and returns its task, so a test may await it at
    // once or hold it while it starts another.
    std::function<QCoro::Task<void>()> first;
    std::function<QCoro::Task<void>()> second;
    /// What the store holds in memory, as its record would say it.
    std::function<QString()> inMemory;
    /// A text of each change as the record holds it.
    QStringList marks;
};

struct WriteCase {
    std::string name;
    QString key;
    // Also called again over a reopened file, to check what a new store reads back.
    std::function<StoreUnderTest(PreferenceStore preferences, LibraryFaultReport report)> make;
};

// Drops the created collection so that the task fits `first` and `second`. The store is taken by
// value, so the coroutine keeps it alive until the write ends.
QCoro::Task<void> created(std::shared_ptr<CollectionStore> store, QString name)
{
    const auto creating = store->create(name);
    co_await creating;
}

StoreUnderTest collections(PreferenceStore preferences, LibraryFaultReport report)
{
    // Shared by the three closures below, which keep the store alive after this function returns.
    const auto store = std::make_shared<CollectionStore>(
        std::move(preferences), CollectionStoreSettings{.wallClock = {}, .report = report});
    return {.first = [store] { return created(store, u"Talks"_s); },
            .second = [store] { return created(store, u"Pitches"_s); },
            .inMemory = [store] { return encodeCollectionList(store->collections()); },
            .marks = {u"Talks"_s, u"Pitches"_s}};
}

StoreUnderTest layout(PreferenceStore preferences, LibraryFaultReport report)
{
    const auto store = std::make_shared<LibraryLayoutStore>(std::move(preferences),
                                                            LibraryLayoutStoreSettings{.report = report});
    // Adds one placement to the current layout, so the second change keeps what the first one
    // placed. `withPlaced` returns a new value, which `edit` does not take for an unchanged one.
    const auto place = [store](QString itemKey, QString collectionId) {
        return store->edit([itemKey, collectionId](const LibraryLayout &current) {
            LibraryLayout::Placed placed = current.placed();
            placed.insert(itemKey, collectionId);
            return current.withPlaced(placed);
        });
    };
    // Each closure copies `place`, and with it a share of the store.
    return {.first = [place] { return place(u"phone-1/s1"_s, u"p1"_s); },
            .second = [place] { return place(u"phone-1/s2"_s, u"p2"_s); },
            .inMemory = [store] { return fromJsonString(store->layout().toMap().dump()); },
            .marks = {u"phone-1/s1"_s, u"phone-1/s2"_s}};
}

class StoreWrites : public LibraryStoreTest, public ::testing::WithParamInterface<WriteCase>
{
protected:
    std::optional<QString> storedIn(const PreferenceStore &preferences) const
    {
        return preferences.getText(GetParam().key);
    }
};

TEST_P(StoreWrites, AFailedWriteKeepsTheOldFileAndTheValueInMemoryAndIsReported)
{
    PreferenceStore preferences = open();
    StoreUnderTest store = GetParam().make(preferences, report());
    resultOf(store.first());
    // The first change is written normally, so there is an old file for the failed write to leave
    // in place.
    const QByteArray before = onDisk();
    ASSERT_FALSE(before.isEmpty());
    ASSERT_TRUE(faults.isEmpty());

    // From here each rename fails with a full-disk error, so new contents cannot take the place of
    // the old file.
    failRenames();
    resultOf(store.second());
    EXPECT_EQ(onDisk(), before) << "the old file stays";
    // The message is taken from the fault itself, so this line checks the key and that there is
    // exactly one fault; the next check covers the wording. `value(0)` gives a default fault if
    // the list is empty, so the test fails without reading out of range.
    EXPECT_EQ(faults, (QList<LibraryFault>{{.what = GetParam().key, .message = faults.value(0).message}}));
    EXPECT_TRUE(faults.value(0).message.contains(u"No space left on device"_s))
        << faults.value(0).message.toStdString();
    EXPECT_EQ(faults.value(0).logLine(),
              u"[library] "_s + GetParam().key + u" not saved: "_s + faults.value(0).message);
    const QString held = store.inMemory();
    // `preferences` still holds the unsaved text, while a newly opened store reads the file and
    // finds the older one.
    EXPECT_EQ(storedIn(preferences), held) << "the value in memory stays";
    EXPECT_NE(storedIn(open()), held);

    // The next write, of anything, carries it.
    files->setFault({});
    // Setting an unrelated key is enough, because the file is saved with all the values held,
    // including the one whose write failed.
    resultOf(preferences.setBool(u"desk.other"_s, true));
    EXPECT_EQ(storedIn(open()), held);
    EXPECT_EQ(faults.size(), 1);
}

// Both changes start before either is awaited, so the second is in memory by the time the file is
// written. Awaiting the first before starting the second would allow two writes.
TEST_P(StoreWrites, TwoQuickEditsEndInOneFileHoldingBoth)
{
    PreferenceStore preferences = open();
    StoreUnderTest store = GetParam().make(preferences, report());
    auto first = store.first();
    auto second = store.second();
    resultOf(std::move(first));
    resultOf(std::move(second));
    // Nothing was written earlier in this test, so the count starts from zero.
    EXPECT_EQ(renames(), 1) << "one write";
    EXPECT_EQ(storedIn(open()), store.inMemory());
    EXPECT_TRUE(faults.isEmpty());
    const QString written = *storedIn(open());
    for (const QString &mark : store.marks)
        EXPECT_TRUE(written.contains(mark)) << written.toStdString();
    // A third store, made from the file alone, must encode to the same text, which shows that
    // nothing was lost on reading.
    EXPECT_EQ(GetParam().make(open(), report()).inMemory(), written) << "read back whole";
}

// Each key must be the one its store writes under: `storedIn` looks it up, and the expected fault
// names it.
INSTANTIATE_TEST_SUITE_P(Stores, StoreWrites,
                         ::testing::Values(WriteCase{"collections", u"collections.v1"_s, &collections},
                                           WriteCase{"layout", u"library.layout.v1"_s, &layout}),
                         RowName());

} // namespace

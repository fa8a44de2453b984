/*
 * Checks the adapter that lets a hub work on the kept texts store, by writing on one side and
 * reading on the other. Every test first loads a store over a fresh temporary folder and then
 * wraps it, so the adapter and the test share one store. Changes show in memory at once, while the
 * files follow later, so a check on the disk has to wait for the writes.
 */
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop_connectivity/kept_texts_of_store.h"
#include "kestrovale/devices/kept_texts_store.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class KeptTextsOfStoreTest : public TestFixture
{};

TEST_F(KeptTextsOfStoreTest, TheHubSeesTheKeptDevicesTheirChangesAndErasesThemOnDisk)
{
    QTemporaryDir temporary;
    const QString root = temporary.path() + u"/KeptTexts"_s;
    const auto store = std::make_shared<KeptTextsStore>(
        root, [](const QString &) {},
        KeptTextsStoreSettings{.files = std::make_shared<ScriptedFileSystem>(),
                               .wallClock = {},
                               .debugLog = {}});
    ASSERT_TRUE(resultOf(store->load()).ok());
    KeptTextsOfStore kept(store);
    int heard = 0;
    // Connected before the first write, so the count covers every change the test makes.
    QObject::connect(&kept, &KeptTexts::changed, [&] { ++heard; });

    resultOf(store->applyChanged(u"p1"_s, LibraryEntry{u"a"_s, 1, u"{}"_s}));
    // The second device has a draft and no text, which is enough for it to be listed.
    resultOf(store->saveDraft(u"t2"_s, KeptDraft{u"s"_s, u"{}"_s, 1, 1}));
    EXPECT_EQ(kept.deviceIds(), (QStringList{u"p1"_s, u"t2"_s}));
    EXPECT_EQ(heard, 2);

    // The device leaves the list and the signal is heard before `erase` returns: two writes and
    // one erase make 3.
    kept.erase(u"p1"_s);
    EXPECT_EQ(kept.deviceIds(), QStringList{u"t2"_s});
    EXPECT_EQ(heard, 3);
    // The folder goes later than the list entry, so the test polls for it instead of checking
    // once.
    EXPECT_TRUE(waitUntil([&] { return !QFileInfo::exists(root + u"/p1"_s); }));
}

TEST_F(KeptTextsOfStoreTest, LibraryMessagesReachTheStoreAndComeBackAsLibraries)
{
    QTemporaryDir temporary;
    const auto store = std::make_shared<KeptTextsStore>(
        temporary.path() + u"/KeptTexts"_s, [](const QString &) {},
        KeptTextsStoreSettings{.files = std::make_shared<ScriptedFileSystem>(),
                               .wallClock = {},
                               .debugLog = {}});
    ASSERT_TRUE(resultOf(store->load()).ok());
    KeptTextsOfStore kept(store);

    // The name and kind come from this call alone; the library messages below carry only the
    // device id.
    kept.describe(u"p1"_s, DeviceKind::phone, u"Pocket"_s);
    kept.applySnapshot(u"p1"_s, {LibraryEntry{u"a"_s, 1, u"{}"_s}, LibraryEntry{u"b"_s, 1, u"{}"_s}});
    kept.applyChanged(u"p1"_s, LibraryEntry{u"c"_s, 2, u"{}"_s});
    kept.applyRemoved(u"p1"_s, u"a"_s);
    kept.applyCollections(u"p1"_s, {CollectionEntry{.id = u"k"_s, .name = u"Keep"_s, .color = {}}});

    const QList<KeptTexts::Library> libraries = kept.libraries();
    ASSERT_EQ(libraries.size(), 1);
    EXPECT_EQ(libraries[0].deviceId, u"p1"_s);
    EXPECT_EQ(libraries[0].name, u"Pocket"_s);
    EXPECT_EQ(libraries[0].kind, DeviceKind::phone);
    EXPECT_TRUE(libraries[0].synced);
    // The snapshot gives a and b at revision 1, the change adds c at revision 2 and the removal
    // takes a away, which leaves b and c in that order.
    EXPECT_EQ(libraries[0].entries,
              (QList<LibraryEntry>{LibraryEntry{u"b"_s, 1, u"{}"_s}, LibraryEntry{u"c"_s, 2, u"{}"_s}}));
    // Collections are kept on the device's record beside its entries, so they are read from the
    // store here.
    EXPECT_EQ(store->libraryOf(u"p1"_s)->device.collections.size(), 1);
}

TEST_F(KeptTextsOfStoreTest, DraftsHomeCopiesAndSendsGoThroughTheStore)
{
    QTemporaryDir temporary;
    const QString root = temporary.path() + u"/KeptTexts"_s;
    const auto store = std::make_shared<KeptTextsStore>(
        root, [](const QString &) {},
        KeptTextsStoreSettings{.files = std::make_shared<ScriptedFileSystem>(),
                               .wallClock = {},
                               .debugLog = {}});
    ASSERT_TRUE(resultOf(store->load()).ok());
    KeptTextsOfStore kept(store);

    resultOf(store->applyChanged(u"p1"_s, LibraryEntry{u"a"_s, 4, u"{}"_s}));
    EXPECT_EQ(kept.textOf(u"p1"_s, u"a"_s), (LibraryEntry{u"a"_s, 4, u"{}"_s}));
    // An unknown script gives no value, not an empty entry.
    EXPECT_EQ(kept.textOf(u"p1"_s, u"b"_s), std::nullopt);

    resultOf(kept.saveDraft(u"p1"_s, {.scriptId = u"a"_s, .json = u"{}"_s, .baseRev = 4, .atMs = 10}));
    resultOf(kept.saveDraft(u"p1"_s, {.scriptId = u"a"_s, .json = u"[]"_s, .baseRev = 5, .atMs = 20}));
    // A second save over an open draft replaces its text and time but keeps the revision the draft
    // began from: bases 4 and then 5 leave 4, while the times 10 and 20 leave 20.
    const KeptTexts::Draft expected{.scriptId = u"a"_s, .json = u"[]"_s, .baseRev = 4, .atMs = 20};
    EXPECT_EQ(kept.draftOf(u"p1"_s, u"a"_s), expected);
    EXPECT_EQ(kept.draftsOf(u"p1"_s), QList{expected});
    EXPECT_EQ(store->draftOf(u"p1"_s, u"a"_s), (KeptDraft{u"a"_s, u"[]"_s, 4, 20}));
    EXPECT_TRUE(QFileInfo::exists(root + u"/p1/drafts/a.json"_s));

    bool busyInside = false;
    // The store counts as busy for as long as the given task runs, so code that waits for an idle
    // store also waits for a send. The flag is read inside the task because it has dropped again
    // once `sending` ends.
    resultOf(kept.sending([&]() -> QCoro::Task<void> {
        busyInside = store->isBusy();
        co_return;
    }));
    EXPECT_TRUE(busyInside);
    EXPECT_FALSE(store->isBusy());

    kept.erase(u"p1"_s);
    // `erase` gives nothing to wait on, so this is the way to learn that its work on disk has
    // ended.
    resultOf(kept.writesDone());
    EXPECT_FALSE(QFileInfo::exists(root + u"/p1"_s)) << "gone once the writes asked for are done";
    // Clearing a draft of a device that is already erased still finishes and brings nothing back.
    resultOf(kept.clearDraft(u"p1"_s, u"a"_s));
    EXPECT_EQ(kept.draftOf(u"p1"_s, u"a"_s), std::nullopt);
}

} // namespace

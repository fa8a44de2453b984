/*
 * Tests the list of linked files that is kept as JSON texts under one preference key. Each test
 * seeds the file through storeOver, changes the list through the store, then opens the preferences
 * afresh to see what really reached the file. The scripted file system logs each operation, so
 * saves can be counted, and can refuse them, so the handling of a failed save can be seen.
 * Coroutines are started with keep and awaited by finish, or left running side by side.
 */
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/library/linked_files_store.h"

#include <QCoroTask>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using kestrovale::testing::ScriptedFileSystem;
using kestrovale::testing::waitUntil;
using P = LinkedFileProvider;

namespace {

// Runs the task and puts its answer into shared storage. The coroutine holds its own pointer to
// it, so an answer that comes after the caller stopped waiting still has somewhere to land.
template <typename T>
QCoro::Task<> keep(QCoro::Task<T> task, std::shared_ptr<std::optional<T>> into)
{
    into->emplace(co_await task);
}

// Waits for the write while events are processed. On a timeout the expectation marks the test as
// failed, and the default value only gives the function something to return.
PreferenceWrite finish(QCoro::Task<PreferenceWrite> task)
{
    auto result = std::make_shared<std::optional<PreferenceWrite>>();
    keep(std::move(task), result);
    EXPECT_TRUE(waitUntil([&] { return result->has_value(); })) << "the write never ended";
    return result->value_or(PreferenceWrite());
}

// Two calls with the same arguments give equal references, so tests can compare whole entries and
// not just ids.
LinkedFileRef ref(const char *id, const char *location = "/h/a.txt", bool writable = false)
{
    return LinkedFileRef{.id = QString::fromUtf8(id),
                         .displayName = u"a.txt"_s,
                         .location = QString::fromUtf8(location),
                         .kind = LinkedFileKind::bookmark,
                         .writable = writable};
}

// Keeps order and duplicates, both of which the tests compare.
QStringList idsOf(const QList<LinkedFileRef> &refs)
{
    QStringList ids;
    for (const LinkedFileRef &each : refs)
        ids.append(each.id);
    return ids;
}

// Stores made here share one file path and one scripted file system, so a fresh store sees what an
// earlier one saved, and the log and faults cover them all.
class LinkedFilesStoreTest : public kestrovale::testing::TestFixture
{
protected:
    /// The preferences as the file holds them now.
    PreferenceStore open() const
    {
        return PreferenceStore(
            std::make_shared<PreferenceBackend>(PreferenceBackendSettings{.file = file, .files = files}));
    }
    // A missing key reads as an empty list.
    QStringList storedTexts() const
    {
        return open().getTextList(u"files.linked.v1"_s).value_or(QStringList());
    }
    /// The store over a record that holds these texts.
    std::unique_ptr<LinkedFilesStore> storeOver(const QStringList &texts)
    {
        // With no texts nothing is written, so the store starts from preferences without the key.
        if (!texts.isEmpty()) {
            EXPECT_TRUE(finish(open().setTextList(u"files.linked.v1"_s, texts)));
        }
        // Opened only after the texts are on disk, so the store under test loads them from the
        // file as at a program start.
        preferences = open();
        auto store = std::make_unique<LinkedFilesStore>(*preferences);
        // Connected after construction, so the counter covers changes and not the loading.
        QObject::connect(store.get(), &LinkedFileRecords::changed, [this] { ++notified; });
        return store;
    }
    // A save is counted by its rename. The seeding in storeOver renames too, so a test must take
    // its starting count after it.
    qsizetype writes() const { return files->log().filter(u"rename "_s).size(); }
    void failWrites()
    {
        // Only the rename is refused, so a save fails at the step that would replace the old file,
        // and the old contents remain.
        files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
            if (operation == u"rename")
                return std::errc::no_space_on_device;
            return std::nullopt;
        });
    }

    QTemporaryDir folder;
    QString file = folder.filePath(u"preferences.json"_s);
    // One instance serves each backend opened in a test; with separate ones the fault and the log
    // would miss some of the writes.
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    std::optional<PreferenceStore> preferences;
    int notified = 0;
};

} // namespace

// The exact text is checked because files already saved depend on it: field names, their order, no
// spaces, and no entry for a provider that is not set.
TEST_F(LinkedFilesStoreTest, KeepsEachReferenceAsOneCompactJsonText)
{
    auto store = storeOver({});
    ASSERT_TRUE(finish(store->add(ref("1", "/h/a.txt", true))));
    EXPECT_EQ(
        storedTexts(),
        QStringList(
            {uR"({"id":"1","displayName":"a.txt","location":"/h/a.txt","kind":"bookmark","writable":true})"_s}));
    EXPECT_EQ(notified, 1);
    EXPECT_EQ(LinkedFilesStore(open()).refs(), store->refs());
}

// Each row starts from the ids 1, 2, 3, 2. The repeated 2 shows how each operation treats a twin:
// add and remove clear both entries, replace touches the first alone.
TEST_F(LinkedFilesStoreTest, AddRemoveAndReplaceChangeTheListAsTheySay)
{
    // Has the id of a stored entry but another location and writable flag, so it counts as a
    // change.
    const LinkedFileRef changed = ref("2", "/h/b.txt", true);
    // The ids are the whole list expected afterwards. The second entry is compared in full where
    // ids alone can't show whether the content is old or new.
    struct Case {
        const char *name;
        std::function<QCoro::Task<PreferenceWrite>(LinkedFilesStore &)> operation;
        QStringList ids;
        bool writes;
        std::optional<LinkedFileRef> secondEntry;
    };
    const Case cases[] = {
        {"add a new id goes first",
         [](auto &s) { return s.add(ref("9")); },
         {u"9"_s, u"1"_s, u"2"_s, u"3"_s, u"2"_s},
         true,
         {}},
        {"add a stored id moves it first with the new content and drops its twin",
         [&](auto &s) { return s.add(changed); },
         {u"2"_s, u"1"_s, u"3"_s},
         true,
         ref("1")},
        {"remove drops every entry of the id",
         [](auto &s) { return s.remove(u"2"_s); },
         {u"1"_s, u"3"_s},
         true,
         ref("3")},
        {"remove an unknown id",
         [](auto &s) { return s.remove(u"7"_s); },
         {u"1"_s, u"2"_s, u"3"_s, u"2"_s},
         false,
         {}},
        {"replace changes the first entry in place",
         [&](auto &s) { return s.replace(changed); },
         {u"1"_s, u"2"_s, u"3"_s, u"2"_s},
         true,
         changed},
        {"replace with an equal reference",
         [](auto &s) { return s.replace(ref("2")); },
         {u"1"_s, u"2"_s, u"3"_s, u"2"_s},
         false,
         ref("2")},
        {"replace never adds",
         [](auto &s) { return s.replace(ref("8")); },
         {u"1"_s, u"2"_s, u"3"_s, u"2"_s},
         false,
         {}},
    };
    QStringList texts;
    for (const char *id : {"1", "2", "3", "2"})
        texts.append(fromJsonString(ref(id).toJson().dump()));
    for (const Case &row : cases) {
        SCOPED_TRACE(row.name);
        // Seeds the file anew, so no row sees what the row before it left.
        auto store = storeOver(texts);
        notified = 0;
        // Taken after storeOver, whose own save is already in the log.
        const qsizetype before = writes();
        EXPECT_TRUE(finish(row.operation(*store)));
        EXPECT_EQ(idsOf(store->refs()), row.ids);
        EXPECT_EQ(writes() > before, row.writes);
        // Listeners hear exactly one change for an operation that writes and none for one that
        // does not.
        EXPECT_EQ(notified, row.writes ? 1 : 0);
        // Adding the changed 2 moves it to the front, so index 1 holds the untouched 1; replacing
        // it leaves it in place, so index 1 holds the new content.
        if (row.secondEntry) {
            EXPECT_EQ(store->refs().value(1), *row.secondEntry);
        }
        if (row.writes) {
            EXPECT_EQ(idsOf(LinkedFilesStore(open()).refs()), row.ids);
        }
    }
}

// Of the five texts one decodes. The others are broken JSON, an array, a numeric id and a numeric
// location.
TEST_F(LinkedFilesStoreTest, SkipsWhatDoesNotDecodeAndDropsItAtTheNextSave)
{
    const QString good = fromJsonString(ref("1").toJson().dump());
    auto store = storeOver({u"{not json"_s, u"[1,2]"_s, uR"({"id":5,"location":"/x"})"_s, good,
                            uR"({"id":"2","location":7})"_s});
    EXPECT_EQ(idsOf(store->refs()), QStringList({u"1"_s}));
    EXPECT_EQ(store->byId(u"1"_s), ref("1"));
    // The number 5 is not turned into the text "5", so the lookup finds nothing.
    EXPECT_EQ(store->byId(u"5"_s), std::nullopt);
    // The location must differ, because replacing with an equal reference saves nothing. The save
    // writes the decoded list, and five stored texts become one.
    ASSERT_TRUE(finish(store->replace(ref("1", "/h/new.txt"))));
    EXPECT_EQ(storedTexts().size(), 1);
}

// Links of kind path become bookmarks, and their provider is worked out from the location when the
// stored one is merely local.
TEST_F(LinkedFilesStoreTest, AdoptingPathLinksMakesThemBookmarksWithTheirProvider)
{
    const auto path = [](const char *id, const char *location, std::optional<P> provider) {
        return LinkedFileRef{.id = QString::fromUtf8(id),
                             .displayName = u"p.txt"_s,
                             .location = QString::fromUtf8(location),
                             .kind = LinkedFileKind::path,
                             .provider = provider};
    };
    auto store = storeOver({fromJsonString(path("1", "/home/me/OneDrive/p.txt", P::local).toJson().dump()),
                            fromJsonString(path("2", "/home/me/OneDrive/q.txt", P::dropbox).toJson().dump()),
                            fromJsonString(ref("3", "/home/me/OneDrive/r.txt").toJson().dump())});
    // Puts all three stored locations under OneDrive, so any entry with another provider shows
    // that the function's answer was not applied to it.
    const auto providerOfPath = [](const QString &location) {
        return location.startsWith(u"/home/me/OneDrive/") ? P::onedrive : P::local;
    };
    ASSERT_TRUE(finish(store->adoptPathLinks(providerOfPath)));
    const QList<LinkedFileRef> adopted = LinkedFilesStore(open()).refs();
    ASSERT_EQ(adopted.size(), 3);
    EXPECT_EQ(adopted[0],
              path("1", "/home/me/OneDrive/p.txt", P::onedrive).copyWith({.kind = LinkedFileKind::bookmark}));
    // This entry already named dropbox, and that is kept although its path would give onedrive.
    EXPECT_EQ(adopted[1].kind, LinkedFileKind::bookmark);
    EXPECT_EQ(adopted[1].provider, P::dropbox);
    EXPECT_EQ(adopted[2], ref("3", "/home/me/OneDrive/r.txt")) << "a bookmark is left alone";
    // Adoption is saved without telling the listeners.
    EXPECT_EQ(notified, 0);

    // A second pass finds no path links and must not save the file again, so the call can be
    // repeated at no cost.
    const qsizetype before = writes();
    ASSERT_TRUE(finish(store->adoptPathLinks(providerOfPath)));
    EXPECT_EQ(writes(), before) << "nothing left to adopt";
}

// When the save is refused, the store goes back to the list in the file, passes the error on and
// tells no listener of a change.
TEST_F(LinkedFilesStoreTest, AFailedWriteKeepsWhatTheFileHoldsAndTellsTheCaller)
{
    auto store = storeOver({fromJsonString(ref("1").toJson().dump())});
    failWrites();
    const PreferenceWrite failed = finish(store->add(ref("2")));
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.error().code, std::errc::no_space_on_device);
    EXPECT_EQ(idsOf(store->refs()), QStringList({u"1"_s}));
    EXPECT_EQ(notified, 0);

    // The next write of any preference must not carry the refused list.
    files->setFault({});
    // Goes through the same preferences object that took the refused list, which is where a
    // leftover would show.
    ASSERT_TRUE(finish(preferences->setBool(u"other.v1"_s, true)));
    EXPECT_EQ(idsOf(LinkedFilesStore(open()).refs()), QStringList({u"1"_s}));
}

// Two adds overlap and both saves are refused. Undoing them must end at the stored list, here
// empty, and not at the list with 1 that stood when the second add began.
TEST_F(LinkedFilesStoreTest, AFailedWriteFollowedByAnotherChangeLetsTheLaterOneDecide)
{
    auto store = storeOver({});
    failWrites();
    auto first = std::make_shared<std::optional<PreferenceWrite>>();
    // Started without waiting, so the second add is made while the first is still under way.
    keep(store->add(ref("1")), first);
    auto second = std::make_shared<std::optional<PreferenceWrite>>();
    keep(store->add(ref("2")), second);
    EXPECT_EQ(idsOf(store->refs()), QStringList({u"2"_s, u"1"_s})) << "both show at once";
    ASSERT_TRUE(waitUntil([&] { return first->has_value() && second->has_value(); }));
    EXPECT_FALSE(**first);
    EXPECT_FALSE(**second);
    EXPECT_TRUE(store->refs().isEmpty());
}

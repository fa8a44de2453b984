/*
 * Runs FileScriptRepository against a real temporary folder and checks the scripts, errors, change
 * lists and leftover files it produces. The tests share a fixture that holds the folder, a clock
 * moved only by hand and a file layer that can fail, hold or record operations. Files are planted
 * directly on disk to stand for earlier runs or other programs, while saves, reads, imports and
 * deletes go through the repository and are awaited. Watchers are observed through probes, which
 * collect each list in order. Where a test claims that no further list arrives, it settles pending
 * work before counting.
 */
#include "kestrovale/data/file_script_repository.h"

#include "repository_test_support.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/domain/script_reseed.h"
#include "kestrovale/domain/script_versions.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

#include <atomic>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// A fixed instant in microseconds, so times are compared exactly: an offset of -5'000'000 is five
// seconds earlier.
const DateTime startTime = DateTime::fromMicrosecondsSinceEpoch(1'750'000'000'000'000, false);

// The title repeats the id, and home, revision, blocks and editor are left out. A test that needs
// one of them adds it with copyWith, so whatever else turns up after a save was put there by the
// repository.
Script makeScript(const QString &id, const QString &text = QStringLiteral("Hello there."),
                  const DateTime &updatedAt = startTime)
{
    return Script({.id = id,
                   .title = id,
                   .languageCode = QStringLiteral("en"),
                   .text = text,
                   .updatedAt = updatedAt,
                   .coverColor = 0xFF0A84FF});
}

// Drops the one-letter prefix and reads the rest as a base 36 number, so "s10" gives 36. Text that
// is no number gives 0, because the conversion's success flag is not asked for.
qint64 microsOfLocalId(const QString &id)
{
    return id.mid(1).toLongLong(nullptr, 36);
}

// Holds the folder, the file layer and the clock that a test and its repositories share. The
// helpers reach the folder in two ways: plant, contentOf and entries go straight to disk, while
// openCache and stored go through the repository.
class FileScriptRepositoryTest : public kestrovale::testing::TestFixture
{
protected:
    // Runs once the locals of the test body, repositories included, are gone, but while the
    // folder, clock and file layer still exist. Work still pending can finish before its
    // surroundings disappear.
    void TearDown() override { settle(); }

    // Only names the folder. It comes into being when plant or a repository creates it, which lets
    // tests start without one.
    QString folder() const { return dir.filePath(QStringLiteral("scripts")); }
    QString pathOf(const QString &name) const { return folder() + u'/' + name; }

    /// The settings with this test's clock and file layer.
    FileScriptRepositorySettings withTestParts(FileScriptRepositorySettings settings)
    {
        // Both are shared pointers, so a test can step the clock or set a fault after the
        // repository has been built and the repository will notice.
        settings.wallClock = clock;
        settings.files = files;
        return settings;
    }
    // A source cache seeds no demo, so the folder holds just what the test put there. Without a
    // stamp callback, saves leave revision, editor and home as they came.
    std::unique_ptr<FileScriptRepository> openCache(std::function<std::optional<ScriptStamp>()> stamp = {})
    {
        return std::make_unique<FileScriptRepository>(
            folder(), withTestParts(FileScriptRepositorySettings::sourceCache(std::move(stamp))));
    }

    // Writes with plain QFile, past the scripted file layer: no fault applies, no operation is
    // counted and no watcher is told. An existing file of that name is truncated and replaced.
    void plant(const QString &name, const QByteArray &bytes)
    {
        // A test may plant before any repository has created the folder, and opening the file
        // would then fail.
        QDir().mkpath(folder());
        QFile file(pathOf(name));
        // A failed assertion here leaves only this helper; the test itself goes on with the
        // failure recorded.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    // Takes the file name from the id, so name and record agree. Tests that need them to differ
    // use the overload with raw bytes.
    void plant(const Script &script) { plant(script.id() + u".json", ScriptJson::encode(script).toUtf8()); }
    // A file that cannot be opened gives a marker text, which keeps it apart from a file that
    // exists but is empty.
    QByteArray contentOf(const QString &name) const
    {
        QFile file(pathOf(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
    }
    QStringList entries() const
    {
        // Lists folders as well as files, so a leftover temporary or a stray folder shows up.
        // Sorting by name lets the tests compare against a fixed order.
        return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot, QDir::Name);
    }
    // Reads back through the repository, so the value has passed through encoding and decoding. On
    // an error or a missing script it records the failure and returns a placeholder, sparing the
    // caller from dereferencing an empty optional.
    Script stored(FileScriptRepository &repository, const QString &id)
    {
        const auto got = await(repository.getScript(id));
        EXPECT_TRUE(got.ok());
        EXPECT_TRUE(got.ok() && got->has_value()) << id.toStdString();
        return got.ok() && got->has_value() ? **got : makeScript(QStringLiteral("<none>"));
    }

    // Declared first and so destroyed last: the folder is deleted only after the other members are
    // gone.
    QTemporaryDir dir;
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
    /// The wall clock starts at `startTime`.
    std::shared_ptr<VirtualClock> clock = [] {
        auto made = std::make_shared<VirtualClock>();
        made->setWallClock(startTime);
        return made;
    }();
    /// The wall clock's time as the store keeps it.
    DateTime now() const { return clock->currentUtc().toLocal(); }
    // Carries a home and an editor, which the tests compare separately because a save treats them
    // differently: the editor is replaced, a home already present is kept.
    const ScriptStamp laptop = ScriptStamp::forDevice(QStringLiteral("dev-1"), QStringLiteral("Laptop"));
};

} // namespace

// The two kinds of settings are run side by side on folders that do not exist yet. The library
// must write one demo before its first list, and the cache must create its folder but put nothing
// in it.
TEST_F(FileScriptRepositoryTest, AnEmptyLibrarySeedsExactlyTheDemoAndACacheStaysEmpty)
{
    FileScriptRepositorySettings library = FileScriptRepositorySettings::library({});
    library.seedLanguageCode = [] { return std::optional<QString>(QStringLiteral("de")); };
    FileScriptRepository repository(folder(), withTestParts(library));
    StreamProbe probe(repository.watchScripts());
    probe.listen();
    ASSERT_TRUE(probe.waitForLists(1));
    ASSERT_EQ(probe.lists[0].size(), 1);
    const Script demo = probe.lists[0][0];
    EXPECT_EQ(demo.id(), u"demo-welcome");
    EXPECT_EQ(demo.languageCode(), u"de");
    EXPECT_TRUE(demo.pinned());
    // The demo is dated two minutes before the clock's time, 120'000'000 microseconds.
    EXPECT_EQ(demo.updatedAt(), now().addMicroseconds(-120'000'000));
    EXPECT_THAT(entries(), ElementsAre(u"demo-welcome.json"));

    // The parent "sources" is missing too, so the cache has to create the whole path.
    const QString cacheFolder = dir.filePath(QStringLiteral("sources/notion"));
    FileScriptRepository cache(cacheFolder, withTestParts(FileScriptRepositorySettings::sourceCache()));
    StreamProbe cacheProbe(cache.watchScripts());
    cacheProbe.listen();
    ASSERT_TRUE(cacheProbe.waitForLists(1));
    EXPECT_THAT(cacheProbe.lists[0], IsEmpty());
    EXPECT_TRUE(QDir(cacheFolder).exists());
    EXPECT_THAT(QDir(cacheFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), IsEmpty());
}

// Opens the library three times on the same folder, because seeding is decided once per start from
// the files found there.
TEST_F(FileScriptRepositoryTest, TheDemoIsSeededOnlyWhenNoScriptFileIsThere)
{
    // Neither this nor the next file counts as a script: one has another suffix, the other has the
    // suffix in capitals. The demo must therefore still be seeded beside them.
    plant(QStringLiteral("notes.txt"), "not a script");
    plant(QStringLiteral("upper.JSON"), ScriptJson::encode(makeScript(QStringLiteral("upper"))).toUtf8());
    {
        FileScriptRepository library(folder(), withTestParts(FileScriptRepositorySettings::library({})));
        // Deleting an unknown id succeeds and serves here only to make the repository do its start
        // work, seeding included.
        ASSERT_TRUE(await(library.deleteScript(QStringLiteral("nothing"))).ok());
        EXPECT_TRUE(QFile::exists(pathOf(QStringLiteral("demo-welcome.json"))));
        ASSERT_TRUE(await(library.deleteScript(QStringLiteral("demo-welcome"))).ok());
        // Planted after the demo was deleted, so the second start finds one script that is not the
        // demo.
        plant(makeScript(QStringLiteral("mine")));
    }
    {
        FileScriptRepository library(folder(), withTestParts(FileScriptRepositorySettings::library({})));
        // At this start "mine" was present, so no demo was written. Deleting it afterwards must
        // not bring the demo back while the repository is running.
        ASSERT_TRUE(await(library.deleteScript(QStringLiteral("mine"))).ok());
        EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("demo-welcome.json"))));
    }
    // Every script gone: the demo is back at the next start.
    FileScriptRepository library(folder(), withTestParts(FileScriptRepositorySettings::library({})));
    EXPECT_EQ(stored(library, QStringLiteral("demo-welcome")).id(), u"demo-welcome");
}

TEST_F(FileScriptRepositoryTest, TheSeedLanguageFallsBackToEnglish)
{
    struct Case {
        const char *name;
        std::function<std::optional<QString>()> language;
        const char *expected;
    };
    // Covers a missing callback, a callback without an answer, a language that has a starter text
    // and one that has none. All but the third must end in "en".
    const std::vector<Case> cases = {
        {"no callback", {}, "en"},
        {"no answer", [] { return std::optional<QString>(); }, "en"},
        {"a starter", [] { return std::optional<QString>(QStringLiteral("pt")); }, "pt"},
        {"no starter", [] { return std::optional<QString>(QStringLiteral("xx")); }, "en"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FileScriptRepositorySettings library = withTestParts(FileScriptRepositorySettings::library({}));
        library.seedLanguageCode = c.language;
        // Each case gets its own folder, named after it. In a shared one the demo of the first
        // case would stop the later cases from seeding.
        FileScriptRepository repository(dir.filePath(QString::fromUtf8(c.name)), library);
        const auto demo = await(repository.getScript(QStringLiteral("demo-welcome")));
        ASSERT_TRUE(demo.ok() && demo->has_value());
        EXPECT_EQ((*demo)->languageCode(), QString::fromUtf8(c.expected));
    }
}

TEST_F(FileScriptRepositoryTest, StaleTemporariesAreSweptAtStartAndNeverListed)
{
    plant(makeScript(QStringLiteral("x")));
    // The leftover holds a valid record with another id, so listing it by mistake would show
    // "ghost" instead of passing unnoticed.
    plant(QStringLiteral("x.json.3.tmp"), ScriptJson::encode(makeScript(QStringLiteral("ghost"))).toUtf8());
    auto repository = openCache();
    StreamProbe probe(repository->watchScripts());
    probe.listen();
    ASSERT_TRUE(probe.waitForLists(1));
    EXPECT_THAT(probe.idsOf(0), ElementsAre(u"x"));
    // The file is gone from disk as well, not merely left out of the list.
    EXPECT_THAT(entries(), ElementsAre(u"x.json"));
}

TEST_F(FileScriptRepositoryTest, AnInterruptedWriteLeavesATemporaryThatTheNextStartSweeps)
{
    {
        auto repository = openCache();
        ASSERT_TRUE(await(repository->saveScript(makeScript(QStringLiteral("x")))).ok());
        // The rename never happens and the clean-up never runs, as when the
        // process dies between the two.
        files->setFault([](const QString &operation, const QString &path) -> std::optional<std::errc> {
            // A returned code makes the operation fail and nullopt lets it through. Removal fails
            // only for temporaries, which is enough to leave one behind.
            if (operation == u"rename" || (operation == u"remove" && path.endsWith(u".tmp")))
                return std::errc::io_error;
            return std::nullopt;
        });
        EXPECT_FALSE(
            await(repository->saveScript(makeScript(QStringLiteral("x"), QStringLiteral("Newer.")))).ok());
        // Must be lifted before the folder is opened again, or the sweep could not remove the
        // temporary either.
        files->setFault({});
        EXPECT_THAT(entries(), ElementsAre(u"x.json", u"x.json.1.tmp"));
        // The running repository does not sweep the temporary, yet it must neither list it nor
        // take its text for the script's.
        StreamProbe probe(repository->watchScripts());
        probe.listen();
        ASSERT_TRUE(probe.waitForLists(1));
        EXPECT_THAT(probe.idsOf(0), ElementsAre(u"x"));
        EXPECT_EQ(probe.lists[0][0].text(), u"Hello there.");
    }
    // The first repository went out of scope above, so this is a real second start on the same
    // folder.
    auto reopened = openCache();
    EXPECT_EQ(stored(*reopened, QStringLiteral("x")).text(), u"Hello there.");
    EXPECT_THAT(entries(), ElementsAre(u"x.json"));
}

TEST_F(FileScriptRepositoryTest, ListsOnlyReadableScriptFilesNewestFirst)
{
    // The planting order (older, newer, middle) and the alphabetical one (middle, newer, older)
    // both differ from the expected list, so only sorting by update time can produce it.
    plant(makeScript(QStringLiteral("older"), QStringLiteral("A"), startTime.addMicroseconds(-5'000'000)));
    plant(makeScript(QStringLiteral("newer"), QStringLiteral("B"), startTime));
    plant(makeScript(QStringLiteral("middle"), QStringLiteral("C"), startTime.addMicroseconds(-1'000'000)));
    plant(QStringLiteral("wrong-case.JSON"),
          ScriptJson::encode(makeScript(QStringLiteral("wrong-case"))).toUtf8());
    plant(QStringLiteral("plain.txt"), ScriptJson::encode(makeScript(QStringLiteral("plain"))).toUtf8());
    // The byte E9 is an accented letter in Latin-1, but followed by a quote it is not valid UTF-8.
    // The list skips such a file instead of failing as a whole.
    plant(QStringLiteral("latin1.json"), "{\"id\": \"latin1\", \"title\": \"caf\xE9\"}");
    // Valid JSON without the fields of a script, as opposed to the next file, which breaks off in
    // the middle.
    plant(QStringLiteral("empty-object.json"), "{}");
    plant(QStringLiteral("broken.json"), "{\"id\": ");
    // A folder whose name looks like a script file must not be read as one.
    QDir(folder()).mkpath(QStringLiteral("folder.json"));
    auto repository = openCache();
    StreamProbe probe(repository->watchScripts());
    probe.listen();
    ASSERT_TRUE(probe.waitForLists(1));
    EXPECT_THAT(probe.idsOf(0), ElementsAre(u"newer", u"middle", u"older"));
}

TEST_F(FileScriptRepositoryTest, ReadingOneScript)
{
    const Script kept = makeScript(QStringLiteral("kept"))
                            .copyWith({.home = ScriptHome::device(QStringLiteral("dev-2"),
                                                                  QStringLiteral("Phone"))});
    plant(kept);
    plant(QStringLiteral("broken.json"), "{\"id\": ");
    plant(QStringLiteral("latin1.json"), "{\"id\": \"latin1\", \"title\": \"caf\xE9\"}");
    QDir(folder()).mkpath(QStringLiteral("folder.json"));
    auto repository = openCache();

    const Script read = stored(*repository, QStringLiteral("kept"));
    EXPECT_EQ(read.text(), kept.text());
    EXPECT_EQ(read.home(), kept.home());
    // A missing file, malformed JSON and a folder in the file's place all answer alike: success
    // with no script.
    for (const char *absent : {"missing", "broken", "folder"}) {
        const auto got = await(repository->getScript(QString::fromUtf8(absent)));
        ASSERT_TRUE(got.ok()) << absent;
        EXPECT_FALSE(got->has_value()) << absent;
    }
    // Bytes that are not UTF-8 are reported as an error here, although a listing passes over the
    // same file in silence.
    const auto unreadable = await(repository->getScript(QStringLiteral("latin1")));
    ASSERT_FALSE(unreadable.ok());
    EXPECT_EQ(unreadable.error().file->code, std::errc::illegal_byte_sequence);
}

TEST_F(FileScriptRepositoryTest, UnsafeIdsWriteNothingAndNotifyNobody)
{
    auto repository = openCache();
    StreamProbe probe(repository->watchScripts());
    probe.listen();
    ASSERT_TRUE(probe.waitForLists(1));
    // An empty id, the two dot names, both kinds of path separator and an embedded NUL.
    const QStringList unsafe = {QString(),
                                QStringLiteral("."),
                                QStringLiteral(".."),
                                QStringLiteral("a/b"),
                                QStringLiteral("../escape"),
                                QStringLiteral("a\\b"),
                                QStringLiteral("a") + QChar(u'\0') + QStringLiteral("b")};
    for (const QString &id : unsafe) {
        // Saving and deleting report success for these ids although nothing is done, so success
        // alone does not prove that a file was written.
        EXPECT_TRUE(await(repository->saveScript(makeScript(id))).ok());
        EXPECT_TRUE(await(repository->deleteScript(id)).ok());
        const auto got = await(repository->getScript(id));
        ASSERT_TRUE(got.ok());
        EXPECT_FALSE(got->has_value());
    }
    // Gives an unwanted list time to arrive; counting at once could miss it.
    settle();
    EXPECT_EQ(probe.lists.size(), 1);
    EXPECT_THAT(entries(), IsEmpty());
    // Looks one level up as well, because "../escape" would have put its file beside the scripts
    // folder rather than in it.
    EXPECT_THAT(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), ElementsAre(u"scripts"));
}

// With a stamp, the new revision is one above the larger of the stored and the incoming one: 7 and
// 3 give 8, 2 and 5 give 6, nothing stored and 0 give 1. Without a stamp the incoming 3 stays,
// even though 7 is stored.
TEST_F(FileScriptRepositoryTest, SavesStampTheRevisionTheEditorAndAHome)
{
    struct Case {
        const char *name;
        std::optional<qint64> storedRev;
        qint64 ownRev;
        bool stamped;
        qint64 expectedRev;
    };
    const Case cases[] = {
        {"stored 7, own 3", 7, 3, true, 8},
        {"stored 2, own 5", 2, 5, true, 6},
        {"nothing stored", std::nullopt, 0, true, 1},
        {"no stamp", 7, 3, false, 3},
    };
    // The callback captures this by reference and is asked again at each save, so one repository
    // can serve cases with and without a stamp.
    bool stamped = false;
    auto repository = openCache([&]() -> std::optional<ScriptStamp> {
        return stamped ? std::optional<ScriptStamp>(laptop) : std::nullopt;
    });
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Turns the case name into an id of its own, "stored 7, own 3" into "stored7own3", so no
        // case finds another's file.
        const QString id = QString::fromUtf8(c.name).remove(u' ').remove(u',');
        if (c.storedRev)
            plant(makeScript(id).copyWith({.rev = *c.storedRev}));
        stamped = c.stamped;
        ASSERT_TRUE(await(repository->saveScript(makeScript(id).copyWith({.rev = c.ownRev}))).ok());
        const Script saved = stored(*repository, id);
        EXPECT_EQ(saved.rev(), c.expectedRev);
        EXPECT_EQ(saved.lastEditedBy(), c.stamped ? std::optional<EditorRef>(laptop.editor) : std::nullopt);
        EXPECT_EQ(saved.home(), c.stamped ? std::optional<ScriptHome>(laptop.home) : std::nullopt);
    }

    stamped = true;
    // The stamp fills in a home only where there is none. A script that already has one keeps it,
    // even when saved from another device.
    const ScriptHome cloud{ScriptHomeKind::cloud, QStringLiteral("drive"), QStringLiteral("Drive")};
    ASSERT_TRUE(
        await(repository->saveScript(makeScript(QStringLiteral("homed")).copyWith({.home = cloud}))).ok());
    EXPECT_EQ(stored(*repository, QStringLiteral("homed")).home(), cloud);
}

// Saving normally sets the update time to the clock's. For the three sources marked true, the time
// that came with the script must survive instead.
TEST_F(FileScriptRepositoryTest, MirroredScriptsKeepTheirUpdateTime)
{
    // 86'400'000'000 microseconds is one day. The clock is then moved seven seconds past the
    // start, so the kept time, the start time and the time of saving are all different.
    const DateTime remoteTime = startTime.addMicroseconds(-86'400'000'000);
    clock->setWallClock(startTime.addMicroseconds(7'000'000));
    auto repository = openCache();
    const std::pair<ScriptSource, bool> cases[] = {{ScriptSource::notion, true},
                                                   {ScriptSource::googleDocs, true},
                                                   {ScriptSource::file, true},
                                                   {ScriptSource::local, false},
                                                   {ScriptSource::icloud, false}};
    for (const auto &[source, keeps] : cases) {
        const QString id = u"x" + enumName(source);
        SCOPED_TRACE(id.toStdString());
        const Script script
            = makeScript(id, QStringLiteral("Text."), remoteTime).copyWith({.source = source});
        ASSERT_TRUE(await(repository->saveScript(script)).ok());
        // For local and iCloud scripts the old time is replaced by the time of saving.
        EXPECT_EQ(stored(*repository, id).updatedAt(), keeps ? remoteTime : now());
    }
}

// Saves three times under one id: plain text, the same script with a German version of its first
// paragraph, then a bare script with a new middle paragraph. The last save must recover ids and
// versions from the stored copy.
TEST_F(FileScriptRepositoryTest, TheBlockBackstopKeepsIdsAndVersionsOfUnchangedParagraphs)
{
    auto repository = openCache();
    const QString first = QStringLiteral("The first paragraph stays as it is.");
    const QString third = QStringLiteral("The third paragraph stays too.");
    ASSERT_TRUE(await(repository->saveScript(
                          makeScript(QStringLiteral("doc"),
                                     first + u"\n\nA second paragraph about the weather.\n\n" + third)))
                    .ok());
    const Script original = stored(*repository, QStringLiteral("doc"));
    // The script was saved without blocks, so the save itself gave its paragraphs their ids.
    ASSERT_TRUE(ScriptVersions::hasBlocks(original));
    const QStringList ids = *original.blockIds();
    const Script translated = ScriptVersions::withVersionBlock(original, QStringLiteral("de"), ids[0],
                                                               QStringLiteral("Der erste Absatz."));
    ASSERT_TRUE(await(repository->saveScript(translated)).ok());

    // A caller that knows nothing of block ids or versions replaces the middle.
    const Script edited = makeScript(QStringLiteral("doc"),
                                     first + u"\n\nSomething else entirely, written anew.\n\n" + third);
    ASSERT_TRUE(await(repository->saveScript(edited)).ok());
    const Script saved = stored(*repository, QStringLiteral("doc"));
    ASSERT_TRUE(ScriptVersions::hasBlocks(saved));
    // The incoming script had no ids. The first and third paragraphs are unchanged in text and get
    // back the ids they had.
    EXPECT_EQ(saved.blockIds()->at(0), ids[0]);
    EXPECT_EQ(saved.blockIds()->at(2), ids[2]);
    EXPECT_EQ(saved.versions(), translated.versions());
    // The translation still belongs to an unchanged paragraph, so replacing its neighbour must not
    // change its state.
    EXPECT_EQ(ScriptVersions::versionBlockState(saved, QStringLiteral("de"), ids[0]),
              VersionBlockState::fine);
}

// A format belongs to one particular text, which matches() checks. When the text has moved on, the
// save has to carry the formatting over to the new one.
TEST_F(FileScriptRepositoryTest, TheFormatBackstopRebasesTheStoredFormatting)
{
    auto repository = openCache();
    const QString text = QStringLiteral("Bold start.\n\nPlain second.");
    // The run from 0 to 4 covers the word "Bold".
    const ScriptFormat bold({FormatRun{0, 4, FormatStyle{FormatStyle::bold}}}, {}, text);
    ASSERT_TRUE(await(repository->saveScript(makeScript(QStringLiteral("doc"), text)
                                                 .copyWith({.format = Replace<ScriptFormat>::with(bold)})))
                    .ok());

    // The editor sends a longer text still carrying the format of the old one.
    const QString longer = QStringLiteral("Bold start.\n\nPlain second, now longer.");
    ASSERT_TRUE(await(repository->saveScript(makeScript(QStringLiteral("doc"), longer)
                                                 .copyWith({.format = Replace<ScriptFormat>::with(bold)})))
                    .ok());
    const Script saved = stored(*repository, QStringLiteral("doc"));
    ASSERT_TRUE(saved.format());
    EXPECT_TRUE(saved.format()->matches(longer));
    // The change lies wholly in the second paragraph, so the run in the first keeps its position.
    EXPECT_THAT(saved.format()->runs(), ElementsAre(FormatRun{0, 4, FormatStyle{FormatStyle::bold}}));

    // Nothing to take it from: the empty formatting of the text.
    ASSERT_TRUE(await(repository->saveScript(makeScript(QStringLiteral("fresh"), longer)
                                                 .copyWith({.format = Replace<ScriptFormat>::none()})))
                    .ok());
    EXPECT_EQ(stored(*repository, QStringLiteral("fresh")).format(), ScriptFormat::empty(longer));
}

// Fails the write, the flush and the rename in turn, for a save, a creation and an import. After
// each round the old file must be unchanged byte for byte, with no new file beside it.
TEST_F(FileScriptRepositoryTest, AFailedWriteKeepsThePreviousFileAndSignalsNoChange)
{
    auto repository = openCache();
    ASSERT_TRUE(await(repository->saveScript(makeScript(QStringLiteral("x")))).ok());
    const QByteArray before = contentOf(QStringLiteral("x.json"));
    StreamProbe probe(repository->watchScripts());
    probe.listen();
    ASSERT_TRUE(probe.waitForLists(1));

    const std::pair<const char *, std::errc> faults[] = {{"write", std::errc::no_space_on_device},
                                                         {"flush", std::errc::io_error},
                                                         {"rename", std::errc::read_only_file_system}};
    for (const auto &[operation, code] : faults) {
        SCOPED_TRACE(operation);
        // The fault stays in force for the whole round, so all three calls meet it, not just the
        // first.
        files->setFault([operation, code](const QString &name, const QString &) -> std::optional<std::errc> {
            if (name == QLatin1String(operation))
                return code;
            return std::nullopt;
        });
        const auto saved = await(repository->saveScript(makeScript(QStringLiteral("x"),
                                                                   QStringLiteral("Lost?"))));
        ASSERT_FALSE(saved.ok());
        EXPECT_EQ(saved.error().kind, RepositoryError::Kind::file);
        // The system's code reaches the caller unchanged, so a full disk can be told from a
        // read-only one.
        EXPECT_EQ(saved.error().file->code, std::make_error_code(code));
        const auto created = await(repository->createScript(QStringLiteral("en")));
        EXPECT_FALSE(created.ok());
        const auto imported = await(
            repository->importScriptJson(ScriptJson::encode(makeScript(QStringLiteral("y")))));
        EXPECT_FALSE(imported.ok());
        EXPECT_EQ(contentOf(QStringLiteral("x.json")), before);
        // Removal is not made to fail here, so the temporaries of the failed writes must be
        // cleaned up straight away.
        EXPECT_THAT(entries(), ElementsAre(u"x.json"));
    }
    files->setFault({});
    settle();
    // Still only the first list: a failed write announces nothing to watchers.
    EXPECT_EQ(probe.lists.size(), 1);
}

// Makes two attempts fail as busy, first for the rename in a save and then for the removal in a
// delete. Both calls must still succeed.
TEST_F(FileScriptRepositoryTest, RenamesAndDeletesAreRetriedWhileTheFileIsHeld)
{
    auto repository = openCache();
    auto busy = std::make_shared<std::atomic<int>>(2);
    files->setFault([busy](const QString &operation, const QString &) -> std::optional<std::errc> {
        // fetch_sub returns the value before subtracting: 2 and 1 fail, 0 lets the third attempt
        // through. The name is tested first, so other operations do not use up the count.
        if ((operation == u"rename" || operation == u"remove") && busy->fetch_sub(1) > 0)
            return std::errc::device_or_resource_busy;
        return std::nullopt;
    });
    ASSERT_TRUE(await(repository->saveScript(makeScript(QStringLiteral("x")))).ok());
    // The count has dropped below zero by now and must be set again for the delete to meet two
    // failures of its own.
    busy->store(2);
    ASSERT_TRUE(await(repository->deleteScript(QStringLiteral("x"))).ok());
    // The wait grows from 5 to 10 ms within one operation, and the delete begins again at 5.
    EXPECT_THAT(files->pauses(), ElementsAre(5ms, 10ms, 5ms, 10ms));
    EXPECT_THAT(entries(), IsEmpty());
}

// Holds a watcher's first load while a save triggers a newer list. Once the newer list is out, the
// late first load must be thrown away, or the watcher would go back to an older state.
TEST_F(FileScriptRepositoryTest, AFeedListThatArrivesFirstDropsTheFirstLoad)
{
    auto repository = openCache();
    // Gets the start work out of the way, so the listing held next is the watcher's first load.
    ASSERT_TRUE(await(repository->getScript(QStringLiteral("warm-up"))).ok());
    files->holdNextListing();
    StreamProbe probe(repository->watchScripts());
    probe.listen();
    // Saving before the listing has reached the hold would leave the order of the two to chance.
    ASSERT_TRUE(waitUntil([&] { return files->isListingHeld(); }));

    ASSERT_TRUE(await(repository->saveScript(makeScript(QStringLiteral("a")))).ok());
    // The hold applies to one listing only, so the list caused by the save can pass while the
    // first load is still waiting.
    ASSERT_TRUE(probe.waitForLists(1));
    files->releaseListing();
    settle();
    ASSERT_EQ(probe.lists.size(), 1);
    EXPECT_THAT(probe.idsOf(0), ElementsAre(u"a"));
}

// Keeps one listing waiting while two saves and a delete go through. However many changes arrive
// in that time, they must lead to one further listing, not one each.
TEST_F(FileScriptRepositoryTest, ChangesDuringAListingCauseExactlyOneMoreList)
{
    auto repository = openCache();
    StreamProbe probe(repository->watchScripts());
    probe.listen();
    ASSERT_TRUE(probe.waitForLists(1));

    // Set after the first list has arrived, so it catches the listing caused by saving "a".
    files->holdNextListing();
    // Started without waiting for it, so the test can watch for the held listing while the save is
    // under way.
    Started<RepositoryResult<void>> first(repository->saveScript(makeScript(QStringLiteral("a"))));
    ASSERT_TRUE(waitUntil([&] { return files->isListingHeld(); }));
    ASSERT_TRUE(first.wait().ok());
    // The clock does not move by itself. Stepping it gives each script its own update time and so
    // a definite order in the list.
    clock->stepWallClock(1ms);
    ASSERT_TRUE(await(repository->saveScript(makeScript(QStringLiteral("b")))).ok());
    clock->stepWallClock(1ms);
    ASSERT_TRUE(await(repository->saveScript(makeScript(QStringLiteral("c")))).ok());
    // A delete without a file counts as a change too, so it adds to the signals that must be
    // merged.
    ASSERT_TRUE(await(repository->deleteScript(QStringLiteral("nothing"))).ok());
    files->releaseListing();

    // The three are the first list, the held one and a single one for everything that happened
    // during the hold.
    ASSERT_TRUE(probe.waitForLists(3));
    settle();
    ASSERT_EQ(probe.lists.size(), 3);
    EXPECT_THAT(probe.idsOf(2), ElementsAre(u"c", u"b", u"a"));
}

// Starts both saves before waiting for either, so their signals may share one listing or cause
// two. The test allows either outcome and insists only that the last list is complete.
TEST_F(FileScriptRepositoryTest, TwoQuickSavesGiveAtMostTwoFurtherListsTheLastOneComplete)
{
    auto repository = openCache();
    StreamProbe probe(repository->watchScripts());
    probe.listen();
    ASSERT_TRUE(probe.waitForLists(1));
    Started<RepositoryResult<void>> first(repository->saveScript(makeScript(QStringLiteral("a"))));
    clock->stepWallClock(1ms);
    Started<RepositoryResult<void>> second(repository->saveScript(makeScript(QStringLiteral("b"))));
    ASSERT_TRUE(first.wait().ok());
    ASSERT_TRUE(second.wait().ok());
    settle();
    // The first list plus one or two more, hence two or three in all.
    ASSERT_GE(probe.lists.size(), 2);
    EXPECT_LE(probe.lists.size(), 3);
    EXPECT_THAT(probe.idsOf(probe.lists.size() - 1), ElementsAre(u"b", u"a"));
}

// Compares four watchers of the same repository: one that listens throughout, one cancelled, one
// paused and one that never listens.
TEST_F(FileScriptRepositoryTest, EveryWatcherGetsEachChangeAndACancelledOneNothing)
{
    auto repository = openCache();
    StreamProbe kept(repository->watchScripts());
    StreamProbe dropped(repository->watchScripts());
    StreamProbe paused(repository->watchScripts());
    StreamProbe unheard(repository->watchScripts()); // never listened to
    kept.listen();
    dropped.listen();
    paused.listen();
    ASSERT_TRUE(kept.waitForLists(1) && dropped.waitForLists(1) && paused.waitForLists(1));
    dropped.stream().cancel();
    paused.stream().pause();

    ASSERT_TRUE(await(repository->saveScript(makeScript(QStringLiteral("a")))).ok());
    // Waiting for this list before deleting keeps the two changes from being merged into one,
    // which would spoil the counts below.
    ASSERT_TRUE(kept.waitForLists(2));
    ASSERT_TRUE(await(repository->deleteScript(QStringLiteral("a"))).ok());
    ASSERT_TRUE(kept.waitForLists(3));
    settle();
    EXPECT_THAT(kept.idsOf(1), ElementsAre(u"a"));
    EXPECT_THAT(kept.lists[2], IsEmpty());
    EXPECT_EQ(dropped.lists.size(), 1);
    EXPECT_EQ(paused.lists.size(), 1);
    EXPECT_THAT(unheard.lists, IsEmpty());

    paused.stream().resume();
    // Both lists missed during the pause are there as soon as resume returns, separately and in
    // order; nothing is awaited in between.
    ASSERT_EQ(paused.lists.size(), 3);
    EXPECT_THAT(paused.idsOf(1), ElementsAre(u"a"));
}

// Checks each field of a new script and then that the stored copy equals the returned one, so a
// caller can go on working with what it got back.
TEST_F(FileScriptRepositoryTest, CreatesAnEmptyStampedLocalScript)
{
    auto repository = openCache([this] { return std::optional<ScriptStamp>(laptop); });
    const LanguageScope scope = LanguageScope::only({QStringLiteral("de"), QStringLiteral("en")});
    const auto created = await(repository->createScript(QStringLiteral("de"), scope));
    ASSERT_TRUE(created.ok());
    const Script &script = *created;
    EXPECT_TRUE(script.id().startsWith(u's'));
    // The creation time, or just after the last id this process gave out.
    EXPECT_GE(microsOfLocalId(script.id()), now().microsecondsSinceEpoch());
    EXPECT_EQ(script.languageCode(), u"de");
    EXPECT_EQ(script.scope(), scope);
    EXPECT_EQ(script.source(), ScriptSource::local);
    EXPECT_TRUE(script.title().isEmpty());
    EXPECT_TRUE(script.text().isEmpty());
    // The colour only has to be one of these six, since the test does not fix which. The extra
    // parentheses keep the commas of the list from splitting the macro's arguments.
    EXPECT_THAT((std::vector<qint64>{0xFFFF375F, 0xFF0A84FF, 0xFF30D158, 0xFFFF9F0A, 0xFFBF5AF2, 0xFF64D2FF}),
                ::testing::Contains(script.coverColor()));
    EXPECT_EQ(script.updatedAt(), now());
    EXPECT_EQ(script.createdAt(), now());
    EXPECT_EQ(script.home(), laptop.home);
    EXPECT_EQ(script.createdBy(), laptop.editor);
    EXPECT_EQ(script.lastEditedBy(), laptop.editor);
    // Creation carries the stamp's editor and home but does not count as a revision; the first
    // stamped save would make it 1.
    EXPECT_EQ(script.rev(), 0);
    EXPECT_FALSE(script.blockIds());
    EXPECT_EQ(stored(*repository, script.id()), script);
}

// Ids come from the clock, so the test tries what could make them collide: two creations in the
// same microsecond, a clock set back and files already lying under the next ids.
TEST_F(FileScriptRepositoryTest, NewIdsKeepRisingAndNeverReplaceAFile)
{
    auto repository = openCache();
    const auto first = await(repository->createScript(QStringLiteral("en")));
    const auto sameMicrosecond = await(repository->createScript(QStringLiteral("en")));
    clock->stepWallClock(-10s); // the clock steps back
    const auto afterStepBack = await(repository->createScript(QStringLiteral("en")));
    ASSERT_TRUE(first.ok() && sameMicrosecond.ok() && afterStepBack.ok());
    // The ids now run ahead of the clock, so the next ones can be foretold by counting up from
    // here.
    const qint64 last = microsOfLocalId(afterStepBack->id());
    EXPECT_LT(microsOfLocalId(first->id()), microsOfLocalId(sameMicrosecond->id()));
    EXPECT_LT(microsOfLocalId(sameMicrosecond->id()), last);

    // Files an earlier run left under the next ids stay untouched.
    for (qint64 step : {1, 2})
        plant(u's' + QString::number(last + step, 36) + u".json", "planted");
    const auto created = await(repository->createScript(QStringLiteral("en")));
    ASSERT_TRUE(created.ok());
    // The two planted names are passed over one by one: last + 1 and last + 2 are taken, last + 3
    // is free.
    EXPECT_EQ(microsOfLocalId(created->id()), last + 3);
    for (qint64 step : {1, 2})
        EXPECT_EQ(contentOf(u's' + QString::number(last + step, 36) + u".json"), "planted");
    EXPECT_EQ(stored(*repository, created->id()).id(), created->id());
    // Three scripts created at first, two planted files and the one created after them.
    EXPECT_EQ(entries().size(), 6);
}

TEST_F(FileScriptRepositoryTest, ImportRefusesWhatIsNotAScriptRecord)
{
    auto repository = openCache();
    StreamProbe probe(repository->watchScripts());
    probe.listen();
    ASSERT_TRUE(probe.waitForLists(1));
    // Mixes valid JSON of the wrong shape, text that is no JSON, blank input and a record whose
    // title is a number. All must end in the same error, with nothing written and no watcher told.
    for (const char *json : {"{}", "[]", "", "   ", "{", "42", "{\"id\": \"x\", \"title\": 5}"}) {
        SCOPED_TRACE(json);
        const auto imported = await(repository->importScriptJson(QString::fromUtf8(json)));
        ASSERT_FALSE(imported.ok());
        EXPECT_EQ(imported.error().kind, RepositoryError::Kind::format);
        EXPECT_EQ(imported.error().message, u"unrecognised script payload");
    }
    settle();
    EXPECT_EQ(probe.lists.size(), 1);
    EXPECT_THAT(entries(), IsEmpty());
}

// The content of the record is kept, but whatever ties it to its old place is reset: id, source,
// pin, collections, revision and times.
TEST_F(FileScriptRepositoryTest, ImportStoresARecordAsANewLocalScript)
{
    auto repository = openCache([this] { return std::optional<ScriptStamp>(laptop); });
    const QString text = QStringLiteral("One paragraph.\n\nAnother one.");
    Script source = makeScript(QStringLiteral("notion_page1"), text, startTime.addMicroseconds(-99'000'000));
    // These values differ from those of a newly made script, so a field that is wrongly kept or
    // wrongly dropped shows up.
    source = ScriptVersions::withBlocks(source.copyWith({.source = ScriptSource::notion,
                                                         .readers = QStringList{QStringLiteral("Ann")},
                                                         .collectionIds = QStringList{QStringLiteral("c1")},
                                                         .pinned = true,
                                                         .hasUnsupportedContent = true,
                                                         .rev = 12}));
    // The French paragraph is attached to a block id. That is why ids and versions have to come
    // through the import together.
    source = ScriptVersions::withVersionBlock(source, QStringLiteral("fr"), source.blockIds()->at(0),
                                              QStringLiteral("Un paragraphe."));
    StreamProbe probe(repository->watchScripts());
    probe.listen();
    ASSERT_TRUE(probe.waitForLists(1));

    const auto imported = await(repository->importScriptJson(ScriptJson::encode(source)));
    ASSERT_TRUE(imported.ok());
    const Script &script = *imported;
    EXPECT_TRUE(script.id().startsWith(u's'));
    EXPECT_EQ(script.source(), ScriptSource::local);
    EXPECT_FALSE(script.pinned());
    EXPECT_TRUE(script.hasUnsupportedContent());
    EXPECT_EQ(script.title(), source.title());
    EXPECT_EQ(script.text(), text);
    EXPECT_EQ(script.readers(), source.readers());
    EXPECT_EQ(script.versions(), source.versions());
    EXPECT_EQ(script.blockIds(), source.blockIds());
    // A collection id from elsewhere is not carried over, unlike the readers.
    EXPECT_THAT(script.collectionIds(), IsEmpty());
    EXPECT_EQ(script.rev(), 0);
    EXPECT_EQ(script.updatedAt(), now());
    EXPECT_EQ(script.createdAt(), now());
    EXPECT_EQ(script.createdBy(), laptop.editor);
    EXPECT_EQ(script.home(), laptop.home);
    EXPECT_EQ(stored(*repository, script.id()), script);
    ASSERT_TRUE(probe.waitForLists(2));
    EXPECT_THAT(probe.idsOf(1), ElementsAre(script.id()));
}

// Reading this file gives an error, but a save must not be stopped by it. The unreadable copy
// counts as nothing stored, so the stamped revision is 1.
TEST_F(FileScriptRepositoryTest, AStoredFileThatIsNotUtf8IsReplacedBySaving)
{
    plant(QStringLiteral("x.json"), "{\"id\": \"x\", \"title\": \"caf\xE9\"}");
    auto repository = openCache([this] { return std::optional<ScriptStamp>(laptop); });
    ASSERT_TRUE(await(repository->saveScript(makeScript(QStringLiteral("x")))).ok());
    EXPECT_EQ(stored(*repository, QStringLiteral("x")).rev(), 1);
}

TEST_F(FileScriptRepositoryTest, DeletingSignalsAChangeEvenWithoutAFile)
{
    plant(makeScript(QStringLiteral("x")));
    auto repository = openCache();
    StreamProbe probe(repository->watchScripts());
    probe.listen();
    ASSERT_TRUE(probe.waitForLists(1));
    ASSERT_TRUE(await(repository->deleteScript(QStringLiteral("x"))).ok());
    ASSERT_TRUE(probe.waitForLists(2));
    // The file is already gone. The delete succeeds all the same and still brings watchers a new
    // list.
    ASSERT_TRUE(await(repository->deleteScript(QStringLiteral("x"))).ok());
    ASSERT_TRUE(probe.waitForLists(3));
    EXPECT_THAT(probe.idsOf(0), ElementsAre(u"x"));
    EXPECT_THAT(probe.lists[2], IsEmpty());
    EXPECT_THAT(entries(), IsEmpty());

    // A folder where the file would be is no script file either: nothing
    // to delete, and the folder stays.
    QDir(folder()).mkpath(QStringLiteral("folder.json"));
    ASSERT_TRUE(await(repository->deleteScript(QStringLiteral("folder"))).ok());
    ASSERT_TRUE(probe.waitForLists(4));
    EXPECT_THAT(entries(), ElementsAre(u"folder.json"));
}

// A failure to set up the folder comes back as the same error from reading, creating, saving and
// watching, whichever is called first.
TEST_F(FileScriptRepositoryTest, AFolderThatCannotBeCreatedFailsEveryOperationAlike)
{
    // An ordinary file stands where a parent folder would be needed, so "blocker/scripts" cannot
    // be created.
    QFile blocker(dir.filePath(QStringLiteral("blocker")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    FileScriptRepository repository(dir.filePath(QStringLiteral("blocker/scripts")),
                                    withTestParts(FileScriptRepositorySettings::library({})));
    const auto got = await(repository.getScript(QStringLiteral("x")));
    ASSERT_FALSE(got.ok());
    EXPECT_EQ(got.error().file->code, std::errc::not_a_directory);
    EXPECT_EQ(await(repository.createScript(QStringLiteral("en"))).error(), got.error());
    EXPECT_EQ(await(repository.saveScript(makeScript(QStringLiteral("x")))).error(), got.error());

    StreamProbe probe(repository.watchScripts());
    probe.listen();
    // The watcher learns of it through its errors; no list is delivered, not even an empty one.
    ASSERT_TRUE(waitUntil([&] { return !probe.errors.isEmpty(); }));
    EXPECT_EQ(probe.errors[0], got.error());
    EXPECT_THAT(probe.lists, IsEmpty());
}

TEST_F(FileScriptRepositoryTest, ATextOverTheLimitIsStoredCut)
{
    auto repository = openCache();
    // 999 letters and two line breaks make 1001 characters. 600 of these give 600600, which is
    // then cut to exactly 600000.
    const QString paragraph = QString(999, u'a') + u"\n\n";
    QString text;
    while (text.size() < 600000)
        text += paragraph;
    text.truncate(600000);
    ASSERT_TRUE(await(repository->saveScript(makeScript(QStringLiteral("long"), text))).ok());
    const Script saved = stored(*repository, QStringLiteral("long"));
    EXPECT_EQ(saved.text(), text.left(Script::maxTextLength));
    // Format and blocks must be worked out after the cut. Made for the full text, the format would
    // not match what is stored.
    ASSERT_TRUE(saved.format());
    EXPECT_TRUE(saved.format()->matches(saved.text()));
    EXPECT_TRUE(ScriptVersions::hasBlocks(saved));

    // An import cuts in the same way and returns the script as stored, not as it was handed in.
    const auto imported = await(
        repository->importScriptJson(ScriptJson::encode(makeScript(QStringLiteral("x"), text))));
    ASSERT_TRUE(imported.ok());
    EXPECT_EQ(imported->text().size(), Script::maxTextLength);
    EXPECT_EQ(stored(*repository, imported->id()), *imported);
}

TEST_F(FileScriptRepositoryTest, ListedAndReadScriptsArriveWithTheirLanguagesWarmed)
{
    // The job below captures this list by reference, so it is declared before the repository and
    // outlives it.
    QStringList jobs;
    FileScriptRepositorySettings settings = FileScriptRepositorySettings::sourceCache();
    // Stands in for the background runner: it notes the job's name, never runs the job and answers
    // with nothing. The scripts must still arrive.
    settings.languageWork.languagesOffThread =
        [&jobs](QString jobName, LanguagesJob) -> QCoro::Task<std::optional<ParagraphVerdictExport>> {
        jobs.append(jobName);
        co_return std::nullopt; // a failed job is swallowed
    };
    // Text never seen by the detection memos, well over the work that goes
    // to a background job.
    QStringList paragraphs;
    for (int p = 0; p < 8; ++p) {
        QString paragraph;
        // Each word contains a random number, so no earlier test can have left a result for it.
        // Every paragraph reaches at least 3000 characters, which makes 24000 for the eight.
        for (int w = 0; paragraph.size() < 3000; ++w)
            paragraph += QStringLiteral("wort%1x%2 ").arg(QRandomGenerator::global()->generate()).arg(w);
        paragraphs.append(paragraph);
    }
    plant(makeScript(QStringLiteral("long"), paragraphs.join(QStringLiteral("\n\n"))));
    auto repository = std::make_unique<FileScriptRepository>(folder(), withTestParts(std::move(settings)));

    StreamProbe probe(repository->watchScripts());
    probe.listen();
    ASSERT_TRUE(probe.waitForLists(1));
    EXPECT_THAT(jobs, ElementsAre(u"warmScriptLanguages"));
    EXPECT_EQ(stored(*repository, QStringLiteral("long")).id(), u"long");
    // The single read asks for the job again, after the one that the list asked for.
    EXPECT_THAT(jobs, ElementsAre(u"warmScriptLanguages", u"warmScriptLanguages"));
}

// Changes three of eleven files, one through the repository and two behind its back, and counts
// the reads. The next listing must notice all three changes without opening the files that stayed
// the same.
TEST_F(FileScriptRepositoryTest, AListingAfterASaveReadsOnlyTheFilesThatChanged)
{
    plant(makeScript(QStringLiteral("a"), QStringLiteral("First"), startTime.addMicroseconds(-3'000'000)));
    plant(makeScript(QStringLiteral("b"), QStringLiteral("Second"), startTime.addMicroseconds(-2'000'000)));
    plant(makeScript(QStringLiteral("c"), QStringLiteral("Third"), startTime.addMicroseconds(-1'000'000)));
    for (int i = 0; i < 8; ++i)
        plant(makeScript(QStringLiteral("keep%1").arg(i), QStringLiteral("Unchanged"),
                         startTime.addMicroseconds(-9'000'000)));
    auto repository = openCache();
    StreamProbe probe(repository->watchScripts());
    probe.listen();
    ASSERT_TRUE(probe.waitForLists(1));
    const QList<Script> first = probe.lists.at(0);
    // Three named scripts and the eight that stay untouched.
    ASSERT_EQ(first.size(), 11);

    auto reads = std::make_shared<QAtomicInt>();
    // This fault never makes anything fail; it only counts the reads. The counter is atomic
    // because file operations may run on another thread.
    files->setFault([reads](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"read")
            reads->ref();
        return std::nullopt;
    });
    // "c" rewritten in place by someone else, "b" deleted, "a" saved here.
    plant(makeScript(QStringLiteral("c"), QStringLiteral("Third, edited elsewhere"),
                     startTime.addMicroseconds(-1'000'000)));
    // Neither this removal nor the rewrite before it tells the repository anything. Both are
    // picked up by the listing that the save below causes.
    QFile::remove(pathOf(QStringLiteral("b.json")));
    clock->stepWallClock(1ms);
    // The first list runs newest first, c, b, a, so index 2 is "a". Its save moves it to the top
    // with the clock's present time.
    ASSERT_TRUE(
        await(repository->saveScript(first.at(2).copyWith({.text = QStringLiteral("First, again")}))).ok());
    settle();

    const QList<Script> latest = probe.lists.last();
    // Eleven less the removed "b".
    ASSERT_EQ(latest.size(), 10);
    EXPECT_EQ(probe.idsOf(probe.lists.size() - 1).mid(0, 2),
              (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
    EXPECT_EQ(latest.at(0).text(), QStringLiteral("First, again"));
    EXPECT_EQ(latest.at(1).text(), QStringLiteral("Third, edited elsewhere"));
    // The saved file and the rewritten one, once each for the listing, plus
    // the stored copy the save consulted: the eight unchanged files were
    // not read again.
    EXPECT_LE(reads->loadAcquire(), 3);

    // An unchanged file hands on the very same value, derived data and all.
    ASSERT_TRUE(
        await(repository->saveScript(makeScript(QStringLiteral("d"), QStringLiteral("Fourth")))).ok());
    settle();
    const QList<Script> after = probe.lists.last();
    // Looked up by id, because the new script "d" has moved "c" down from its earlier place.
    const auto sameC = std::find_if(after.cbegin(), after.cend(),
                                    [](const Script &s) { return s.id() == u"c"; });
    ASSERT_NE(sameC, after.cend());
    // Equal contents would not be enough here: the file was left alone, so the new list must hand
    // on the value of the previous one.
    EXPECT_TRUE(sameC->isSameValue(latest.at(1)));
}

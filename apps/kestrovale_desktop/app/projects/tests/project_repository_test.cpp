/*
 * Runs the project repository against a real temporary folder, with a virtual clock, a fixed
 * random piece and a file system that can be told to fail. Tests plant files or create projects,
 * run each coroutine to its result with resultOf, then check both the returned documents and the
 * bytes and names left on disk. Two parameterised suites cover how single files are read and how a
 * save behaves when one of its steps fails. The clock and the file system are shared with the
 * repository, so a test can move time or set a fault between two calls.
 */
#include "kestrovale/project_store/project_repository.h"

#include "project_ids.h"

#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor/editor_project_json.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace std::chrono_literals;
using namespace Qt::Literals::StringLiterals;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// Worked out: 9 * 1296 + 18 * 36 + 33 = 12345, where i is digit 18 and x is digit 33.
constexpr quint32 randomPiece = 12345; // "9ix" in base 36

// The text must parse, as the result is dereferenced unchecked. A text without a zone is local
// time, so the expected values shift with the machine's zone just as the repository's do.
qint64 microsecondsOf(const char *isoText)
{
    return DateTime::parseIso(QString::fromLatin1(isoText))->microsecondsSinceEpoch();
}

// The id doubles as the name, and one time serves as both creation and update time. The extra text
// goes in raw before the closing brace, so it has to start with a comma.
QByteArray projectFile(const char *id, const char *updatedAt, const char *extra = "")
{
    return QByteArray(R"({"schemaVersion": 1, "id": ")") + id + R"(", "name": ")" + id
        + R"(", "createdAt": ")" + updatedAt + R"(", "updatedAt": ")" + updatedAt + R"(")" + extra + "}";
}

class ProjectRepositoryTest : public TestFixture
{
protected:
    // Neither level exists in a fresh temporary folder, so each test starts without a project
    // folder and the first write has to make the parent as well.
    QString folder() const { return dir.filePath(QStringLiteral("support/projects")); }
    QString pathOf(const QString &name) const { return folder() + u'/' + name; }

    // Built on first use and then kept, so all calls of one test share a single state and its
    // temporary counter.
    ProjectRepository &repository()
    {
        if (!m_repository)
            m_repository.emplace(folder(),
                                 ProjectRepositorySettings{.files = files, .wallClock = clock, .random = [] {
                                                               return randomPiece;
                                                           }});
        return *m_repository;
    }

    // Writes with QFile rather than through the scripted file system, so planting is untouched by
    // faults. A failed ASSERT here leaves only this helper, not the test that called it.
    void plant(const QString &name, const QByteArray &bytes)
    {
        ASSERT_TRUE(QDir().mkpath(folder()));
        QFile file(pathOf(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }
    QByteArray contentOf(const QString &name) const
    {
        QFile file(pathOf(name));
        // A file that is absent or cannot be opened also gives empty bytes, so an empty result
        // alone does not prove that the file exists.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    bool exists(const QString &name) const { return QFile::exists(pathOf(name)); }
    // QDir sorts by name unless told otherwise, which is why the tests can expect the entries in a
    // fixed order. Folders are included, so a stray one would be noticed.
    QStringList entries() const { return QDir(folder()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot); }
    OrderedJson jsonOf(const QString &name) const { return parseJson(QString::fromUtf8(contentOf(name))); }

    static QStringList idsOf(const QList<ProjectDoc> &projects)
    {
        QStringList ids;
        for (const ProjectDoc &project : projects)
            ids.append(project.id);
        return ids;
    }

    ProjectDoc created()
    {
        const auto made = resultOf(repository().create());
        // ASSERT cannot be used in a function that returns a value, so a failure is recorded here
        // and the test goes on with an empty document.
        EXPECT_TRUE(made.ok()) << (made ? QString() : made.error().message()).toStdString();
        return made ? made.value() : ProjectDoc{};
    }

    QTemporaryDir dir;
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();

private:
    // Declared last and so destroyed first, before the temporary folder is deleted.
    std::optional<ProjectRepository> m_repository;
};

// Left out are an upper-case ending, a longer ending, a folder with a matching name and the file
// inside that folder. What remains is ordered April, March, then the undated one.
TEST_F(ProjectRepositoryTest, ListsOnlyTheJsonFilesDirectlyInTheFolderNewestFirst)
{
    // The entries to be left out carry the newest time of all, so any that slipped in would stand
    // at the head of the list.
    plant(QStringLiteral("a.JSON"), projectFile("a", "2025-05-01T10:00:00.000"));
    plant(QStringLiteral("b.json.bak"), projectFile("b", "2025-05-01T10:00:00.000"));
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("nested.json"))));
    plant(QStringLiteral("nested.json/c.json"), projectFile("c", "2025-05-01T10:00:00.000"));
    plant(QStringLiteral("renamed.json"), projectFile("inner", "2025-03-01T10:00:00.000"));
    plant(QStringLiteral("list.json"),
          R"({"id": "list", "updatedAt": "2025-04-01T10:00:00.000", "project": []})");
    plant(QStringLiteral("undated.json"), R"({"id": "undated", "name": "Old cut"})");

    const QList<ProjectDoc> projects = resultOf(repository().list());

    ASSERT_THAT(idsOf(projects), ElementsAre(u"list"_s, u"inner"_s, u"undated"_s));
    // With no name in the file and no usable project to take one from, the default name is used.
    EXPECT_EQ(projects[0].name, u"Untitled");
    EXPECT_EQ(projects[0].project, EditorProject());
    EXPECT_EQ(projects[2].updatedAt.microsecondsSinceEpoch(), 0);
    EXPECT_EQ(projects[2].createdAt.microsecondsSinceEpoch(), 0);
    // Even the epoch that stands in for an absent time is given as local time, like the times read
    // from a file.
    EXPECT_FALSE(projects[2].updatedAt.isUtc());
}

// Each file is planted alone as "p.json"; `load` and `list` read it alike.
struct ReadRow {
    std::string name;
    QByteArray text;
    /// none: unreadable.
    std::optional<QString> expectedName;
    // Zero is the epoch, which is what a file without any times reads as, so rows that are not
    // about times can leave both out.
    qint64 expectedCreatedAt = 0;
    qint64 expectedUpdatedAt = 0;

    // GoogleTest finds this by argument lookup and prints the row's name in failure messages.
    friend void PrintTo(const ReadRow &row, std::ostream *out) { *out << row.name; }
};

class ProjectFileReading : public ProjectRepositoryTest, public ::testing::WithParamInterface<ReadRow>
{};

const QByteArray namedProject = R"({"name": "Harbour cut", "snapToClips": false})";

// Each row goes through load and list, so the two cannot drift apart in what they accept.
TEST_P(ProjectFileReading, ReadsOrRefusesTheFileByItsKeys)
{
    const ReadRow &row = GetParam();
    plant(QStringLiteral("p.json"), row.text);

    const std::optional<ProjectDoc> loaded = resultOf(repository().load(QStringLiteral("p")));
    const QList<ProjectDoc> listed = resultOf(repository().list());

    if (!row.expectedName) {
        EXPECT_FALSE(loaded.has_value());
        EXPECT_THAT(listed, IsEmpty());
        // Reading must not repair, rewrite or delete a file it refuses; the user's bytes stay as
        // they were.
        EXPECT_EQ(contentOf(QStringLiteral("p.json")), row.text) << "an unreadable file is left alone";
        // The checks below dereference the loaded document, which is empty for these rows.
        return;
    }
    ASSERT_TRUE(loaded.has_value());
    EXPECT_EQ(loaded->id, u"p");
    EXPECT_EQ(loaded->name, *row.expectedName);
    EXPECT_EQ(loaded->createdAt.microsecondsSinceEpoch(), row.expectedCreatedAt);
    EXPECT_EQ(loaded->updatedAt.microsecondsSinceEpoch(), row.expectedUpdatedAt);
    EXPECT_FALSE(loaded->createdAt.isUtc());
    EXPECT_FALSE(loaded->updatedAt.isUtc());
    ASSERT_EQ(listed.size(), 1);
    EXPECT_EQ(listed[0], *loaded);
}

const qint64 may = microsecondsOf("2025-05-01T10:00:00.000");
// The quarter of a second, 250000 microseconds, shows that fractions survive the reading.
const qint64 april = microsecondsOf("2025-04-01T08:30:00.250");

// Values of the wrong type, such as a number for a name or a time, refuse the whole file, while
// absent or unparsable times fall back. The creation time falls back to the update time and the
// update time to the epoch: "soon" with an April update gives April twice, but "later" with an
// April creation gives April and 0. In the version 7 row the key appears twice, first as 1 and
// then as 7, and the file is still read.
INSTANTIATE_TEST_SUITE_P(
    Keys, ProjectFileReading,
    ::testing::Values(
        ReadRow{"a whole file", projectFile("p", "2025-05-01T10:00:00.000"), u"p"_s, may, may},
        ReadRow{"schema version 7", projectFile("p", "2025-05-01T10:00:00.000", R"(, "schemaVersion": 7)"),
                u"p"_s, may, may},
        ReadRow{"no schema version", R"({"id": "p", "name": "p", "updatedAt": "2025-05-01T10:00:00"})",
                u"p"_s, may, may},
        ReadRow{"not json", "{\"id\": \"p\",", std::nullopt},
        ReadRow{"not an object", R"([{"id": "p"}])", std::nullopt},
        ReadRow{"not utf-8", "{\"id\": \"p\", \"name\": \"\xff\xfe\"}", std::nullopt},
        ReadRow{"no id", R"({"name": "p", "updatedAt": "2025-05-01T10:00:00"})", std::nullopt},
        ReadRow{"a null id", R"({"id": null})", std::nullopt},
        ReadRow{"a numeric id", R"({"id": 7})", std::nullopt},
        ReadRow{"an id reaching out of the folder", R"({"id": "../p"})", std::nullopt},
        ReadRow{"a numeric name", R"({"id": "p", "name": 5})", std::nullopt},
        ReadRow{"no name takes the project's", QByteArray(R"({"id": "p", "project": )") + namedProject + "}",
                u"Harbour cut"_s},
        ReadRow{"a null name takes the project's",
                QByteArray(R"({"id": "p", "name": null, "project": )") + namedProject + "}",
                u"Harbour cut"_s},
        ReadRow{"no name and no project", R"({"id": "p"})", u"Untitled"_s},
        ReadRow{"a project the video reader refuses", R"({"id": "p", "project": {"name": 5}})", std::nullopt},
        ReadRow{"no creation time takes the update time",
                R"({"id": "p", "name": "p", "updatedAt": "2025-04-01T08:30:00.250"})", u"p"_s, april, april},
        ReadRow{"an unparsable creation time takes the update time",
                R"({"id": "p", "name": "p", "createdAt": "soon", "updatedAt": "2025-04-01T08:30:00.250"})",
                u"p"_s, april, april},
        ReadRow{"a numeric creation time", R"({"id": "p", "createdAt": 5})", std::nullopt},
        ReadRow{"an unparsable update time is the epoch",
                R"({"id": "p", "name": "p", "createdAt": "2025-04-01T08:30:00.250", "updatedAt": "later"})",
                u"p"_s, april, 0},
        ReadRow{"a null update time is the epoch", R"({"id": "p", "name": "p", "updatedAt": null})", u"p"_s,
                0, 0},
        ReadRow{"a numeric update time", R"({"id": "p", "updatedAt": 1714557600000})", std::nullopt},
        ReadRow{"a time with a zone is the same instant",
                R"({"id": "p", "name": "p", "updatedAt": "2025-05-01T10:00:00Z"})", u"p"_s,
                microsecondsOf("2025-05-01T10:00:00Z"), microsecondsOf("2025-05-01T10:00:00Z")}),
    RowName());

TEST_F(ProjectRepositoryTest, CreateWritesAnUntitledProjectWithItsKeysInOrder)
{
    clock->advance(1234us); // a time with microseconds
    const DateTime now = clock->currentUtc().toLocal();

    const ProjectDoc doc = created();

    // The id is the creation time in microseconds in base 36, followed directly by the fixed
    // random piece.
    EXPECT_EQ(doc.id, u"proj-" + QString::number(now.microsecondsSinceEpoch(), 36) + u"9ix");
    EXPECT_TRUE(QRegularExpression(u"^proj-[0-9a-z]+$"_s).match(doc.id).hasMatch());
    EXPECT_EQ(doc.name, u"Untitled");
    EXPECT_EQ(doc.createdAt, now);
    EXPECT_EQ(doc.updatedAt, now);
    EXPECT_EQ(doc.project, EditorProject());
    EXPECT_THAT(entries(), ElementsAre(doc.id + u".json"));

    const QString text = QString::fromUtf8(contentOf(doc.id + u".json"));
    const QString time = u"\"" + now.toIsoString() + u"\"";
    // Compared as raw text, because the order of the keys and the two-space indentation are part
    // of what is checked.
    EXPECT_TRUE(text.startsWith(u"{\n  \"schemaVersion\": 1,\n  \"id\": \"" + doc.id
                                + u"\",\n  \"name\": \"Untitled\",\n"
                                  u"  \"createdAt\": "
                                + time + u",\n  \"updatedAt\": " + time + u",\n  \"project\": {\n    \""))
        << text.toStdString();
    EXPECT_TRUE(
        QRegularExpression(u"\"createdAt\": \"\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\d\\.\\d{6}\","_s)
            .match(text)
            .hasMatch())
        << "a local time with its microseconds and no zone";
    EXPECT_EQ(jsonOf(doc.id + u".json")["project"], EditorProjectJson::toMap(EditorProject()));
    // The round trip through the file must give back an equal document, microseconds included.
    EXPECT_EQ(resultOf(repository().load(doc.id)), doc);
}

TEST_F(ProjectRepositoryTest, SaveKeepsTheIdentityAndMovesTheUpdateTimeOn)
{
    const ProjectDoc first = created();
    EditorProject edited = first.project;
    edited.snapToClips = false;

    // The virtual clock moves only when told to; without this step the new update time would equal
    // the old one and isAfter would fail.
    clock->advance(1s);
    const auto saved = resultOf(repository().save(first.copyWith(edited)));
    ASSERT_TRUE(saved.ok());
    clock->advance(5ms);
    // Saves the document that the first save returned, so the result of one save is shown to be a
    // sound starting point for the next.
    const auto again = resultOf(repository().save(*saved));
    ASSERT_TRUE(again.ok());

    for (const ProjectDoc &doc : {*saved, *again}) {
        EXPECT_EQ(doc.id, first.id);
        EXPECT_EQ(doc.name, first.name);
        EXPECT_EQ(doc.createdAt, first.createdAt);
        EXPECT_EQ(doc.project, edited);
    }
    EXPECT_TRUE(saved->updatedAt.isAfter(first.updatedAt));
    EXPECT_TRUE(again->updatedAt.isAfter(saved->updatedAt));
    EXPECT_EQ(again->updatedAt, clock->currentUtc().toLocal());
    EXPECT_EQ(resultOf(repository().load(first.id)), *again);
}

TEST_F(ProjectRepositoryTest, AMissingFolderListsNothingAndTheFirstCreateMakesIt)
{
    EXPECT_THAT(resultOf(repository().list()), IsEmpty());
    EXPECT_FALSE(resultOf(repository().load(u"proj-x"_s)).has_value());
    // Listing and loading must not create the folder; only a write does.
    EXPECT_FALSE(QDir(folder()).exists());

    const ProjectDoc doc = created();

    EXPECT_THAT(idsOf(resultOf(repository().list())), ElementsAre(doc.id));
}

// The file's name plays no part after reading. Saving the project read from renamed.json writes
// inner.json beside it, and removing the id deletes inner.json alone, so the old file would be
// listed again.
TEST_F(ProjectRepositoryTest, AFileNamedApartFromItsIdIsSavedAndDeletedUnderTheInnerId)
{
    const QByteArray original = projectFile("inner", "2025-03-01T10:00:00.000");
    plant(QStringLiteral("renamed.json"), original);
    const QList<ProjectDoc> listed = resultOf(repository().list());
    ASSERT_THAT(idsOf(listed), ElementsAre(u"inner"_s));

    ASSERT_TRUE(resultOf(repository().save(listed[0])).ok());
    EXPECT_THAT(entries(), ElementsAre(u"inner.json"_s, u"renamed.json"_s));
    EXPECT_EQ(contentOf(QStringLiteral("renamed.json")), original);

    ASSERT_TRUE(resultOf(repository().remove(u"inner"_s)).ok());
    EXPECT_THAT(entries(), ElementsAre(u"renamed.json"_s));
    EXPECT_EQ(contentOf(QStringLiteral("renamed.json")), original);
}

// Reading turns the array into the empty project, and the next save puts that in its place: [1, 2]
// is gone from the file, while the name "Reel" is kept.
TEST_F(ProjectRepositoryTest, AProjectThatIsNoObjectIsSavedAsTheEmptyProject)
{
    plant(QStringLiteral("list.json"), R"({"id": "list", "name": "Reel", "project": [1, 2]})");
    const std::optional<ProjectDoc> loaded = resultOf(repository().load(u"list"_s));
    ASSERT_TRUE(loaded.has_value());

    ASSERT_TRUE(resultOf(repository().save(*loaded)).ok());

    const OrderedJson saved = jsonOf(QStringLiteral("list.json"));
    EXPECT_EQ(saved["name"], "Reel");
    EXPECT_EQ(saved["project"], EditorProjectJson::toMap(EditorProject()));
}

TEST_F(ProjectRepositoryTest, RemoveDeletesTheFileAndAMissingProjectIsNoError)
{
    const ProjectDoc doc = created();

    EXPECT_TRUE(resultOf(repository().remove(doc.id)).ok());
    EXPECT_THAT(entries(), IsEmpty());
    EXPECT_TRUE(resultOf(repository().remove(doc.id)).ok());
    // An id that steps out of the folder is reported as removed without touching the disk, which
    // the check on the folder below confirms.
    EXPECT_TRUE(resultOf(repository().remove(u"../support"_s)).ok());
    EXPECT_TRUE(QDir(folder()).exists());
}

TEST_F(ProjectRepositoryTest, AFailingRemoveIsReportedAndKeepsTheFile)
{
    const ProjectDoc doc = created();
    // The fault function is asked with the name of an operation: an error makes that operation
    // fail, and nullopt lets it through.
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"remove")
            return std::errc::io_error;
        return std::nullopt;
    });

    // Only a file that is already gone is forgiven on removal; an I/O error must come back with
    // its operation and code.
    const auto removed = resultOf(repository().remove(doc.id));

    ASSERT_FALSE(removed.ok());
    EXPECT_EQ(removed.error().operation, u"remove");
    EXPECT_EQ(removed.error().code, std::errc::io_error);
    EXPECT_TRUE(exists(doc.id + u".json"));
}

// A write that does not get through, at each of its steps: the project file
// keeps its old text whole and the failure comes back.
struct WriteFaultRow {
    std::string name;
    // Serves both as the step to fail and as the operation expected in the returned error.
    QString operation;

    friend void PrintTo(const WriteFaultRow &row, std::ostream *out) { *out << row.name; }
};

class ProjectWriteFaults : public ProjectRepositoryTest, public ::testing::WithParamInterface<WriteFaultRow>
{};

TEST_P(ProjectWriteFaults, SaveReportsTheFailureAndTheOldFileStaysWhole)
{
    const ProjectDoc doc = created();
    const QString name = doc.id + u".json";
    const QByteArray before = contentOf(name);
    const QString failing = GetParam().operation;
    // Set only after the project was created, so there is an old file to protect. The name is
    // captured by value because the file system keeps the function.
    files->setFault([failing](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == failing)
            return std::errc::no_space_on_device;
        return std::nullopt;
    });
    EditorProject edited = doc.project;
    edited.snapToClips = false;
    clock->advance(1s);

    const auto saved = resultOf(repository().save(doc.copyWith(edited)));

    ASSERT_FALSE(saved.ok());
    EXPECT_EQ(saved.error().operation, failing);
    EXPECT_EQ(contentOf(name), before);
    EXPECT_THAT(entries(), ElementsAre(name)) << "no temporary is left behind";
    // Loading works while the fault is still set, since none of the failing steps belongs to
    // reading.
    EXPECT_EQ(resultOf(repository().load(doc.id)), doc);

    // An empty function lifts the fault. The same save then goes through, so the failed attempt
    // left nothing behind that blocks a retry.
    files->setFault({});
    const auto retried = resultOf(repository().save(doc.copyWith(edited)));
    ASSERT_TRUE(retried.ok());
    EXPECT_EQ(resultOf(repository().load(doc.id)), *retried);
}

INSTANTIATE_TEST_SUITE_P(Steps, ProjectWriteFaults,
                         ::testing::Values(WriteFaultRow{"rename", u"rename"_s},
                                           WriteFaultRow{"write", u"write"_s},
                                           WriteFaultRow{"flush", u"flush"_s}),
                         RowName());

// Making the folder is the first step of a write, so its error comes back unchanged and nothing is
// written.
TEST_F(ProjectRepositoryTest, AFolderThatCannotBeMadeFailsCreate)
{
    files->setFault([](const QString &operation, const QString &) -> std::optional<std::errc> {
        if (operation == u"create folder")
            return std::errc::read_only_file_system;
        return std::nullopt;
    });

    const auto made = resultOf(repository().create());

    ASSERT_FALSE(made.ok());
    EXPECT_EQ(made.error().operation, u"create folder");
    EXPECT_FALSE(QDir(folder()).exists());
}

TEST_F(ProjectRepositoryTest, OverlappingSavesOfOneProjectEachWriteWhole)
{
    const ProjectDoc doc = created();
    EditorProject edited = doc.project;
    edited.snapToClips = false;

    // QCoro tasks start when called, so both saves are begun before either result is awaited.
    // After the create took temporary 0, these two take 1 and 2 and cannot write into each other's
    // file.
    QCoro::Task<Result<ProjectDoc, FileError>> one = repository().save(doc);
    QCoro::Task<Result<ProjectDoc, FileError>> other = repository().save(doc.copyWith(edited));
    const auto first = resultOf(std::move(one));
    const auto second = resultOf(std::move(other));

    ASSERT_TRUE(first.ok());
    ASSERT_TRUE(second.ok());
    const std::optional<ProjectDoc> stored = resultOf(repository().load(doc.id));
    ASSERT_TRUE(stored.has_value());
    // Which save lands last is left open, so either document is accepted, but it must be one of
    // them whole and not a mixture.
    EXPECT_TRUE(*stored == *first || *stored == *second);
    EXPECT_THAT(entries(), ElementsAre(doc.id + u".json"));
}

TEST_F(ProjectRepositoryTest, SweepClearsTheTemporariesOfWritesCutShort)
{
    const QByteArray whole = projectFile("p", "2025-05-01T10:00:00.000");
    plant(QStringLiteral("p.json"), whole);
    // Half a JSON text under the name that a first write of p.json would use for its temporary, as
    // a crash in the middle of a write could leave it.
    plant(QStringLiteral("p.json.0.tmp"), R"({"id": "p", "na)");

    resultOf(repository().sweep());

    EXPECT_THAT(entries(), ElementsAre(u"p.json"_s));
    EXPECT_EQ(contentOf(QStringLiteral("p.json")), whole);
}

TEST(ProjectIds, AreTheTimeAndTheRandomPieceInBase36)
{
    EXPECT_EQ(newProjectId(0, 0), u"proj-00");
    // The two numbers are joined without separator or padding: 35 is z and 36 is 10, giving z10.
    EXPECT_EQ(newProjectId(35, 36), u"proj-z10");
    // The last four digits are the random piece: 65534 = 1 * 46656 + 14 * 1296 + 20 * 36 + 14,
    // which is 1eke.
    EXPECT_EQ(newProjectId(1'750'000'000'001'234, 65534), u"proj-h8bmwgc89e1eke");
}

} // namespace

/*
 * Imports files from a temporary folder into a real on-disk store in a second one, and checks both
 * the outcome reported for each file and what the store then holds. Imports go through
 * FailingSaves, which can refuse a save by title; lookups go straight to the store beneath it.
 * Counting the stored files shows whether a refused or failed import left anything behind.
 */
#include "kestrovale/library_model/file_import.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/file_script_repository.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// The store on disk, with saves that fail for the texts titled as listed.
class FailingSaves final : public ScriptRepository
{
public:
    explicit FailingSaves(std::shared_ptr<FileScriptRepository> inner) : m_inner(std::move(inner)) {}

    QCoro::Task<RepositoryResult<std::optional<Script>>> getScript(QString id) override
    {
        return m_inner->getScript(std::move(id));
    }
    QCoro::Task<RepositoryResult<Script>> createScript(QString languageCode, LanguageScope scope) override
    {
        return m_inner->createScript(std::move(languageCode), std::move(scope));
    }
    QCoro::Task<RepositoryResult<void>> saveScript(Script script) override
    {
        // The title is read before the script is moved into the inner save. A refused save never
        // reaches the store, so the script that createScript wrote stays there until someone
        // deletes it.
        if (failTitles.contains(script.title()))
            co_return RepositoryError::format(u"disk full"_s);
        const auto saving = m_inner->saveScript(std::move(script));
        co_return co_await saving;
    }
    QCoro::Task<RepositoryResult<void>> deleteScript(QString id) override
    {
        return m_inner->deleteScript(std::move(id));
    }
    std::unique_ptr<ScriptStream> watchScripts() override { return m_inner->watchScripts(); }

    // Whole titles, not file names: "two" stops the import of two.txt.
    QStringList failTitles;

private:
    std::shared_ptr<FileScriptRepository> m_inner;
};

class FileImportTest : public TestFixture
{
protected:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = files.filePath(name);
        QFile file(path);
        // EXPECT and not ASSERT, because a gtest ASSERT can't be used in a function that returns a
        // value.
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        // The file is closed as it goes out of scope here, which flushes the bytes before the
        // caller imports the path.
        return path;
    }
    // The interface language is German, so a text stored as "en" must have had its language
    // detected, and one stored as "de" shows the fallback.
    FileImportOutcome import(const QString &name, const QString &path)
    {
        return resultOf(importScriptFile(u"de"_s, repository, name, path));
    }
    // The outer value() unwraps the repository result; the optional inside is empty when the store
    // has no such script.
    std::optional<Script> stored(const QString &id) { return resultOf(store->getScript(id)).value(); }
    // Counts files on disk, so a blank script left by a failed import is counted as well.
    qsizetype storedCount() const
    {
        return QDir(library.path()).entryList({u"*.json"_s}, QDir::Files).size();
    }

    // The order of these members matters. The store is built from library.path(), so library has
    // to come first, and on the way out the store is let go before its folder is removed.
    QTemporaryDir files;
    QTemporaryDir library;
    // Demo texts would add to storedCount(), and the tests count from an empty library.
    std::shared_ptr<FileScriptRepository> store = std::make_shared<FileScriptRepository>(
        library.path(), FileScriptRepositorySettings{.seedDemoContent = false});
    std::shared_ptr<FailingSaves> repository = std::make_shared<FailingSaves>(store);
};

TEST_F(FileImportTest, EachFileEndsInItsOutcome)
{
    // 26 characters repeated 25,000 times make 650,000, all ASCII and so as many bytes. That is
    // more than a script may hold but within the size limit for a file, so the import succeeds
    // with a cut text.
    const QString longText = QString(u"Good evening and welcome. "_s).repeated(25'000);
    const QString path = files.filePath(u"absent.md"_s);
    const struct {
        const char *name;
        QString fileName;
        QByteArray bytes; // null: no file is written
        FileImportResult result;
        QString title;
        // -1 leaves the length unchecked.
        qsizetype textLength = -1;
    } cases[] = {
        {"an extension in capitals", u"Notes.TXT"_s, "Hello there.", FileImportResult::ok, u"Notes"_s, 12},
        {"a name without a dot", u"README"_s, "Hello", FileImportResult::unsupported},
        {"an older word processor's format", u"letter.doc"_s, "Hello", FileImportResult::unsupported},
        {"exactly the limit is read", u"limit.txt"_s, QByteArray(maxImportFileBytes, 'a'),
         FileImportResult::ok, u"limit"_s, Script::maxTextLength},
        {"one byte over", u"over.txt"_s, QByteArray(maxImportFileBytes + 1, 'a'), FileImportResult::tooLarge},
        {"an empty file", u"empty.md"_s, QByteArray(""), FileImportResult::empty},
        {"only white space", u"blank.txt"_s, " \n\t  \n", FileImportResult::empty},
        {"a file named .md keeps its whole name", u".md"_s, "# Heading", FileImportResult::ok, u".md"_s},
        {"a long text is cut", u"Long talk.markdown"_s, longText.toUtf8(), FileImportResult::ok,
         u"Long talk"_s, Script::maxTextLength},
    };
    for (const auto &c : cases) {
        // QByteArray("") is empty but not null, so empty.md is really written, with no bytes in
        // it.
        const QString filePath = c.bytes.isNull() ? path : write(c.fileName, c.bytes);
        const FileImportOutcome outcome = import(c.fileName, filePath);
        EXPECT_EQ(outcome.result, c.result) << c.name;
        EXPECT_EQ(outcome.fileName, c.fileName) << c.name;
        if (c.result != FileImportResult::ok) {
            EXPECT_TRUE(outcome.scriptId.isEmpty()) << c.name;
            continue;
        }
        const std::optional<Script> script = stored(outcome.scriptId);
        ASSERT_TRUE(script) << c.name;
        EXPECT_EQ(script->title(), c.title) << c.name;
        if (c.textLength >= 0) {
            EXPECT_EQ(script->text().size(), c.textLength) << c.name;
        }
    }
    // The four are Notes.TXT, limit.txt, .md and Long talk.markdown; the other five rows must
    // store nothing.
    EXPECT_EQ(storedCount(), 4) << "only the imported texts were made";
}

TEST_F(FileImportTest, AnUnsupportedNameIsRefusedBeforeTheFileIsTouched)
{
    // The path doesn't exist, so trying to read it first would give failed instead of unsupported.
    EXPECT_EQ(import(u"slides.key"_s, u"/nonexistent/slides.key"_s).result, FileImportResult::unsupported);
}

TEST_F(FileImportTest, AFileThatVanishedFails)
{
    // The name is importable, so the import gets past the check of the extension and fails on
    // reading.
    const QString path = write(u"gone.txt"_s, "Here a moment ago.");
    ASSERT_TRUE(QFile::remove(path));
    EXPECT_EQ(import(u"gone.txt"_s, path).result, FileImportResult::failed);
    EXPECT_EQ(storedCount(), 0);
}

TEST_F(FileImportTest, ADocumentKeepsItsTextLanguageAndLoss)
{
    const QString fixture = QStringLiteral(KESTROVALE_FILES_FIXTURES) + u"/real/libreoffice.docx"_s;
    const FileImportOutcome outcome = import(u"libreoffice.docx"_s, fixture);
    ASSERT_EQ(outcome.result, FileImportResult::ok);
    const std::optional<Script> script = stored(outcome.scriptId);
    ASSERT_TRUE(script);
    EXPECT_EQ(script->title(), u"libreoffice"_s);
    EXPECT_FALSE(script->text().trimmed().isEmpty());

    const FileImportOutcome english = import(
        u"toast.txt"_s, write(u"toast.txt"_s, "Thank you all for coming tonight, it means the world."));
    EXPECT_EQ(stored(english.scriptId)->languageCode(), u"en"_s);
    // Digits give nothing to detect a language from.
    const FileImportOutcome noLetters = import(u"digits.txt"_s, write(u"digits.txt"_s, "12 34 56"));
    EXPECT_EQ(stored(noLetters.scriptId)->languageCode(), u"de"_s) << "the interface language";

    // A document that can be read but holds no text ends as empty, not as failed.
    const FileImportOutcome lossy = import(
        u"no_text.docx"_s, QStringLiteral(KESTROVALE_FILES_FIXTURES) + u"/real/no_text.docx"_s);
    EXPECT_EQ(lossy.result, FileImportResult::empty);
}

TEST_F(FileImportTest, ThreeFilesWithOneRefusedMakeTwoTexts)
{
    const QList<ImportFile> batch = {
        {u"one.txt"_s, write(u"one.txt"_s, "First text.")},
        {u"two.odt"_s, write(u"two.odt"_s, "Second text.")},
        {u"three.md"_s, write(u"three.md"_s, "Third *text*.")},
    };
    // The outcomes stand in the order of the batch, and a refused file keeps its place, so index 1
    // is two.odt.
    const QList<FileImportOutcome> outcomes = resultOf(importScriptFiles(u"en"_s, batch, repository));
    ASSERT_EQ(outcomes.size(), 3);
    EXPECT_EQ(outcomes.at(0).result, FileImportResult::ok);
    EXPECT_EQ(outcomes.at(1).result, FileImportResult::unsupported);
    EXPECT_EQ(outcomes.at(1).fileName, u"two.odt"_s);
    EXPECT_EQ(outcomes.at(2).result, FileImportResult::ok);
    EXPECT_EQ(storedCount(), 2);
}

// A save that fails used to end the whole batch and leave the blank script
// createScript had stored: now that file fails, the blank goes, and the
// files after it are imported.
TEST_F(FileImportTest, ARepositoryErrorFailsThatFileOnlyAndLeavesNoBlankText)
{
    repository->failTitles = {u"two"_s};
    const QList<ImportFile> batch = {
        {u"one.txt"_s, write(u"one.txt"_s, "First text.")},
        {u"two.txt"_s, write(u"two.txt"_s, "Second text.")},
        {u"three.txt"_s, write(u"three.txt"_s, "Third text.")},
    };
    const QList<FileImportOutcome> outcomes = resultOf(importScriptFiles(u"en"_s, batch, repository));
    ASSERT_EQ(outcomes.size(), 3);
    EXPECT_EQ(outcomes.at(0).result, FileImportResult::ok);
    EXPECT_EQ(outcomes.at(1).result, FileImportResult::failed);
    // createScript had already made an id for this file, but the script behind it is deleted
    // again, so the id must not be handed out.
    EXPECT_TRUE(outcomes.at(1).scriptId.isEmpty());
    EXPECT_EQ(outcomes.at(2).result, FileImportResult::ok);
    EXPECT_EQ(storedCount(), 2) << "no blank text is left behind";
}

// Only what follows the last dot counts, in any case: a.txt.zip is a zip. The dot is needed, so
// ".md" passes and "md" doesn't.
TEST(ImportableScriptFile, TheExtensionDecides)
{
    const struct {
        QString name;
        bool importable;
    } cases[] = {
        {u"a.txt"_s, true}, {u"a.TEXT"_s, true}, {u"a.Md"_s, true},    {u"a.markdown"_s, true},
        {u"a.rtf"_s, true}, {u"a.docx"_s, true}, {u"a.pages"_s, true}, {u"a.PDF"_s, true},
        {u".md"_s, true},   {u"a.doc"_s, false}, {u"a"_s, false},      {u"a.txt.zip"_s, false},
        {u"a."_s, false},   {u"md"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isImportableScriptFile(c.name), c.importable) << c.name.toStdString();
}

} // namespace

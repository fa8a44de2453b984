/*
 * Imports script files into the repository: reads the file, extracts its text, detects the
 * language, creates a script and saves the text into it. The steps run one after another in a
 * coroutine, with the reading and the language detection moved to pool threads by QtConcurrent.
 * Each step that fails ends the import with its own FileImportResult, so the caller gets an
 * outcome with the file's name instead of an exception for the failures checked here.
 * importScriptFiles runs the same steps for a list of files, one file at a time.
 */
#include "kestrovale/library_model/file_import.h"

#include "kestrovale/domain/language_detection.h"

#include <QCoroFuture>
#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QtConcurrent>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// The bytes are filled when the result is ok, and left empty with the other results.
struct ReadFile {
    FileImportResult result = FileImportResult::ok;
    QByteArray bytes;
};

/// Runs in a background job: the size first, so that an oversized file is
/// never read, then the whole file.
ReadFile readImportFile(const QString &path)
{
    const QFileInfo info(path);
    // A missing path and a directory both fail here, before anything is opened.
    if (!info.isFile())
        return {.result = FileImportResult::failed, .bytes = {}};
    if (info.size() > maxImportFileBytes)
        return {.result = FileImportResult::tooLarge, .bytes = {}};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {.result = FileImportResult::failed, .bytes = {}};
    // At most one byte past the limit: a file that grew since is refused too.
    QByteArray bytes = file.read(maxImportFileBytes + 1);
    // A read that goes wrong can return few or no bytes, so without this check it would pass for a
    // short or empty file.
    if (file.error() != QFileDevice::NoError)
        return {.result = FileImportResult::failed, .bytes = {}};
    if (bytes.size() > maxImportFileBytes)
        return {.result = FileImportResult::tooLarge, .bytes = {}};
    return {.result = FileImportResult::ok, .bytes = std::move(bytes)};
}

FileImportOutcome outcome(FileImportResult result, const QString &fileName, QString scriptId = {})
{
    return {.result = result, .fileName = fileName, .scriptId = std::move(scriptId)};
}

} // namespace

bool isImportableScriptFile(const QString &fileName)
{
    // The text after the last dot decides, in any case: "Notes.v2.TXT" gives "txt" and is
    // accepted. A name without a dot is refused, and so is "notes.", whose extension is empty.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return false;
    const QString extension = fileName.mid(dot + 1).toLower();
    static const QStringList importable = {u"txt"_s, u"text"_s, u"md"_s,    u"markdown"_s,
                                           u"rtf"_s, u"docx"_s, u"pages"_s, u"pdf"_s};
    return importable.contains(extension);
}

// The parameters are taken by value because the coroutine outlives the call that starts it;
// references could dangle after the first co_await.
QCoro::Task<FileImportOutcome> importScriptFile(QString interfaceLanguage,
                                                std::shared_ptr<ScriptRepository> repository,
                                                QString fileName, QString filePath, PdfTextExtractor pdf)
{
    if (!isImportableScriptFile(fileName))
        co_return outcome(FileImportResult::unsupported, fileName);

    const QFuture<ReadFile> reading = QtConcurrent::run([filePath] { return readImportFile(filePath); });
    ReadFile read = co_await reading;
    if (read.result != FileImportResult::ok)
        co_return outcome(read.result, fileName);
    // Emptiness is tested twice: here for a file of zero bytes, and again after the extraction for
    // a file whose text is missing or just white space.
    if (read.bytes.isEmpty())
        co_return outcome(FileImportResult::empty, fileName);

    const QCoro::Task<FileExtraction> extracting = extractFileTextAsync(std::move(read.bytes), fileName,
                                                                        std::move(pdf));
    const FileExtraction extraction = co_await extracting;
    if (extraction.text.trimmed().isEmpty())
        co_return outcome(FileImportResult::empty, fileName);

    // The job owns copies of the text and the interface language. The text is clamped first, so
    // the detection works on no more than a script can keep.
    const QFuture<QString> detecting = QtConcurrent::run([text = extraction.text, interfaceLanguage] {
        return detectLanguageCode(Script::clampText(text), interfaceLanguage);
    });
    const QString languageCode = co_await detecting;

    const QCoro::Task<RepositoryResult<Script>> creating = repository->createScript(languageCode);
    const RepositoryResult<Script> created = co_await creating;
    if (!created)
        co_return outcome(FileImportResult::failed, fileName);
    // The blank script from createScript is the base, so the text is saved under the id the
    // repository gave it. The extraction's emptyOrLossy flag is carried over as
    // hasUnsupportedContent.
    const Script script = created->withFormattedText(extraction.text, extraction.format())
                              .copyWith({.title = fileTitleFromName(fileName),
                                         .hasUnsupportedContent = extraction.emptyOrLossy});
    const QCoro::Task<RepositoryResult<void>> saving = repository->saveScript(script);
    const RepositoryResult<void> saved = co_await saving;
    if (!saved) {
        // The script createScript stored is still blank: it goes, so that
        // a failed import leaves nothing behind.
        const QCoro::Task<RepositoryResult<void>> deleting = repository->deleteScript(script.id());
        co_await deleting;
        co_return outcome(FileImportResult::failed, fileName);
    }
    co_return outcome(FileImportResult::ok, fileName, script.id());
}

QCoro::Task<QList<FileImportOutcome>> importScriptFiles(QString interfaceLanguage, QList<ImportFile> files,
                                                        std::shared_ptr<ScriptRepository> repository,
                                                        PdfTextExtractor pdf)
{
    QList<FileImportOutcome> outcomes;
    outcomes.reserve(files.size());
    // The next file starts after the one before has finished, so the outcomes stand in the order
    // of the files. A file that fails adds its outcome and the loop goes on.
    for (const ImportFile &file : files) {
        const QCoro::Task<FileImportOutcome> importing = importScriptFile(interfaceLanguage, repository,
                                                                          file.name, file.path, pdf);
        outcomes.append(co_await importing);
    }
    co_return outcomes;
}

} // namespace kestrovale

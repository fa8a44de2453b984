#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/files/file_text_extractor.h"

#include <QCoroTask>
#include <QList>
#include <QString>

#include <memory>

namespace kestrovale {

/// How the import of one file ended.
enum class FileImportResult { ok, unsupported, tooLarge, empty, failed };
constexpr auto enumNamesOf(FileImportResult)
{
    return enumNameList(u"FileImportResult", {u"ok", u"unsupported", u"tooLarge", u"empty", u"failed"});
}

struct FileImportOutcome {
    FileImportResult result = FileImportResult::failed;
    /// The file's name as given.
    QString fileName;
    /// For `ok`: the new script's id.
    QString scriptId;
    friend bool operator==(const FileImportOutcome &, const FileImportOutcome &) = default;
};

/// A file to import: its name (what the type is told by) and its path.
struct ImportFile {
    QString name;
    QString path;
};

/// Files larger than this are refused; a file of exactly this size is read.
inline constexpr qint64 maxImportFileBytes = 52'428'800;

/// True when the part of the name after its last "." is, lower-cased, one of
/// txt, text, md, markdown, rtf, docx, pages and pdf. A name without a dot
/// is not importable.
bool isImportableScriptFile(const QString &fileName);

/// Imports one file as a new script of `repository`: checks the name, then
/// the size, reads and extracts the text in background jobs (PDF and Pages
/// through `extractFileTextAsync` with `pdf`), creates the script in the
/// language detected in its first 500,000 units (`interfaceLanguage` when
/// none is), titled after the file name and marked when the document lost
/// content, and saves it. A repository error fails the file and deletes the
/// empty script it made, so that no blank text is left behind.
QCoro::Task<FileImportOutcome> importScriptFile(QString interfaceLanguage,
                                                std::shared_ptr<ScriptRepository> repository,
                                                QString fileName, QString filePath,
                                                PdfTextExtractor pdf = {});

/// Imports the files one after another, in order; every file has its
/// outcome, whatever became of the ones before.
QCoro::Task<QList<FileImportOutcome>> importScriptFiles(QString interfaceLanguage, QList<ImportFile> files,
                                                        std::shared_ptr<ScriptRepository> repository,
                                                        PdfTextExtractor pdf = {});

} // namespace kestrovale

#pragma once

#include "kestrovale/domain/script_format.h"
#include "kestrovale/domain/script_parts.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

/// What a document file became: its spoken text (laid out as every imported
/// text is), whether nothing could be read or something was lost, and the
/// formatting the reader found.
struct FileExtraction {
    QString text;
    /// Nothing could be extracted, or the reader met content it cannot carry
    /// (stored as the script's unsupported-content flag).
    bool emptyOrLossy = false;
    /// Absent for PDF text, for files decoded as plain text of an unknown
    /// kind, and for every failure; read the formatting through `format`.
    std::optional<ScriptFormat> storedFormat;

    /// The stored format, or the empty format of `text`.
    ScriptFormat format() const;

    /// The extraction of a file that could not be read: no text, flagged.
    static const FileExtraction &empty();
};

/// The text of a PDF file, or none when it has no text layer or cannot be
/// read. The desktop app's is `extractPdfText`.
using PdfTextExtractor = std::function<QCoro::Task<std::optional<QString>>(QByteArray bytes)>;

/// Reads a document chosen by its file name's extension alone (the bytes are
/// never sniffed): "txt"/"text" and "md"/"markdown" through the source
/// projection, "rtf", "docx" and "pages" through their readers, anything
/// else (".pdf" included) decoded as text. Pure and never failing, so it can
/// run in a background job.
FileExtraction extractFileText(const QByteArray &bytes, const QString &fileName);

/// `extractFileText` in a background job on copies of its arguments, with
/// PDF files read through the extractor (none: a PDF gives the empty
/// extraction) and Pages documents without text falling back to their
/// preview PDF.
QCoro::Task<FileExtraction> extractFileTextAsync(QByteArray bytes, QString fileName,
                                                 PdfTextExtractor pdf = {});

/// `plain` for "txt" and "text", `markdown` for "md" and "markdown"; none for
/// any other extension.
std::optional<SourceTextFormat> sourceTextFormatOf(const QString &fileName);

/// The name without its last extension, trimmed ("Talk.final.md" gives
/// "Talk.final"; ".notes" stays whole); the name unchanged when that leaves
/// nothing.
QString fileTitleFromName(const QString &fileName);

} // namespace kestrovale

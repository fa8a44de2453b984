#pragma once

// The steps that document extraction and the Pages reader share.

#include "kestrovale/files/file_text_extractor.h"
#include "kestrovale/files/zip_archive.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace kestrovale {

/// The text after the last "." of the name, lower-cased; empty without one.
QString extensionOf(const QString &fileName);

/// The text of the plain source projection of `text`.
QString normalizeText(const QString &text);

/// Texts this long are laid out in a background job.
constexpr qsizetype kNormalizeOffThreadFrom = 16384;

/// `normalizeText`, in a background job for a text of
/// `kNormalizeOffThreadFrom` units or more.
QCoro::Task<QString> normalizeTextOffThread(QString text);

/// The archive, or none when the bytes are no zip archive.
std::optional<ZipArchive> openZip(const QByteArray &bytes);
/// The raw content of the first file entry with exactly that path; none when
/// it is missing or cannot be inflated within the archive's limits.
std::optional<QByteArray> zipEntryBytes(const ZipArchive &archive, const QString &path);
/// The entry's content decoded as document text.
std::optional<QString> zipEntryText(const ZipArchive &archive, const QString &path);

/// A PDF through the caller's extractor: its text laid out, flagged when
/// empty, no stored format. Any failure of the extractor counts as no text.
QCoro::Task<FileExtraction> extractPdf(QByteArray bytes, PdfTextExtractor pdf);

/// A Pages document, old (XML) or new (IWA) layout, without the preview.
FileExtraction extractPages(const QByteArray &bytes);
/// `extractPages` in a background job; a document without text falls back
/// to the text of its preview PDF.
QCoro::Task<FileExtraction> extractPagesAsync(QByteArray bytes, PdfTextExtractor pdf);

} // namespace kestrovale

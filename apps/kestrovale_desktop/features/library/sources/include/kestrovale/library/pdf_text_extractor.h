#pragma once

#include <QByteArray>
#include <QCoroTask>
#include <QString>

#include <optional>

namespace kestrovale {

/// The text of a PDF held in memory, page by page in order, pages without
/// text skipped and a blank line between the others, trimmed; none when the
/// document cannot be opened (damaged, or locked by a password) or has no
/// text layer. Blocks for as long as the document takes: call it off the
/// event loop.
std::optional<QString> readPdfText(const QByteArray &bytes);

/// `readPdfText` in a background job on a copy of the bytes: the
/// `PdfTextExtractor` the desktop hands to document extraction.
QCoro::Task<std::optional<QString>> extractPdfText(QByteArray bytes);

} // namespace kestrovale

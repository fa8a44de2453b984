#pragma once

#include "kestrovale/files/document_reading.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// Reads the WordprocessingML of a Word document: the text of its main part
/// ("word/document.xml") and, when the archive has one, of its style part
/// ("word/styles.xml"). Paragraphs, sections (headings, page and section
/// breaks, empty paragraphs), bold and italic come through; list numbers,
/// headers, footers, notes, comments and text in drawings are not read.
DocumentReading readWordDocument(const QString &document,
                                 const std::optional<QString> &styles = std::nullopt);

} // namespace kestrovale

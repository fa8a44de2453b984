#pragma once

#include "kestrovale/files/document_reading.h"

#include <QStringView>

namespace kestrovale {

/// Reads a Rich Text Format document given one character per byte (the
/// bytes widened, without any character-set conversion; bytes above 127 are
/// turned into characters by the document's own code pages). Paragraphs,
/// sections (headings, page and section breaks, empty paragraphs), bold and
/// italic come through; pictures, objects, notes, comments, headers,
/// footers, style sheets, list labels and field instructions are skipped.
DocumentReading readRtf(QStringView bytes);

} // namespace kestrovale

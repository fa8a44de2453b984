#pragma once

#include "kestrovale/domain/formatted_text_builder.h"

namespace kestrovale {

/// What a document reader made of a document: the text with its format, and
/// whether something in the document could not be carried into it (tables,
/// pictures, notes, comments, coloured or struck-through text, nesting too
/// deep to follow). Readers never fail; unreadable input gives an empty text.
struct DocumentReading {
    bool lossy = false;
    FormattedText formatted;
};

} // namespace kestrovale

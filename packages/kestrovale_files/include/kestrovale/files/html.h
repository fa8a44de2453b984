#pragma once

#include "kestrovale/domain/formatted_text_builder.h"

#include <QString>

namespace kestrovale {

/// Reads an HTML fragment as clipboards carry it (the Windows clipboard
/// header, word processors' conditional comments, list labels and title
/// class, inline styles, and our own note and cue-bracket markers) into a
/// text with paragraphs, line breaks, sections, bold, italic and notes. One
/// forward scan with a stack of open elements: no document tree, no style
/// sheets, and no error ever; whatever cannot be read is text or is dropped.
FormattedText readHtml(const QString &html);

} // namespace kestrovale

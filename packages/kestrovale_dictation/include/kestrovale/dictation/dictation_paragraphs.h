#pragma once

#include "kestrovale/core/white_space.h"

#include <QList>
#include <QString>

namespace kestrovale {

// Paragraph positions in a dictated text, and how a caret travels from one
// version of a text to another.

/// The index of the paragraph a caret stands in, counting paragraphs as the
/// script does (blank lines separate them); a caret after a blank line
/// stands in the next paragraph. Always within the text's paragraphs; 0 for
/// an empty text.
qsizetype paragraphIndexAt(const QString &text, qsizetype offset);

/// The spoken words of a text: runs of non-white-space in the paragraphs'
/// spoken text, cue-mark lines left out.
qsizetype spokenWordCount(const QString &text);

/// One span per paragraph in order, white space at both ends left out;
/// paragraphs are separated by at least one blank line.
QList<TextSpan> paragraphSpans(QStringView text);

/// The offset in `to` that matches `offset` in `from`: unchanged inside a
/// common start, the same distance from the end inside a common end, and
/// otherwise the same place in the paragraph of the same index.
qsizetype mapTextOffset(QStringView from, qsizetype offset, QStringView to);

} // namespace kestrovale

#pragma once

#include "kestrovale/core/ecma_regex.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <vector>

namespace kestrovale::text_rules {

// The small text measures that the prompts, the answer checks and the
// rewrite planning share. Letters and digits are Unicode's (\p{L}, \p{N});
// white space is ECMAScript's "\s" (`isEcmaSpace`); trimming is `trimText`.

/// "[\p{L}\p{N}]+", compiled once.
const EcmaRegex &letterOrDigitRuns();
/// Every match of "\n[ \t]*\n" (a line feed, optional spaces and tabs, a
/// line feed), left to right: a hand-written scanner, since long answers
/// hold thousands of breaks.
std::vector<TextSpan> paragraphBreaks(QStringView text);

/// The text trimmed, each match of "\s*\n\s*" (a run of white space that
/// holds a line feed) made one space: a request stays on its line.
QString oneLine(QStringView text);
/// The text lower-cased, each run of what is neither letter nor digit made
/// one space, trimmed.
QString flat(const QString &text);
/// The words of `flat`, in order, duplicates kept.
QStringList flatWords(const QString &text);
/// The lower-cased runs of letters and digits, as a set.
QSet<QString> wordSet(const QString &text);
/// The text with each run of white space made one space, trimmed.
QString folded(QStringView text);
/// Where a trailing block of notes begins, or -1: the match of
/// "\n\s*\n\s*\(?\*{0,2}(note|notes|примечание|замечание|hinweis|nota|
/// примітка|i changed|changes|изменения|исправления)(?!\p{L})[\s\S]*$",
/// case-insensitive: a blank line, an optional parenthesis, up to two
/// asterisks, a note word not followed by a letter, and the rest. Written
/// by hand, since the pattern backtracks without end over long runs of
/// blank lines.
qsizetype noteBlockStart(QStringView text);
/// Code points, a lone surrogate counting as one.
qsizetype codePointCount(QStringView text);
/// True when some code point of the text is a letter.
bool holdsLetter(QStringView text);
/// The first `units` units, one fewer when the cut would split a pair.
QString leftWhole(const QString &text, qsizetype units);
/// The last `units` units, one fewer when the cut would split a pair.
QString rightWhole(const QString &text, qsizetype units);

} // namespace kestrovale::text_rules

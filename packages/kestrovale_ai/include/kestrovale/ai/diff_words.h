#pragma once

#include <QList>
#include <QString>

namespace kestrovale {

enum class ScriptDiffKind { equal, removed, added };

/// One stretch of a word difference.
struct ScriptDiffSpan {
    ScriptDiffKind kind = ScriptDiffKind::equal;
    QString text;
    friend bool operator==(const ScriptDiffSpan &, const ScriptDiffSpan &) = default;
};

/// The word difference from `before` to `after`, in reading order: the
/// equal and removed spans joined give `before`, the equal and added spans
/// `after`; no span is empty and no two neighbours are of one kind. Words
/// and the runs of white space between them (ECMAScript's "\s", so a line
/// break is white space and U+0085 is not) are compared as whole,
/// case-sensitive tokens by a longest common subsequence. Where tokens were
/// replaced, the addition stands before the removal it replaces. Equal
/// non-empty texts give one equal span, two empty texts an empty list.
/// When the token counts multiply to more than 400000 the answer is a whole
/// replacement: `before` removed, then `after` added.
QList<ScriptDiffSpan> diffWords(const QString &before, const QString &after);

} // namespace kestrovale

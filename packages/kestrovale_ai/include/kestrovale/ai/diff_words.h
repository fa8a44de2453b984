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
/// `after`. Words and the white space between them are compared as whole
/// tokens; neighbouring spans of one kind are merged, and a removal stands
/// before the addition that replaces it. Equal non-empty texts give one
/// equal span, two empty texts an empty list.
QList<ScriptDiffSpan> diffWords(const QString &before, const QString &after);

} // namespace kestrovale

/*
 * Shows an edit inside its surrounding text by word-diffing the first match of before: body "a b
 * c" with "b" changed gives equal "a ", the diff, equal " c".
 */
#include "kestrovale/editor_model/edit_preview.h"

namespace kestrovale {

std::optional<QList<ScriptDiffSpan>> EditPreview::spansIn(const QString &body) const
{
    const qsizetype at = body.indexOf(before);
    if (at < 0)
        return std::nullopt;
    QList<ScriptDiffSpan> spans;
    if (at > 0)
        spans.append({ScriptDiffKind::equal, body.left(at)});
    spans.append(diffWords(before, after));
    const qsizetype rest = at + before.size();
    if (rest < body.size())
        spans.append({ScriptDiffKind::equal, body.mid(rest)});
    return spans;
}

} // namespace kestrovale

#pragma once

#include "kestrovale/editor_model/script_edit_target.h"
#include "kestrovale/editor_model/script_selection_controller.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace kestrovale {

/// How the editor screen writes the AI's answers into the document: one
/// passage kept as one block, several paragraphs rewritten piece by piece
/// and taken back last to first. Plain functions over the selection
/// controller; no widget, no engine.
namespace EditorAiEdits {

/// The answer trimmed, with every blank-line break (a line break, optional
/// white space, a line break) made one line break, so that it stays one block.
QString asOneBlock(const QString &answer);
/// The trimmed answer cut at its blank-line breaks; empty for a blank answer.
QStringList piecesOf(const QString &answer);
/// The paragraphs' texts with one empty line between them: what the tool works on.
QString joined(const QList<ScriptEditTargetHandle> &paragraphs);

enum class RewriteOutcome {
    applied,   ///< at least one paragraph changed
    unchanged, ///< the answer matched, but every piece was empty or the paragraph's own text
    refused,   ///< the pieces do not match the paragraphs, a paragraph moved on, or an apply was refused
};

struct ParagraphsRewrite {
    RewriteOutcome outcome = RewriteOutcome::refused;
    /// The targets whose apply changed their paragraph, in document order.
    QList<ScriptEditTargetHandle> applied;
};

/// Writes the answer's pieces over the paragraphs, one piece per paragraph
/// in order. Nothing is written unless the number of pieces equals the
/// number of paragraphs and every paragraph still stands; an apply refused
/// part way leaves the earlier ones applied and reports `refused` with them.
ParagraphsRewrite rewriteParagraphs(ScriptSelectionController &selection,
                                    const QList<ScriptEditTargetHandle> &paragraphs, const QString &answer);
/// Takes the applied paragraphs back from the last to the first; one the
/// user has typed into since keeps the typing. The number taken back.
qsizetype undoParagraphs(ScriptSelectionController &selection, const QList<ScriptEditTargetHandle> &applied);

} // namespace EditorAiEdits

} // namespace kestrovale

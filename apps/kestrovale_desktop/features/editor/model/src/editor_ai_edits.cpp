/*
 * Fits an answer's text to the paragraphs it is meant for and writes it into them through the
 * selection controller. rewriteParagraphs pairs pieces with paragraphs by position and returns the
 * ones it changed, which is the list undoParagraphs takes.
 */
#include "kestrovale/editor_model/editor_ai_edits.h"

#include <QRegularExpression>

namespace kestrovale::EditorAiEdits {

namespace {

const QRegularExpression &blankLineBreak()
{
    static const QRegularExpression pattern(QStringLiteral("\\n[ \\t\\r\\f\\v]*\\n"));
    return pattern;
}

} // namespace

QString asOneBlock(const QString &answer)
{
    QString text = answer.trimmed();
    text.replace(blankLineBreak(), QStringLiteral("\n"));
    return text;
}

QStringList piecesOf(const QString &answer)
{
    const QString text = answer.trimmed();
    if (text.isEmpty())
        return {};
    return text.split(blankLineBreak());
}

QString joined(const QList<ScriptEditTargetHandle> &paragraphs)
{
    QStringList texts;
    texts.reserve(paragraphs.size());
    for (const ScriptEditTargetHandle &paragraph : paragraphs)
        texts.append(paragraph->text());
    return texts.join(QStringLiteral("\n\n"));
}

// All checks come before the first write, so a wrong piece count, a read-only surface or a
// paragraph that no longer stands changes nothing.
ParagraphsRewrite rewriteParagraphs(ScriptSelectionController &selection,
                                    const QList<ScriptEditTargetHandle> &paragraphs, const QString &answer)
{
    ParagraphsRewrite rewrite;
    const QStringList pieces = piecesOf(answer);
    if (pieces.size() != paragraphs.size())
        return rewrite;
    const SelectionSurface *surface = selection.attached();
    if (!surface || surface->readOnly())
        return rewrite;
    for (const ScriptEditTargetHandle &paragraph : paragraphs) {
        if (!paragraph->stands())
            return rewrite;
    }
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        // In "a\n\n\nb" the break matches two newlines and the third stays at the head of the
        // second piece, so it is trimmed here.
        const QString piece = pieces[i].trimmed();
        ScriptEditTarget &target = *paragraphs[i];
        if (piece.isEmpty() || piece == target.text().trimmed())
            continue;
        // Stops at the first failure, but the paragraphs written so far stay in applied so that
        // the caller can undo them.
        if (!selection.applyTarget(target, piece))
            return rewrite;
        if (target.appliedAChange())
            rewrite.applied.append(paragraphs[i]);
    }
    rewrite.outcome = rewrite.applied.isEmpty() ? RewriteOutcome::unchanged : RewriteOutcome::applied;
    return rewrite;
}

qsizetype undoParagraphs(ScriptSelectionController &selection, const QList<ScriptEditTargetHandle> &applied)
{
    qsizetype taken = 0;
    // Last applied goes first, so the changes are taken back in the reverse of the order they were
    // made.
    for (qsizetype i = applied.size() - 1; i >= 0; --i) {
        if (selection.undoTarget(*applied[i]))
            ++taken;
    }
    return taken;
}

} // namespace kestrovale::EditorAiEdits

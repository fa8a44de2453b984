#pragma once

#include "kestrovale/ai/diff_words.h"

#include <QTextEdit>

namespace kestrovale {

/// A read-only, selectable text of the thread that grows with its content
/// up to `maxHeight` and scrolls beyond it. Its document is built from
/// plain runs, never from markup, and it opens no links.
class AiTextBody : public QTextEdit
{
public:
    AiTextBody(int maxHeight, QWidget *parent);

    /// The text as it stands, in the secondary text colour.
    void showPlain(const QString &text);
    /// A word difference: equal words in the secondary text colour, removed
    /// ones struck through in the muted colour, added ones semi-bold in the
    /// accent's readable ink.
    void showDiff(const QList<ScriptDiffSpan> &spans);

protected:
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void fitHeight();

    int m_maxHeight;
};

} // namespace kestrovale

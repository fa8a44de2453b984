#pragma once

#include <QPlainTextDocumentLayout>

namespace kestrovale {

/// A plain-text layout whose lines stand `lineHeight` times their natural
/// height apart, the extra space split above and below each line. The plain
/// layout lays blocks out lazily, which keeps long texts quick, but ignores
/// a block's line height; this one spaces a block's lines whenever its
/// bounds are asked, which every paint, hit test and scroll does first.
class SpacedLinesLayout : public QPlainTextDocumentLayout
{
    Q_OBJECT

public:
    SpacedLinesLayout(QTextDocument *document, qreal lineHeight);

    QRectF blockBoundingRect(const QTextBlock &block) const override;

private:
    qreal m_lineHeight;
};

} // namespace kestrovale

/*
 * Moves the lines inside a laid-out paragraph apart and reports the taller height, so that the
 * paragraphs below move down with it.
 */
#include "spaced_lines_layout.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace kestrovale {

SpacedLinesLayout::SpacedLinesLayout(QTextDocument *document, qreal lineHeight)
    : QPlainTextDocumentLayout(document), m_lineHeight(lineHeight)
{
}

QRectF SpacedLinesLayout::blockBoundingRect(const QTextBlock &block) const
{
    // The base call comes first because it lays out the lines of a block that has none yet.
    QRectF bounds = QPlainTextDocumentLayout::blockBoundingRect(block);
    QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
    if (!layout || layout->lineCount() == 0 || !block.isVisible())
        return bounds;
    // Placed from the line heights alone, so asking again moves nothing.
    qreal top = 0;
    for (int index = 0; index < layout->lineCount(); ++index) {
        QTextLine line = layout->lineAt(index);
        const qreal extra = line.height() * (m_lineHeight - 1);
        line.setPosition(QPointF(line.x(), top + extra / 2));
        top += line.height() + extra;
    }
    const bool last = !block.next().isValid();
    bounds.setHeight(top + (last ? document()->documentMargin() : 0));
    return bounds;
}

} // namespace kestrovale

#include "kestrovale/design/formatted_text/formatted_document.h"

#include <QAbstractTextDocumentLayout>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <optional>

namespace kestrovale {

namespace {

// The document keeps paragraph and line separators where the controller has
// line feeds; both are one code unit, so offsets agree.
QString documentText(const QTextDocument &document)
{
    QString text = document.toRawText();
    for (QChar &c : text) {
        if (c == QChar::ParagraphSeparator || c == QChar::LineSeparator)
            c = u'\n';
    }
    return text;
}

// Qt puts a glyph's extra letter spacing on its right, which in right-to-left
// text lies inside the note for its last character and away from it for the
// character before it. There the room goes to the note's first character and
// to the character after the note, so both brackets sit outside the note.
void moveBracketRoomInRightToLeftBlocks(QTextDocument &document, QTextCursor &cursor,
                                        const FormattedTextController &controller,
                                        const QTextCharFormat &base)
{
    const QString &text = controller.text();
    const qreal room = FormattedTextController::bracketWidth(controller.noteStyle(base));
    const QFont font = base.font();
    const qreal letterSpacing = font.letterSpacingType() == QFont::AbsoluteSpacing ? font.letterSpacing() : 0;
    const auto spacing = [&cursor](qsizetype offset, qreal extra) {
        cursor.setPosition(int(offset));
        cursor.setPosition(int(offset) + 1, QTextCursor::KeepAnchor);
        QTextCharFormat format = cursor.charFormat();
        format.setFontLetterSpacingType(QFont::AbsoluteSpacing);
        format.setFontLetterSpacing(extra);
        cursor.mergeCharFormat(format);
    };
    QList<qsizetype> taken;
    QList<qsizetype> given;
    for (const TextSpan &note : controller.notes()) {
        if (note.start >= note.end || note.end > text.size()
            || document.findBlock(int(note.start)).textDirection() != Qt::RightToLeft)
            continue;
        if (note.start > 0 && text[note.start - 1] != u'\n')
            taken.append(note.start - 1);
        taken.append(note.end - 1);
        given.append(note.start);
        if (note.end < text.size() && text[note.end] != u'\n')
            given.append(note.end);
    }
    for (const qsizetype offset : std::as_const(taken))
        spacing(offset, letterSpacing);
    for (const qsizetype offset : std::as_const(given))
        spacing(offset, letterSpacing + room);
}

} // namespace

void layFormattedText(QTextDocument &document, const FormattedTextController &controller,
                      const QTextCharFormat &base)
{
    const QString &text = controller.text();
    QTextCursor cursor(&document);
    cursor.beginEditBlock();
    if (documentText(document) != text) {
        cursor.select(QTextCursor::Document);
        cursor.insertText(text);
    }
    for (const QTextLayout::FormatRange &piece : controller.buildTextSpan(1.0, base, false)) {
        cursor.setPosition(piece.start);
        cursor.setPosition(piece.start + piece.length, QTextCursor::KeepAnchor);
        cursor.setCharFormat(piece.format);
    }
    moveBracketRoomInRightToLeftBlocks(document, cursor, controller, base);
    cursor.endEditBlock();
    const qreal bracket = FormattedTextController::bracketWidth(controller.noteStyle(base));
    const qreal margin = std::max<qreal>(4, std::ceil(bracket) + 2);
    if (document.documentMargin() != margin)
        document.setDocumentMargin(margin);
}

void paintNoteBrackets(QPainter &painter, const QTextDocument &document,
                       const FormattedTextController &controller, const QTextCharFormat &base, QPointF origin)
{
    if (!controller.formatting())
        return;
    const QList<TextSpan> notes = controller.notes();
    const qsizetype length = controller.text().size();
    if (notes.isEmpty() || document.characterCount() - 1 != length)
        return;
    struct CharBox {
        QRectF rect;
        bool rightToLeft = false;
    };
    // The box of the character at `offset` on the painter.
    const auto boxOf = [&](qsizetype offset) -> std::optional<CharBox> {
        const QTextBlock block = document.findBlock(int(offset));
        const QTextLayout *layout = block.isValid() ? block.layout() : nullptr;
        if (!layout || layout->lineCount() == 0)
            return std::nullopt;
        const int inBlock = int(offset) - block.position();
        const QTextLine line = layout->lineForTextPosition(inBlock);
        if (!line.isValid())
            return std::nullopt;
        const qreal from = line.cursorToX(inBlock);
        const qreal to = line.cursorToX(inBlock + 1);
        if (from == to)
            return std::nullopt;
        const QPointF at = layout->position() + origin;
        return CharBox{QRectF(at.x() + std::min(from, to), at.y() + line.y(), std::abs(to - from),
                              line.height()),
                       to < from};
    };
    const QTextCharFormat noteStyle = controller.noteStyle(base);
    painter.save();
    painter.setPen(noteStyle.foreground().color());
    const auto paintBracket = [&](const QString &glyph, const CharBox &box, bool opening) {
        QTextLayout layout(glyph, noteStyle.font());
        QTextOption option;
        option.setTextDirection(box.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const qreal width = line.naturalTextWidth();
        // Left to right, the room is at the right of the note's last
        // character and of the character before the note; right to left at
        // the right of the note's first character and of the one after it.
        qreal x = 0;
        if (opening)
            x = box.rightToLeft ? box.rect.right() - width : box.rect.left() - width;
        else
            x = box.rightToLeft ? box.rect.left() - width : box.rect.right() - width;
        const qreal y = box.rect.top() + (box.rect.height() - line.height()) / 2;
        // A right-to-left layout starts its line at the right of its width.
        layout.draw(&painter, QPointF(x - line.x(), y));
    };
    for (const TextSpan &note : notes) {
        if (note.end > length || note.start >= note.end)
            continue;
        const std::optional<CharBox> first = boxOf(note.start);
        const std::optional<CharBox> last = boxOf(note.end - 1);
        if (!first || !last)
            continue;
        paintBracket(QStringLiteral("["), *first, true);
        paintBracket(QStringLiteral("]"), *last, false);
    }
    painter.restore();
}

} // namespace kestrovale

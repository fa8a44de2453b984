/*
 * A plain-text field that is handed its whole state at once, text, selection and a span to mute,
 * and tells listeners about a real change with a single `shown`. `show` compares the request with
 * what the field holds and writes only what differs. The muting is an extra selection laid over
 * the document, so the characters themselves carry no format, and it is rebuilt after hand edits
 * and palette changes too.
 */
#include "kestrovale/dictation_view/dictation_transcript.h"

#include "spaced_lines_layout.h"

#include <QEvent>
#include <QSignalBlocker>
#include <QTextDocument>
#include <QTextBlock>
#include <QTextCursor>

#include <algorithm>

namespace kestrovale {

DictationTranscript::DictationTranscript(QWidget *parent) : QPlainTextEdit(parent)
{
    auto *document = new QTextDocument(this);
    // QPlainTextEdit accepts only a document whose layout is a QPlainTextDocumentLayout, so the
    // layout goes in before `setDocument`.
    document->setDocumentLayout(new SpacedLinesLayout(document, lineHeight));
    setDocument(document);
    // The muted words follow the text as it is edited by hand, too.
    connect(this, &QPlainTextEdit::textChanged, this, &DictationTranscript::restyleTail);
}

QString DictationTranscript::text() const
{
    // The document keeps its lines apart with U+2029; the text between them is as it was set.
    QString raw = document()->toRawText();
    raw.replace(QChar::ParagraphSeparator, u'\n');
    return raw;
}

TextSpan DictationTranscript::selection() const
{
    // Start is the anchor and end the caret, so a selection made backwards has its start after its
    // end.
    const QTextCursor cursor = textCursor();
    return {cursor.anchor(), cursor.position()};
}

std::optional<TextSpan> DictationTranscript::drawnTail() const
{
    if (!m_tail)
        return std::nullopt;
    // The count includes the closing paragraph separator: "hello world" counts 12, so a tail may
    // end at 11 but not at 12.
    const qsizetype length = document()->characterCount() - 1;
    if (m_tail->start < 0 || m_tail->start >= m_tail->end || m_tail->end > length)
        return std::nullopt;
    return m_tail;
}

QRgb DictationTranscript::tailColor() const
{
    return palette().color(QPalette::PlaceholderText).rgba();
}

void DictationTranscript::show(const QString &text, TextSpan selection, std::optional<TextSpan> tail)
{
    const bool tailChanged = tail != m_tail;
    m_tail = tail;
    const qsizetype length = text.size();
    // Each end is clamped by itself: {2, 50} over "one" becomes {2, 3}.
    const TextSpan clamped{std::clamp<qsizetype>(selection.start, 0, length),
                           std::clamp<qsizetype>(selection.end, 0, length)};
    const bool textChanged = text != this->text();
    // A new text always sets the selection again, because `setPlainText` moves the caret to the
    // start.
    const bool selectionChanged = textChanged || clamped != this->selection();
    if (textChanged || selectionChanged) {
        {
            // One `shown` for the whole change, not one per step of the editor.
            const QSignalBlocker quiet(this);
            if (textChanged)
                setPlainText(text);
            QTextCursor cursor(document());
            cursor.setPosition(int(clamped.start));
            cursor.setPosition(int(clamped.end), QTextCursor::KeepAnchor);
            setTextCursor(cursor);
        }
        // The blocker also held back `textChanged`, so the restyling it would have started is done
        // by hand.
        restyleTail();
        Q_EMIT shown();
    } else if (tailChanged) {
        restyleTail();
        Q_EMIT shown();
    }
}

void DictationTranscript::restyleTail()
{
    QList<QTextEdit::ExtraSelection> marks;
    if (const auto range = drawnTail()) {
        QTextEdit::ExtraSelection muted;
        muted.cursor = QTextCursor(document());
        muted.cursor.setPosition(int(range->start));
        muted.cursor.setPosition(int(range->end), QTextCursor::KeepAnchor);
        muted.format.setForeground(QColor::fromRgba(tailColor()));
        marks.append(muted);
    }
    setExtraSelections(marks);
}

void DictationTranscript::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        restyleTail();
}

} // namespace kestrovale

#pragma once

#include "kestrovale/core/white_space.h"

#include <QPlainTextEdit>
#include <QRgb>

#include <optional>

namespace kestrovale {

/// The dictation field: a plain-text editor whose `tail`, the words the
/// recogniser has not settled yet, is drawn in the placeholder's muted
/// colour by an extra selection. A tail that is no range of the text
/// (start not before end, or end beyond the text) draws the text plainly.
/// Its lines stand `lineHeight` times their natural height apart.
class DictationTranscript : public QPlainTextEdit
{
    Q_OBJECT

public:
    static constexpr qreal lineHeight = 1.5;

    explicit DictationTranscript(QWidget *parent = nullptr);

    using QPlainTextEdit::show;

    /// Shows `text` with `selection` (anchor at `start`, caret at `end`,
    /// clamped to the text) and `tail`. A new text or selection is set and
    /// `shown` is emitted once; a new tail alone repaints and emits `shown`.
    /// Nothing new: nothing happens.
    void show(const QString &text, TextSpan selection, std::optional<TextSpan> tail = std::nullopt);

    /// The field's text as it stands, every character kept: unlike
    /// `toPlainText`, non-breaking spaces stay what they are.
    QString text() const;
    /// Anchor and caret.
    TextSpan selection() const;
    std::optional<TextSpan> tail() const { return m_tail; }
    /// The tail's range when it is drawn muted, else none.
    std::optional<TextSpan> drawnTail() const;
    /// The colour the tail is drawn in: the placeholder's.
    QRgb tailColor() const;

Q_SIGNALS:
    void shown();

protected:
    void changeEvent(QEvent *event) override;

private:
    void restyleTail();

    std::optional<TextSpan> m_tail;
};

} // namespace kestrovale

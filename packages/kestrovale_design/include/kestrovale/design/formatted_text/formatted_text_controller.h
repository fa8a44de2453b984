#pragma once

#include "kestrovale/core/white_space.h"
#include "kestrovale/design/formatted_text/formatted_text_history.h"
#include "kestrovale/design/formatted_text/kept_stretch.h"
#include "kestrovale/design/formatted_text/text_editing_value.h"
#include "kestrovale/domain/formatted_fragment.h"
#include "kestrovale/domain/script_format.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <QTextCharFormat>
#include <QTextLayout>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class FormattedTextControllerPrivate;

/// The controller of a formatted text field: it holds the field's editing
/// value, the formatting of the text as runs of bits (1 bold, 2 italic,
/// 4 note, in normal form), the section starts, and an undo history of its
/// own in which typing is grouped into word-sized steps.
///
/// Every change of the value arrives through `setValue`, from the field, the
/// input method and callers alike; the controller works out what was typed,
/// deleted, composed or pasted and carries runs and sections through it.
/// Listeners connect to `changed`. Lists handed out are never changed in
/// place, so holding one costs a pointer. Lives on the UI thread.
class FormattedTextController : public QObject
{
    Q_OBJECT

public:
    static constexpr qsizetype maxUndoSteps = 100;

    /// With `formatting` false the controller is a plain text holder: no
    /// runs, no sections, no history. Otherwise the initial runs are brought
    /// to normal form and the sections filtered to paragraph starts.
    explicit FormattedTextController(bool formatting, const FormattedFragment &initial = {},
                                     QObject *parent = nullptr);
    ~FormattedTextController() override;

    bool formatting() const;

    const TextEditingValue &value() const;
    const QString &text() const;
    TextSelection selection() const;
    TextRange composing() const;

    /// The one intake of every change of text, selection or composing range.
    void setValue(const TextEditingValue &value);

    const QList<FormatRun> &runs() const;
    const QList<qsizetype> &sections() const;
    /// Bits chosen at a collapsed caret for the next typed text.
    std::optional<int> pendingBits() const;

    /// The colour of note text; none keeps the surrounding colour.
    std::optional<QColor> noteColor() const;
    void setNoteColor(std::optional<QColor> color);

    /// Told whenever the undo or redo list changes.
    const std::function<void()> &onHistoryChanged() const;
    void setOnHistoryChanged(std::function<void()> callback);

    /// Replaces text, selection, runs and sections at once without a history
    /// step (joining or splitting blocks); listeners are told even when the
    /// value is unchanged.
    void setFormatted(const TextEditingValue &value, const QList<FormatRun> &runs,
                      const QList<qsizetype> &sections);
    void clearHistory();
    /// Whether `undo` or `redo` has a step to restore (a menu offers them).
    bool canUndo() const;
    bool canRedo() const;
    /// True when a step was restored.
    bool undo();
    bool redo();
    /// The undo and redo lists as they stand.
    FormattedTextHistory history() const;
    /// Puts back lists taken with `history` (of this or another controller
    /// of the same text); the open typing group is closed. Ignored without
    /// formatting.
    void setHistory(const FormattedTextHistory &history);

    /// Adds the bit to the selection, or removes it when every character
    /// already has it. True when a selection's formatting changed; at a
    /// collapsed caret only the bits of the next typed text change (false).
    bool toggle(int bit);
    /// The bits common to every character of [start, end); for an empty
    /// stretch the bits the next typed text would take.
    int bitsOver(qsizetype start, qsizetype end) const;

    /// The selected text with its runs and sections, or none when nothing of
    /// the text is selected.
    std::optional<FormattedFragment> fragmentOf(TextSelection selection) const;
    /// Announces the fragment the field is about to paste: when the next text
    /// change inserts exactly its text, the insertion takes its formatting and
    /// is one undo step. Ignored without formatting.
    void expectPaste(const FormattedFragment &fragment);

    /// Replaces [start, end) by the replacement as one undo step, keeping the
    /// formatting and sections of what survives; the caret goes after the
    /// replacement. False for a bad range.
    bool replaceStretch(qsizetype start, qsizetype end, const QString &replacement);

    /// The stretches of `old` kept unchanged in `now`, matched line by line
    /// and, inside a line, word by word.
    static QList<KeptStretch> keptStretches(QStringView old, QStringView now);
    /// Runs in normal form: inside [0, length) (no upper clamp without a
    /// length), non-empty, bits not 0, sorted, not overlapping, touching runs
    /// of equal bits merged.
    static QList<FormatRun> normalize(const QList<FormatRun> &runs,
                                      std::optional<qsizetype> length = std::nullopt);

    /// One (start, end) per note, touching note runs joined.
    QList<TextSpan> notes() const;
    /// The style made italic, in the note colour when there is one.
    QTextCharFormat noteStyle(const QTextCharFormat &style) const;

    /// The styled text the field shows, as character formats over the whole
    /// text in order (each the given style with the piece's own changes):
    /// bold, italic, notes italic in the note colour, one bracket width of
    /// extra letter spacing on the character before a note and on its last
    /// character (where the field paints "[" and "]"), and the composing
    /// range underlined when `withComposing` is set. `textScale` is the
    /// field's text scale factor.
    QList<QTextLayout::FormatRange> buildTextSpan(qreal textScale, const QTextCharFormat &style,
                                                  bool withComposing) const;

    /// The laid-out width of "[" in the style at the text scale, measured
    /// once per pair and kept in one cache shared by all controllers.
    static qreal bracketWidth(const QTextCharFormat &style, qreal textScale = 1.0);

Q_SIGNALS:
    /// The value, the runs or the sections changed (or a caller asked for a
    /// repaint through `setFormatted`).
    void changed();

private:
    friend class FormattedTextControllerPrivate;
    std::unique_ptr<FormattedTextControllerPrivate> d;
};

} // namespace kestrovale

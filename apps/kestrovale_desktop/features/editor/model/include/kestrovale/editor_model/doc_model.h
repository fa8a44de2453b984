#pragma once

#include "kestrovale/core/fnv1a.h"
#include "kestrovale/domain/script_format.h"
#include "kestrovale/editor_model/doc_block.h"
#include "kestrovale/editor_model/doc_op.h"

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

namespace kestrovale {

/// Where a block's trimmed body stands in the raw text.
struct BodyRecord {
    quint64 serial = 0;
    bool empty = false;   ///< the block adds nothing to the raw text
    qsizetype lead = 0;   ///< white space before the body in the field's text
    qsizetype length = 0; ///< of the trimmed body
    qsizetype start = 0;  ///< raw offset of the trimmed body
    friend bool operator==(const BodyRecord &, const BodyRecord &) = default;
};

/// A caret in the raw text, with the raw text it counts in.
struct RawCaret {
    qsizetype offset = 0;
    QString raw;
};

/// The document of one script as a column of blocks, one per paragraph.
///
/// Built from a raw text and its format (`load`); every change of a block,
/// typed into its controller or made here (split, join, add, remove), is
/// written back as one raw text and, with formatting, one format, told by
/// `formatted` (or `changed` without formatting) once per change. Untouched
/// paragraphs come back byte for byte. Section marks travel with their
/// blocks, so that no edit, undo or redo loses one. Structural changes are `DocOp`s in
/// the `DocHistory`; typing stays in each block's own history. Plain C++
/// and Qt Core: no widget.
class DocModel : public QObject
{
    Q_OBJECT

public:
    explicit DocModel(bool formatting, QObject *parent = nullptr);
    ~DocModel() override;

    bool formatting() const { return m_formatting; }

    /// Builds the blocks anew (one empty block for a blank text); the format
    /// counts only when it matches the text. The history is emptied and the
    /// first block is current.
    void load(const QString &text, const std::optional<ScriptFormat> &format);

    qsizetype blockCount() const { return qsizetype(m_blocks.size()); }
    DocBlock &block(qsizetype index) { return *m_blocks[size_t(index)]; }
    const DocBlock &block(qsizetype index) const { return *m_blocks[size_t(index)]; }
    /// -1 when no block has the serial.
    qsizetype indexOf(quint64 serial) const;
    DocBlock *find(quint64 serial);

    qsizetype currentIndex() const;
    quint64 currentSerial() const { return m_current; }
    /// Ignored for a serial that is not in the document.
    void setCurrent(quint64 serial);

    /// The raw text and format last loaded or written back.
    const QString &lastText() const { return m_lastText; }
    const ScriptFormat &lastFormat() const { return m_lastFormat; }

    /// Every block's raw text, trimmed, blank ones dropped, joined by a blank line.
    QString rawText() const;
    /// The format of `raw`: the blocks' runs and sections at their bodies'
    /// places, and a section at the start of each paragraph that opens one;
    /// an empty format when `raw` is not the blocks' raw text.
    ScriptFormat formatOf(const QString &raw) const;
    /// Writes the document back: `formatted` with formatting, `changed`
    /// without. Called after every change; callers of the block
    /// controllers need not call it.
    void emitChange();

    /// The spoken words of the whole text, from counts kept per block.
    qsizetype wordCount() const;

    /// Splits the block at the selection [start, end): the selected text is
    /// dropped, spaces and tabs after it stay with the first block, runs and
    /// sections go with their text, and the markers go down with the text
    /// when nothing but blank is left above. The new block is current, its
    /// caret at 0. False when nothing happened.
    bool split(quint64 serial, qsizetype start, qsizetype end);
    /// Joins the block onto the one before it; refused for the first block
    /// and for a marked block unless the one before is blank and unmarked.
    bool joinWithPrevious(quint64 serial);
    /// A new empty block at the end, current.
    void addParagraph();
    /// Removes the block unless it is the only one; the last block becomes
    /// current when it was current. The id of the change (for its notice's
    /// "Undo"), or none.
    std::optional<quint64> removeParagraph(quint64 serial);
    /// Replaces every block with the blocks of `text` (and `format` when it
    /// matches the text) as one structural change: undone or taken back,
    /// the old blocks return with their formatting and their own histories.
    /// The id of the change, or none when the text is the document's own.
    std::optional<quint64> replaceText(const QString &text, const std::optional<ScriptFormat> &format);
    /// How a marker change is written and kept.
    struct MarkerWrite {
        /// Told to the host: false for a change that writes no line (an
        /// empty cue being opened).
        bool emitted = true;
        /// Typed into a chip's field: it joins the block's previous typed
        /// marker change while that is the latest change and the block's
        /// markers stand as it left them, so one undo takes back a whole
        /// typing of a cue or a time.
        bool typed = false;
    };
    /// Sets the markers as one undoable change; false when nothing changed.
    /// The focus stays where it is (in the chip being typed into).
    bool setMarkers(quint64 serial, const BlockMarkers &markers, MarkerWrite write);
    bool setMarkers(quint64 serial, const BlockMarkers &markers) { return setMarkers(serial, markers, {}); }
    /// Typing into a chip's field ended (it lost the focus): the next typed
    /// change is a change of its own.
    void endMarkerTyping() { m_typedChange = 0; }

    /// Where each block's body stands in the raw text.
    QList<BodyRecord> bodies() const;
    /// Puts a collapsed caret at the raw offset: in the first non-empty
    /// block whose body reaches it, else the last; that block becomes
    /// current and `focusRequested` is told. False without any text.
    bool placeCaret(qsizetype rawOffset);
    /// The caret of the focused block in the raw text; none when no block
    /// of the document has the focus (`focused` is none or not here).
    std::optional<RawCaret> caretInRaw(std::optional<quint64> focused) const;

    DocHistory &history() { return m_history; }
    /// Ctrl+Z in a block: the block's own undo; with nothing left there,
    /// the structural change that last changed it when it is the latest.
    bool undoIn(quint64 serial);
    bool redoIn(quint64 serial);
    /// The latest structural change, taken back or done again.
    bool undo();
    bool redo();
    /// Takes back the change of that id wherever it stands (a removal).
    bool takeBack(quint64 id);

    // The primitives that `DocStep`s apply; nothing else changes the list.
    void insertBlock(std::unique_ptr<DocBlock> block, qsizetype index);
    std::unique_ptr<DocBlock> takeBlock(quint64 serial);
    /// A serial that no block of any document had before, so that a target
    /// or a preview kept from another document never names one of these.
    static quint64 nextSerial();

Q_SIGNALS:
    /// Every block was built anew.
    void reset();
    void blockInserted(qsizetype index);
    void blockRemoved(qsizetype index, quint64 serial);
    /// The text, selection, runs, sections or markers of a block changed.
    void blockChanged(quint64 serial);
    void currentChanged(quint64 serial);
    /// The block should take the focus with the caret its controller holds.
    void focusRequested(quint64 serial);
    /// The document was written back (formatting on).
    void formatted(const QString &text, const ScriptFormat &format);
    /// The document was written back (formatting off); `formatOnly` is always false.
    void changed(const QString &text, bool formatOnly);

private:
    struct Seen;
    /// What the last write-back fed of each block: its piece and the
    /// fingerprint's state before it.
    struct Written {
        quint64 serial = 0;
        QString piece;
        Fnv1a64 stateBefore;
    };
    /// The raw text; with `runs`, its formatting too; with `fingerprint`,
    /// the text's fingerprint, scanned from the first changed block on.
    QString writeBack(QList<FormatRun> *runs, QList<qsizetype> *sections, bool fingerprint);
    /// The blocks of a raw text with its format (one empty block for a blank text).
    std::vector<std::unique_ptr<DocBlock>> blocksOf(const QString &text, const ScriptFormat &format);
    std::unique_ptr<DocBlock> makeBlock(const FormattedFragment &body, BlockMarkers markers = {},
                                        std::optional<ScriptParagraph> paragraph = std::nullopt,
                                        bool opensSection = false);
    void watch(DocBlock &block);
    void controllerChanged(quint64 serial);
    bool run(DocOp op, std::optional<quint64> *id = nullptr, bool emitted = true, bool focus = true);
    void settle(quint64 current, bool focus = true);

    bool m_formatting;
    std::vector<std::unique_ptr<DocBlock>> m_blocks;
    quint64 m_current = 0;
    QString m_lastText;
    ScriptFormat m_lastFormat;
    DocHistory m_history;
    std::unique_ptr<Seen> m_seen;
    std::vector<Written> m_written;
    /// The fingerprint's state after the last block written.
    Fnv1a64 m_writtenState;
    /// Set while this model changes blocks itself: their changes are written
    /// back once, at the end.
    bool m_applying = false;
    /// The id of the latest typed marker change and its block.
    quint64 m_typedChange = 0;
    quint64 m_typedSerial = 0;
};

} // namespace kestrovale

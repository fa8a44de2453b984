#pragma once

#include "kestrovale/editor_model/doc_block.h"

#include <QtGlobal>

#include <memory>
#include <optional>
#include <vector>

namespace kestrovale {

class DocModel;

/// One primitive change of the document's blocks. Every primitive swaps: it
/// puts in what it holds and keeps what it replaced, so applying it does
/// the change, applying it again takes the change back, and nothing that
/// was in the document is ever dropped (a removed block is kept whole, with
/// its controller and its own undo lists).
class DocStep
{
public:
    /// The block's state becomes `state` without a step in its own history.
    static DocStep setBlock(quint64 serial, BlockState state);
    /// Only the block's markers become `markers`.
    static DocStep setMarkers(quint64 serial, BlockMarkers markers);
    /// The block goes in after the block `afterSerial` (0: first).
    static DocStep insert(std::unique_ptr<DocBlock> block, quint64 afterSerial);
    /// The block goes out; taken back, it returns to its place.
    static DocStep remove(quint64 serial);

    DocStep(DocStep &&) noexcept;
    DocStep &operator=(DocStep &&) noexcept;
    ~DocStep();

    /// Does the change when it stands undone, takes it back when it stands
    /// done. False (and nothing changed) when a block it names is missing.
    bool swap(DocModel &model);
    /// The block still holds what the last swap left in it (its text, runs,
    /// sections and markers; only its markers for `setMarkers`), so that
    /// swapping again takes no later edit with it. True while the step
    /// holds the block outside the document.
    bool standsAsLeft(const DocModel &model) const;
    quint64 serial() const;

private:
    enum class Kind { setBlock, setMarkers, insert, remove };
    DocStep(Kind kind, quint64 serial);

    /// What a swap left in the block.
    struct Left {
        QString text;
        QList<FormatRun> runs;
        QList<qsizetype> sections;
        BlockMarkers markers;
        friend bool operator==(const Left &, const Left &) = default;
    };
    Left leftOf(const DocBlock &block) const;

    Kind m_kind;
    quint64 m_serial;
    BlockState m_state;
    BlockMarkers m_markers;
    std::unique_ptr<DocBlock> m_block; ///< held while the block is out of the document
    quint64 m_afterSerial = 0;
    qsizetype m_index = 0; ///< where the block stood, when its neighbour is gone
    bool m_inserted = false;
    std::optional<Left> m_left;
};

/// A change of the document made of primitives, done in order and taken
/// back in reverse order, with the block that is current after each side.
class DocOp
{
public:
    DocOp() = default;
    DocOp(DocOp &&) noexcept = default;
    DocOp &operator=(DocOp &&) noexcept = default;

    DocOp &then(DocStep step);
    void setCurrent(quint64 before, quint64 after)
    {
        m_currentBefore = before;
        m_currentAfter = after;
    }

    /// Applies the steps in order; stops at the first that fails and puts
    /// back those it applied.
    bool apply(DocModel &model);
    /// Applies the steps' inverses in reverse order.
    bool revert(DocModel &model);
    bool touches(quint64 serial) const;
    /// Every block it names still holds what it left there (`DocStep::standsAsLeft`).
    bool standsAsLeft(const DocModel &model) const;
    bool isEmpty() const { return m_steps.empty(); }
    quint64 currentBefore() const { return m_currentBefore; }
    quint64 currentAfter() const { return m_currentAfter; }

private:
    std::vector<DocStep> m_steps;
    quint64 m_currentBefore = 0;
    quint64 m_currentAfter = 0;
};

/// The document's structural history: splits, joins, added and removed
/// blocks, marker changes. Typing is each block's own history.
class DocHistory
{
public:
    static constexpr qsizetype maxSteps = 200;

    /// Takes a change that was already applied; empties the redo list and
    /// returns the change's id.
    quint64 push(DocOp op);
    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    /// The change an undo or a redo would take, or null.
    const DocOp *nextUndo() const { return m_undo.empty() ? nullptr : &m_undo.back().op; }
    const DocOp *nextRedo() const { return m_redo.empty() ? nullptr : &m_redo.back().op; }
    quint64 nextUndoId() const { return m_undo.empty() ? 0 : m_undo.back().id; }
    /// The change of that id in the undo list, or null.
    const DocOp *undoOp(quint64 id) const;

    bool undo(DocModel &model);
    bool redo(DocModel &model);
    /// Takes back the change with this id wherever it stands in the undo
    /// list (a removal whose notice offers "Undo" after later changes);
    /// false when it is no longer there or cannot be taken back.
    bool takeBack(quint64 id, DocModel &model);
    void clear();

private:
    struct Entry {
        quint64 id;
        DocOp op;
    };
    std::vector<Entry> m_undo;
    std::vector<Entry> m_redo;
    quint64 m_nextId = 1;
};

} // namespace kestrovale

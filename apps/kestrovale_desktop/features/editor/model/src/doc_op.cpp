/*
 * Changes a DocModel through steps that can be undone, and keeps the undo and redo lists. A step
 * swaps what it holds with what the document holds, so running it again takes it back; an op runs
 * its steps forwards to apply and backwards to revert, and swaps the finished ones again if one
 * fails. push expects an op whose change is already in the document, since undo begins by
 * reverting it.
 */
#include "kestrovale/editor_model/doc_op.h"

#include "kestrovale/editor_model/doc_model.h"

#include <algorithm>

namespace kestrovale {

// ---- DocStep ---------------------------------------------------------------------

DocStep::DocStep(Kind kind, quint64 serial) : m_kind(kind), m_serial(serial) {}
DocStep::DocStep(DocStep &&) noexcept = default;
DocStep &DocStep::operator=(DocStep &&) noexcept = default;
DocStep::~DocStep() = default;

DocStep DocStep::setBlock(quint64 serial, BlockState state)
{
    DocStep step(Kind::setBlock, serial);
    step.m_state = std::move(state);
    return step;
}

DocStep DocStep::setMarkers(quint64 serial, BlockMarkers markers)
{
    DocStep step(Kind::setMarkers, serial);
    step.m_markers = std::move(markers);
    return step;
}

// The block must not be null: its serial is read before ownership moves into the step. An
// afterSerial of 0 puts it at the front.
DocStep DocStep::insert(std::unique_ptr<DocBlock> block, quint64 afterSerial)
{
    DocStep step(Kind::insert, block->serial());
    step.m_block = std::move(block);
    step.m_afterSerial = afterSerial;
    return step;
}

DocStep DocStep::remove(quint64 serial)
{
    return DocStep(Kind::remove, serial);
}

quint64 DocStep::serial() const
{
    return m_serial;
}

bool DocStep::swap(DocModel &model)
{
    switch (m_kind) {
    case Kind::setBlock: {
        DocBlock *block = model.find(m_serial);
        if (!block)
            return false;
        // Read before it is overwritten and then kept in the step, so the next swap puts it back.
        BlockState present = block->state();
        block->setState(m_state);
        m_state = std::move(present);
        m_left = leftOf(*block);
        Q_EMIT model.blockChanged(m_serial);
        return true;
    }
    case Kind::setMarkers: {
        DocBlock *block = model.find(m_serial);
        if (!block)
            return false;
        BlockMarkers present = block->markers();
        block->setMarkers(m_markers);
        m_markers = std::move(present);
        m_left = leftOf(*block);
        Q_EMIT model.blockChanged(m_serial);
        return true;
    }
    case Kind::insert:
    case Kind::remove:
        break;
    }
    // Insert and remove are one move seen from its two sides: the step
    // either holds the block or the document does.
    if (m_block) {
        qsizetype index = 0;
        if (m_afterSerial != 0) {
            const qsizetype after = model.indexOf(m_afterSerial);
            // The neighbour went too: the block takes its old index.
            index = after >= 0 ? after + 1 : std::min(m_index, model.blockCount());
        }
        m_index = index;
        // Bound to the block itself before the pointer is handed over, so leftOf can still read
        // it.
        const DocBlock &inserted = *m_block;
        model.insertBlock(std::move(m_block), index);
        m_left = leftOf(inserted);
        return true;
    }
    const qsizetype index = model.indexOf(m_serial);
    if (index < 0)
        return false;
    m_index = index;
    // With serials 4, 7, 9, taking out 7 keeps index 1 and neighbour 4. Putting it back finds 4 at
    // index 0 and inserts at 1; if 4 is gone, the kept index is used, capped at the block count.
    m_afterSerial = index > 0 ? model.block(index - 1).serial() : 0;
    m_block = model.takeBlock(m_serial);
    m_left.reset();
    return true;
}

DocStep::Left DocStep::leftOf(const DocBlock &block) const
{
    // A marker step compares markers alone, so text typed into the block later does not count as a
    // change to what it left.
    if (m_kind == Kind::setMarkers)
        return {.markers = block.markers()};
    return {.text = block.text(),
            .runs = block.controller().runs(),
            .sections = block.controller().sections(),
            .markers = block.markers()};
}

bool DocStep::standsAsLeft(const DocModel &model) const
{
    // A step that has not run, or has taken its block out, has nothing to compare and counts as
    // standing.
    if (!m_left)
        return true;
    const qsizetype index = model.indexOf(m_serial);
    return index >= 0 && leftOf(model.block(index)) == *m_left;
}

// ---- DocOp -----------------------------------------------------------------------

DocOp &DocOp::then(DocStep step)
{
    m_steps.push_back(std::move(step));
    return *this;
}

bool DocOp::apply(DocModel &model)
{
    for (size_t i = 0; i < m_steps.size(); ++i) {
        if (!m_steps[i].swap(model)) {
            // If step 2 fails, i-- takes back 1 and then 0, newest first; the failed step itself
            // is not swapped again.
            while (i-- > 0)
                m_steps[i].swap(model);
            return false;
        }
    }
    return true;
}

bool DocOp::revert(DocModel &model)
{
    for (size_t i = m_steps.size(); i-- > 0;) {
        if (!m_steps[i].swap(model)) {
            // Steps after i were already reverted, so they are applied again in forward order and
            // the op is back in place as a whole.
            for (++i; i < m_steps.size(); ++i)
                m_steps[i].swap(model);
            return false;
        }
    }
    return true;
}

bool DocOp::touches(quint64 serial) const
{
    return std::any_of(m_steps.cbegin(), m_steps.cend(),
                       [serial](const DocStep &step) { return step.serial() == serial; });
}

bool DocOp::standsAsLeft(const DocModel &model) const
{
    return std::all_of(m_steps.cbegin(), m_steps.cend(),
                       [&model](const DocStep &step) { return step.standsAsLeft(model); });
}

// ---- DocHistory ------------------------------------------------------------------

quint64 DocHistory::push(DocOp op)
{
    const quint64 id = m_nextId++;
    m_undo.push_back({id, std::move(op)});
    if (qsizetype(m_undo.size()) > maxSteps)
        m_undo.erase(m_undo.begin());
    // Undone ops hold states that belong to the document before this change, so they cannot be
    // redone on top of it.
    m_redo.clear();
    return id;
}

bool DocHistory::undo(DocModel &model)
{
    // The entry changes lists only after its revert succeeded; a failed one stays last in the undo
    // list.
    if (m_undo.empty() || !m_undo.back().op.revert(model))
        return false;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    return true;
}

bool DocHistory::redo(DocModel &model)
{
    if (m_redo.empty() || !m_redo.back().op.apply(model))
        return false;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    return true;
}

const DocOp *DocHistory::undoOp(quint64 id) const
{
    for (const Entry &entry : m_undo) {
        if (entry.id == id)
            return &entry.op;
    }
    return nullptr;
}

bool DocHistory::takeBack(quint64 id, DocModel &model)
{
    const auto entry = std::find_if(m_undo.begin(), m_undo.end(),
                                    [id](const Entry &e) { return e.id == id; });
    if (entry == m_undo.end())
        return false;
    // The newest change goes through undo and so can still be redone.
    if (entry + 1 == m_undo.end())
        return undo(model);
    // Out of order: the later changes name blocks by serial, so they stay
    // valid; the change leaves the list instead of waiting for a redo that
    // would come in the wrong order.
    if (!entry->op.revert(model))
        return false;
    m_undo.erase(entry);
    return true;
}

void DocHistory::clear()
{
    m_undo.clear();
    m_redo.clear();
}

} // namespace kestrovale

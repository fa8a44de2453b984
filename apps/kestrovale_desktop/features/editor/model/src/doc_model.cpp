#include "kestrovale/editor_model/doc_model.h"

#include "kestrovale/core/white_space.h"

#include <QHash>
#include <QScopedValueRollback>

#include <algorithm>
#include <atomic>

namespace kestrovale {

namespace {

bool isSpaceOrTab(QChar c)
{
    return c == u' ' || c == u'\t';
}

// Values handed on by the controller share their data, so a pointer
// compare answers first; a field that read its document back hands over an
// equal text in new storage, which a caret move must not write back. Element
// by element: Qt 6.4's list compare hands memcmp a null pointer when one of
// two empty lists was never allocated.
template <typename List>
bool sameList(const List &a, const List &b)
{
    return a.size() == b.size()
        && (a.constData() == b.constData() || std::equal(a.begin(), a.end(), b.begin()));
}

} // namespace

/// What each block last wrote back, so that a caret move (which the
/// controller also reports) writes nothing.
struct DocModel::Seen {
    struct Written {
        QString text;
        QList<FormatRun> runs;
        QList<qsizetype> sections;
    };
    QHash<quint64, Written> bySerial;

    /// True when the block's text, runs or sections are other than last seen.
    bool update(const DocBlock &block)
    {
        const FormattedTextController &controller = block.controller();
        Written &written = bySerial[block.serial()];
        const bool same = sameList(written.text, controller.text())
            && sameList(written.runs, controller.runs()) && sameList(written.sections, controller.sections());
        if (same)
            return false;
        written = {controller.text(), controller.runs(), controller.sections()};
        return true;
    }
};

DocModel::DocModel(bool formatting, QObject *parent)
    : QObject(parent), m_formatting(formatting), m_lastFormat(ScriptFormat::empty({})),
      m_seen(std::make_unique<Seen>())
{
    load({}, std::nullopt);
}

DocModel::~DocModel()
{
    // The history holds blocks too; they go first, the document's after.
    m_history.clear();
}

quint64 DocModel::nextSerial()
{
    static std::atomic<quint64> last{0};
    return ++last;
}

std::unique_ptr<DocBlock> DocModel::makeBlock(const FormattedFragment &body, BlockMarkers markers,
                                              std::optional<ScriptParagraph> paragraph, bool opensSection)
{
    auto block = std::make_unique<DocBlock>(nextSerial(), m_formatting, body, std::move(markers),
                                            std::move(paragraph));
    block->setOpensSection(m_formatting && opensSection);
    return block;
}

void DocModel::load(const QString &text, const std::optional<ScriptFormat> &format)
{
    m_history.clear();
    for (const std::unique_ptr<DocBlock> &block : m_blocks)
        disconnect(&block->controller(), nullptr, this, nullptr);
    m_blocks.clear();
    m_seen->bySerial.clear();
    m_written.clear();
    m_writtenState = Fnv1a64();

    m_lastText = text;
    m_lastFormat = format && format->matches(text) ? *format : ScriptFormat::empty(text);
    m_blocks = blocksOf(text, m_lastFormat);
    for (const std::unique_ptr<DocBlock> &block : m_blocks)
        watch(*block);
    m_current = m_blocks.front()->serial();
    Q_EMIT reset();
    Q_EMIT currentChanged(m_current);
}

std::vector<std::unique_ptr<DocBlock>> DocModel::blocksOf(const QString &text, const ScriptFormat &format)
{
    std::vector<std::unique_ptr<DocBlock>> blocks;
    QList<ScriptParagraph> paragraphs;
    for (const QString &raw : ScriptParagraph::splitRaw(text))
        paragraphs.append(ScriptParagraph::parse(raw));
    QList<std::optional<ParagraphFormat>> entries(paragraphs.size());
    if (m_formatting)
        entries = ScriptFormat::paragraphsOf(text, paragraphs, format);
    blocks.reserve(size_t(std::max<qsizetype>(paragraphs.size(), 1)));
    // Section marks go to the blocks: one at a paragraph's start opens it,
    // one at a line start inside its body is the body's own.
    const QList<qsizetype> &sectionOffsets = format.sections();
    QList<TextSpan> spans;
    if (m_formatting && !sectionOffsets.isEmpty())
        spans = ScriptFormat::paragraphSpans(text);
    if (spans.size() != paragraphs.size())
        spans.clear();
    for (qsizetype i = 0; i < paragraphs.size(); ++i) {
        QList<FormatRun> runs;
        if (entries[i]) {
            for (const ParagraphFormatRun &run : entries[i]->runs)
                runs.append(FormatRun{run.start, run.end, FormatStyle{run.bits}});
        }
        const ScriptParagraph &paragraph = paragraphs[i];
        bool opens = false;
        QList<qsizetype> bodySections;
        if (!spans.isEmpty()) {
            const TextSpan span = spans[i];
            const qsizetype bodyStart = span.end - paragraph.text.size();
            const bool bodyFound = bodyStart >= span.start
                && QStringView(text).sliced(bodyStart, paragraph.text.size()) == paragraph.text;
            for (const qsizetype offset : sectionOffsets) {
                if (offset == span.start)
                    opens = true;
                else if (bodyFound && offset >= bodyStart && offset < span.end)
                    bodySections.append(offset - bodyStart);
            }
        }
        blocks.push_back(makeBlock({paragraph.text, runs, bodySections}, BlockMarkers::of(paragraph),
                                   paragraph, opens));
    }
    if (blocks.empty())
        blocks.push_back(makeBlock({}));
    return blocks;
}

void DocModel::watch(DocBlock &block)
{
    m_seen->update(block);
    const quint64 serial = block.serial();
    connect(&block.controller(), &FormattedTextController::changed, this,
            [this, serial] { controllerChanged(serial); });
}

void DocModel::controllerChanged(quint64 serial)
{
    const DocBlock *block = find(serial);
    if (!block)
        return;
    const bool written = m_seen->update(*block);
    Q_EMIT blockChanged(serial);
    if (written && !m_applying)
        emitChange();
}

qsizetype DocModel::indexOf(quint64 serial) const
{
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        if (m_blocks[i]->serial() == serial)
            return qsizetype(i);
    }
    return -1;
}

DocBlock *DocModel::find(quint64 serial)
{
    const qsizetype index = indexOf(serial);
    return index < 0 ? nullptr : m_blocks[size_t(index)].get();
}

qsizetype DocModel::currentIndex() const
{
    return indexOf(m_current);
}

void DocModel::setCurrent(quint64 serial)
{
    if (serial == m_current || indexOf(serial) < 0)
        return;
    m_current = serial;
    Q_EMIT currentChanged(serial);
}

// ---- writing back ------------------------------------------------------------

// One walk over the blocks' pieces gives the raw text and, when asked, the
// formatting at its places and the fingerprint. The fingerprint's scan
// resumes at the first block whose piece changed since the last write-back,
// from the state kept at that block: what stands before it is unchanged.
QString DocModel::writeBack(QList<FormatRun> *runs, QList<qsizetype> *sections, bool fingerprint)
{
    QString raw;
    raw.reserve(m_lastText.size() + 64);
    bool seen = false;
    bool clean = fingerprint;
    Fnv1a64 state;
    for (size_t i = 0; i < m_blocks.size(); ++i) {
        const DocBlock &block = *m_blocks[i];
        const WrittenPiece &piece = block.piece();
        if (clean) {
            const Written *written = i < m_written.size() ? &m_written[i] : nullptr;
            const bool kept = written && written->serial == block.serial()
                && written->piece.size() == piece.text.size()
                && (piece.text.isEmpty() || written->piece.constData() == piece.text.constData());
            if (!kept) {
                clean = false;
                // The state before this block: kept with it, or after the
                // last block written when this one comes after them all.
                state = written ? written->stateBefore : m_writtenState;
                m_written.resize(i);
            }
        }
        if (fingerprint && !clean)
            m_written.push_back({block.serial(), piece.text, state});
        if (piece.text.isEmpty())
            continue;
        if (seen) {
            raw += u"\n\n";
            if (fingerprint && !clean)
                state.feedUtf16LowByteFirst(u"\n\n");
        }
        seen = true;
        const qsizetype pos = raw.size();
        raw += piece.text;
        if (fingerprint && !clean)
            state.feedUtf16LowByteFirst(piece.text);
        if (!runs)
            continue;
        if (block.opensSection())
            sections->append(pos);
        if (piece.bodyOffset < 0)
            continue;
        const qsizetype bodyStart = pos + piece.bodyOffset;
        const qsizetype bodyEnd = bodyStart + piece.bodyLength;
        const qsizetype base = bodyStart - piece.lead;
        for (const FormatRun &run : block.controller().runs()) {
            // White space around the body is not written; a run over it
            // must not reach into the marker lines or the blank line.
            const qsizetype start = std::max(base + run.start, bodyStart);
            const qsizetype end = std::min(base + run.end, bodyEnd);
            if (run.style.bits >= 1 && run.style.bits <= 7 && start < end)
                runs->append(FormatRun{start, end, run.style});
        }
        for (const qsizetype offset : block.controller().sections())
            sections->append(base + offset);
    }
    if (fingerprint) {
        if (clean) {
            // No piece changed: the state after the last block stands, or,
            // when blocks went at the end, the state before the first of them.
            state = m_written.size() > m_blocks.size() ? m_written[m_blocks.size()].stateBefore
                                                       : m_writtenState;
            m_written.resize(m_blocks.size());
        }
        m_writtenState = state;
        // The fingerprint of this very text object is remembered: a format
        // made for it takes it without a second scan.
        ScriptFormat::fingerprintResuming(raw, raw.size(), state);
    }
    return raw;
}

QString DocModel::rawText() const
{
    return const_cast<DocModel *>(this)->writeBack(nullptr, nullptr, false);
}

ScriptFormat DocModel::formatOf(const QString &raw) const
{
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    if (raw != const_cast<DocModel *>(this)->writeBack(&runs, &sections, false))
        return ScriptFormat(QList<FormatRun>(), QList<qsizetype>(), raw, m_lastFormat.italicAsNotes());
    return ScriptFormat(runs, sections, raw, m_lastFormat.italicAsNotes());
}

void DocModel::emitChange()
{
    if (!m_formatting) {
        Q_EMIT changed(writeBack(nullptr, nullptr, false), false);
        return;
    }
    QList<FormatRun> runs;
    QList<qsizetype> sections;
    runs.reserve(m_lastFormat.runs().size() + 8);
    const QString raw = writeBack(&runs, &sections, true);
    ScriptFormat format(runs, sections, raw, m_lastFormat.italicAsNotes());
    m_lastText = raw;
    m_lastFormat = format;
    Q_EMIT formatted(raw, format);
}

qsizetype DocModel::wordCount() const
{
    qsizetype words = 0;
    for (const std::unique_ptr<DocBlock> &block : m_blocks)
        words += block->wordCount();
    return words;
}

// ---- structural changes ---------------------------------------------------------

bool DocModel::run(DocOp op, std::optional<quint64> *id, bool emitted, bool focus)
{
    {
        const QScopedValueRollback<bool> applying(m_applying, true);
        if (!op.apply(*this))
            return false;
    }
    const quint64 current = op.currentAfter();
    const quint64 pushed = m_history.push(std::move(op));
    if (id)
        *id = pushed;
    settle(current, focus);
    if (emitted)
        emitChange();
    return true;
}

void DocModel::settle(quint64 current, bool focus)
{
    if (indexOf(current) < 0)
        current = m_blocks.back()->serial();
    const bool moved = current != m_current;
    m_current = current;
    if (moved)
        Q_EMIT currentChanged(current);
    if (focus)
        Q_EMIT focusRequested(current);
}

bool DocModel::split(quint64 serial, qsizetype start, qsizetype end)
{
    const DocBlock *block = find(serial);
    if (!block || start < 0 || end < start || end > block->text().size())
        return false;
    const QString &t = block->text();
    qsizetype k = end;
    while (k < t.size() && isSpaceOrTab(t[k]))
        ++k;
    const QString kept = t.left(start) + QStringView(t).sliced(end, k - end);
    QList<FormatRun> keptRuns;
    QList<FormatRun> movedRuns;
    for (const FormatRun &run : block->controller().runs()) {
        if (run.start < start)
            keptRuns.append(FormatRun{run.start, std::min(run.end, start), run.style});
        if (run.end > k)
            movedRuns.append(FormatRun{std::max(run.start, k) - k, run.end - k, run.style});
    }
    QList<qsizetype> keptSections;
    QList<qsizetype> movedSections;
    for (const qsizetype offset : block->controller().sections()) {
        if (offset < start)
            keptSections.append(offset);
        // A section exactly at the cut stays behind: it marks no paragraph
        // start of the new block's text.
        if (offset > k)
            movedSections.append(offset - k);
    }
    BlockMarkers keptMarkers = block->markers();
    BlockMarkers movedMarkers;
    bool keptOpens = block->opensSection();
    bool movedOpens = false;
    // Return at the start of a marked paragraph pushes the text down with
    // its markers (and its section mark) and leaves an empty block above.
    if (isBlankText(kept) && keptMarkers.any()) {
        std::swap(keptMarkers, movedMarkers);
        std::swap(keptOpens, movedOpens);
    }

    std::unique_ptr<DocBlock> added = makeBlock({t.mid(k), movedRuns, movedSections}, movedMarkers,
                                                std::nullopt, movedOpens);
    added->controller().setFormatted({.text = added->text(), .selection = TextSelection::collapsed(0)},
                                     added->controller().runs(), added->controller().sections());
    const quint64 addedSerial = added->serial();
    DocOp op;
    op.then(DocStep::setBlock(serial,
                              {.value = {.text = kept, .selection = TextSelection::collapsed(kept.size())},
                               .runs = keptRuns,
                               .sections = keptSections,
                               .history = {},
                               .markers = keptMarkers,
                               .opensSection = keptOpens}))
        .then(DocStep::insert(std::move(added), serial));
    op.setCurrent(serial, addedSerial);
    return run(std::move(op));
}

bool DocModel::joinWithPrevious(quint64 serial)
{
    const qsizetype index = indexOf(serial);
    if (index <= 0)
        return false;
    const DocBlock &b = block(index);
    const DocBlock &p = block(index - 1);
    BlockMarkers markers = p.markers();
    if (b.markers().any()) {
        // A marked paragraph joins only into an empty, unmarked one.
        if (p.markers().any() || !isBlankText(p.text()))
            return false;
        markers = b.markers();
    }
    const QString head = isBlankText(p.text()) ? QString() : p.text();
    const qsizetype shift = head.size();
    QList<FormatRun> runs = head.isEmpty() ? QList<FormatRun>() : p.controller().runs();
    for (const FormatRun &run : b.controller().runs())
        runs.append(FormatRun{run.start + shift, run.end + shift, run.style});
    QList<qsizetype> sections = head.isEmpty() ? QList<qsizetype>() : p.controller().sections();
    for (const qsizetype offset : b.controller().sections())
        sections.append(offset + shift);
    const QString joined = head + b.text();
    DocOp op;
    op.then(DocStep::setBlock(p.serial(),
                              {.value = {.text = joined, .selection = TextSelection::collapsed(shift)},
                               .runs = runs,
                               .sections = sections,
                               .history = {},
                               .markers = markers,
                               // A blank block before gives nothing, its mark included.
                               .opensSection = head.isEmpty() ? b.opensSection() : p.opensSection()}))
        .then(DocStep::remove(serial));
    op.setCurrent(serial, p.serial());
    return run(std::move(op));
}

void DocModel::addParagraph()
{
    std::unique_ptr<DocBlock> added = makeBlock({});
    added->controller().setFormatted({.text = {}, .selection = TextSelection::collapsed(0)}, {}, {});
    const quint64 addedSerial = added->serial();
    DocOp op;
    op.then(DocStep::insert(std::move(added), m_blocks.back()->serial()));
    op.setCurrent(m_current, addedSerial);
    run(std::move(op));
}

std::optional<quint64> DocModel::removeParagraph(quint64 serial)
{
    if (m_blocks.size() < 2 || indexOf(serial) < 0)
        return std::nullopt;
    quint64 after = m_current;
    if (serial == m_current) {
        // The last block, not a neighbour, becomes current.
        const DocBlock &last = *m_blocks.back();
        after = last.serial() != serial ? last.serial() : m_blocks[m_blocks.size() - 2]->serial();
    }
    DocOp op;
    op.then(DocStep::remove(serial));
    // Taken back, the block comes back current, where it was.
    op.setCurrent(serial, after);
    std::optional<quint64> id;
    if (!run(std::move(op), &id))
        return std::nullopt;
    return id;
}

std::optional<quint64> DocModel::replaceText(const QString &text, const std::optional<ScriptFormat> &format)
{
    if (text == rawText())
        return std::nullopt;
    const ScriptFormat kept = format && format->matches(text) ? *format : ScriptFormat::empty(text);
    std::vector<std::unique_ptr<DocBlock>> made = blocksOf(text, kept);
    // The new blocks go in before the old ones leave, so that the document
    // never stands empty; taken back, the old blocks return whole, with
    // their formatting and their own undo lists.
    DocOp op;
    const quint64 first = made.front()->serial();
    quint64 after = 0;
    for (std::unique_ptr<DocBlock> &block : made) {
        const quint64 serial = block->serial();
        op.then(DocStep::insert(std::move(block), after));
        after = serial;
    }
    for (const std::unique_ptr<DocBlock> &block : m_blocks)
        op.then(DocStep::remove(block->serial()));
    op.setCurrent(m_current, first);
    std::optional<quint64> id;
    if (!run(std::move(op), &id, true, false))
        return std::nullopt;
    return id;
}

bool DocModel::setMarkers(quint64 serial, const BlockMarkers &markers, MarkerWrite write)
{
    const DocBlock *block = find(serial);
    if (!block || block->markers() == markers)
        return false;
    quint64 currentBefore = m_current;
    const bool joins = write.typed && m_typedChange != 0 && m_typedSerial == serial
        && m_history.nextUndoId() == m_typedChange && m_history.nextUndo()->standsAsLeft(*this);
    if (joins) {
        // The typing so far is taken back quietly and made again with this
        // keystroke as one change.
        currentBefore = m_history.nextUndo()->currentBefore();
        const QScopedValueRollback<bool> applying(m_applying, true);
        if (!m_history.undo(*this))
            return false;
    }
    DocOp op;
    op.then(DocStep::setMarkers(serial, markers));
    // A chip of any block may change; the current block stays current.
    op.setCurrent(currentBefore, m_current);
    std::optional<quint64> id;
    if (!run(std::move(op), &id, write.emitted, false))
        return false;
    m_typedChange = write.typed ? *id : 0;
    m_typedSerial = serial;
    return true;
}

// ---- undo ------------------------------------------------------------------------

bool DocModel::undo()
{
    const DocOp *next = m_history.nextUndo();
    if (!next)
        return false;
    const quint64 current = next->currentBefore();
    {
        const QScopedValueRollback<bool> applying(m_applying, true);
        if (!m_history.undo(*this))
            return false;
    }
    settle(current);
    emitChange();
    return true;
}

bool DocModel::redo()
{
    const DocOp *next = m_history.nextRedo();
    if (!next)
        return false;
    const quint64 current = next->currentAfter();
    {
        const QScopedValueRollback<bool> applying(m_applying, true);
        if (!m_history.redo(*this))
            return false;
    }
    settle(current);
    emitChange();
    return true;
}

bool DocModel::takeBack(quint64 id)
{
    const DocOp *op = m_history.undoOp(id);
    if (!op)
        return false;
    if (m_history.nextUndoId() == id)
        return undo();
    // The block that comes back is the one the user asked for.
    const quint64 current = op->currentBefore();
    {
        const QScopedValueRollback<bool> applying(m_applying, true);
        if (!m_history.takeBack(id, *this))
            return false;
    }
    settle(current);
    emitChange();
    return true;
}

bool DocModel::undoIn(quint64 serial)
{
    DocBlock *block = find(serial);
    if (!block)
        return false;
    if (block->controller().canUndo())
        return block->controller().undo();
    // A change is taken back only over the blocks as it left them: typing
    // since in a block it touched would go with it.
    const DocOp *next = m_history.nextUndo();
    return next && next->touches(serial) && next->standsAsLeft(*this) && undo();
}

bool DocModel::redoIn(quint64 serial)
{
    DocBlock *block = find(serial);
    if (!block)
        return false;
    if (block->controller().canRedo())
        return block->controller().redo();
    const DocOp *next = m_history.nextRedo();
    return next && next->touches(serial) && next->standsAsLeft(*this) && redo();
}

// ---- primitives ------------------------------------------------------------------

void DocModel::insertBlock(std::unique_ptr<DocBlock> block, qsizetype index)
{
    index = std::clamp<qsizetype>(index, 0, blockCount());
    DocBlock &inserted = *block;
    m_blocks.insert(m_blocks.begin() + index, std::move(block));
    watch(inserted);
    Q_EMIT blockInserted(index);
}

std::unique_ptr<DocBlock> DocModel::takeBlock(quint64 serial)
{
    const qsizetype index = indexOf(serial);
    if (index < 0)
        return nullptr;
    std::unique_ptr<DocBlock> taken = std::move(m_blocks[size_t(index)]);
    m_blocks.erase(m_blocks.begin() + index);
    disconnect(&taken->controller(), nullptr, this, nullptr);
    m_seen->bySerial.remove(serial);
    Q_EMIT blockRemoved(index, serial);
    return taken;
}

// ---- carets ----------------------------------------------------------------------

QList<BodyRecord> DocModel::bodies() const
{
    QList<BodyRecord> records;
    records.reserve(blockCount());
    qsizetype pos = 0;
    bool seen = false;
    for (const std::unique_ptr<DocBlock> &block : m_blocks) {
        const WrittenPiece &piece = block->piece();
        if (piece.text.isEmpty()) {
            records.append({.serial = block->serial(), .empty = true, .lead = 0, .length = 0, .start = pos});
            continue;
        }
        if (seen)
            pos += 2;
        seen = true;
        pos += piece.text.size();
        // The body is taken to stand at the end of the piece, after its marker lines.
        const qsizetype length = trimTextView(block->text()).size();
        records.append({.serial = block->serial(),
                        .empty = false,
                        .lead = piece.lead,
                        .length = length,
                        .start = pos - length});
    }
    return records;
}

bool DocModel::placeCaret(qsizetype rawOffset)
{
    const QList<BodyRecord> records = bodies();
    const BodyRecord *chosen = nullptr;
    for (const BodyRecord &record : records) {
        if (record.empty)
            continue;
        chosen = &record;
        if (record.start + record.length >= rawOffset)
            break;
    }
    if (!chosen)
        return false;
    DocBlock &target = *find(chosen->serial);
    const qsizetype caret = std::min(std::clamp<qsizetype>(rawOffset - chosen->start, 0, chosen->length)
                                         + chosen->lead,
                                     target.text().size());
    FormattedTextController &controller = target.controller();
    controller.setValue({.text = controller.text(), .selection = TextSelection::collapsed(caret)});
    setCurrent(chosen->serial);
    Q_EMIT focusRequested(chosen->serial);
    return true;
}

std::optional<RawCaret> DocModel::caretInRaw(std::optional<quint64> focused) const
{
    if (!focused)
        return std::nullopt;
    const QString raw = rawText();
    const QList<BodyRecord> records = bodies();
    for (qsizetype i = 0; i < records.size(); ++i) {
        const BodyRecord &record = records[i];
        if (record.serial != *focused)
            continue;
        if (record.empty)
            return RawCaret{std::min(record.start == 0 ? 0 : record.start + 1, raw.size()), raw};
        const DocBlock &owner = block(i);
        const TextSelection selection = owner.controller().selection();
        const qsizetype caret = selection.isValid() ? selection.end() : owner.text().size();
        return RawCaret{std::clamp<qsizetype>(caret - record.lead, 0, record.length) + record.start, raw};
    }
    return std::nullopt;
}

} // namespace kestrovale

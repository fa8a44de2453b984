/*
 * Derives how a live read shows over a document, its presentation and the place reached, from the
 * signal, the cached word counts and whether the station is active. Changes to these inputs end in
 * refresh() and then changed(). refresh() works from the cached counts, so countWords() has to run
 * before it. The selected block and the block open for editing are kept as indexes, moved along
 * when blocks come or go.
 */
#include "kestrovale/editor/doc_live_read.h"

#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/editor_model/live_reading_signal.h"

namespace kestrovale {

DocLiveRead::DocLiveRead(DocModel &document, QObject *parent) : QObject(parent), m_document(&document)
{
    watchDocument();
    countWords();
    refresh();
}

DocLiveRead::~DocLiveRead()
{
    // The handlers use members of this class, which are gone by the time QObject's destructor
    // would drop the connections.
    disconnect(m_signalConnection);
    disconnect(m_signalGone);
}

void DocLiveRead::setDocument(DocModel &document)
{
    if (m_document == &document)
        return;
    m_document = &document;
    watchDocument();
    countWords();
    setSelection(std::nullopt, std::nullopt);
    refresh();
    Q_EMIT changed();
}

void DocLiveRead::watchDocument()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_documentConnections))
        disconnect(connection);
    m_documentConnections.clear();
    DocModel *document = m_document.data();
    // The place depends on the document through its word counts alone, so an edit that leaves them
    // equal, such as a corrected letter inside a word, ends here without a signal.
    const auto recount = [this] {
        const QList<qsizetype> before = m_wordCounts;
        countWords();
        if (m_wordCounts == before)
            return;
        refresh();
        Q_EMIT changed();
    };
    m_documentConnections = {
        connect(document, &DocModel::blockChanged, this, recount),
        connect(document, &DocModel::blockInserted, this,
                [this, recount](qsizetype index) {
                    // The indexes move first, so that listeners to changed() find the selection in
                    // the new numbering.
                    blockInserted(index);
                    recount();
                }),
        connect(document, &DocModel::blockRemoved, this,
                [this, recount](qsizetype index, quint64) {
                    blockRemoved(index);
                    recount();
                }),
        connect(document, &DocModel::reset, this,
                [this, recount] {
                    setSelection(std::nullopt, std::nullopt);
                    recount();
                }),
    };
}

void DocLiveRead::countWords()
{
    m_wordCounts = m_document ? blockWordCounts(*m_document) : QList<qsizetype>();
}

void DocLiveRead::setSignal(LiveReadingSignal *signal)
{
    if (signal == m_signal)
        return;
    disconnect(m_signalConnection);
    disconnect(m_signalGone);
    m_signal = signal;
    if (signal) {
        m_signalConnection = connect(signal, &Observable::changed, this, [this] {
            refresh();
            Q_EMIT changed();
        });
        // A QPointer is already null when destroyed() is emitted, so refresh() derives the state
        // of having no signal.
        m_signalGone = connect(signal, &QObject::destroyed, this, [this] {
            refresh();
            Q_EMIT changed();
        });
    }
    // Blocks chosen over another read mean nothing over this one.
    setSelection(std::nullopt, std::nullopt);
    Q_EMIT signalReplaced();
    refresh();
    Q_EMIT changed();
}

LiveReadingSignal *DocLiveRead::signal() const
{
    return m_signal.data();
}

void DocLiveRead::setStationActive(bool on)
{
    if (on == m_stationActive)
        return;
    m_stationActive = on;
    refresh();
    Q_EMIT changed();
}

void DocLiveRead::refresh()
{
    const LiveReadingSignal *signal = m_signal.data();
    m_read = signal ? LiveReadPoint::of(*signal) : LiveReadPoint{};
    m_presentation = onAirPresentationOf(signal != nullptr, m_read.live, m_stationActive);
    m_place = onAirPlaceOf(m_wordCounts, m_read);
    // Needs the presentation computed above. Blocks are chosen in the station only, so leaving it
    // drops the selection and the edit.
    if (m_presentation != OnAirPresentation::station)
        setSelection(std::nullopt, std::nullopt);
}

void DocLiveRead::blockInserted(qsizetype index)
{
    // A block inserted at 2 moves a selection of 2 to 3 and leaves a selection of 1 alone.
    const auto shifted = [index](std::optional<qsizetype> block) {
        return block && *block >= index ? std::optional<qsizetype>(*block + 1) : block;
    };
    setSelection(shifted(m_selected), shifted(m_edit));
}

void DocLiveRead::blockRemoved(qsizetype index)
{
    // With block 2 removed, a selection of 1 stays, 2 becomes none and 3 becomes 2.
    const auto shifted = [index](std::optional<qsizetype> block) -> std::optional<qsizetype> {
        if (!block || *block < index)
            return block;
        if (*block == index)
            return std::nullopt;
        return *block - 1;
    };
    setSelection(shifted(m_selected), shifted(m_edit));
}

// Callers keep one rule: when an edit is set, it is the selected block. Equal values emit nothing.
void DocLiveRead::setSelection(std::optional<qsizetype> selected, std::optional<qsizetype> edit)
{
    if (selected == m_selected && edit == m_edit)
        return;
    m_selected = selected;
    m_edit = edit;
    Q_EMIT selectionChanged();
}

void DocLiveRead::selectBlock(std::optional<qsizetype> block)
{
    // Null passes in whatever presentation, so a selection can be cleared at any time; an index
    // must lie within the word counts.
    if (block
        && (m_presentation != OnAirPresentation::station || *block < 0 || *block >= m_wordCounts.size()))
        return;
    // Choosing another block ends the edit of the one open.
    setSelection(block, block && block == m_edit ? m_edit : std::nullopt);
}

void DocLiveRead::editBlockAt(std::optional<qsizetype> block)
{
    // Closing the edit leaves the block selected.
    if (!block) {
        setSelection(m_selected, std::nullopt);
        return;
    }
    if (m_presentation != OnAirPresentation::station || *block < 0 || *block >= m_wordCounts.size()
        || (m_signal && m_signal->leading()))
        return;
    setSelection(block, block);
}

void DocLiveRead::readFrom(qsizetype block, qsizetype offset)
{
    if (!m_signal || !m_document || block < 0 || block >= m_document->blockCount())
        return;
    // The counts place the block within the document, its spoken words place the offset within the
    // block. Without a resulting position the signal is left alone.
    const std::optional<qsizetype> position = readFromPosition(m_wordCounts, block,
                                                               spokenWordsOf(m_document->block(block)),
                                                               offset);
    if (position)
        m_signal->readFrom(int(*position));
}

void DocLiveRead::readFromStationBlock(qsizetype block)
{
    // The read is moved first; then the selection and the edit are dropped and following is asked
    // for, also when readFrom() had no position to give.
    readFrom(block, 0);
    selectBlock(std::nullopt);
    Q_EMIT resumeFollowWanted();
}

} // namespace kestrovale

/*
 * Answers the follow machine's measuring questions straight from the editor's widgets, and passes
 * its scroll and frame requests back. No geometry is kept between calls, so each answer reflects
 * the page, scroll bar and live read as they stand. Two lookups run in opposite directions: from
 * the word on air to its line, and from a height in the viewport to the words there. Adding
 * page->y() turns page coordinates into viewport ones, and an empty optional means that there is
 * nothing to measure yet.
 */
#include "editor_follow_page.h"

#include "kestrovale/editor/doc_live_read.h"
#include "kestrovale/editor/body_document.h"
#include "kestrovale/editor/doc_page.h"
#include "kestrovale/editor/script_document_editor.h"
#include "kestrovale/editor_model/doc_model.h"
#include "kestrovale/editor_model/lead_line_words.h"
#include "kestrovale/editor_model/on_air_place.h"

#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace kestrovale {

// Both references are kept, so the editor and the live read must outlive this object.
EditorFollowPage::EditorFollowPage(ScriptDocumentEditor &editor, DocLiveRead &liveRead,
                                   std::function<void()> requestFrame)
    : m_editor(editor), m_liveRead(liveRead), m_requestFrame(std::move(requestFrame))
{
}

std::optional<double> EditorFollowPage::viewHeight() const
{
    const int height = m_editor.viewport()->height();
    if (height <= 0 || !m_editor.page())
        return std::nullopt;
    return height;
}

std::optional<double> EditorFollowPage::scrollOffset() const
{
    if (!m_editor.page())
        return std::nullopt;
    return m_editor.verticalScrollBar()->value();
}

double EditorFollowPage::minScrollOffset() const
{
    return m_editor.verticalScrollBar()->minimum();
}

double EditorFollowPage::maxScrollOffset() const
{
    return m_editor.verticalScrollBar()->maximum();
}

std::optional<OnAirLineGeometry> EditorFollowPage::onAirLine() const
{
    DocPage *page = m_editor.page();
    const std::optional<OnAirPlace> place = m_liveRead.place();
    // The place comes from the live read and the rows from the page, so the index is checked
    // before it is used.
    if (!page || !place || place->block >= qsizetype(page->rows().size()))
        return std::nullopt;
    if (!page->rows()[size_t(place->block)].measured)
        return std::nullopt;
    const DocBlock &block = m_editor.model().block(place->block);
    // Capped at the text's length, so the lookup below never gets an offset past the end of the
    // block.
    const qsizetype offset = std::min(charOffsetOfWord(spokenWordsOf(block), place->word),
                                      block.text().size());
    const std::optional<BodyTextLine> line = page->bodyLineOf(place->block, offset);
    if (!line)
        return std::nullopt;
    return OnAirLineGeometry{.boxTop = double(page->bodyRect(place->block).top() + page->y()),
                             .lineY = line->top,
                             .lineHeight = line->height};
}

std::optional<ReadWordRange> EditorFollowPage::wordsUnderLine(double y) const
{
    DocPage *page = m_editor.page();
    const QList<qsizetype> &counts = m_liveRead.wordCounts();
    const qsizetype total = totalWords(counts);
    if (!page || total < 1)
        return std::nullopt;
    const std::vector<BlockRow> &rows = page->rows();
    // Rows and counts come from different owners and may differ in length; only blocks present in
    // both are searched.
    const qsizetype blocks = std::min<qsizetype>(qsizetype(rows.size()), counts.size());
    // The rows stand in order, so the first laid-out row with words whose
    // body reaches down to y answers; only its text is laid out.
    const double pageY = y - page->y();
    // The binary search needs row bottoms in ascending order. With bottoms at 40, 100 and 150, a
    // pageY of 70 gives index 1, while exactly 40 still gives index 0.
    qsizetype first = std::partition_point(rows.begin(), rows.begin() + blocks,
                                           [pageY](const BlockRow &row) {
                                               return row.y + row.height() < pageY;
                                           })
        - rows.begin();
    for (qsizetype i = first; i < blocks; ++i) {
        if (counts[i] < 1 || !rows[size_t(i)].measured)
            continue;
        const QRect box = page->bodyRect(i);
        const double top = box.top() + page->y();
        // Under this body but above the next row: the next one answers.
        if (y > top + box.height())
            continue;
        const DocBlock &block = m_editor.model().block(i);
        LeadBlockLayout layout{.boxTop = top, .boxHeight = double(box.height())};
        for (const TextSpan &word : spokenWordsOf(block))
            layout.words.push_back(word);
        if (!block.text().isEmpty()) {
            layout.text = LeadTextLayout{.height = double(box.height() - 2 * BodyStyle::verticalInset),
                                         .lineAt = [page, i](double v) {
                                             const std::optional<BodyTextLine> line = page->bodyLineAt(i, v);
                                             return line ? line->span : TextSpan{};
                                         }};
        }
        // Qualified because the member of the same name would otherwise hide the free function.
        const std::optional<ReadWordRange> answer = kestrovale::wordsUnderLine(y, std::span(&layout, 1));
        if (!answer)
            continue;
        // The answer counts from the start of this block, so the words before it are added: 4
        // before and a range of 1 to 2 give 5 to 6.
        const int before = int(firstWordOf(counts, i));
        return ReadWordRange{before + answer->start, before + answer->end};
    }
    // No remaining row answered, so the last word does: a total of 10 gives 9 to 10. The check on
    // total above keeps the start from going negative.
    return ReadWordRange{int(total - 1), int(total)};
}

void EditorFollowPage::requestFrame()
{
    // Must hold a callable, since calling an empty std::function throws.
    m_requestFrame();
}

void EditorFollowPage::jumpTo(double offset)
{
    // Rounds to the nearest whole step, so 120.6 becomes 121; the scroll bar itself clamps values
    // outside its range.
    m_editor.verticalScrollBar()->setValue(int(std::lround(offset)));
}

} // namespace kestrovale

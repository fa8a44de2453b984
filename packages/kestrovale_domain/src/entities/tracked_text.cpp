/*
 * Edits text while keeping, for each UTF-16 unit, the offset it had in the source, so a position
 * found after several passes can still be mapped back. Small edits slice, append and join, while
 * pattern edits go through rewrite, which works out the final length first and then fills a
 * TrackedWriter in one pass. The last two free functions wrap a caller's edit so that it sees the
 * text behind a guard unit or in pieces between markers. Text and offsets must change together in
 * every step.
 */
#include "tracked_text.h"

#include "kestrovale/core/white_space.h"

#include <algorithm>
#include <vector>

namespace kestrovale {

TrackedText TrackedText::of(const QString &text)
{
    TrackedText tracked;
    tracked.text = text;
    tracked.offsets.resize(text.size());
    for (qsizetype i = 0; i < text.size(); ++i)
        tracked.offsets[i] = i;
    return tracked;
}

TrackedText TrackedText::join(const QList<TrackedText> &pieces)
{
    TrackedText joined;
    qsizetype size = 0;
    for (const TrackedText &piece : pieces)
        size += piece.text.size();
    joined.text.reserve(size);
    joined.offsets.reserve(size);
    // Offsets are copied as they stand, not renumbered, so a joined text may skip or repeat some:
    // the slices [0, 2) and [4, 6) of a fresh text join with offsets 0, 1, 4, 5.
    for (const TrackedText &piece : pieces)
        joined.append(piece, 0, piece.text.size());
    return joined;
}

TrackedText TrackedText::slice(qsizetype start, qsizetype end) const
{
    TrackedText piece;
    // Needs 0 <= start <= end <= size, as sliced does not accept a range outside the text.
    piece.text = text.sliced(start, end - start);
    piece.offsets = offsets.sliced(start, end - start);
    return piece;
}

TrackedText TrackedText::trimmed() const
{
    qsizetype start = 0;
    qsizetype end = text.size();
    while (start < end && isTrimSpace(text[start].unicode()))
        ++start;
    while (end > start && isTrimSpace(text[end - 1].unicode()))
        --end;
    if (start == 0 && end == text.size())
        return *this;
    return slice(start, end);
}

void TrackedText::append(QChar unit, qsizetype offset)
{
    text.append(unit);
    offsets.append(offset);
}

void TrackedText::append(const TrackedText &other, qsizetype start, qsizetype end)
{
    if (end <= start)
        return;
    text.append(QStringView(other.text).sliced(start, end - start));
    // The old length is read before the resize because the copied offsets begin there.
    const qsizetype at = offsets.size();
    offsets.resize(at + end - start);
    std::copy(other.offsets.cbegin() + start, other.offsets.cbegin() + end, offsets.begin() + at);
}

TrackedText TrackedText::rewrite(const PatternMatches &matches,
                                 const std::function<Replacement(const PatternMatch &)> &replacer) const
{
    if (matches.empty())
        return *this;
    std::vector<Replacement> replacements;
    replacements.reserve(matches.size());
    // The replacer runs once per match, in order, and its answers are stored so that the exact
    // length is known before writing; the writer does not check its capacity. In a text of 6
    // units, replacing [2, 4) by 3 units gives 6 + 3 - 2 = 7.
    qsizetype size = text.size();
    for (const PatternMatch &match : matches) {
        Replacement replacement = replacer(match);
        const qsizetype kept = replacement.text
            ? replacement.text->size()
            : std::max<qsizetype>(replacement.keepEnd - replacement.keepStart, 0);
        size += kept - (match.end - match.start);
        replacements.push_back(std::move(replacement));
    }
    TrackedWriter out(size);
    qsizetype copied = 0;
    for (size_t m = 0; m < matches.size(); ++m) {
        const PatternMatch &match = matches[m];
        const Replacement &replacement = replacements[m];
        out.put(*this, copied, match.start);
        if (replacement.text) {
            // An empty match at the very end has no unit to take an offset from, so it gets the
            // last offset plus one, or 0 in an empty text.
            qsizetype offset = 0;
            if (match.start < offsets.size())
                offset = offsets[match.start];
            else if (!offsets.isEmpty())
                offset = offsets.last() + 1;
            for (const QChar unit : *replacement.text)
                out.put(unit, offset);
        } else {
            // The kept range counts in this text, not in the output, and its units keep their own
            // offsets.
            out.put(*this, replacement.keepStart, replacement.keepEnd);
        }
        copied = match.end;
    }
    out.put(*this, copied, text.size());
    return out.finish();
}

TrackedText TrackedText::substitute(const PatternMatches &matches, const QString &replacement) const
{
    return rewrite(matches, [&replacement](const PatternMatch &) { return Replacement{replacement}; });
}

TrackedText TrackedText::removing(const PatternMatches &matches) const
{
    // A default Replacement has no text and the range [0, 0), so nothing is written for the match.
    return rewrite(matches, [](const PatternMatch &) { return Replacement{}; });
}

TrackedText editMidLine(const TrackedText &tracked, const TrackedEdit &edit)
{
    // A guard unit that no pattern takes part in: the piece no longer
    // starts a line.
    TrackedText guarded;
    guarded.text.reserve(tracked.text.size() + 1);
    guarded.offsets.reserve(tracked.text.size() + 1);
    guarded.append(QChar(0x0001), 0);
    guarded.append(tracked, 0, tracked.text.size());
    const TrackedText edited = edit(guarded);
    // The edit must leave the guard as the first unit, since the slice drops unit 0 without
    // looking at it.
    return edited.slice(1, edited.text.size());
}

TrackedText editOutsideMarkers(const TrackedText &tracked, const TrackedEdit &edit)
{
    const PatternMatches markers = findMarkerPrefixes(tracked.text);
    if (markers.empty())
        return edit(tracked);
    QList<TrackedText> pieces;
    pieces.reserve(qsizetype(markers.size()) * 2 + 1);
    qsizetype since = 0;
    for (const PatternMatch &marker : markers) {
        const TrackedText before = tracked.slice(since, marker.start);
        // Only the piece before the first marker can start the text; later pieces follow a marker
        // and need the guard. A marker at [3, 6) in 10 units gives the pieces [0, 3), [3, 6) and
        // [6, 10).
        pieces.append(since == 0 ? edit(before) : editMidLine(before, edit));
        pieces.append(tracked.slice(marker.start, marker.end));
        since = marker.end;
    }
    pieces.append(editMidLine(tracked.slice(since, tracked.text.size()), edit));
    return TrackedText::join(pieces);
}

} // namespace kestrovale

namespace kestrovale {

TrackedWriter::TrackedWriter(qsizetype capacity) : m_text(capacity, Qt::Uninitialized), m_offsets(capacity)
{
    // The pointers are taken once and stay valid because put never resizes the buffers.
    m_textData = m_text.data();
    m_offsetData = m_offsets.data();
}

void TrackedWriter::put(const TrackedText &from, qsizetype start, qsizetype end)
{
    if (end <= start)
        return;
    std::copy(from.text.cbegin() + start, from.text.cbegin() + end, m_textData + m_size);
    std::copy(from.offsets.cbegin() + start, from.offsets.cbegin() + end, m_offsetData + m_size);
    m_size += end - start;
}

TrackedText TrackedWriter::finish()
{
    // Cuts off capacity that was not filled. The buffers are then moved out, so the writer must
    // not be used again.
    m_text.truncate(m_size);
    m_offsets.resize(m_size);
    return TrackedText{std::move(m_text), std::move(m_offsets)};
}

} // namespace kestrovale

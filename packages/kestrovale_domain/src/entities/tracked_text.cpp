#include "tracked_text.h"

#include "kestrovale/core/white_space.h"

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
    for (const TrackedText &piece : pieces)
        joined.append(piece, 0, piece.text.size());
    return joined;
}

TrackedText TrackedText::slice(qsizetype start, qsizetype end) const
{
    TrackedText piece;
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
    offsets.append(other.offsets.sliced(start, end - start));
}

TrackedText TrackedText::rewrite(const PatternMatches &matches,
                                 const std::function<Replacement(const PatternMatch &)> &replacer) const
{
    if (matches.empty())
        return *this;
    TrackedText result;
    result.text.reserve(text.size());
    result.offsets.reserve(text.size());
    qsizetype copied = 0;
    for (const PatternMatch &match : matches) {
        result.append(*this, copied, match.start);
        const Replacement replacement = replacer(match);
        if (replacement.text) {
            qsizetype offset = 0;
            if (match.start < offsets.size())
                offset = offsets[match.start];
            else if (!offsets.isEmpty())
                offset = offsets.last() + 1;
            for (const QChar unit : *replacement.text)
                result.append(unit, offset);
        } else {
            result.append(*this, replacement.keepStart, replacement.keepEnd);
        }
        copied = match.end;
    }
    result.append(*this, copied, text.size());
    return result;
}

TrackedText TrackedText::substitute(const PatternMatches &matches, const QString &replacement) const
{
    return rewrite(matches, [&replacement](const PatternMatch &) { return Replacement{replacement}; });
}

TrackedText TrackedText::removing(const PatternMatches &matches) const
{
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
        pieces.append(since == 0 ? edit(before) : editMidLine(before, edit));
        pieces.append(tracked.slice(marker.start, marker.end));
        since = marker.end;
    }
    pieces.append(editMidLine(tracked.slice(since, tracked.text.size()), edit));
    return TrackedText::join(pieces);
}

} // namespace kestrovale

/*
 * Carries formatting over to an edited text when only the old and the new text are known. Both are
 * cut into paragraphs, equal paragraphs are paired, and each gap between pairs is narrowed to its
 * common prefix and suffix. That gives an ordered list of segments, stretches found in both texts
 * at offsets that may differ. Runs are clipped to the segments and shifted; section starts go
 * through a map of paragraph starts first and through the segments second. Formatting on text
 * outside the segments is dropped.
 */
#include "format_alignment.h"

#include "sequence_alignment.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace kestrovale {
namespace {

// Equals 2048 * 2048, so 2047 differing paragraphs on each side still get a table. Above the limit
// the middle stays unpaired and mapFormatting treats it as one gap.
constexpr qsizetype kRebaseTableCells = 0x400000;

// Units [oldStart, oldStart + length) of the old text are the same as
// [newStart, newStart + length) of the new one.
struct Segment {
    qsizetype oldStart = 0;
    qsizetype newStart = 0;
    qsizetype length = 0;
    qsizetype oldEnd() const { return oldStart + length; }
};

} // namespace

QList<std::pair<qsizetype, qsizetype>> pairEqualParagraphs(const QList<QStringView> &oldTexts,
                                                           const QList<QStringView> &newTexts,
                                                           qsizetype maxCells)
{
    const qsizetype oldCount = oldTexts.size();
    const qsizetype newCount = newTexts.size();
    qsizetype leading = 0;
    while (leading < oldCount && leading < newCount && oldTexts[leading] == newTexts[leading])
        ++leading;
    qsizetype trailing = 0;
    // Bounded by what the leading scan left over, so no paragraph is paired twice: old A, A
    // against new A gives leading 1 and trailing 0.
    while (trailing < oldCount - leading && trailing < newCount - leading
           && oldTexts[oldCount - 1 - trailing] == newTexts[newCount - 1 - trailing])
        ++trailing;

    QList<std::pair<qsizetype, qsizetype>> pairs;
    for (qsizetype i = 0; i < leading; ++i)
        pairs.append({i, i});

    const qsizetype m = oldCount - leading - trailing;
    const qsizetype n = newCount - leading - trailing;
    if (m > 0 && n > 0 && (m + 1) * (n + 1) <= maxCells) {
        // Compare small integers instead of texts inside the table.
        QHash<QStringView, int> ids;
        std::vector<int> oldIds(static_cast<size_t>(m));
        std::vector<int> newIds(static_cast<size_t>(n));
        for (qsizetype x = 0; x < m; ++x) {
            auto found = ids.constFind(oldTexts[leading + x]);
            if (found == ids.constEnd())
                found = ids.insert(oldTexts[leading + x], int(ids.size()));
            oldIds[size_t(x)] = *found;
        }
        for (qsizetype y = 0; y < n; ++y) {
            // Texts unknown to the old side all share -1. They cannot match by mistake, because
            // old ids start at 0.
            const auto found = ids.constFind(newTexts[leading + y]);
            newIds[size_t(y)] = found == ids.constEnd() ? -1 : *found;
        }
        for (const auto &[x, y] : longestCommonSubsequence(oldIds, newIds))
            pairs.append({leading + x, leading + y});
    }

    // Counts down so that the pairs keep increasing: with 5 old and 7 new paragraphs and trailing
    // 2, it appends (3, 5) and then (4, 6).
    for (qsizetype t = trailing; t > 0; --t)
        pairs.append({oldCount - t, newCount - t});
    return pairs;
}

RebasedFormatting mapFormatting(const ScriptFormat &format, const QString &oldText, const QString &newText)
{
    const QList<TextSpan> oldSpans = ScriptFormat::paragraphSpans(oldText);
    const QList<TextSpan> newSpans = ScriptFormat::paragraphSpans(newText);
    QList<QStringView> oldTexts, newTexts;
    oldTexts.reserve(oldSpans.size());
    newTexts.reserve(newSpans.size());
    for (const TextSpan &span : oldSpans)
        oldTexts.append(QStringView(oldText).sliced(span.start, span.length()));
    for (const TextSpan &span : newSpans)
        newTexts.append(QStringView(newText).sliced(span.start, span.length()));
    const auto pairs = pairEqualParagraphs(oldTexts, newTexts, kRebaseTableCells);

    std::vector<Segment> segments;
    QHash<qsizetype, qsizetype> paragraphStarts; // old paragraph start -> new one
    // These four mark where the last paired paragraph ended, as text offsets and as paragraph
    // indexes. The next gap begins there.
    qsizetype previousOldEnd = 0;
    qsizetype previousNewEnd = 0;
    qsizetype previousOldIndex = 0;
    qsizetype previousNewIndex = 0;

    // Covers the stretch between the last pair and the given ends. It reads the previous* values,
    // so it has to run before they move on to the next pair.
    auto fillGap = [&](qsizetype oldEnd, qsizetype newEnd, qsizetype oldIndex, qsizetype newIndex) {
        const qsizetype oldStart = previousOldEnd;
        const qsizetype newStart = previousNewEnd;
        const qsizetype shorter = std::min(oldEnd - oldStart, newEnd - newStart);
        qsizetype prefix = 0;
        while (prefix < shorter && oldText[oldStart + prefix] == newText[newStart + prefix])
            ++prefix;
        // If the last shared unit is a high surrogate, the pair would be cut in half; giving the
        // unit back keeps whole characters in the segment.
        if (prefix > 0 && oldText[oldStart + prefix - 1].isHighSurrogate())
            --prefix;
        qsizetype suffix = 0;
        // Limited to what the prefix left of the shorter side, so the two segments cannot overlap:
        // "aa" against "aaa" gives prefix 2 and suffix 0.
        while (suffix < shorter - prefix && oldText[oldEnd - 1 - suffix] == newText[newEnd - 1 - suffix])
            ++suffix;
        if (suffix > 0 && oldText[oldEnd - suffix].isLowSurrogate())
            --suffix;
        if (prefix > 0)
            segments.push_back(Segment{oldStart, newStart, prefix});
        if (suffix > 0)
            segments.push_back(Segment{oldEnd - suffix, newEnd - suffix, suffix});
        // With equally many paragraphs on both sides, they are matched by position. A section thus
        // survives even when the first word of its paragraph was rewritten.
        if (oldIndex - previousOldIndex == newIndex - previousNewIndex) {
            for (qsizetype k = 0; k < oldIndex - previousOldIndex; ++k)
                paragraphStarts.insert(oldSpans[previousOldIndex + k].start,
                                       newSpans[previousNewIndex + k].start);
        }
    };

    for (const auto &[i, j] : pairs) {
        fillGap(oldSpans[i].start, newSpans[j].start, i, j);
        segments.push_back(Segment{oldSpans[i].start, newSpans[j].start, oldSpans[i].length()});
        paragraphStarts.insert(oldSpans[i].start, newSpans[j].start);
        previousOldEnd = oldSpans[i].end;
        previousNewEnd = newSpans[j].end;
        previousOldIndex = i + 1;
        previousNewIndex = j + 1;
    }
    // The gap after the last pair, or the whole of both texts when nothing was paired.
    fillGap(oldText.size(), newText.size(), oldSpans.size(), newSpans.size());

    RebasedFormatting result;
    size_t first = 0;
    for (const FormatRun &run : format.runs()) {
        // Segments that end before this run are given up for good, which relies on the runs coming
        // in order of their start.
        while (first < segments.size() && segments[first].oldEnd() <= run.start)
            ++first;
        for (size_t s = first; s < segments.size() && segments[s].oldStart < run.end; ++s) {
            const Segment &segment = segments[s];
            const qsizetype start = std::max(run.start, segment.oldStart);
            const qsizetype end = std::min(run.end, segment.oldEnd());
            if (start >= end)
                continue;
            // A run [10, 20) over a segment with oldStart 15, newStart 18 and length 10 is clipped
            // to [15, 20) and becomes [18, 23).
            const qsizetype shift = segment.newStart - segment.oldStart;
            result.runs.append(FormatRun{start + shift, end + shift, run.style});
        }
    }

    QList<qsizetype> newParagraphStarts;
    newParagraphStarts.reserve(newSpans.size());
    for (const TextSpan &span : newSpans)
        newParagraphStarts.append(span.start);
    auto isNewParagraphStart = [&](qsizetype offset) {
        return std::binary_search(newParagraphStarts.cbegin(), newParagraphStarts.cend(), offset);
    };
    for (const qsizetype section : format.sections()) {
        const auto mappedStart = paragraphStarts.constFind(section);
        if (mappedStart != paragraphStarts.constEnd()) {
            result.sections.append(*mappedStart);
            continue;
        }
        // Reached for sections in gaps whose paragraph counts differ. The search finds the first
        // segment ending after the section, which works because segments are stored in ascending
        // order.
        const auto segment = std::upper_bound(segments.cbegin(), segments.cend(), section,
                                              [](qsizetype offset, const Segment &s) {
                                                  return offset < s.oldEnd();
                                              });
        // The section lies between two segments, so its place in the new text is unknown and it is
        // dropped.
        if (segment == segments.cend() || segment->oldStart > section)
            continue;
        const qsizetype shifted = section + segment->newStart - segment->oldStart;
        // The unit may have survived while its paragraph was joined to the one before; then it no
        // longer starts a section.
        if (isNewParagraphStart(shifted))
            result.sections.append(shifted);
    }
    return result;
}

} // namespace kestrovale

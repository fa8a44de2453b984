#include "format_runs.h"

#include <algorithm>

namespace kestrovale {
namespace {

bool isNormal(const QList<FormatRun> &runs, std::optional<qsizetype> length)
{
    const FormatRun *previous = nullptr;
    for (const FormatRun &run : runs) {
        if (run.start < 0 || run.start >= run.end || run.style.bits == 0 || (length && run.end > *length))
            return false;
        if (previous
            && (run.start < previous->end || (run.start == previous->end && run.style == previous->style)))
            return false;
        previous = &run;
    }
    return true;
}

// The first run that ends after the offset.
QList<FormatRun>::const_iterator firstEndingAfter(const QList<FormatRun> &runs, qsizetype offset)
{
    return std::upper_bound(runs.cbegin(), runs.cend(), offset,
                            [](qsizetype value, const FormatRun &run) { return value < run.end; });
}

} // namespace

QList<FormatRun> normalizeRuns(const QList<FormatRun> &runs, std::optional<qsizetype> length)
{
    if (isNormal(runs, length))
        return runs;
    QList<FormatRun> kept;
    kept.reserve(runs.size());
    for (FormatRun run : runs) {
        run.start = std::max<qsizetype>(run.start, 0);
        if (length)
            run.end = std::min(run.end, *length);
        if (run.start < run.end && run.style.bits != 0)
            kept.append(run);
    }
    // Stable: among runs with one start the first given keeps the overlap.
    if (!std::is_sorted(kept.cbegin(), kept.cend(),
                        [](const FormatRun &a, const FormatRun &b) { return a.start < b.start; }))
        std::stable_sort(kept.begin(), kept.end(),
                         [](const FormatRun &a, const FormatRun &b) { return a.start < b.start; });
    QList<FormatRun> out;
    out.reserve(kept.size());
    for (FormatRun run : std::as_const(kept)) {
        if (!out.isEmpty()) {
            FormatRun &previous = out.last();
            if (run.start < previous.end) {
                if (run.end <= previous.end)
                    continue;
                run.start = previous.end;
            }
            if (run.start == previous.end && run.style == previous.style) {
                previous.end = run.end;
                continue;
            }
        }
        out.append(run);
    }
    return out;
}

int bitsAt(const QList<FormatRun> &runs, qsizetype offset)
{
    if (offset < 0)
        return 0;
    const auto it = firstEndingAfter(runs, offset);
    return it != runs.cend() && it->start <= offset ? it->style.bits : 0;
}

int oneStyle(const QList<FormatRun> &runs, qsizetype start, qsizetype end)
{
    // Touching runs of equal bits are merged, so one formatting is one run.
    const auto it = firstEndingAfter(runs, start);
    if (it == runs.cend() || it->start > start || it->end < end)
        return 0;
    return it->style.bits;
}

int typingBits(const QList<FormatRun> &runs, QStringView oldText, const EditRegion &region)
{
    if (region.start != region.oldEnd)
        return bitsAt(runs, region.start);
    if (region.start > 0) {
        const int bits = bitsAt(runs, region.start - 1);
        // A note ends at its line: text typed on the next line is no note.
        return oldText[region.start - 1] == u'\n' ? bits & ~kNoteBit : bits;
    }
    return oldText.isEmpty() ? 0 : bitsAt(runs, 0);
}

QList<FormatRun> movedRuns(const QList<FormatRun> &runs, const EditRegion &region, int bits,
                           QStringView newText)
{
    const qsizetype shift = region.shift();
    // Built in order (before, inserted, after) so normal form needs no sort.
    QList<FormatRun> out;
    out.reserve(runs.size() + 3);
    QList<FormatRun> after;
    for (const FormatRun &run : runs) {
        if (run.start < region.start)
            out.append(makeRun(run.start, std::min(run.end, region.start), run.style.bits));
        if (run.end > region.oldEnd)
            after.append(makeRun(std::max(run.start, region.oldEnd) + shift, run.end + shift,
                                 run.style.bits));
    }
    if (bits != 0 && region.newEnd > region.start) {
        if (bits & kNoteBit) {
            const QStringView inserted = newText.sliced(region.start, region.newEnd - region.start);
            const qsizetype lineFeed = inserted.indexOf(u'\n');
            const qsizetype noteEnd = lineFeed < 0 ? region.newEnd : region.start + lineFeed;
            if (noteEnd > region.start)
                out.append(makeRun(region.start, noteEnd, bits));
            if (noteEnd < region.newEnd && (bits & ~kNoteBit) != 0)
                out.append(makeRun(noteEnd, region.newEnd, bits & ~kNoteBit));
        } else {
            out.append(makeRun(region.start, region.newEnd, bits));
        }
    }
    out.append(after);
    return normalizeRuns(out, newText.size());
}

bool isParagraphStart(QStringView text, qsizetype offset)
{
    if (offset < 0 || offset >= text.size() || isParagraphSpace(text[offset].unicode()))
        return false;
    if (offset == 0)
        return true;
    int lineFeeds = 0;
    for (qsizetype i = offset - 1; i >= 0; --i) {
        const char16_t unit = text[i].unicode();
        if (!isParagraphSpace(unit))
            return lineFeeds >= 2;
        if (unit == u'\n')
            ++lineFeeds;
    }
    // White back to the start of the text: the start is no line feed.
    return false;
}

QList<qsizetype> validSections(const QList<qsizetype> &sections, QStringView text)
{
    bool clean = true;
    for (qsizetype i = 0; i < sections.size() && clean; ++i)
        clean = (i == 0 || sections[i - 1] < sections[i]) && isParagraphStart(text, sections[i]);
    if (clean)
        return sections;
    QList<qsizetype> out;
    out.reserve(sections.size());
    for (const qsizetype offset : sections) {
        if (isParagraphStart(text, offset))
            out.append(offset);
    }
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QList<qsizetype> movedSections(const QList<qsizetype> &sections, const EditRegion &region,
                               QStringView newText)
{
    if (sections.isEmpty())
        return sections;
    const qsizetype shift = region.shift();
    // A line feed typed at a paragraph's start pushes the paragraph down.
    const bool pushedDown = region.start == region.oldEnd && region.newEnd > region.start
        && newText[region.newEnd - 1] == u'\n';
    QList<qsizetype> out;
    out.reserve(sections.size());
    for (const qsizetype offset : sections) {
        if (offset < region.start)
            out.append(offset);
        else if (offset == region.start)
            out.append(pushedDown ? offset + shift : offset);
        else if (offset >= region.oldEnd)
            out.append(offset + shift);
    }
    return validSections(out, newText);
}

} // namespace kestrovale

/*
 * Lines up a pasted translation with the blocks of a script when the pieces do not match one to
 * one. Pasting builds one cell per non-blank block, an optional text, plus a queue of unplaced
 * pieces, and points the seam at the likely first misfit. The correcting methods return a new
 * alignment through changed, leaving the old one as it was; shifting cells moves text between the
 * last cell and the front of the queue. Finally apply writes the cells into a script, or cancel
 * brings back the version from before the paste.
 */
#include "kestrovale/domain/version_alignment.h"

#include "kestrovale/core/ecma_regex.h"
#include "kestrovale/core/white_space.h"
#include "kestrovale/domain/script_blocks.h"

#include <algorithm>

namespace kestrovale {
namespace {

bool holdsText(const std::optional<QString> &cell)
{
    return cell.has_value();
}

// The candidate nearest the middle (the earlier on a tie), when it lies
// strictly inside the text.
std::optional<qsizetype> nearestToMiddle(const std::vector<EcmaRegex::Match> &matches, qsizetype length)
{
    // Distances are measured from the end of each match, where the second part would begin. With
    // length 20 and ends at 6 and 14, both are 4 away and the strict comparison keeps 6.
    const double half = double(length) / 2.0;
    std::optional<qsizetype> best;
    double bestDistance = 0;
    for (const EcmaRegex::Match &match : matches) {
        const double distance = std::abs(double(match.end()) - half);
        if (!best || distance < bestDistance) {
            best = match.end();
            bestDistance = distance;
        }
    }
    // Checking the winner alone is enough: an end at the text's edge is as far from the middle as
    // possible, so it wins only when no inner candidate exists.
    if (best && *best > 0 && *best < length)
        return best;
    return std::nullopt;
}

} // namespace

VersionAlignment VersionAlignment::changed(std::optional<QList<std::optional<QString>>> newCells,
                                           std::optional<qsizetype> newSeam,
                                           std::optional<QStringList> newUnplaced) const
{
    // Arguments left empty keep the current value.
    VersionAlignment next = *this;
    if (newCells)
        next.cells = std::move(*newCells);
    if (newUnplaced)
        next.unplaced = std::move(*newUnplaced);
    if (newSeam)
        next.seam = *newSeam;
    // The seam names the upper cell of a neighbouring pair, so its largest value is size - 2; with
    // fewer than two cells it is 0.
    const qsizetype lastSeam = std::max<qsizetype>(next.cells.size() - 2, 0);
    next.seam = std::clamp<qsizetype>(next.seam, 0, lastSeam);
    return next;
}

VersionAlignmentPaste VersionAlignment::paste(const Script &script, const QString &language,
                                              const QString &text)
{
    // Read from the script before pasting, so that cancel can restore it.
    const std::optional<ScriptVersion> previous = ScriptVersions::versionOf(script, language);
    VersionPasteResult pasted = ScriptVersions::pasteVersion(script, language, text);
    const VersionPasteReport &report = pasted.report;
    // An even fit needs no correction by hand, so no alignment is returned, only the report and
    // the pasted script.
    if (report.pieceCount == report.blockCount && report.unplaced.isEmpty())
        return {std::nullopt, report, pasted.script};

    VersionAlignment alignment;
    alignment.lang = language;
    alignment.previous = previous;
    const std::optional<ScriptVersion> version = ScriptVersions::versionOf(pasted.script, language);
    for (const ScriptBlock &block : ScriptVersions::blocks(pasted.script)) {
        // Blank blocks get no cell, so cell indexes count only blocks with text; blockIds, sources
        // and cells stay parallel.
        if (isBlankText(block.paragraph.text))
            continue;
        alignment.blockIds.append(block.id);
        alignment.sources.append(block.paragraph.text);
        const VersionBlock *written = version ? version->blocks.find(block.id) : nullptr;
        alignment.cells.append(written ? std::optional<QString>(written->text) : std::nullopt);
    }
    alignment.unplaced = report.unplaced;
    alignment.pieceCount = report.pieceCount;
    alignment.numbered = report.numbered;
    alignment = alignment.changed(std::nullopt, suspectSeam(alignment.cells, alignment.sources),
                                  std::nullopt);
    return {alignment, report, pasted.script};
}

qsizetype VersionAlignment::suspectSeam(const QList<std::optional<QString>> &cells,
                                        const QStringList &sources)
{
    const qsizetype n = cells.size();
    if (n < 2)
        return 0;

    // An empty cell with text somewhere after it is the strongest sign of a shift, and the seam
    // goes to the cell before it: with cells A, B, none, D the hole is at 2 and the result is 1.
    // Holes at the end alone do not count here.
    const auto hole = std::find_if(cells.cbegin(), cells.cend(), [](const auto &c) { return !holdsText(c); });
    if (hole != cells.cend() && std::any_of(hole + 1, cells.cend(), holdsText))
        return std::max<qsizetype>(hole - cells.cbegin() - 1, 0);

    QList<std::pair<qsizetype, double>> ratios;
    for (qsizetype i = 0; i < n && i < sources.size(); ++i) {
        const QStringView source = trimTextView(sources[i]);
        if (holdsText(cells[i]) && !source.isEmpty())
            ratios.append({i, double(cells[i]->size()) / double(source.size())});
    }
    // Otherwise the translation's length relative to its source is compared with the median, which
    // needs at least three ratios to mean anything. Ratios 1.0, 2.1 and 0.9 have the median 1.0,
    // so the cell with 2.1 is beyond 1.6 and is returned. The last cell has no lower neighbour, so
    // the one above it stands in.
    if (ratios.size() >= 3) {
        QList<double> sorted;
        for (const auto &entry : ratios)
            sorted.append(entry.second);
        std::sort(sorted.begin(), sorted.end());
        const double median = sorted[sorted.size() / 2];
        for (const auto &[index, ratio] : ratios) {
            const double relative = ratio / median;
            if (relative > 1.6 || relative < 0.6)
                return index == n - 1 ? index - 1 : index;
        }
    }

    // With no outlier, the seam falls on the last filled cell, or on the pair at the end when
    // every cell is filled.
    for (qsizetype b = n - 1; b >= 0; --b) {
        if (holdsText(cells[b]))
            return b == n - 1 ? n - 2 : b;
    }
    return 0;
}

std::optional<qsizetype> VersionAlignment::splitPoint(const QString &text)
{
    // The white space after the sentence is part of the match, so the second part starts at a
    // word. In "Hi. Go on." the only match ends at 4; the final stop has no space after it and
    // does not count.
    static const EcmaRegex sentenceEnd(u"[.!?\u2026\u3002\uFF01\uFF1F][\"\u00BB\u201D\u2019)]*\\s+");
    static const EcmaRegex space(u"\\s+");
    if (const auto point = nearestToMiddle(sentenceEnd.matchAll(text), text.size()))
        return point;
    return nearestToMiddle(space.matchAll(text), text.size());
}

VersionAlignment VersionAlignment::split(qsizetype index, qsizetype offset) const
{
    if (index < 0 || index >= cells.size() || !holdsText(cells[index]))
        return *this;
    const QString &text = *cells[index];
    if (offset <= 0 || offset >= text.size())
        return *this;
    const QString head = versionBlockText(text.first(offset));
    const QString tail = versionBlockText(text.sliced(offset));
    if (head.isEmpty() || tail.isEmpty())
        return *this;
    QList<std::optional<QString>> next = cells;
    QStringList nextUnplaced = unplaced;
    next[index] = head;
    next.insert(index + 1, tail);
    // The number of cells must stay that of the blocks, so the insert pushes the last cell out.
    // Its text goes to the front of the queue, where join and moveUp take from first, which keeps
    // the reading order.
    if (const std::optional<QString> dropped = next.takeLast())
        nextUnplaced.prepend(*dropped);
    return changed(next, index, nextUnplaced);
}

VersionAlignment VersionAlignment::join(qsizetype index) const
{
    if (index < 0 || index + 1 >= cells.size())
        return *this;
    QList<std::optional<QString>> next = cells;
    QStringList nextUnplaced = unplaced;
    const std::optional<QString> &first = cells[index];
    const std::optional<QString> &second = cells[index + 1];
    // When only one of the two cells holds text, that text is kept without an added space.
    if (first && second)
        next[index] = *first + u' ' + *second;
    else
        next[index] = first ? first : second;
    next.removeAt(index + 1);
    // The freed last cell is refilled from the queue, or stays empty when nothing waits.
    next.append(nextUnplaced.isEmpty() ? std::nullopt : std::optional<QString>(nextUnplaced.takeFirst()));
    return changed(next, index, nextUnplaced);
}

VersionAlignment VersionAlignment::moveUp(qsizetype index) const
{
    // Only an empty cell may be closed up, so no text is lost by the removal.
    if (index < 0 || index >= cells.size() || holdsText(cells[index]))
        return *this;
    QList<std::optional<QString>> next = cells;
    QStringList nextUnplaced = unplaced;
    next.removeAt(index);
    next.append(nextUnplaced.isEmpty() ? std::nullopt : std::optional<QString>(nextUnplaced.takeFirst()));
    return changed(next, std::max<qsizetype>(index - 1, 0), nextUnplaced);
}

VersionAlignment VersionAlignment::moveDown(qsizetype index) const
{
    if (index < 0 || index >= cells.size())
        return *this;
    QList<std::optional<QString>> next = cells;
    QStringList nextUnplaced = unplaced;
    // Opens a hole at the index; that cell and those below it move down by one.
    next.insert(index, std::nullopt);
    if (const std::optional<QString> dropped = next.takeLast())
        nextUnplaced.prepend(*dropped);
    return changed(next, std::max<qsizetype>(index - 1, 0), nextUnplaced);
}

VersionAlignment VersionAlignment::edit(qsizetype index, const QString &text) const
{
    if (index < 0 || index >= cells.size())
        return *this;
    QList<std::optional<QString>> next = cells;
    const QString normalized = versionBlockText(text);
    // Text that normalizes to nothing empties the cell instead of storing an empty string, so
    // filled does not count it.
    next[index] = normalized.isEmpty() ? std::nullopt : std::optional<QString>(normalized);
    return changed(next, std::nullopt, std::nullopt);
}

qsizetype VersionAlignment::filled() const
{
    return std::count_if(cells.cbegin(), cells.cend(), holdsText);
}

bool VersionAlignment::lined() const
{
    return filled() == cells.size() && unplaced.isEmpty();
}

Script VersionAlignment::apply(const Script &script) const
{
    // Hashes come from the script passed in, so each cell is tied to the block's present content.
    // Blocks that have since gone from the script are skipped.
    QHash<QString, QString> hashes;
    for (const ScriptBlock &block : ScriptVersions::blocks(script))
        hashes.insert(block.id, block.hash());
    ScriptVersion version{lang, previous ? previous->engine : std::nullopt, {}};
    for (qsizetype i = 0; i < cells.size() && i < blockIds.size(); ++i) {
        const auto hash = hashes.constFind(blockIds[i]);
        if (cells[i] && hash != hashes.cend())
            version.blocks.insert(blockIds[i], VersionBlock{*cells[i], *hash, true, std::nullopt});
    }
    return ScriptVersions::withVersion(script, version);
}

Script VersionAlignment::cancel(const Script &script) const
{
    // Without an earlier version the language is removed altogether.
    return previous ? ScriptVersions::withVersion(script, *previous)
                    : ScriptVersions::withoutVersion(script, lang);
}

} // namespace kestrovale

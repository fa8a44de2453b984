#pragma once

// The run and section arithmetic of the formatted text controller. Runs are
// `FormatRun`s whose `style.bits` hold 1 bold, 2 italic, 4 note; every
// function here but `normalizeRuns` expects runs in normal form.

#include "edit_region.h"

#include "kestrovale/domain/script_format.h"

#include <QList>
#include <QStringView>

#include <optional>

namespace kestrovale {

constexpr int kBoldBit = FormatStyle::bold;
constexpr int kItalicBit = FormatStyle::italic;
constexpr int kNoteBit = FormatStyle::note;

inline FormatRun makeRun(qsizetype start, qsizetype end, int bits)
{
    return FormatRun{start, end, FormatStyle{bits}};
}

/// Tab, line feed, carriage return and space: what ends a typed word.
constexpr bool isTypingSpace(char16_t unit) noexcept
{
    return unit == u'\t' || unit == u'\n' || unit == u'\r' || unit == u' ';
}

/// The typing spaces and the no-break space: what lies between paragraphs.
constexpr bool isParagraphSpace(char16_t unit) noexcept
{
    return isTypingSpace(unit) || unit == 0x00A0;
}

/// Runs in normal form. Returns the very list when it is in normal form already.
QList<FormatRun> normalizeRuns(const QList<FormatRun> &runs, std::optional<qsizetype> length);

/// The bits of the character at the offset; 0 outside every run.
int bitsAt(const QList<FormatRun> &runs, qsizetype offset);

/// The one formatting every character of [start, end) shares; 0 when it is
/// mixed or partly unformatted.
int oneStyle(const QList<FormatRun> &runs, qsizetype start, qsizetype end);

/// The bits new text takes when typed over the region of the old text.
int typingBits(const QList<FormatRun> &runs, QStringView oldText, const EditRegion &region);

/// The runs carried over the region into the new text, with the inserted
/// text formatted with `bits` (a note stops at the first inserted line feed).
QList<FormatRun> movedRuns(const QList<FormatRun> &runs, const EditRegion &region, int bits,
                           QStringView newText);

/// Every character of [start, end) set to `change(bits)` (characters in no
/// run count as 0); runs outside are kept. No upper clamp.
template <typename Change>
QList<FormatRun> appliedRuns(const QList<FormatRun> &runs, qsizetype start, qsizetype end, Change change)
{
    QList<FormatRun> out;
    out.reserve(runs.size() + 2);
    QList<FormatRun> after;
    qsizetype position = start;
    for (const FormatRun &run : runs) {
        if (run.end <= start) {
            out.append(run);
            continue;
        }
        if (run.start >= end) {
            after.append(run);
            continue;
        }
        if (run.start < start)
            out.append(makeRun(run.start, start, run.style.bits));
        const qsizetype lo = std::max(run.start, start);
        const qsizetype hi = std::min(run.end, end);
        if (position < lo)
            out.append(makeRun(position, lo, change(0)));
        out.append(makeRun(lo, hi, change(run.style.bits)));
        position = hi;
        if (run.end > end)
            after.append(makeRun(end, run.end, run.style.bits));
    }
    if (position < end)
        out.append(makeRun(position, end, change(0)));
    out.append(after);
    return normalizeRuns(out, std::nullopt);
}

/// True when the offset starts a paragraph: its character is no paragraph
/// space, and it is offset 0 or the white before it, back to the nearest
/// other character, holds two line feeds.
bool isParagraphStart(QStringView text, qsizetype offset);

/// The paragraph starts among the offsets, sorted, without duplicates.
/// Returns the very list when it holds nothing else.
QList<qsizetype> validSections(const QList<qsizetype> &sections, QStringView text);

/// The section starts carried over the region into the new text.
QList<qsizetype> movedSections(const QList<qsizetype> &sections, const EditRegion &region,
                               QStringView newText);

} // namespace kestrovale

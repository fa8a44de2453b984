/*
 * Works out bold, italic and section starts for text projected from Markdown. A pass over the
 * source lines sets style bits for each source unit: headings are bold throughout, and emphasis is
 * resolved with a stack of openers within one line. Fence lines and the lines between them get no
 * bits. The bits are then read through sourceOffsets, which leads from a projected unit back to
 * its source unit, so markers absent from the projection have no effect on the result.
 */
#include "kestrovale/domain/markdown_format.h"

#include "markdown_patterns.h"

#include <algorithm>
#include <vector>

namespace kestrovale {
namespace {

// The two classes the flanking rules of emphasis look at; both are this
// formatter's own, narrower than the trim set.
constexpr bool isFlankingWhite(char16_t unit)
{
    return unit == 0x09 || unit == 0x20 || unit == 0xA0;
}
constexpr bool isFlankingPunctuation(char16_t unit)
{
    // The last range includes the ideographic space U+3000, which therefore counts as punctuation
    // here and not as white.
    return (unit >= 0x21 && unit <= 0x2F) || (unit >= 0x3A && unit <= 0x40) || (unit >= 0x5B && unit <= 0x60)
        || (unit >= 0x7B && unit <= 0x7E) || (unit >= 0x2010 && unit <= 0x2027)
        || (unit >= 0x3000 && unit <= 0x303F);
}

// A run of the same emphasis character. One run can close earlier emphasis and open later
// emphasis, so count is shared by both roles while used grows only when it closes.
struct Delimiter {
    char16_t character = 0;
    qsizetype position = 0; ///< within the line
    bool canOpen = false;
    bool canClose = false;
    qsizetype count = 0; ///< units not yet matched
    qsizetype used = 0;  ///< units already matched as a closer
};

std::vector<Delimiter> delimiterRuns(QStringView line, qsizetype start)
{
    std::vector<Delimiter> runs;
    const qsizetype size = line.size();
    qsizetype i = start;
    while (i < size) {
        const char16_t unit = line[i].unicode();
        if (unit == u'`') {
            qsizetype n = 0;
            while (i + n < size && line[i + n] == u'`')
                ++n;
            // Looks for the next occurrence of the same number of backticks. Without one, only the
            // opening backticks are skipped and the text after them is still scanned.
            const qsizetype closing = line.indexOf(line.sliced(i, n), i + n);
            i = closing >= 0 ? closing + n : i + n; // nothing inside a code span counts
            continue;
        }
        // The jump starts at the "]", so emphasis inside the link text still counts.
        if (unit == u']' && i + 1 < size && line[i + 1] == u'(') {
            const qsizetype paren = line.indexOf(u')', i + 2);
            i = paren >= 0 ? paren + 1 : i + 1; // nor inside a link destination
            continue;
        }
        if (unit != u'*' && unit != u'_') {
            ++i;
            continue;
        }
        qsizetype n = 0;
        while (i + n < size && line[i + n] == unit)
            ++n;
        // The edges of the line count as blanks, so a run at the very start can open and one at
        // the very end can close.
        const char16_t before = i == 0 ? u' ' : line[i - 1].unicode();
        const char16_t after = i + n == size ? u' ' : line[i + n].unicode();
        const bool leftFlanking = !isFlankingWhite(after)
            && (!isFlankingPunctuation(after) || isFlankingWhite(before) || isFlankingPunctuation(before));
        const bool rightFlanking = !isFlankingWhite(before)
            && (!isFlankingPunctuation(before) || isFlankingWhite(after) || isFlankingPunctuation(after));
        Delimiter run{unit, i};
        if (unit == u'*') {
            run.canOpen = leftFlanking;
            run.canClose = rightFlanking;
        } else {
            // An underscore between two letters neither opens nor closes.
            run.canOpen = leftFlanking && (!rightFlanking || isFlankingPunctuation(before));
            run.canClose = rightFlanking && (!leftFlanking || isFlankingPunctuation(after));
        }
        run.count = n;
        // A run with blanks on both sides, as in "a * b", can do neither and stays ordinary text.
        if (run.canOpen || run.canClose)
            runs.push_back(run);
        i += n;
    }
    return runs;
}

// Emphasis never crosses a line: openers left at the end are dropped.
void markEmphasis(QStringView line, qsizetype start, qsizetype lineOffset, std::vector<int> &bits)
{
    std::vector<Delimiter> runs = delimiterRuns(line, start);
    // Indexes into runs, the nearest opener last. The vector runs no longer grows here, so the
    // references taken into it stay valid.
    std::vector<size_t> openers;
    for (size_t r = 0; r < runs.size(); ++r) {
        Delimiter &closer = runs[r];
        // One closer can match several times. In "***a***" the first turn takes two units for bold
        // and the second takes one for italic, so "a" gets both.
        while (closer.canClose && closer.count > 0) {
            auto opener = std::find_if(openers.rbegin(), openers.rend(),
                                       [&](size_t o) { return runs[o].character == closer.character; });
            if (opener == openers.rend())
                break;
            Delimiter &open = runs[*opener];
            const qsizetype taken = closer.count >= 2 && open.count >= 2 ? 2 : 1;
            const int bit = taken == 2 ? FormatStyle::bold : FormatStyle::italic;
            // From the opener's inner end up to the closer's first unspent unit. In "**a**" the
            // opener ends at 2 and the closer stands at 3, so only unit 2 is marked.
            for (qsizetype k = open.position + open.count; k < closer.position + closer.used; ++k)
                bits[size_t(lineOffset + k)] |= bit;
            open.count -= taken;
            closer.count -= taken;
            closer.used += taken;
            // Drop the openers above this one, and this one when spent.
            const auto keep = open.count == 0 ? opener.base() - 1 : opener.base();
            // A reverse iterator's base() is one past its element, hence the - 1 to remove a spent
            // opener too. Dropping those above keeps emphasis nested: in "*a _b* c_" the
            // underscores never pair.
            openers.erase(keep, openers.end());
        }
        // Whatever is left after closing may open emphasis for a later run.
        if (closer.canOpen && closer.count > 0)
            openers.push_back(r);
    }
}

} // namespace

// sourceOffsets must be ascending for the binary search below, with one index into source for each
// unit of projectionText.
ScriptFormat markdownFormat(const QString &source, const QString &projectionText,
                            const QList<qsizetype> &sourceOffsets)
{
    std::vector<int> bits(size_t(source.size()), 0);
    QList<qsizetype> headingStarts;
    bool inFence = false;

    qsizetype lineOffset = 0;
    // With <= an empty source or an empty last line still gets its turn; next + 1 then passes the
    // size and ends the loop.
    while (lineOffset <= source.size()) {
        qsizetype next = source.indexOf(u'\n', lineOffset);
        if (next < 0)
            next = source.size();
        QStringView line = QStringView(source).sliced(lineOffset, next - lineOffset);
        // Only the end is cut, so offsets within the line stay valid, and a bare "#" before CR LF
        // still reaches the end of the line.
        if (line.endsWith(u'\r'))
            line.chop(1);

        if (line.startsWith(u"```")) {
            // The fence line itself gets no bits either. A fence that is never closed leaves the
            // rest of the source unformatted.
            inFence = !inFence;
        } else if (!inFence) {
            qsizetype emphasisStart = markerPrefixEndAt(line, 0);
            if (emphasisStart < 0) {
                emphasisStart = 0;
                const qsizetype marker = headingMarkerEndAt(line, 0, LineEnd::endOfText);
                if (marker >= 0) {
                    emphasisStart = marker;
                    for (qsizetype k = marker; k < line.size(); ++k)
                        bits[size_t(lineOffset + k)] |= FormatStyle::bold;
                    for (qsizetype k = marker; k < line.size(); ++k) {
                        // Skips blanks and control units; a heading with nothing else in it starts
                        // no section.
                        if (line[k].unicode() >= 0x21) {
                            headingStarts.append(lineOffset + k);
                            break;
                        }
                    }
                }
            }
            markEmphasis(line, emphasisStart, lineOffset, bits);
        }
        lineOffset = next + 1;
    }

    // A heading starts a section only where a paragraph begins after a
    // blank line and the heading's first unit survived the projection.
    QList<qsizetype> sections;
    for (const qsizetype start : headingStarts) {
        const qsizetype p = std::lower_bound(sourceOffsets.cbegin(), sourceOffsets.cend(), start)
            - sourceOffsets.cbegin();
        // With projection "A\n\nB" of source "# A\n\n# B", the offsets are 2, 3, 4, 7. The heading
        // at 7 gives p = 3 and becomes a section; the one at 2 gives p = 0 and does not.
        if (p > 1 && p < projectionText.size() && projectionText[p - 1] == u'\n'
            && projectionText[p - 2] == u'\n' && sourceOffsets[p] == start)
            sections.append(p);
    }

    return formatFromCharacterBits(
        projectionText, [&](qsizetype i) { return bits[size_t(sourceOffsets[i])]; }, sections);
}

} // namespace kestrovale

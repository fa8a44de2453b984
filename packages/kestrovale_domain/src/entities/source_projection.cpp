#include "kestrovale/domain/source_projection.h"

#include "kestrovale/domain/markdown_format.h"
#include "markdown_patterns.h"
#include "tracked_text.h"

#include "kestrovale/core/white_space.h"

#include <algorithm>

namespace kestrovale {
namespace {

// The markup goes in this order: fence lines (their line breaks stay),
// images, links (their text stays), heading, quote and bullet markers, then
// every emphasis and code character, inside words and code blocks too.
TrackedText stripMarkup(const TrackedText &tracked)
{
    TrackedText t = tracked.removing(findFenceLines(tracked.text));
    t = t.removing(findImages(t.text));
    t = t.rewrite(findLinks(t.text), [](const PatternMatch &link) {
        return Replacement{std::nullopt, link.groupStart, link.groupEnd};
    });
    t = t.removing(findHeadingMarkers(t.text));
    t = t.removing(findQuoteMarkers(t.text));
    t = t.removing(findBullets(t.text));
    return t.removing(findEmphasisUnits(t.text));
}

constexpr bool isSpaceOrTab(QChar unit)
{
    return unit == u' ' || unit == u'\t';
}

// One line, trimmed, each run of spaces and tabs made one space (the run's
// first unit) except inside cue-mark prefixes, which are copied as written.
// Trimming first gives the same units: a prefix ends with a unit that is
// not white space, and collapsing keeps white space white.
void putLine(const TrackedText &t, qsizetype lineStart, qsizetype lo, qsizetype hi,
             const PatternMatches &markers, TrackedWriter &out)
{
    const QChar *units = t.text.constData() + lineStart;
    const qsizetype *offsets = t.offsets.constData() + lineStart;
    size_t marker = 0;
    qsizetype i = lo;
    while (i < hi) {
        while (marker < markers.size() && markers[marker].end <= i)
            ++marker;
        const qsizetype nextMarker = marker < markers.size() ? markers[marker].start : hi;
        if (nextMarker <= i) {
            for (; i < markers[marker].end; ++i)
                out.put(units[i], offsets[i]);
            continue;
        }
        if (isSpaceOrTab(units[i])) {
            out.put(u' ', offsets[i]);
            while (i < hi && i < nextMarker && isSpaceOrTab(units[i]))
                ++i;
            continue;
        }
        out.put(units[i], offsets[i]);
        ++i;
    }
}

// Line feeds only; lines trimmed with single spaces; one line feed inside a
// paragraph and one blank line between paragraphs, whatever stood between.
TrackedText normalize(const TrackedText &tracked)
{
    TrackedText t = tracked.rewrite(findCrLf(tracked.text), [](const PatternMatch &crlf) {
        return Replacement{std::nullopt, crlf.start + 1, crlf.end};
    });
    t = t.substitute(findCarriageReturns(t.text), QStringLiteral("\n"));

    const qsizetype size = t.text.size();
    TrackedWriter out(size);
    qsizetype lineStart = 0;
    qsizetype blankLines = 0;
    qsizetype previousLineEnd = -1; // offset of the line feed after the last kept line
    qsizetype lineFeedBefore = -1;  // offset of the line feed just before this line
    while (lineStart <= size) {
        qsizetype lineEnd = t.text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = size;
        const QStringView line = QStringView(t.text).sliced(lineStart, lineEnd - lineStart);
        qsizetype lo = 0;
        qsizetype hi = line.size();
        while (lo < hi && isTrimSpace(line[lo].unicode()))
            ++lo;
        while (hi > lo && isTrimSpace(line[hi - 1].unicode()))
            --hi;
        if (lo == hi) {
            ++blankLines;
        } else {
            if (out.size() > 0) {
                out.put(u'\n', previousLineEnd);
                if (blankLines > 0)
                    out.put(u'\n', lineFeedBefore);
            }
            putLine(t, lineStart, lo, hi, findMarkerPrefixes(line), out);
            blankLines = 0;
            if (lineEnd < size)
                previousLineEnd = t.offsets[lineEnd];
        }
        if (lineEnd < size)
            lineFeedBefore = t.offsets[lineEnd];
        lineStart = lineEnd + 1;
    }
    return out.finish().trimmed();
}

} // namespace

SourceProjection SourceProjection::of(const QString &source, SourceTextFormat format)
{
    TrackedText tracked = TrackedText::of(source);
    if (format == SourceTextFormat::markdown)
        tracked = editOutsideMarkers(tracked, stripMarkup);
    tracked = normalize(tracked);

    auto data = std::make_shared<Data>();
    data->source = source;
    data->text = std::move(tracked.text);
    data->sourceOffsets = std::move(tracked.offsets);
    data->sourceFormat = format;
    return SourceProjection(std::move(data));
}

const ScriptFormat &SourceProjection::format() const
{
    if (!m_data->format) {
        m_data->format = m_data->sourceFormat == SourceTextFormat::markdown
            ? markdownFormat(m_data->source, m_data->text, m_data->sourceOffsets)
            : ScriptFormat::empty(m_data->text);
    }
    return *m_data->format;
}

qsizetype SourceProjection::projectionOffsetOf(qsizetype sourceOffset) const
{
    const QList<qsizetype> &offsets = sourceOffsets();
    return std::lower_bound(offsets.cbegin(), offsets.cend(), sourceOffset) - offsets.cbegin();
}

qsizetype SourceProjection::sourceOffsetOf(qsizetype index) const
{
    // Clamped before the bounds test, so that a negative index into an empty
    // projection reads as its end rather than outside the list.
    const qsizetype i = std::max<qsizetype>(index, 0);
    return i < sourceOffsets().size() ? sourceOffsets()[i] : source().size();
}

} // namespace kestrovale

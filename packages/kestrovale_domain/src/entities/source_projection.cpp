#include "kestrovale/domain/source_projection.h"

#include "kestrovale/domain/markdown_format.h"
#include "markdown_patterns.h"
#include "tracked_text.h"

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

TrackedText collapseSpaces(const TrackedText &line)
{
    return line.substitute(findSpaceRuns(line.text), QStringLiteral(" "));
}

// Line feeds only; lines trimmed with single spaces; one line feed inside a
// paragraph and one blank line between paragraphs, whatever stood between.
TrackedText normalize(const TrackedText &tracked)
{
    TrackedText t = tracked.rewrite(findCrLf(tracked.text), [](const PatternMatch &crlf) {
        return Replacement{std::nullopt, crlf.start + 1, crlf.end};
    });
    t = t.substitute(findCarriageReturns(t.text), QStringLiteral("\n"));

    TrackedText result;
    result.text.reserve(t.text.size());
    result.offsets.reserve(t.text.size());
    qsizetype lineStart = 0;
    qsizetype blankLines = 0;
    qsizetype previousLineEnd = -1;   // offset of the line feed after the last kept line
    qsizetype lineFeedBefore = -1;    // offset of the line feed just before this line
    while (lineStart <= t.text.size()) {
        qsizetype lineEnd = t.text.indexOf(u'\n', lineStart);
        if (lineEnd < 0)
            lineEnd = t.text.size();
        const TrackedText line = editOutsideMarkers(t.slice(lineStart, lineEnd), collapseSpaces).trimmed();
        if (line.text.isEmpty()) {
            ++blankLines;
        } else {
            if (!result.text.isEmpty()) {
                result.append(u'\n', previousLineEnd);
                if (blankLines > 0)
                    result.append(u'\n', lineFeedBefore);
            }
            result.append(line, 0, line.text.size());
            blankLines = 0;
            if (lineEnd < t.text.size())
                previousLineEnd = t.offsets[lineEnd];
        }
        if (lineEnd < t.text.size())
            lineFeedBefore = t.offsets[lineEnd];
        lineStart = lineEnd + 1;
    }
    return result.trimmed();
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

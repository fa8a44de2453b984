/*
 * Locates Markdown markers by walking over UTF-16 units. Two functions judge a single position and
 * return the end of a marker or -1; findAtLineStarts applies them, and similar lambdas, at the
 * line starts of a text. Images and links share one bracket scanner, and the simpler patterns have
 * loops of their own. The find functions return matches in ascending order without overlaps, as
 * offsets into the view they were given, and no state outlives a call.
 */
#include "markdown_patterns.h"

namespace kestrovale {
namespace {

constexpr bool isSpaceOrTab(char16_t unit) noexcept
{
    return unit == u' ' || unit == u'\t';
}
constexpr bool isAsciiDigit(char16_t unit) noexcept
{
    return unit >= u'0' && unit <= u'9';
}

// endAt receives a line start and returns the end of its match, or -1. The end must lie past the
// start: the scan resumes there, so an empty match would never let the loop finish.
template <typename EndAt>
PatternMatches findAtLineStarts(QStringView text, EndAt endAt)
{
    PatternMatches matches;
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        if (i == 0 || isLineTerminator(text[i - 1].unicode())) {
            const qsizetype end = endAt(i);
            if (end >= 0) {
                matches.push_back(PatternMatch{i, end});
                i = end;
                continue;
            }
        }
        ++i;
    }
    return matches;
}

// The first `unit` at or after `from`, remembered: scans only move right, so
// a position found once stays the answer until a scan starts past it. This
// keeps the bracket patterns linear on texts with many unmatched "[".
class NextUnit
{
public:
    NextUnit(QStringView text, char16_t unit) : m_text(text), m_unit(unit) {}
    qsizetype from(qsizetype start)
    {
        // Valid only while start does not go backwards. In "[[[a]" the "]" at 4 is found once and
        // then answers for the starts 1, 2 and 3. The initial -1 forces the first scan.
        if (m_found >= start)
            return m_found; // the size of the text when there is none
        qsizetype i = start;
        while (i < m_text.size() && m_text[i].unicode() != m_unit)
            ++i;
        m_found = i;
        return i;
    }

private:
    QStringView m_text;
    char16_t m_unit;
    qsizetype m_found = -1;
};

// "[text](destination)" at every "[" (after a "!" for images).
PatternMatches findBracketed(QStringView text, bool image)
{
    PatternMatches matches;
    const qsizetype size = text.size();
    NextUnit nextClose(text, u']');
    NextUnit nextParen(text, u')');
    qsizetype i = 0;
    while (i < size) {
        // For an image i stands on the "!" and the bracket is one unit further; for a link both
        // are the same.
        const qsizetype open = image ? i + 1 : i;
        const bool opens = open < size && text[open] == u'[' && (!image || text[i] == u'!');
        if (!opens) {
            ++i;
            continue;
        }
        const qsizetype close = nextClose.from(open + 1);
        if (close >= size)
            break; // no "]" anywhere further on: nothing can match any more
        // The first "]" decides, even if another "[" came in between: "[a [b](c)" is one match
        // from 0 to 9 with the group "a [b".
        if (close + 1 < size && text[close + 1] == u'(') {
            const qsizetype paren = nextParen.from(close + 2);
            // No ")" follows anywhere, so later brackets cannot match either.
            if (paren >= size)
                break;
            PatternMatch match{i, paren + 1};
            // Images leave the group at 0, 0.
            if (!image) {
                match.groupStart = open + 1;
                match.groupEnd = close;
            }
            matches.push_back(match);
            i = paren + 1;
            continue;
        }
        ++i;
    }
    return matches;
}

} // namespace

qsizetype markerPrefixEndAt(QStringView text, qsizetype at)
{
    const qsizetype size = text.size();
    qsizetype i = at;
    while (i < size && isSpaceOrTab(text[i].unicode()))
        ++i;
    // Four units are the "##>" and at least one more, which makes reading text[i] after the skip
    // valid.
    if (size - i < 4 || text[i] != u'#' || text[i + 1] != u'#' || text[i + 2] != u'>')
        return -1;
    i += 3;
    const char16_t first = text[i].unicode();
    if (first == u'"') {
        qsizetype j = i + 1;
        // A quoted name must close on its own line; a line break or the end of the text before the
        // second quote gives -1. An empty pair of quotes is accepted.
        while (j < size && text[j] != u'"' && text[j] != u'\n' && text[j] != u'\r')
            ++j;
        return j < size && text[j] == u'"' ? j + 1 : -1;
    }
    if (isAsciiDigit(first)) {
        qsizetype j = i;
        while (j < size && isAsciiDigit(text[j].unicode()))
            ++j;
        return j;
    }
    if (first == u'?')
        return i + 1;
    if (first == u'@') {
        // All digits are counted before the limit is tested, so three minute digits fail instead
        // of matching in part. In "##>@5:07" digits is 1, colon is 5 and the prefix ends at 8.
        qsizetype digits = 0;
        while (i + 1 + digits < size && isAsciiDigit(text[i + 1 + digits].unicode()))
            ++digits;
        // One or two minute digits, then ":", a seconds tens digit 0-5 and a digit.
        const qsizetype colon = i + 1 + digits;
        if (digits >= 1 && digits <= 2 && colon + 2 < size && text[colon] == u':' && text[colon + 1] >= u'0'
            && text[colon + 1] <= u'5' && isAsciiDigit(text[colon + 2].unicode()))
            return colon + 3;
    }
    return -1;
}

qsizetype headingMarkerEndAt(QStringView text, qsizetype at, LineEnd lineEnd)
{
    const qsizetype size = text.size();
    qsizetype i = at;
    // At most three blanks are passed. A fourth then stands where a "#" is needed, and the result
    // is -1.
    for (int indent = 0; indent < 3 && i < size && isSpaceOrTab(text[i].unicode()); ++indent)
        ++i;
    qsizetype hashes = 0;
    while (i + hashes < size && text[i + hashes] == u'#')
        ++hashes;
    // Hashes are counted to the end of their run, so seven are refused rather than read as six and
    // a rest.
    if (hashes == 0 || hashes > 6)
        return -1;
    i += hashes;
    if (i < size && isSpaceOrTab(text[i].unicode())) {
        while (i < size && isSpaceOrTab(text[i].unicode()))
            ++i;
        return i;
    }
    // Without a blank, the marker counts only at a line end: "#tag" gives -1. For "#" followed by
    // LF the result is 1 with beforeTerminator and -1 with endOfText.
    const bool atLineEnd = i == size
        || (lineEnd == LineEnd::beforeTerminator && isLineTerminator(text[i].unicode()));
    return atLineEnd ? i : -1;
}

PatternMatches findMarkerPrefixes(QStringView text)
{
    return findAtLineStarts(text, [text](qsizetype at) { return markerPrefixEndAt(text, at); });
}

PatternMatches findSpaceRuns(QStringView text)
{
    PatternMatches matches;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (!isSpaceOrTab(text[i].unicode()))
            continue;
        const qsizetype start = i;
        // Leaves i on the first unit after the run. The outer ++i skips that unit, which is known
        // not to be a blank.
        while (i < size && isSpaceOrTab(text[i].unicode()))
            ++i;
        matches.push_back(PatternMatch{start, i});
    }
    return matches;
}

PatternMatches findCarriageReturns(QStringView text)
{
    PatternMatches matches;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A CR that belongs to a CR LF pair is reported as well.
        if (text[i] == u'\r')
            matches.push_back(PatternMatch{i, i + 1});
    }
    return matches;
}

PatternMatches findCrLf(QStringView text)
{
    PatternMatches matches;
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text[i] == u'\r' && text[i + 1] == u'\n') {
            matches.push_back(PatternMatch{i, i + 2});
            // Passes the LF of the pair. In CR CR LF the first CR is left out and the match is 1
            // to 3.
            ++i;
        }
    }
    return matches;
}

PatternMatches findFenceLines(QStringView text)
{
    return findAtLineStarts(text, [text](qsizetype at) -> qsizetype {
        if (!text.sliced(at).startsWith(u"```"))
            return -1;
        qsizetype end = at + 3;
        // Takes in whatever follows the backticks but not the line terminator, so removing a match
        // leaves the line break in place.
        while (end < text.size() && !isLineTerminator(text[end].unicode()))
            ++end;
        return end;
    });
}

PatternMatches findImages(QStringView text)
{
    return findBracketed(text, true);
}

PatternMatches findLinks(QStringView text)
{
    return findBracketed(text, false);
}

PatternMatches findHeadingMarkers(QStringView text)
{
    return findAtLineStarts(text, [text](qsizetype at) {
        return headingMarkerEndAt(text, at, LineEnd::beforeTerminator);
    });
}

PatternMatches findQuoteMarkers(QStringView text)
{
    return findAtLineStarts(text, [text](qsizetype at) -> qsizetype {
        qsizetype i = at;
        for (int indent = 0; indent < 3 && i < text.size() && isSpaceOrTab(text[i].unicode()); ++indent)
            ++i;
        if (i >= text.size() || text[i] != u'>')
            return -1;
        ++i;
        // At most one blank goes with the ">", so further indentation stays. In "> > a" only the
        // first marker matches, since the second is not at a line start.
        return i < text.size() && isSpaceOrTab(text[i].unicode()) ? i + 1 : i;
    });
}

PatternMatches findBullets(QStringView text)
{
    return findAtLineStarts(text, [text](qsizetype at) -> qsizetype {
        const qsizetype size = text.size();
        qsizetype i = at;
        while (i < size && isSpaceOrTab(text[i].unicode()))
            ++i;
        if (i >= size || (text[i] != u'-' && text[i] != u'*' && text[i] != u'+'))
            return -1;
        ++i;
        // A bullet with nothing after it on its line is a match too.
        if (i == size || isLineTerminator(text[i].unicode()))
            return i;
        // Keeps "-5", "*word*" and "---" from being read as list items.
        if (!isSpaceOrTab(text[i].unicode()))
            return -1;
        while (i < size && isSpaceOrTab(text[i].unicode()))
            ++i;
        return i;
    });
}

PatternMatches findEmphasisUnits(QStringView text)
{
    PatternMatches matches;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        // Reports single units whether or not they pair up: "**" gives two matches, and the star
        // in "2*3" gives one.
        if (unit == u'*' || unit == u'_' || unit == u'`' || unit == u'~')
            matches.push_back(PatternMatch{i, i + 1});
    }
    return matches;
}

} // namespace kestrovale

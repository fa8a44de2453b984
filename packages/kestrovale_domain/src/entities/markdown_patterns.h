#pragma once

#include <QStringView>

#include <vector>

namespace kestrovale {

// Hand-written scanners for the few patterns that Markdown stripping and
// formatting use. Each finds exactly what the ECMAScript pattern named in its
// comment finds (the tests hold them against `EcmaRegex`), in one pass, so
// that projecting a long file costs no regular-expression calls per line.

/// One match; `group` is the first capture group where the pattern has one.
struct PatternMatch {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype groupStart = 0;
    qsizetype groupEnd = 0;
    friend bool operator==(const PatternMatch &, const PatternMatch &) = default;
};
using PatternMatches = std::vector<PatternMatch>;

/// The units after which a multi-line "^" matches and before which a
/// multi-line "$" matches: LF, CR, U+2028, U+2029.
constexpr bool isLineTerminator(char16_t unit) noexcept
{
    return unit == u'\n' || unit == u'\r' || unit == 0x2028 || unit == 0x2029;
}

/// How "$" reads in a pattern: before any line terminator (multi-line), or
/// only at the end of the text.
enum class LineEnd { beforeTerminator, endOfText };

/// End of the cue-mark prefix that starts at `at`, or -1:
/// [ \t]*##>(?:"[^"\n\r]*"|\d+|\?|@\d{1,2}:[0-5]\d)
qsizetype markerPrefixEndAt(QStringView text, qsizetype at);
/// End of the ATX heading marker that starts at `at`, or -1:
/// [ \t]{0,3}#{1,6}(?:[ \t]+|$)
qsizetype headingMarkerEndAt(QStringView text, qsizetype at, LineEnd lineEnd);

// Every match, left to right and without overlaps, as a global match finds
// them. The multi-line ones match only at line starts.
PatternMatches findMarkerPrefixes(QStringView text);  ///< multi-line ^ + markerPrefixEndAt
PatternMatches findSpaceRuns(QStringView text);       ///< [ \t]+
PatternMatches findCarriageReturns(QStringView text); ///< \r
PatternMatches findCrLf(QStringView text);            ///< \r\n
PatternMatches findFenceLines(QStringView text);      ///< multi-line ^```.*$
PatternMatches findImages(QStringView text);          ///< !\[[^\]]*\]\([^)]*\)
PatternMatches findLinks(QStringView text);           ///< \[([^\]]*)\]\([^)]*\), group 1 the link text
PatternMatches findHeadingMarkers(QStringView text);  ///< multi-line ^[ \t]{0,3}#{1,6}(?:[ \t]+|$)
PatternMatches findQuoteMarkers(QStringView text);    ///< multi-line ^[ \t]{0,3}>[ \t]?
PatternMatches findBullets(QStringView text);         ///< multi-line ^[ \t]*[-*+](?:[ \t]+|$)
PatternMatches findEmphasisUnits(QStringView text);   ///< [*_`~]

} // namespace kestrovale

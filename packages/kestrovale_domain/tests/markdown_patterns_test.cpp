// The hand-written scanners must find exactly what the ECMAScript patterns
// they stand for find: compared on hand-picked and on random texts built
// from the units the patterns care about.
#include "entities/markdown_patterns.h"

#include "kestrovale/core/ecma_regex.h"

#include <gtest/gtest.h>

#include <random>

using namespace kestrovale;

namespace kestrovale {
// GoogleTest finds this printer through the namespace of its argument, so it has to stand in
// kestrovale and not in the unnamed namespace below. It makes a failed comparison of match lists
// readable.
void PrintTo(const PatternMatch &m, std::ostream *out)
{
    *out << "[" << m.start << "," << m.end << ") group [" << m.groupStart << "," << m.groupEnd << ")";
}
} // namespace kestrovale

namespace {

// Pairs one scanner with the pattern and flags it has to agree with. hasGroup says whether the
// pattern captures something that the scanner reports as well.
struct ScannerCase {
    const char *name;
    PatternMatches (*find)(QStringView);
    const char16_t *pattern;
    int flags;
    bool hasGroup;
};

// Patterns with "^" or "$" carry Multiline, so they apply at every line of the text. Only the link
// pattern captures, namely its label: "[a](b)" gives the match [0, 6) with the group [1, 2).
const ScannerCase kScanners[] = {
    {"marker prefix", findMarkerPrefixes, u"^[ \\t]*##>(?:\"[^\"\\n\\r]*\"|\\d+|\\?|@\\d{1,2}:[0-5]\\d)",
     EcmaRegex::Multiline, false},
    {"spaces", findSpaceRuns, u"[ \\t]+", 0, false},
    {"carriage return", findCarriageReturns, u"\\r", 0, false},
    {"crlf", findCrLf, u"\\r\\n", 0, false},
    {"fence", findFenceLines, u"^```.*$", EcmaRegex::Multiline, false},
    {"image", findImages, u"!\\[[^\\]]*\\]\\([^)]*\\)", 0, false},
    {"link", findLinks, u"\\[([^\\]]*)\\]\\([^)]*\\)", 0, true},
    {"heading", findHeadingMarkers, u"^[ \\t]{0,3}#{1,6}(?:[ \\t]+|$)", EcmaRegex::Multiline, false},
    {"quote", findQuoteMarkers, u"^[ \\t]{0,3}>[ \\t]?", EcmaRegex::Multiline, false},
    {"bullet", findBullets, u"^[ \\t]*[-*+](?:[ \\t]+|$)", EcmaRegex::Multiline, false},
    {"emphasis", findEmphasisUnits, u"[*_`~]", 0, false},
};

PatternMatches regexMatches(const EcmaRegex &regex, const QString &text, bool hasGroup)
{
    PatternMatches matches;
    for (const EcmaRegex::Match &m : regex.matchAll(text)) {
        PatternMatch match{m.start(), m.end()};
        // Without a group the group fields keep their defaults. Asking for group 1 is left to
        // patterns that have one.
        if (hasGroup) {
            match.groupStart = m.start(1);
            match.groupEnd = m.end(1);
        }
        matches.push_back(match);
    }
    return matches;
}

QString describe(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            out += QStringLiteral("\\u") + QString::number(c.unicode(), 16).rightJustified(4, u'0');
        else
            out += c;
    }
    return out;
}

// Texts dense in the units that decide these patterns, line terminators of
// every kind included.
QList<QString> sampleTexts()
{
    // These texts sit on the edges of the patterns: three minute digits, one second digit, an
    // unclosed quote, seven hashes. In the third, the quoted label may contain U+2028, so the
    // first marker covers [0, 11) and swallows the "##>1" that follows the separator; the next
    // match is [14, 18).
    QList<QString> texts = {
        QString(),
        QStringLiteral("##>\"a_b\" c_d\n##>12 x\n  ##>?\n##>@1:30\n##>@123:30\n##>@1:7\n##>\"open"),
        QStringLiteral("##>\"a\u2028##>1\" x\u2029##>2"),
        QStringLiteral("# h\n####### no\n   ### three\n    # four\n#\n#\r#\u2028##\tx"),
        QStringLiteral("```js\ncode\n``` \r```\u2028x``"),
        QStringLiteral("![a](b) [c](d) [e] (f) ![g](h [i](j)) [[k]](l) ![m]\n(n)"),
        QStringLiteral("[[[[[[[[ ]]]]] ((((( ))) ![![!["),
        QStringLiteral("> q\n>> qq\n   > three\n    > four\n>\tx\n-\n- a\n  * b\n+\tc\n-x\n*"),
        QStringLiteral("a\r\n\r\r\nb \t \tc~`*_"),
    };
    // The fixed seed makes a failure repeatable with the same standard library; how the
    // distributions map the engine's output to a range is left to the implementation.
    std::mt19937 random(20240501);
    // The digits 5 and 9 lie on either side of the limit in "[0-5]", so both valid and invalid
    // seconds turn up.
    const QString alphabet = QStringLiteral(" \t\r\n\u2028\u2029#>*-+_`~![]()\"@:0159a?\u0001");
    std::uniform_int_distribution<int> pick(0, int(alphabet.size()) - 1);
    // Both bounds are included, so empty texts occur as well.
    std::uniform_int_distribution<int> length(0, 48);
    for (int n = 0; n < 4000; ++n) {
        QString text;
        const int size = length(random);
        for (int i = 0; i < size; ++i)
            text += alphabet[pick(random)];
        texts.append(text);
    }
    return texts;
}

} // namespace

TEST(MarkdownPatterns, ScannersFindWhatTheirPatternsFind)
{
    const QList<QString> texts = sampleTexts();
    for (const ScannerCase &scanner : kScanners) {
        const EcmaRegex regex(scanner.pattern, scanner.flags);
        ASSERT_TRUE(regex.isValid()) << scanner.name;
        for (const QString &text : texts) {
            // An assertion ends the test at the first difference; otherwise one wrong scanner
            // could report up to 4009 texts.
            ASSERT_EQ(scanner.find(text), regexMatches(regex, text, scanner.hasGroup))
                << scanner.name << " on «" << describe(text).toStdString() << "»";
        }
    }
}

TEST(MarkdownPatterns, LineAnchoredScannersMatchTheirPatternsAtTheStart)
{
    // The Markdown formatter applies these to one line, where "$" is the end
    // of the line only (a lone CR or U+2028 does not end it).
    const EcmaRegex marker(u"^[ \\t]*##>(?:\"[^\"\\n\\r]*\"|\\d+|\\?|@\\d{1,2}:[0-5]\\d)");
    // Without Multiline, "$" holds only at the end of the text. "#\rb" is therefore no heading
    // here, while the multiline pattern above matches its "#".
    const EcmaRegex heading(u"^[ \\t]{0,3}#{1,6}(?:[ \\t]+|$)");
    for (const QString &text : sampleTexts()) {
        // "^" holds only at offset 0 without Multiline, so any match starts there and comparing
        // its end is enough. -1 stands for no match; for "##>12 x" both sides give 5.
        const auto m = marker.match(text);
        EXPECT_EQ(markerPrefixEndAt(text, 0), m ? m->end() : -1) << describe(text).toStdString();
        const auto h = heading.match(text);
        EXPECT_EQ(headingMarkerEndAt(text, 0, LineEnd::endOfText), h ? h->end() : -1)
            << describe(text).toStdString();
    }
}

/*
 * Checks a regular expression wrapper that takes ECMAScript patterns and must give ECMAScript's
 * answers where PCRE's own would differ. Tables of pattern, flags, subject and verdict cover the
 * character classes, anchors and case folding, with and without the Unicode flag. The other tests
 * look into the match objects: groups, offsets and the sequence a global search produces. Offsets
 * count UTF-16 units of the subject as it was passed in, even around surrogate pairs and lone
 * surrogates.
 */
#include "kestrovale/core/ecma_regex.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

// The flags are EcmaRegex values joined by bitwise or, with 0 for none. A pattern may match
// anywhere in the subject, so rows that judge the whole text carry their own anchors. The subject
// is a QString so that a row can also take one put together at run time.
struct MatchCase {
    const char16_t *pattern;
    int flags;
    QString subject;
    bool matches;
};

} // namespace

TEST(EcmaRegex, FollowsEcmaScriptWherePcreDiffers)
{
    // In ECMAScript "[]" is an empty class that matches nothing and "[^]" matches any character,
    // line feeds included, while PCRE by default takes a "]" in that place as a member of the
    // class. In the backtracking rows, "ab" is tried first and leaves no "b" for the end; the
    // match then needs the second choice "a", no "c", and "b".
    const MatchCase cases[] = {
        // "\s" is Unicode white space, but not U+0085.
        {u"^\\s$", 0, QStringLiteral("\u00A0"), true},
        {u"^\\s$", 0, QStringLiteral("\uFEFF"), true},
        {u"^\\s$", 0, QStringLiteral("\u0085"), false},
        {u"^\\S$", 0, QStringLiteral("\u0085"), true},
        {u"^[\\s,]+$", 0, QStringLiteral(", \u3000"), true},
        // "\d" stays ASCII.
        {u"^\\d$", 0, QStringLiteral("\u0663"), false},
        {u"^\\d$", 0, QStringLiteral("7"), true},
        // "." matches no line terminator.
        {u"^a.b$", 0, QStringLiteral("a\rb"), false},
        {u"^a.b$", 0, QStringLiteral("a\u2028b"), false},
        {u"^a.b$", 0, QStringLiteral("a\u0085b"), true},
        // "$" does not match before a final line feed.
        {u"^ab$", 0, QStringLiteral("ab\n"), false},
        {u"^b$", EcmaRegex::Multiline, QStringLiteral("a\nb\nc"), true},
        {u"^b$", EcmaRegex::Multiline, QStringLiteral("a\u2028b\rc"), true},
        {u"^b$", 0, QStringLiteral("a\nb\nc"), false},
        {u"^\\u00e9$", 0, QStringLiteral("\u00E9"), true},
        {u"^ABC$", EcmaRegex::CaseInsensitive, QStringLiteral("abc"), true},
        {u"a[]", 0, QStringLiteral("a]"), false},
        {u"^a[^]b$", 0, QStringLiteral("a\nb"), true},
        // Backtracking into an alternation after a starred item: PCRE's JIT
        // start-of-match shortcuts miss these matches.
        {u"(?:ab|a)c*b", 0, QStringLiteral("ab"), true},
        {u"(ab|a)c*b", 0, QStringLiteral("xaby"), true},
        {u"(?:\\r\\n|\\r|\\n)[ \\t]*(?:\\r\\n|\\r|\\n)+", 0, QStringLiteral("x\r\ny"), true},
    };
    for (const MatchCase &c : cases) {
        const EcmaRegex regex(QStringView(c.pattern), c.flags);
        // Asserted first, because a pattern that fails to compile could otherwise pass for one
        // that correctly does not match.
        ASSERT_TRUE(regex.isValid()) << QStringView(c.pattern).toString().toStdString();
        EXPECT_EQ(regex.test(c.subject), c.matches) << QStringView(c.pattern).toString().toStdString();
    }
}

TEST(EcmaRegex, MatchesAroundLoneSurrogatesWithOriginalOffsets)
{
    QString subject = QStringLiteral("ab ");
    // A high surrogate with no low one after it is ill-formed UTF-16, yet it has to count as one
    // character that is not white space.
    subject.append(QChar(0xD800));
    subject.append(QStringLiteral(" cd"));
    const EcmaRegex words(u"\\S+");
    const std::vector<EcmaRegex::Match> matches = words.matchAll(subject);
    ASSERT_EQ(matches.size(), 3u);
    // "ab" and the space fill offsets 0 to 2, so the surrogate sits at 3; replacing it internally
    // must neither shift offsets nor show in the captured text.
    EXPECT_EQ(matches[1].start(), 3);
    EXPECT_EQ(matches[1].captured(), QString(QChar(0xD800)));
    EXPECT_EQ(matches[2].captured(), QStringLiteral("cd"));
}

TEST(EcmaRegex, GroupsThatDidNotTakePartAreAbsent)
{
    const EcmaRegex regex(u"^(a)?(b)$");
    const auto match = regex.match(QStringLiteral("b"));
    ASSERT_TRUE(match);
    // Group 1 is optional and "b" matches without it. The null string tells this apart from a
    // group that took part and captured nothing.
    EXPECT_FALSE(match->hasGroup(1));
    EXPECT_TRUE(match->captured(1).isNull());
    EXPECT_EQ(match->captured(2), QStringLiteral("b"));
}

TEST(EcmaRegex, AGlobalMatchMovesOnAfterAnEmptyMatch)
{
    const auto starts = [](const char16_t *pattern, const QString &subject) {
        std::vector<std::pair<qsizetype, qsizetype>> spans;
        for (const EcmaRegex::Match &m : EcmaRegex(QStringView(pattern)).matchAll(subject))
            spans.emplace_back(m.start(), m.end());
        return spans;
    };
    // "a".match(/|a/g) is ["", ""]: the empty match wins at 0, and the
    // search goes on at 1 rather than retrying 0 for "a".
    EXPECT_EQ(starts(u"|a", QStringLiteral("a")),
              (std::vector<std::pair<qsizetype, qsizetype>>{{0, 0}, {1, 1}}));
    // All four word boundaries are empty matches, so the search has to step forward by itself
    // after each one.
    EXPECT_EQ(starts(u"\\b", QStringLiteral("ab cd")),
              (std::vector<std::pair<qsizetype, qsizetype>>{{0, 0}, {2, 2}, {3, 3}, {5, 5}}));
    // At 0 the "a" allows only an empty match; from 1 both "x" are taken up to 3, and the end of
    // the subject then gives one more empty match.
    EXPECT_EQ(starts(u"x*", QStringLiteral("axx")),
              (std::vector<std::pair<qsizetype, qsizetype>>{{0, 0}, {1, 3}, {3, 3}}));
    // An empty match before a surrogate pair steps over the whole pair.
    EXPECT_EQ(starts(u"", QStringLiteral("\U0001F600")),
              (std::vector<std::pair<qsizetype, qsizetype>>{{0, 0}, {2, 2}}));
}

TEST(EcmaRegex, TheUnicodeFlagAddsPropertyClassesAndKeepsTheAsciiClasses)
{
    const int u = EcmaRegex::Unicode;
    QString loneSurrogate = QStringLiteral("a");
    // The low surrogate has no high one before it, so it cannot form a pair and stands between "a"
    // and "b" as a single unit.
    loneSurrogate.append(QChar(0xDC00));
    loneSurrogate.append(u'b');
    // A property may be given by its short name, its long name or as name=value, and all three
    // spellings must work. The row with "\b" fails to match because "ж" is no ASCII word
    // character, which leaves no boundary in front of it.
    const MatchCase cases[] = {
        {u"^\\p{L}+$", u, QStringLiteral("Пётр"), true},
        {u"^\\p{L}+$", u, QStringLiteral("\U00010400"), true}, // Deseret, beyond the first plane
        {u"^\\p{Letter}$", u, QStringLiteral("ж"), true},
        {u"^\\p{gc=Lu}$", u, QStringLiteral("Ж"), true},
        {u"^\\p{General_Category=Lowercase_Letter}$", u, QStringLiteral("ж"), true},
        {u"^\\P{L}$", u, QStringLiteral("7"), true},
        {u"^[^\\p{L}\\p{N}]+$", u, QStringLiteral(" ,\u2014"), true},
        {u"^\\p{Lu}\\p{Ll}+$", u, QStringLiteral("Éloise"), true},
        {u"^\\p{sc=Greek}$", u, QStringLiteral("α"), true},
        {u"^\\p{Extended_Pictographic}$", u, QStringLiteral("\U0001F600"), true},
        {u"^\\p{Extended_Pictographic}$", u, QStringLiteral("A"), false},
        // "." and a negated class take a surrogate pair as one code point.
        {u"^.$", u, QStringLiteral("\U0001F600"), true},
        {u"^[^a]$", u, QStringLiteral("\U0001F600"), true},
        {u"^\\u{1F600}$", u, QStringLiteral("\U0001F600"), true},
        // A lone surrogate is one code point, and no letter.
        {u"^a.b$", u, loneSurrogate, true},
        {u"^a\\p{L}b$", u, loneSurrogate, false},
        {u"^a[^\\p{L}]b$", u, loneSurrogate, true},
        // "\w", "\d" and "\b" keep their ASCII meaning, "\s" its set.
        {u"^\\w$", u, QStringLiteral("ж"), false},
        {u"^\\d$", u, QStringLiteral("\u0663"), false},
        {u"\\bж", u, QStringLiteral("ж"), false},
        {u"^\\s$", u, QStringLiteral("\u3000"), true},
        {u"^\\s$", u, QStringLiteral("\u0085"), false},
        {u"^ПРИМЕЧАНИЕ$", EcmaRegex::CaseInsensitive | u, QStringLiteral("примечание"), true},
    };
    for (const MatchCase &c : cases) {
        const EcmaRegex regex(QStringView(c.pattern), c.flags);
        ASSERT_TRUE(regex.isValid()) << QStringView(c.pattern).toString().toStdString();
        EXPECT_EQ(regex.test(c.subject), c.matches) << QStringView(c.pattern).toString().toStdString();
    }
}

TEST(EcmaRegex, UnicodeMatchesKeepTheOffsetsOfTheSubject)
{
    const EcmaRegex words(u"[\\p{L}\\p{N}]+", EcmaRegex::Unicode);
    const std::vector<EcmaRegex::Match> matches = words.matchAll(QStringLiteral("\U0001F600 Ёж 42"));
    ASSERT_EQ(matches.size(), 2u);
    // The emoji takes two UTF-16 units and the space one, so the word starts at 3; counting code
    // points would give 2.
    EXPECT_EQ(matches[0].start(), 3);
    EXPECT_EQ(matches[0].captured(), QStringLiteral("Ёж"));
    EXPECT_EQ(matches[1].captured(), QStringLiteral("42"));
}

/*
 * Rewrites an ECMAScript pattern into PCRE syntax and runs it through QRegularExpression. The
 * constructor translates and compiles once; match and matchAll then reuse m_regex for each
 * subject. Both search a copy in which lone surrogates are replaced, but build their results from
 * the caller's own string. That works because the replacement keeps the length, so an offset in
 * the copy is the same offset in the original.
 */
#include "kestrovale/core/ecma_regex.h"

#include <utility>

namespace kestrovale {
namespace {

// ECMAScript's WhiteSpace and LineTerminator productions, as class contents.
const QString kSpaceClassBody = QStringLiteral(
    "\\t\\n\\x{0B}\\f\\r \\x{A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}"
    "\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}");
// Escapes for use inside brackets, like kSpaceClassBody: neither constant has brackets of its own,
// so each can be wrapped in "[…]" or "[^…]".
const QString kLineTerminators = QStringLiteral("\\n\\r\\x{2028}\\x{2029}");

bool isHexDigit(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// ECMAScript names a general category by its short or its long name; PCRE
// knows only the short one.
QString shortCategoryName(QStringView name)
{
    // The comparison is exact, case included, so the lower-case aliases "digit", "punct" and
    // "cntrl" need rows of their own.
    static const std::pair<const char16_t *, const char16_t *> kLongNames[] = {
        {u"Letter", u"L"},
        {u"Cased_Letter", u"L&"},
        {u"Uppercase_Letter", u"Lu"},
        {u"Lowercase_Letter", u"Ll"},
        {u"Titlecase_Letter", u"Lt"},
        {u"Modifier_Letter", u"Lm"},
        {u"Other_Letter", u"Lo"},
        {u"Mark", u"M"},
        {u"Combining_Mark", u"M"},
        {u"Nonspacing_Mark", u"Mn"},
        {u"Spacing_Mark", u"Mc"},
        {u"Enclosing_Mark", u"Me"},
        {u"Number", u"N"},
        {u"Decimal_Number", u"Nd"},
        {u"digit", u"Nd"},
        {u"Letter_Number", u"Nl"},
        {u"Other_Number", u"No"},
        {u"Punctuation", u"P"},
        {u"punct", u"P"},
        {u"Connector_Punctuation", u"Pc"},
        {u"Dash_Punctuation", u"Pd"},
        {u"Open_Punctuation", u"Ps"},
        {u"Close_Punctuation", u"Pe"},
        {u"Initial_Punctuation", u"Pi"},
        {u"Final_Punctuation", u"Pf"},
        {u"Other_Punctuation", u"Po"},
        {u"Symbol", u"S"},
        {u"Math_Symbol", u"Sm"},
        {u"Currency_Symbol", u"Sc"},
        {u"Modifier_Symbol", u"Sk"},
        {u"Other_Symbol", u"So"},
        {u"Separator", u"Z"},
        {u"Space_Separator", u"Zs"},
        {u"Line_Separator", u"Zl"},
        {u"Paragraph_Separator", u"Zp"},
        {u"Other", u"C"},
        {u"Control", u"Cc"},
        {u"cntrl", u"Cc"},
        {u"Format", u"Cf"},
        {u"Unassigned", u"Cn"},
        {u"Private_Use", u"Co"},
        {u"Surrogate", u"Cs"},
    };
    for (const auto &[longName, shortName] : kLongNames) {
        if (name == QStringView(longName))
            return QString::fromUtf16(shortName);
    }
    // A name not in the table passes through unchanged, which lets short names such as "Lu" and
    // script names such as "Greek" reach PCRE as written.
    return name.toString();
}

// The PCRE form of the name inside "\p{…}" under the "u" flag.
QString propertyName(QStringView name)
{
    // "gc=Uppercase_Letter" and plain "Uppercase_Letter" both come out as "Lu".
    for (const QStringView prefix : {QStringView(u"General_Category="), QStringView(u"gc=")}) {
        if (name.startsWith(prefix))
            return shortCategoryName(name.sliced(prefix.size()));
    }
    return shortCategoryName(name);
}

// Case folding is the one flag handed to PCRE as an option here. Multiline and Unicode take effect
// in translate, which writes them into the pattern text, so PCRE's own multiline mode stays off.
QRegularExpression::PatternOptions optionsFor(int flags)
{
    QRegularExpression::PatternOptions options = QRegularExpression::NoPatternOption;
    if (flags & EcmaRegex::CaseInsensitive)
        options |= QRegularExpression::CaseInsensitiveOption;
    return options;
}

} // namespace

// One pass from left to right, with inClass as the only state carried between units. The pattern
// is not validated: whatever has no rule of its own is copied as it stands, and a malformed
// pattern is left for PCRE to reject.
QString EcmaRegex::translate(QStringView pattern, int flags)
{
    const bool multiline = flags & Multiline;
    const bool unicode = flags & Unicode;
    QString out;
    out.reserve(pattern.size() * 2);
    bool inClass = false;
    const qsizetype size = pattern.size();
    // Every branch leaves i on the last unit it consumed, because the loop's own ++i then moves to
    // the next one.
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = pattern[i];
        // Escapes come before the class handling, since they are also valid inside brackets. A
        // backslash at the very end has no partner and is copied alone.
        if (c == u'\\' && i + 1 < size) {
            const QChar next = pattern[i + 1];
            if (next == u's') {
                // Inside a class the bare contents are spliced in, so "[\s,]" gains the space
                // characters as members; outside, they need brackets of their own.
                out += inClass ? kSpaceClassBody : u'[' + kSpaceClassBody + u']';
                ++i;
            } else if (next == u'S' && !inClass) {
                out += QStringLiteral("[^") + kSpaceClassBody + u']';
                ++i;
            } else if (unicode && (next == u'p' || next == u'P') && i + 2 < size && pattern[i + 2] == u'{'
                       && pattern.indexOf(u'}', i + 3) > 0) {
                // The condition has already found the closing brace, so close is valid here. For
                // "\p{Letter}" at i = 0 it is 9, the name is the 6 units from index 3, and the
                // output is "\p{L}".
                const qsizetype close = pattern.indexOf(u'}', i + 3);
                out += u'\\';
                out += next;
                out += u'{' + propertyName(pattern.sliced(i + 3, close - i - 3)) + u'}';
                i = close;
            } else if (unicode && next == u'u' && i + 2 < size && pattern[i + 2] == u'{'
                       && pattern.indexOf(u'}', i + 3) > 0) {
                const qsizetype close = pattern.indexOf(u'}', i + 3);
                out += QStringLiteral("\\x{") + pattern.sliced(i + 3, close - i - 3) + u'}';
                i = close;
            } else if (next == u'u' && i + 5 < size && isHexDigit(pattern[i + 2])
                       && isHexDigit(pattern[i + 3]) && isHexDigit(pattern[i + 4])
                       && isHexDigit(pattern[i + 5])) {
                out += QStringLiteral("\\x{") + pattern.sliced(i + 2, 4) + u'}';
                i += 5;
            } else if (next == u'/') {
                out += u'/';
                ++i;
            } else {
                // Both units are copied together, so an escaped "[" or "]" does not reach the code
                // below and cannot open or close a class.
                out += c;
                out += next;
                ++i;
            }
            continue;
        }
        // Inside a class, ".", "$" and "^" are ordinary members and must not be expanded by the
        // switch below.
        if (inClass) {
            if (c == u']')
                inClass = false;
            out += c;
            continue;
        }
        switch (c.unicode()) {
        case u'[':
            // "[]" and "[^]" are an empty class and "any unit" in ECMAScript;
            // PCRE would read the "]" as a literal member instead.
            if (i + 1 < size && pattern[i + 1] == u']') {
                // An empty negative lookahead fails at every position, just as a class without
                // members does.
                out += QStringLiteral("(?!)");
                ++i;
            } else if (i + 2 < size && pattern[i + 1] == u'^' && pattern[i + 2] == u']') {
                // The inline "s" lets the dot match line terminators too, for this one item.
                out += QStringLiteral("(?s:.)");
                i += 2;
            } else {
                inClass = true;
                out += c;
                if (i + 1 < size && pattern[i + 1] == u'^') {
                    out += u'^';
                    ++i;
                }
            }
            break;
        case u'.':
            // PCRE's own dot depends on its newline setting, so the four ECMAScript terminators
            // are excluded by name.
            out += QStringLiteral("[^") + kLineTerminators + u']';
            break;
        case u'$':
            // "Not followed by a non-terminator" holds at the end of the subject and before any of
            // the four terminators. Without the flag "\z" is needed, because PCRE's "$" would also
            // match before a final newline: "a$" must not match "a\n".
            out += multiline ? QStringLiteral("(?![^") + kLineTerminators + QStringLiteral("])")
                             : QStringLiteral("\\z");
            break;
        case u'^':
            // The mirror image of "$": in "a\nb" the lookbehind holds at 0, where nothing
            // precedes, and at 2, after the newline.
            out += multiline ? QStringLiteral("(?<![^") + kLineTerminators + QStringLiteral("])")
                             : QStringLiteral("\\A");
            break;
        default:
            out += c;
        }
    }
    return out;
}

// PCRE's JIT (10.42) misses matches that backtrack into an alternation past a
// starred item ("(?:ab|a)c*b" finds nothing in "ab") while its start-of-match
// shortcuts are on; without them the JIT matches as ECMAScript does.
EcmaRegex::EcmaRegex(QStringView ecmaPattern, int flags)
    : m_regex(QStringLiteral("(*NO_START_OPT)") + translate(ecmaPattern, flags), optionsFor(flags))
{
    // Compiles now, so the first match doesn't pay for it. An invalid pattern raises no error
    // here.
    m_regex.optimize();
}

// Swaps each unpaired surrogate for U+FFFD, one unit for one unit, so offsets and size stay the
// same. Proper pairs are left alone.
QString withLoneSurrogatesReplaced(const QString &subject)
{
    const qsizetype size = subject.size();
    const QChar *units = subject.constData();
    qsizetype firstBad = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = units[i];
        if (c.isHighSurrogate() && i + 1 < size && units[i + 1].isLowSurrogate()) {
            ++i;
        } else if (c.isSurrogate()) {
            firstBad = i;
            break;
        }
    }
    // The usual, well-formed subject is returned as a shared string without copying its text.
    if (firstBad < 0)
        return subject;
    QString copy = subject;
    QChar *out = copy.data();
    // The first scan stopped outside any pair, so resuming at firstBad cannot split one.
    for (qsizetype i = firstBad; i < size; ++i) {
        const QChar c = out[i];
        if (c.isHighSurrogate() && i + 1 < size && out[i + 1].isLowSurrogate())
            ++i;
        else if (c.isSurrogate())
            out[i] = QChar::ReplacementCharacter;
    }
    return copy;
}

// A group that hasGroup rejects gives a null string, while a group that matched nothing gives an
// empty one.
QString EcmaRegex::Match::captured(int group) const
{
    if (!hasGroup(group))
        return {};
    return subject.sliced(start(group), length(group));
}

// The view points into this Match's own subject, so it must not be used after the Match is gone.
QStringView EcmaRegex::Match::capturedView(int group) const
{
    if (!hasGroup(group))
        return {};
    return QStringView(subject).sliced(start(group), length(group));
}

namespace {

// Takes the caller's subject with a match made on the replaced copy, so captured text shows the
// original units.
EcmaRegex::Match toMatch(const QString &subject, const QRegularExpressionMatch &m)
{
    EcmaRegex::Match result;
    result.subject = subject;
    // Groups after the last one that took part get no entry: "(a)|(b)" on "a" yields two entries,
    // on "b" three.
    const int count = m.lastCapturedIndex() + 1;
    const int total = std::max(count, 1);
    result.groups.resize(size_t(total));
    result.matchedGroups.resize(size_t(total));
    for (int g = 0; g < count; ++g) {
        const qsizetype start = m.capturedStart(g);
        // A group that took no part starts at -1. It keeps its slot with matchedGroups false,
        // which tells it apart from an empty capture.
        if (start < 0)
            continue;
        result.groups[size_t(g)] = TextSpan{start, m.capturedEnd(g)};
        result.matchedGroups[size_t(g)] = true;
    }
    return result;
}

} // namespace

std::optional<EcmaRegex::Match> EcmaRegex::match(const QString &subject, qsizetype offset) const
{
    // Needed because the match below skips Qt's check of the subject, and PCRE must not be given
    // malformed UTF-16.
    const QString safe = withLoneSurrogatesReplaced(subject);
    const QRegularExpressionMatch m = m_regex.match(safe, offset, QRegularExpression::NormalMatch,
                                                    QRegularExpression::DontCheckSubjectStringMatchOption);
    if (!m.hasMatch())
        return std::nullopt;
    return toMatch(subject, m);
}

// "a*" on "baa" gives an empty match at 0, "aa" from 1 to 3 and an empty match at 3; the offset
// then becomes 4 and the loop ends.
std::vector<EcmaRegex::Match> EcmaRegex::matchAll(const QString &subject) const
{
    // A global match as ECMAScript runs it: after an empty match the search
    // moves on by one unit. (PCRE's own iteration would first retry the same
    // place for a longer match.)
    std::vector<Match> result;
    const QString safe = withLoneSurrogatesReplaced(subject);
    qsizetype offset = 0;
    // The end itself is a valid start, since an empty match can lie there.
    while (offset <= safe.size()) {
        const QRegularExpressionMatch m = m_regex.match(
            safe, offset, QRegularExpression::NormalMatch,
            QRegularExpression::DontCheckSubjectStringMatchOption);
        if (!m.hasMatch())
            break;
        result.push_back(toMatch(subject, m));
        offset = m.capturedLength() == 0 ? m.capturedEnd() + 1 : m.capturedEnd();
        // PCRE may not start inside a surrogate pair; step over its second half.
        if (offset < safe.size() && safe[offset].isLowSurrogate() && safe[offset - 1].isHighSurrogate())
            ++offset;
    }
    return result;
}

} // namespace kestrovale

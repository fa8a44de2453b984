#include "html_references.h"

#include <QHash>

#include <array>

namespace kestrovale {
namespace {

struct NamedReference {
    const char16_t *name;
    const char16_t *text; ///< empty: the character is removed
};

// The names clipboards use; "shy", "lrm" and "rlm" are invisible and
// would only disturb the spoken text.
constexpr std::array<NamedReference, 114> kNamedReferences{{
    {u"amp", u"&"},         {u"lt", u"<"},          {u"gt", u">"},          {u"quot", u"\""},
    {u"apos", u"'"},        {u"nbsp", u"\u00A0"},   {u"ensp", u"\u2002"},   {u"emsp", u"\u2003"},
    {u"thinsp", u"\u2009"}, {u"shy", u""},          {u"zwnj", u"\u200C"},   {u"zwj", u"\u200D"},
    {u"lrm", u""},          {u"rlm", u""},          {u"ndash", u"\u2013"},  {u"mdash", u"\u2014"},
    {u"hellip", u"\u2026"}, {u"lsquo", u"\u2018"},  {u"rsquo", u"\u2019"},  {u"sbquo", u"\u201A"},
    {u"ldquo", u"\u201C"},  {u"rdquo", u"\u201D"},  {u"bdquo", u"\u201E"},  {u"laquo", u"\u00AB"},
    {u"raquo", u"\u00BB"},  {u"lsaquo", u"\u2039"}, {u"rsaquo", u"\u203A"}, {u"bull", u"\u2022"},
    {u"middot", u"\u00B7"}, {u"copy", u"\u00A9"},   {u"reg", u"\u00AE"},    {u"trade", u"\u2122"},
    {u"deg", u"\u00B0"},    {u"para", u"\u00B6"},   {u"sect", u"\u00A7"},   {u"dagger", u"\u2020"},
    {u"Dagger", u"\u2021"}, {u"prime", u"\u2032"},  {u"Prime", u"\u2033"},  {u"times", u"\u00D7"},
    {u"divide", u"\u00F7"}, {u"minus", u"\u2212"},  {u"plusmn", u"\u00B1"}, {u"frac12", u"\u00BD"},
    {u"frac14", u"\u00BC"}, {u"frac34", u"\u00BE"}, {u"euro", u"\u20AC"},   {u"pound", u"\u00A3"},
    {u"yen", u"\u00A5"},    {u"cent", u"\u00A2"},   {u"iexcl", u"\u00A1"},  {u"iquest", u"\u00BF"},
    {u"agrave", u"\u00E0"}, {u"aacute", u"\u00E1"}, {u"acirc", u"\u00E2"},  {u"atilde", u"\u00E3"},
    {u"auml", u"\u00E4"},   {u"aring", u"\u00E5"},  {u"aelig", u"\u00E6"},  {u"ccedil", u"\u00E7"},
    {u"egrave", u"\u00E8"}, {u"eacute", u"\u00E9"}, {u"ecirc", u"\u00EA"},  {u"euml", u"\u00EB"},
    {u"igrave", u"\u00EC"}, {u"iacute", u"\u00ED"}, {u"icirc", u"\u00EE"},  {u"iuml", u"\u00EF"},
    {u"ntilde", u"\u00F1"}, {u"ograve", u"\u00F2"}, {u"oacute", u"\u00F3"}, {u"ocirc", u"\u00F4"},
    {u"otilde", u"\u00F5"}, {u"ouml", u"\u00F6"},   {u"oslash", u"\u00F8"}, {u"ugrave", u"\u00F9"},
    {u"uacute", u"\u00FA"}, {u"ucirc", u"\u00FB"},  {u"uuml", u"\u00FC"},   {u"yacute", u"\u00FD"},
    {u"yuml", u"\u00FF"},   {u"szlig", u"\u00DF"},  {u"Agrave", u"\u00C0"}, {u"Aacute", u"\u00C1"},
    {u"Acirc", u"\u00C2"},  {u"Atilde", u"\u00C3"}, {u"Auml", u"\u00C4"},   {u"Aring", u"\u00C5"},
    {u"AElig", u"\u00C6"},  {u"Ccedil", u"\u00C7"}, {u"Egrave", u"\u00C8"}, {u"Eacute", u"\u00C9"},
    {u"Ecirc", u"\u00CA"},  {u"Euml", u"\u00CB"},   {u"Igrave", u"\u00CC"}, {u"Iacute", u"\u00CD"},
    {u"Icirc", u"\u00CE"},  {u"Iuml", u"\u00CF"},   {u"Ntilde", u"\u00D1"}, {u"Ograve", u"\u00D2"},
    {u"Oacute", u"\u00D3"}, {u"Ocirc", u"\u00D4"},  {u"Otilde", u"\u00D5"}, {u"Ouml", u"\u00D6"},
    {u"Oslash", u"\u00D8"}, {u"Ugrave", u"\u00D9"}, {u"Uacute", u"\u00DA"}, {u"Ucirc", u"\u00DB"},
    {u"Uuml", u"\u00DC"},   {u"Yacute", u"\u00DD"}, {u"oelig", u"\u0153"},  {u"OElig", u"\u0152"},
    {u"scaron", u"\u0161"}, {u"Scaron", u"\u0160"},
}};

const QHash<QStringView, QStringView> &namedReferences()
{
    static const QHash<QStringView, QStringView> table = [] {
        QHash<QStringView, QStringView> t;
        for (const NamedReference &reference : kNamedReferences)
            t.insert(QStringView(reference.name), QStringView(reference.text));
        return t;
    }();
    return table;
}

// What browsers make of the C1 range in a numeric reference: code page
// 1252's characters; the five bytes it leaves undefined stay themselves.
constexpr std::array<char16_t, 32> kWindows1252C1{
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

bool isAsciiLetter(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z');
}
bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
bool isHexDigit(QChar c)
{
    const char16_t u = c.unicode();
    return isAsciiDigit(c) || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// The reference at `at` ("&" there): its length and what replaces it, or a
// length of 0 when nothing matches.
struct Reference {
    qsizetype length = 0;
    QString replacement;
    bool keep = false; ///< a match that stays as written
};

Reference numericReference(QStringView text, qsizetype at)
{
    const qsizetype size = text.size();
    qsizetype i = at + 2;
    const bool hex = i < size && (text[i] == u'x' || text[i] == u'X') && i + 1 < size
        && isHexDigit(text[i + 1]);
    const int maxDigits = hex ? 6 : 7;
    if (hex)
        ++i;
    const qsizetype digitsStart = i;
    while (i < size && i - digitsStart < maxDigits && (hex ? isHexDigit(text[i]) : isAsciiDigit(text[i])))
        ++i;
    if (i == digitsStart)
        return {};
    const quint32 value = text.sliced(digitsStart, i - digitsStart).toUInt(nullptr, hex ? 16 : 10);
    if (i < size && text[i] == u';')
        ++i;
    Reference reference{.length = i - at};
    if (value == 0 || value > 0x10FFFF) {
        reference.keep = true;
    } else if (value >= 0xD800 && value <= 0xDFFF) {
        reference.replacement = QString(QChar(0xFFFD));
    } else if (value >= 0x80 && value <= 0x9F) {
        reference.replacement = QString(QChar(kWindows1252C1[value - 0x80]));
    } else {
        const char32_t codePoint = value;
        reference.replacement = QString::fromUcs4(&codePoint, 1);
    }
    return reference;
}

Reference namedReference(QStringView text, qsizetype at)
{
    const qsizetype size = text.size();
    qsizetype i = at + 1;
    if (i >= size || !isAsciiLetter(text[i]))
        return {};
    ++i;
    while (i < size && i - (at + 1) < 32 && (isAsciiLetter(text[i]) || isAsciiDigit(text[i])))
        ++i;
    const QStringView name = text.sliced(at + 1, i - at - 1);
    if (name.size() < 2)
        return {};
    const bool semicolon = i < size && text[i] == u';';
    if (semicolon)
        ++i;
    Reference reference{.length = i - at, .keep = true};
    const auto &table = namedReferences();
    auto found = table.constFind(name);
    if (found == table.cend()) {
        const QString lower = name.toString().toLower();
        found = table.constFind(QStringView(lower));
    }
    if (found != table.cend() && (semicolon || name.size() <= 4)) {
        reference.keep = false;
        reference.replacement = found->toString();
    }
    return reference;
}

} // namespace

QString decodeHtmlReferences(const QString &text)
{
    if (!text.contains(u'&'))
        return text;
    QString out;
    out.reserve(text.size());
    const QStringView view(text);
    qsizetype at = 0;
    while (at < view.size()) {
        const qsizetype amp = view.indexOf(u'&', at);
        if (amp < 0)
            break;
        out.append(view.sliced(at, amp - at));
        const bool numeric = amp + 1 < view.size() && view[amp + 1] == u'#';
        const Reference reference = numeric ? numericReference(view, amp) : namedReference(view, amp);
        if (reference.length == 0) {
            out.append(u'&');
            at = amp + 1;
            continue;
        }
        if (reference.keep)
            out.append(view.sliced(amp, reference.length));
        else
            out.append(reference.replacement);
        at = amp + reference.length;
    }
    out.append(view.sliced(at));
    return out;
}

} // namespace kestrovale

#include "kestrovale/ai/language_guard.h"
#include "kestrovale/ai/title_request.h"
#include "kestrovale/core/white_space.h"

#include <QRegularExpression>

#include <algorithm>
#include <array>

using namespace Qt::StringLiterals;

// Reading a model's short answer: what a small model puts around a title
// (list marks, emphasis, a "Title:" label, quotes, emoji, a full stop) and
// whether what is left can stand as one. Shared with group names.

namespace kestrovale {

namespace {

// Every pattern reads white space, word characters and digits of every
// alphabet, so that the white space a cleaned answer is left with matches
// as the white space it replaced: cleaning a cleaned answer changes nothing.
constexpr auto unicode = QRegularExpression::UseUnicodePropertiesOption;

/// A final full stop of Latin, CJK or Devanagari writing; an ellipsis of
/// dots stays, since a dot after a dot is no full stop.
const QRegularExpression &fullStop()
{
    static const QRegularExpression pattern(u"(?<!\\.)[.。।]$"_s, unicode);
    return pattern;
}

/// A word for "title" in several languages, perhaps after one word, and a
/// colon or dash: "Suggested title: …".
const QRegularExpression &label()
{
    static const QRegularExpression pattern(
        u"^(?:\\S+\\s+)?(?:title|headline|heading|название|заголовок|назва|titel|überschrift|título|titulo|"
        "titre|titolo|tytuł|başlık|სათაური|标题|標題|タイトル|제목|عنوان|शीर्षक|כותרת)\\s*[:：—–-]\\s*"_s,
        QRegularExpression::CaseInsensitiveOption | unicode);
    return pattern;
}

/// Markdown bold and italic marks; an underscore inside a word of any
/// alphabet stays.
const QRegularExpression &emphasis()
{
    static const QRegularExpression pattern(u"\\*\\*|__|(?<!\\w)[*_](?=\\S)|(?<=\\S)[*_](?!\\w)"_s, unicode);
    return pattern;
}

/// A heading mark, bullet, quote mark or number at the start.
const QRegularExpression &listMark()
{
    static const QRegularExpression pattern(u"^(?:#{1,6}\\s*|[-*•>]\\s+|\\d+[.)]\\s+)"_s, unicode);
    return pattern;
}

/// Pictographs, and the joiners and selectors that build emoji of them.
const QRegularExpression &emoji()
{
    static const QRegularExpression pattern(u"[\\p{Extended_Pictographic}\\x{FE0F}\\x{200D}\\x{20E3}]"_s,
                                            unicode);
    return pattern;
}

const QRegularExpression &lettersAndDigits()
{
    static const QRegularExpression pattern(u"[\\p{L}\\p{N}]+"_s, unicode);
    return pattern;
}

const QRegularExpression &whiteSpaceRuns()
{
    static const QRegularExpression pattern(u"\\s+"_s, unicode);
    return pattern;
}

struct QuotePair {
    char16_t opening;
    std::array<char16_t, 2> closing;
};

/// Each opening quote with the closers that a model may pair it with; a
/// single closer is repeated.
constexpr std::array<QuotePair, 13> quotePairs{{
    {u'"', {u'"', u'"'}},
    {u'\'', {u'\'', u'\''}},
    {u'\u00AB', {u'\u00BB', u'\u00BB'}},
    {u'\u00BB', {u'\u00AB', u'\u00AB'}},
    {u'\u201C', {u'\u201D', u'\u201C'}},
    {u'\u201D', {u'\u201D', u'\u201D'}},
    {u'\u201E', {u'\u201C', u'\u201D'}},
    {u'\u201A', {u'\u2018', u'\u2019'}},
    {u'\u2018', {u'\u2019', u'\u2018'}},
    {u'\u2039', {u'\u203A', u'\u203A'}},
    {u'\u300C', {u'\u300D', u'\u300D'}},
    {u'\u300E', {u'\u300F', u'\u300F'}},
    {u'`', {u'`', u'`'}},
}};

/// The text without the quotes around it, trimmed inside.
QString unwrap(const QString &text)
{
    if (text.size() < 2)
        return text;
    const char16_t first = text.front().unicode();
    const char16_t last = text.back().unicode();
    const auto pair = std::find_if(quotePairs.begin(), quotePairs.end(),
                                   [&](const QuotePair &quote) { return quote.opening == first; });
    if (pair == quotePairs.end()
        || std::find(pair->closing.begin(), pair->closing.end(), last) == pair->closing.end())
        return text;
    return trimText(text.sliced(1, text.size() - 2));
}

/// One pass of taking decoration off a trimmed line.
QString undecorated(QString line)
{
    line.remove(emoji());
    if (const QRegularExpressionMatch mark = listMark().match(line); mark.hasMatch())
        line.remove(mark.capturedStart(), mark.capturedLength());
    line.remove(emphasis());
    if (const QRegularExpressionMatch word = label().match(line); word.hasMatch())
        line.remove(word.capturedStart(), word.capturedLength());
    line = unwrap(trimText(line));
    if (fullStop().match(line).hasMatch()) {
        line.chop(1);
        line = trimTextEndView(line).toString();
    }
    return line;
}

/// The first `limit` runs of letters and digits of the lower-cased text,
/// joined with spaces, and how many there were.
std::pair<QString, qsizetype> lettersOf(const QString &text, qsizetype limit)
{
    QStringList runs;
    QRegularExpressionMatchIterator matches = lettersAndDigits().globalMatch(text.toLower());
    while (matches.hasNext() && runs.size() < limit)
        runs.append(matches.next().captured());
    return {runs.join(u' '), runs.size()};
}

} // namespace

QString TitleRequest::clean(const QString &answer)
{
    const QStringList lines = answer.split(u'\n');
    for (const QString &raw : lines) {
        QString line = trimText(raw);
        if (line.startsWith(u"```"))
            continue;
        for (QString before; before != line;) {
            before = line;
            line = undecorated(line);
        }
        line.replace(whiteSpaceRuns(), u" "_s);
        // A fence may show only once a mark before it is gone ("# ```"):
        // it is still no title, and cleaning the line again would drop it.
        if (line.isEmpty() || line.startsWith(u"```") || line.endsWith(u':') || line.endsWith(u'：'))
            continue;
        return line;
    }
    return {};
}

bool TitleRequest::stands(const QString &title) const
{
    if (title.isEmpty() || title.size() > maxTitleUnits)
        return false;
    if (title.count(u' ') + 1 > maxTitleWords)
        return false;
    if (!LanguageGuard::inScriptOf(title, m_language, m_excerpt))
        return false;
    const auto [titleRuns, count] = lettersOf(title, title.size());
    if (count == 0)
        return false;
    return lettersOf(m_excerpt, count).first != titleRuns;
}

std::optional<QString> TitleRequest::titleIn(const QString &answer) const
{
    QString title = clean(answer);
    if (!stands(title))
        return std::nullopt;
    return title;
}

} // namespace kestrovale

/*
 * Finds paragraph breaks and note blocks, evens out white space, splits text into words and cuts
 * it without breaking surrogate pairs. `flat` and `wordSet` both build on `flatWords`, so they
 * agree on what a word is. The search for notes goes from `noteBlockStart`, which finds a blank
 * line, to `opensNote`, which tries the note words there. Positions and lengths are UTF-16 units,
 * while tests for letters read whole code points.
 */
#include "text_rules.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/core/word_characters.h"

#include <QChar>

namespace kestrovale::text_rules {

const EcmaRegex &letterOrDigitRuns()
{
    static const EcmaRegex runs(u"[\\p{L}\\p{N}]+", EcmaRegex::Unicode);
    return runs;
}

// In "a\n \nb" the break is the span from 1 to 4, its end excluded. The closing line feed is used
// up, so three line feeds in a row give one break, not two overlapping ones.
std::vector<TextSpan> paragraphBreaks(QStringView text)
{
    std::vector<TextSpan> breaks;
    qsizetype i = 0;
    while (i < text.size()) {
        if (text[i] != u'\n') {
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < text.size() && (text[end] == u' ' || text[end] == u'\t'))
            ++end;
        if (end < text.size() && text[end] == u'\n') {
            breaks.push_back({i, end + 1});
            i = end + 1;
        } else {
            // The next line feed, if any, starts the next try.
            i = end;
        }
    }
    return breaks;
}

// Only runs that hold a line feed shrink: "a  b \n c" becomes "a  b c", with the double space
// kept. Trimming first keeps such a run at either end from leaving a space.
QString oneLine(QStringView text)
{
    const QStringView trimmed = trimTextView(text);
    QString out;
    out.reserve(trimmed.size());
    qsizetype i = 0;
    while (i < trimmed.size()) {
        if (!isEcmaSpace(trimmed[i].unicode())) {
            out += trimmed[i++];
            continue;
        }
        const qsizetype start = i;
        bool breaks = false;
        for (; i < trimmed.size() && isEcmaSpace(trimmed[i].unicode()); ++i)
            breaks = breaks || trimmed[i] == u'\n';
        if (breaks)
            out += u' ';
        else
            out += trimmed.sliced(start, i - start);
    }
    return out;
}

// "It's 3 PM" gives "it", "s", "3" and "pm": an apostrophe ends a word like any other mark.
QStringList flatWords(const QString &text)
{
    QStringList words;
    for (const EcmaRegex::Match &match : letterOrDigitRuns().matchAll(text.toLower()))
        words.append(match.captured());
    return words;
}

QString flat(const QString &text)
{
    return flatWords(text).join(u' ');
}

QSet<QString> wordSet(const QString &text)
{
    // Held in a variable because both iterators must come from the same list.
    const QStringList words = flatWords(text);
    return QSet<QString>(words.begin(), words.end());
}

QString folded(QStringView text)
{
    return trimText(collapseEcmaSpace(text));
}

namespace {

// The words that open a note, case-folded; "note" before "notes", so that
// a longer word is tried when a letter follows the shorter.
const char16_t *const kNoteWords[] = {
    u"note",
    u"notes",
    u"\u043F\u0440\u0438\u043C\u0435\u0447\u0430\u043D\u0438\u0435",
    u"\u0437\u0430\u043C\u0435\u0447\u0430\u043D\u0438\u0435",
    u"hinweis",
    u"nota",
    u"\u043F\u0440\u0438\u043C\u0456\u0442\u043A\u0430",
    u"i changed",
    u"changes",
    u"\u0438\u0437\u043C\u0435\u043D\u0435\u043D\u0438\u044F",
    u"\u0438\u0441\u043F\u0440\u0430\u0432\u043B\u0435\u043D\u0438\u044F",
};

// `word` must already be case-folded, since only the text's side is folded here. The length check
// keeps `at + k` inside the text.
bool holdsFoldedAt(QStringView text, qsizetype at, QStringView word)
{
    if (text.size() - at < word.size())
        return false;
    for (qsizetype k = 0; k < word.size(); ++k) {
        if (text[at + k].toCaseFolded() != word[k])
            return false;
    }
    return true;
}

bool opensNote(QStringView text, qsizetype at)
{
    qsizetype i = at;
    if (i < text.size() && text[i] == u'(')
        ++i;
    for (int stars = 0; stars < 2 && i < text.size() && text[i] == u'*'; ++stars)
        ++i;
    for (const char16_t *word : kNoteWords) {
        const QStringView folded(word);
        if (!holdsFoldedAt(text, i, folded))
            continue;
        const qsizetype after = i + folded.size();
        // In "Notes: x" the word "note" is followed by a letter, so the loop goes on to "notes",
        // which the colon ends. "Notebook" fails both. A word at the very end of the text counts.
        if (after >= text.size() || !QChar::isLetter(codePointAt(text, after).codePoint))
            return true;
    }
    return false;
}

} // namespace

// In "Done.\n\nNote: x" the run covers 5 and 6, the note word is tried at 7, and 5 is returned.
// Spaces before the first line feed stay with the text. Each run is read once to its end, so long
// stretches of blank lines cost linear time.
qsizetype noteBlockStart(QStringView text)
{
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        if (!isEcmaSpace(text[i].unicode())) {
            ++i;
            continue;
        }
        // The first line feed of a run of white space that holds two.
        qsizetype firstBreak = -1;
        int breaks = 0;
        for (; i < size && isEcmaSpace(text[i].unicode()); ++i) {
            if (text[i] == u'\n' && breaks++ == 0)
                firstBreak = i;
        }
        if (breaks >= 2 && opensNote(text, i))
            return firstBreak;
    }
    return -1;
}

qsizetype codePointCount(QStringView text)
{
    qsizetype count = 0;
    for (qsizetype i = 0; i < text.size(); i += codePointAt(text, i).length)
        ++count;
    return count;
}

bool holdsLetter(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const CodePointAt at = codePointAt(text, i);
        if (QChar::isLetter(at.codePoint))
            return true;
        i += at.length;
    }
    return false;
}

QString leftWhole(const QString &text, qsizetype units)
{
    if (units >= text.size())
        return text;
    if (units <= 0)
        return {};
    // The returns above make both indexes valid. For "a", an emoji of two units and "b", a cut at
    // 2 would split the emoji, so 1 unit is kept.
    if (text[units - 1].isHighSurrogate() && text[units].isLowSurrogate())
        --units;
    return text.left(units);
}

QString rightWhole(const QString &text, qsizetype units)
{
    if (units >= text.size())
        return text;
    if (units <= 0)
        return {};
    const qsizetype from = text.size() - units;
    // `from` is at least 1 here, so the unit before it exists. Starting one later drops the
    // orphaned low half.
    if (text[from].isLowSurrogate() && text[from - 1].isHighSurrogate())
        return text.sliced(from + 1);
    return text.sliced(from);
}

} // namespace kestrovale::text_rules

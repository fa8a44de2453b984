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

const EcmaRegex &paragraphBreak()
{
    static const EcmaRegex pattern(u"\\n[ \\t]*\\n");
    return pattern;
}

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
    const QStringList words = flatWords(text);
    return QSet<QString>(words.begin(), words.end());
}

QString folded(QStringView text)
{
    return trimText(collapseEcmaSpace(text));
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
    if (text[from].isLowSurrogate() && text[from - 1].isHighSurrogate())
        return text.sliced(from + 1);
    return text.sliced(from);
}

} // namespace kestrovale::text_rules

#include "kestrovale/core/white_space.h"

namespace kestrovale {

QStringView trimTextStartView(QStringView text)
{
    qsizetype start = 0;
    while (start < text.size() && isTrimSpace(text[start].unicode()))
        ++start;
    return text.sliced(start);
}

QStringView trimTextEndView(QStringView text)
{
    qsizetype end = text.size();
    while (end > 0 && isTrimSpace(text[end - 1].unicode()))
        --end;
    return text.first(end);
}

QStringView trimTextView(QStringView text)
{
    return trimTextEndView(trimTextStartView(text));
}

QString trimText(const QString &text)
{
    const QStringView trimmed = trimTextView(text);
    if (trimmed.size() == text.size())
        return text; // shares the data, no copy
    return trimmed.toString();
}

bool isBlankText(QStringView text)
{
    for (const QChar unit : text) {
        if (!isTrimSpace(unit.unicode()))
            return false;
    }
    return true;
}

qsizetype countEcmaWords(QStringView text)
{
    qsizetype count = 0;
    forEachEcmaWord(text, [&count](TextSpan) { ++count; });
    return count;
}

QString collapseEcmaSpace(QStringView text)
{
    QString result;
    result.reserve(text.size());
    bool inSpace = false;
    for (const QChar unit : text) {
        if (isEcmaSpace(unit.unicode())) {
            if (!inSpace)
                result.append(QLatin1Char(' '));
            inSpace = true;
        } else {
            result.append(unit);
            inSpace = false;
        }
    }
    return result;
}

} // namespace kestrovale

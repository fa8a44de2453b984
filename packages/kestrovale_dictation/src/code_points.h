#pragma once

#include <QChar>
#include <QStringView>

namespace kestrovale::dictation_detail {

// Stepping through UTF-16 by code point: a surrogate pair is one step, a
// lone surrogate is a step of its own (and never a letter or a space).

inline char32_t codePointAt(QStringView text, qsizetype i)
{
    const char16_t unit = text[i].unicode();
    if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(unit, text[i + 1].unicode());
    return unit;
}

/// The code point that ends at `end` (exclusive).
inline char32_t codePointBefore(QStringView text, qsizetype end)
{
    const char16_t unit = text[end - 1].unicode();
    if (QChar::isLowSurrogate(unit) && end >= 2 && text[end - 2].isHighSurrogate())
        return QChar::surrogateToUcs4(text[end - 2].unicode(), unit);
    return unit;
}

inline qsizetype unitsOf(char32_t c)
{
    return QChar::requiresSurrogates(c) ? 2 : 1;
}

/// The index after the longest run at `from` whose code points satisfy `in`.
template <typename Predicate>
qsizetype skipForward(QStringView text, qsizetype from, Predicate in)
{
    qsizetype i = from;
    while (i < text.size()) {
        const char32_t c = codePointAt(text, i);
        if (!in(c))
            break;
        i += unitsOf(c);
    }
    return i;
}

/// The start of the longest run ending at `end` whose code points satisfy `in`.
template <typename Predicate>
qsizetype skipBackward(QStringView text, qsizetype end, Predicate in)
{
    qsizetype i = end;
    while (i > 0) {
        const char32_t c = codePointBefore(text, i);
        if (!in(c))
            break;
        i -= unitsOf(c);
    }
    return i;
}

inline bool isLetter(char32_t c)
{
    return QChar::isLetter(c);
}

inline bool isUpperLetter(char32_t c)
{
    return QChar::category(c) == QChar::Letter_Uppercase;
}

inline bool isSpaceOrTab(char32_t c)
{
    return c == u' ' || c == u'\t';
}

/// The text without trailing dictation white space.
QStringView trimDictationEnd(QStringView text);

} // namespace kestrovale::dictation_detail

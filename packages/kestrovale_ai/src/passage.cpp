/*
 * Turns a selected range of a text into a rewriting or fixing task, with some of the text around
 * it as context. The range is clamped when the passage is made through `of`, and the other methods
 * slice by it without checking again. Context on either side is bounded by `contextUnits` and cut
 * at a word's edge where there is one.
 */
#include "kestrovale/ai/passage.h"

#include "kestrovale/core/white_space.h"
#include "kestrovale/core/word_characters.h"

#include <QChar>

#include <algorithm>

namespace kestrovale {

namespace {

bool spaceAt(QStringView text, qsizetype index)
{
    return isEcmaSpace(text[index].unicode());
}

} // namespace

Passage Passage::of(const QString &text, qsizetype start, qsizetype end)
{
    // The end is clamped against the clamped start, so a reversed range becomes empty: 8 to 3 in a
    // text of 10 units gives 8 to 8.
    const qsizetype from = std::clamp<qsizetype>(start, 0, text.size());
    return {.text = text, .start = from, .end = std::clamp<qsizetype>(end, from, text.size())};
}

QString Passage::words() const
{
    return text.mid(start, end - start);
}

// True once one letter or number is found. Whole code points are read, so letters stored as
// surrogate pairs count too.
bool Passage::worth() const
{
    const QStringView range = QStringView(text).sliced(start, end - start);
    for (qsizetype i = 0; i < range.size();) {
        const CodePointAt at = codePointAt(range, i);
        const QChar::Category category = QChar::category(at.codePoint);
        const bool letter = category >= QChar::Letter_Uppercase && category <= QChar::Letter_Other;
        const bool number = category >= QChar::Number_DecimalDigit && category <= QChar::Number_Other;
        if (letter || number)
            return true;
        i += at.length;
    }
    return false;
}

// Searches forward from the far edge, so the first word start found keeps the most context.
qsizetype Passage::contextStart(QStringView text, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, text.size());
    if (position <= contextUnits)
        return 0;
    const qsizetype window = position - contextUnits;
    // The window's first unit has a unit before it, so it can be a word start too.
    for (qsizetype p = window; p < position; ++p) {
        if (spaceAt(text, p - 1) && !spaceAt(text, p))
            return p;
    }
    // No word starts in the window, so the cut falls inside a word; it steps over a second half
    // whose first half lies outside.
    return QChar::isLowSurrogate(text[window].unicode()) ? window + 1 : window;
}

// The mirror of `contextStart`: it searches back from the far edge for the end of a word. Without
// one, it drops the first half of a split pair.
qsizetype Passage::contextEnd(QStringView text, qsizetype position)
{
    position = std::clamp<qsizetype>(position, 0, text.size());
    if (position + contextUnits >= text.size())
        return text.size();
    const qsizetype window = position + contextUnits;
    for (qsizetype p = window; p > position; --p) {
        if (!spaceAt(text, p - 1) && spaceAt(text, p))
            return p;
    }
    return QChar::isLowSurrogate(text[window].unicode()) ? window - 1 : window;
}

QString Passage::before() const
{
    const qsizetype from = contextStart(text, start);
    return text.mid(from, start - from);
}

QString Passage::after() const
{
    return text.mid(end, contextEnd(text, end) - end);
}

// A blank instruction asks for a fix, any other for a rewrite by the trimmed instruction.
TextTask Passage::task(const QString &instruction, const QString &language) const
{
    const QString asked = trimText(instruction);
    if (!asked.isEmpty())
        return RewriteText{.language = language,
                           .text = words(),
                           .instruction = asked,
                           .before = before(),
                           .after = after()};
    return FixText{.language = language, .text = words(), .before = before(), .after = after()};
}

} // namespace kestrovale

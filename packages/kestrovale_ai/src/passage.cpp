#include "kestrovale/ai/passage.h"

#include "kestrovale/core/word_characters.h"

#include <algorithm>

namespace kestrovale {

Passage Passage::of(const QString &text, qsizetype start, qsizetype end)
{
    const qsizetype from = std::clamp<qsizetype>(start, 0, text.size());
    return {.text = text, .start = from, .end = std::clamp<qsizetype>(end, from, text.size())};
}

QString Passage::words() const
{
    return text.mid(start, end - start);
}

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

} // namespace kestrovale

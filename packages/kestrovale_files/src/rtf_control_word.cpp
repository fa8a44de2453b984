#include "rtf_control_word.h"

namespace kestrovale {
namespace {

constexpr qsizetype kMaxWordLength = 32;
constexpr qsizetype kMaxParameterDigits = 10;

bool isAsciiLetter(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

bool isAsciiDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}

} // namespace

std::optional<RtfControlWord> scanRtfControlWord(QStringView text, qsizetype at)
{
    const qsizetype size = text.size();
    qsizetype i = at;
    while (i < size && i - at < kMaxWordLength && isAsciiLetter(text[i].unicode()))
        ++i;
    if (i == at)
        return std::nullopt;
    RtfControlWord control{.word = text.sliced(at, i - at)};
    const bool negative = i < size && text[i] == u'-';
    const qsizetype digitsStart = negative ? i + 1 : i;
    qsizetype j = digitsStart;
    qint64 value = 0;
    while (j < size && j - digitsStart < kMaxParameterDigits && isAsciiDigit(text[j].unicode())) {
        value = value * 10 + (text[j].unicode() - u'0');
        ++j;
    }
    if (j > digitsStart) {
        control.parameter = negative ? -value : value;
        i = j;
    }
    if (i < size && text[i] == u' ')
        ++i;
    control.end = i;
    return control;
}

} // namespace kestrovale

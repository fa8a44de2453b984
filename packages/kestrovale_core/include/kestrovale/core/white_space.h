#pragma once

#include <QString>
#include <QStringView>

namespace kestrovale {

// The system uses several sets of "white space" that differ in small but
// visible ways. Each has its own name here; never substitute one for another.

/// The set used wherever text is trimmed or tested for blankness:
/// U+0009..U+000D, U+0020, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028,
/// U+2029, U+202F, U+205F, U+3000 and U+FEFF. Unlike QString::trimmed it
/// includes U+FEFF and excludes nothing else of this list.
constexpr bool isTrimSpace(char16_t unit) noexcept
{
    if (unit <= 0x20)
        return unit == 0x20 || (unit >= 0x09 && unit <= 0x0D);
    switch (unit) {
    case 0x85:
    case 0xA0:
    case 0x1680:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
        return true;
    default:
        return unit >= 0x2000 && unit <= 0x200A;
    }
}

/// ECMAScript's "\s": the trim set without U+0085 (NEL is neither a Zs
/// character nor a line terminator there).
constexpr bool isEcmaSpace(char16_t unit) noexcept
{
    return unit != 0x85 && isTrimSpace(unit);
}

/// The text without leading and trailing units of the trim set.
QString trimText(const QString &text);
QStringView trimTextView(QStringView text);
QStringView trimTextStartView(QStringView text);
QStringView trimTextEndView(QStringView text);

/// True when the text is empty or holds only units of the trim set.
bool isBlankText(QStringView text);

/// A half-open range of UTF-16 code units.
struct TextSpan {
    qsizetype start = 0;
    qsizetype end = 0;
    qsizetype length() const { return end - start; }
    friend bool operator==(const TextSpan &, const TextSpan &) = default;
};

/// Calls `visit(TextSpan)` for each match of ECMAScript "\S+", in order.
template <typename Visitor>
void forEachEcmaWord(QStringView text, Visitor &&visit)
{
    const qsizetype size = text.size();
    qsizetype i = 0;
    while (i < size) {
        while (i < size && isEcmaSpace(text[i].unicode()))
            ++i;
        if (i >= size)
            break;
        const qsizetype start = i;
        while (i < size && !isEcmaSpace(text[i].unicode()))
            ++i;
        visit(TextSpan{start, i});
    }
}

/// The number of matches of ECMAScript "\S+", which is also the number of
/// non-empty pieces of a split at "\s+".
qsizetype countEcmaWords(QStringView text);

/// Every match of ECMAScript "\s+" replaced by one space.
QString collapseEcmaSpace(QStringView text);

} // namespace kestrovale

#pragma once

#include "kestrovale/core/white_space.h"

#include <QStringView>

namespace kestrovale {

// The character sets of the dictation text rules. Every test is an exact
// comparison of one code point; each rule names the set it uses.

/// Unicode's White_Space property: the core's trim set without U+FEFF,
/// which is a zero-width no-break space rather than a space. Dictation
/// trims, collapses and tests blankness by this set, so that a phrase
/// opening with a byte order mark keeps it.
constexpr bool isDictationSpace(char32_t c) noexcept
{
    return c <= 0xFFFF && c != 0xFEFF && isTrimSpace(char16_t(c));
}

/// Line feed, carriage return, line separator, paragraph separator.
constexpr bool isDictationLineBreak(char32_t c) noexcept
{
    return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029;
}

/// The marks that end a sentence: . ! ? …
constexpr bool isSentenceMark(char32_t c) noexcept
{
    return c == 0x2E || c == 0x21 || c == 0x3F || c == 0x2026;
}

/// What may stand after a sentence mark and still close the sentence.
constexpr bool isSentenceCloser(char32_t c) noexcept
{
    return c == 0x22 || c == 0xBB || c == 0x201D || c == 0x2019 || c == 0x29 || c == 0x5D;
}

/// Marks that never take a space before them.
constexpr bool isNoSpaceBefore(char32_t c) noexcept
{
    switch (c) {
    case 0x2E:
    case 0x2C:
    case 0x3B:
    case 0x3A:
    case 0x21:
    case 0x3F:
    case 0x2026:
    case 0x29:
    case 0x5D:
    case 0x7D:
    case 0xBB:
    case 0x201D:
    case 0x2019:
        return true;
    default:
        return false;
    }
}

/// Quotes that, right after a word, close the quotation.
constexpr bool isQuoteClosingAfterWord(char32_t c) noexcept
{
    return c == 0x22 || c == 0x27 || c == 0x201C || c == 0xAB;
}

/// What casing skips before it finds the first letter.
constexpr bool isCasingLeadIn(char32_t c) noexcept
{
    switch (c) {
    case 0x22:
    case 0x27:
    case 0xAB:
    case 0xBB:
    case 0x201E:
    case 0x201C:
    case 0x201D:
    case 0x2018:
    case 0x2019:
    case 0x28:
    case 0x5B:
        return true;
    default:
        return isDictationSpace(c);
    }
}

/// Apostrophes that belong to a word ("I'm", "I’ll").
constexpr bool isWordApostrophe(char32_t c) noexcept
{
    return c == 0x27 || c == 0x2019;
}

/// Punctuation a dictated phrase gives up to the text's own.
constexpr bool isAbsorbingPunctuation(char32_t c) noexcept
{
    return c == 0x2E || c == 0x2C || c == 0x3B || c == 0x3A || c == 0x21 || c == 0x3F || c == 0x2026;
}

/// Stops that a sentence going on in the text makes superfluous.
constexpr bool isContinuingStop(char32_t c) noexcept
{
    return c == 0x2E || c == 0x2026;
}

/// The stops a dictated title leaves off: full stop, Devanagari danda.
constexpr bool isTitleStop(char32_t c) noexcept
{
    return c == 0x2E || c == 0x0964;
}

/// True when the text is empty or holds only dictation white space.
bool isDictationBlank(QStringView text);

} // namespace kestrovale

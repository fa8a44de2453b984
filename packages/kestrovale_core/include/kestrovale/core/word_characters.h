#pragma once

#include <QStringView>

namespace kestrovale {

/// Which code points make up a word, wherever text is cut into words or
/// words are compared. Never a word's part in either set: punctuation (an
/// apostrophe or a hyphen inside a word parts it: "don't" is "don" and
/// "t"), spaces, the joiners U+200C and U+200D, symbols and emoji, and a
/// lone surrogate.
enum class WordCharacters {
    /// Letters (L), every number (Nd, Nl, No) and combining marks (M):
    /// where text is cut into words. A mark stays with the letter it sits
    /// on, so a Devanagari word or an "e" written with U+0301 is one word.
    written,
    /// Letters (L) and decimal digits (Nd): what is left of a word when
    /// spoken words are compared. Accents (marks) do not matter there, and
    /// a sign not said as its digits (Ⅻ, ², ½) is not part of a word.
    spoken,
};

bool isWordCharacter(char32_t codePoint, WordCharacters set);

/// The code point that starts at `index` and the units it takes: two for a
/// surrogate pair, one otherwise; a lone surrogate is a code point of its own.
struct CodePointAt {
    char32_t codePoint = 0;
    qsizetype length = 1;
};
CodePointAt codePointAt(QStringView text, qsizetype index);

} // namespace kestrovale

#pragma once

// The small scanning routines that the whole-text detector and the paragraph
// detector share. All of them are pure and single-pass.

#include "language_detection_tables.h"

#include <QString>
#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace kestrovale::language_detection {

/// The text lower-cased with QString::toLower's locale-independent mapping,
/// several times faster. Qt maps each code point on its own; its one quirk,
/// turning some lone surrogates into U+FFFD depending on where its conversion
/// starts, is left out: lone surrogates stay as they are. Neither is a letter.
QString lowerCase(const QString &text);

/// A text lower-cased with the locale-independent Unicode mapping. Every
/// routine here reads lower-cased text: handed a QString, it converts it on
/// the way in; handed one of these, it reads it as it is, so a caller that
/// runs several routines over one text lower-cases it once.
class LowerCasedText
{
public:
    // Implicit, so that a QString converts on the way in.
    LowerCasedText(const QString &text) : m_text(lowerCase(text)) {}
    const QString &text() const { return m_text; }

private:
    QString m_text;
};

/// Counts per Latin-script language, indexed like `latinLanguages`.
using LatinCounts = std::array<int, latinLanguageCount>;

/// A set of Latin-script languages: bit i stands for `latinLanguages[i]`.
using LatinLanguageSet = std::uint32_t;

constexpr bool holdsLatinLanguage(LatinLanguageSet set, int index) noexcept
{
    return (set >> index) & 1U;
}

struct CyrillicClassCounts {
    int ruShared = 0;
    int ukOnly = 0;
    int kkOnly = 0;
    int turkic = 0;
    int i = 0;

    int &operator[](CyrillicLetterClass letterClass);
    friend bool operator==(const CyrillicClassCounts &, const CyrillicClassCounts &) = default;
};

/// What one pass over a text yields.
struct LetterCensus {
    int latin = 0;
    int cyrillic = 0;
    int greek = 0;
    int georgian = 0;
    int devanagari = 0;
    /// Runs of letters of any of the five classes.
    int words = 0;
    /// Distinctive-letter counts; only the `distinctiveLanguages` can be
    /// non-zero, ca counting the middle dots between two l.
    LatinCounts distinctive{};
    /// Shared-letter counts; a language with 0 has seen none of its letters.
    LatinCounts shared{};
    CyrillicClassCounts cyrillicClasses;

    int totalLetters() const { return latin + cyrillic + greek + georgian + devanagari; }
};

/// The census of a text; the caller cuts the text first where it must.
LetterCensus letterCensus(const LowerCasedText &text);

/// Tokens of a text, produced one at a time so that callers can stop early:
/// runs of a to z, digits and folded Latin letters of the lower-cased text.
/// U+02BB and U+02BC are skipped inside a token; anything else ends it.
class Tokenizer
{
public:
    explicit Tokenizer(const LowerCasedText &text);

    /// Moves to the next token; false when the text has none left.
    bool next();
    /// The current token, valid until the next call of `next`.
    std::u16string_view token() const { return m_token; }

private:
    QString m_text;
    qsizetype m_position = 0;
    std::u16string m_token;
};

/// The Latin-script languages whose stop-word set holds a token (none: 0).
/// The index is built once, on first use, and only read after that.
LatinLanguageSet stopWordOwners(std::u16string_view token);

using CyrillicStopWordSet = std::unordered_set<std::u16string_view>;

/// The Cyrillic stop words of a language (lower case), empty for a language
/// without a set.
const CyrillicStopWordSet &cyrillicStopWordSet(QStringView language);

/// The script most letters of a word belong to, counting capitals as their
/// lower-case forms, or none when the word has no letter of the five classes.
std::optional<LetterScript> dominantScript(QStringView word);

/// The number of middle dots U+00B7 standing between two l (Catalan l·l).
int puntVolatCount(const LowerCasedText &text);

/// The fold of a lower-case Latin letter, or an empty view when it has none.
std::u16string_view latinFoldOf(char32_t letter);

} // namespace kestrovale::language_detection

/*
 * Turns the rows of the tables header into fast lookups and reads text with them. The letter
 * tables are built and checked at compile time; the stop-word indexes are built on first use and
 * stay unchanged afterwards. `letterCensus` counts scripts and telling letters in lower-cased
 * text, while `Tokenizer` cuts such text into folded words, the form that `stopWordOwners`
 * expects. `dominantScript` stands apart: it takes a word as written and does its own lowering.
 */
#include "language_detection_tokens.h"

#include <algorithm>
#include <unordered_map>

namespace kestrovale::language_detection {

namespace {

// Per-letter facts of the Latin letters beyond a to z, derived from the
// readable rows at compile time. The two slot ranges cover every Latin-class
// letter that any row names.
constexpr int latinLowSlots = 0x250 - 0xC0; // U+00C0..U+024F
// These slots follow the 400 low ones, which makes 656 in all.
constexpr int latinExtendedSlots = 0x100;   // U+1E00..U+1EFF

// Packs two distant ranges into one array index: à (U+00E0) gives 32, and ạ (U+1EA1) gives 400 +
// 161 = 561. The letters a to z give -1, as no row describes them.
constexpr int latinSlotOf(char32_t letter) noexcept
{
    if (letter >= 0xC0 && letter < 0x250)
        return int(letter - 0xC0);
    if (letter >= 0x1E00 && letter < 0x1F00)
        return latinLowSlots + int(letter - 0x1E00);
    return -1;
}

// Catalan has no row in `distinctiveLetters`; its slot in the census is filled from the middle-dot
// count.
constexpr int distinctiveCatalan = latinLanguageIndex(u"ca");

// In each field -1 means that no row names the letter. Zero cannot serve for that, being a real
// row or language.
struct LatinLetterFacts {
    std::int8_t foldRow = -1;
    std::int8_t distinctiveLanguage = -1;
    std::int8_t sharedRow = -1;
};

// `sharedCandidates` runs parallel to `sharedLetters`, so a `sharedRow` indexes both.
struct LatinLetterTable {
    std::array<LatinLetterFacts, latinLowSlots + latinExtendedSlots> facts{};
    std::array<LatinLanguageSet, std::size(sharedLetters)> sharedCandidates{};
    // Every letter in the Latin class and in at most one row of each table,
    // every language a known one.
    bool valid = true;
};

// Only ever clears `valid`, so an error found earlier is not lost.
constexpr LatinLanguageSet languageSetOf(std::u16string_view codes, bool &valid)
{
    LatinLanguageSet set = 0;
    while (!codes.empty()) {
        const std::size_t space = codes.find(u' ');
        // For the last code `space` is `npos`, and `substr` then takes all that remains.
        const int index = latinLanguageIndex(codes.substr(0, space));
        if (index < 0)
            valid = false;
        else
            set |= LatinLanguageSet(1) << index;
        // The test for `npos` is needed because `npos + 1` wraps to 0, which would return the same
        // text again and never end the loop.
        codes = space == std::u16string_view::npos ? std::u16string_view() : codes.substr(space + 1);
    }
    return set;
}

constexpr LatinLetterTable buildLatinLetterTable()
{
    LatinLetterTable table;
    // Returns the facts of a letter, or none when it is not a Latin-class letter.
    auto factsOf = [&table](char16_t letter) -> LatinLetterFacts * {
        const int slot = latinSlotOf(letter);
        // A slot alone is not enough: × and ÷ have slots inside the low range but are not letters.
        if (slot < 0 || letterScriptOf(letter) != LetterScript::latin) {
            table.valid = false;
            return nullptr;
        }
        return &table.facts[std::size_t(slot)];
    };
    for (std::size_t row = 0; row < std::size(latinFolds); ++row) {
        for (const char16_t letter : latinFolds[row].letters) {
            if (LatinLetterFacts *facts = factsOf(letter)) {
                // A slot already filled means that the letter stands in two rows.
                table.valid = table.valid && facts->foldRow < 0;
                facts->foldRow = std::int8_t(row);
            }
        }
    }
    for (const LanguageLetters &row : distinctiveLetters) {
        const int language = latinLanguageIndex(row.language);
        // Rejects a language the census is not meant to count, even when it has a valid index.
        const auto counted = std::find(distinctiveLanguages.begin(), distinctiveLanguages.end(),
                                       row.language);
        table.valid = table.valid && language >= 0 && counted != distinctiveLanguages.end();
        for (const char16_t letter : row.letters) {
            if (LatinLetterFacts *facts = factsOf(letter)) {
                table.valid = table.valid && facts->distinctiveLanguage < 0;
                facts->distinctiveLanguage = std::int8_t(language);
            }
        }
    }
    for (std::size_t row = 0; row < std::size(sharedLetters); ++row) {
        if (LatinLetterFacts *facts = factsOf(sharedLetters[row].letter)) {
            // Reads `distinctiveLanguage`, so this loop has to run after the one that fills it.
            table.valid = table.valid && facts->sharedRow < 0 && facts->distinctiveLanguage < 0;
            facts->sharedRow = std::int8_t(row);
        }
        table.sharedCandidates[row] = languageSetOf(sharedLetters[row].candidates, table.valid);
    }
    return table;
}

constexpr LatinLetterTable latinLetterTable = buildLatinLetterTable();
// Also fails for an unknown language code, since that clears the same flag.
static_assert(latinLetterTable.valid, "a Latin letter row names a letter twice or outside the Latin class");

constexpr int cyrillicSlots = 0x530 - 0x400;

struct CyrillicLetterTable {
    std::array<std::int8_t, cyrillicSlots> letterClass{};
    bool valid = true;
};

constexpr CyrillicLetterTable buildCyrillicLetterTable()
{
    CyrillicLetterTable table;
    // Value-initialised entries would be 0, which is `kkOnly`, and would give every unlisted
    // letter a class.
    table.letterClass.fill(-1);
    for (const CyrillicClassLetters &row : cyrillicLetterClasses) {
        for (const char16_t letter : row.letters) {
            // The range test comes first and protects the array access behind it.
            if (!isCyrillicCodePoint(letter) || table.letterClass[letter - 0x400u] >= 0) {
                table.valid = false;
                continue;
            }
            table.letterClass[letter - 0x400u] = std::int8_t(row.letterClass);
        }
    }
    return table;
}

constexpr CyrillicLetterTable cyrillicLetterTable = buildCyrillicLetterTable();
static_assert(cyrillicLetterTable.valid, "a Cyrillic letter class names a letter twice or outside Cyrillic");

std::optional<CyrillicLetterClass> cyrillicClassOf(char32_t letter)
{
    if (!isCyrillicCodePoint(letter))
        return std::nullopt;
    const std::int8_t letterClass = cyrillicLetterTable.letterClass[std::size_t(letter - 0x400)];
    if (letterClass < 0)
        return std::nullopt;
    return CyrillicLetterClass(letterClass);
}

// Null for a to z and for anything outside the two ranges. A non-null result can still have -1 in
// all its fields, so callers test the field they need.
const LatinLetterFacts *latinFactsOf(char32_t letter)
{
    const int slot = latinSlotOf(letter);
    return slot < 0 ? nullptr : &latinLetterTable.facts[std::size_t(slot)];
}

/// Calls `visit(codePoint, unitsTaken)` for each code point; a surrogate pair
/// is one code point, a lone surrogate stands for itself.
template <typename Visitor>
void forEachCodePoint(QStringView text, Visitor &&visit)
{
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const char16_t unit = text[i].unicode();
        // The bound is tested before the next unit is read, so a high surrogate at the very end is
        // passed on alone.
        if (QChar::isHighSurrogate(unit) && i + 1 < size && QChar::isLowSurrogate(text[i + 1].unicode())) {
            visit(QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
            i += 2;
        } else {
            visit(char32_t(unit));
            ++i;
        }
    }
}

template <typename Words>
void splitWords(std::u16string_view words, Words &into)
{
    while (!words.empty()) {
        const std::size_t space = words.find(u' ');
        into(words.substr(0, space));
        words = space == std::u16string_view::npos ? std::u16string_view() : words.substr(space + 1);
    }
}

const std::unordered_map<std::u16string_view, LatinLanguageSet> &ownerIndex()
{
    // The views point into the static tables. Built once and then only read,
    // so every thread may share it.
    static const auto index = [] {
        std::unordered_map<std::u16string_view, LatinLanguageSet> owners;
        for (const StopWords &set : latinStopWords) {
            const int language = latinLanguageIndex(set.language);
            // `owners[word]` starts at 0 for a new word, and each further language adds its bit:
            // og, listed for da and no, ends as 6144.
            auto add = [&](std::u16string_view word) { owners[word] |= LatinLanguageSet(1) << language; };
            splitWords(set.words, add);
        }
        return owners;
    }();
    return index;
}

const std::array<CyrillicStopWordSet, std::size(cyrillicStopWords)> &cyrillicStopWordSets()
{
    static const auto sets = [] {
        // Row for row in step with `cyrillicStopWords`, so a row number found there is valid here.
        std::array<CyrillicStopWordSet, std::size(cyrillicStopWords)> built;
        for (std::size_t row = 0; row < std::size(cyrillicStopWords); ++row) {
            auto add = [&](std::u16string_view word) { built[row].insert(word); };
            splitWords(cyrillicStopWords[row].words, add);
        }
        return built;
    }();
    return sets;
}

/// What a code point counts as when the script of a word is decided; none for
/// the capitals mapped to no class.
std::optional<char32_t> loweredForScriptOf(char32_t c)
{
    if (c >= u'A' && c <= u'Z')
        return c + (u'a' - u'A');
    // Spares ordinary characters the search; it has to enclose the `from` value of each row.
    if ((c >= 0x0181 && c <= 0x0245) || (c >= 0x2126 && c <= 0x212B)) {
        for (const ScriptLowering &lowering : loweredForScript) {
            if (lowering.from == c) {
                if (lowering.to == noClass)
                    return std::nullopt;
                return char32_t(lowering.to);
            }
        }
    }
    // É and other accented capitals need no change, as they are in the Latin class already.
    return c;
}

} // namespace

int &CyrillicClassCounts::operator[](CyrillicLetterClass letterClass)
{
    switch (letterClass) {
    case CyrillicLetterClass::kkOnly:
        return kkOnly;
    case CyrillicLetterClass::ukOnly:
        return ukOnly;
    case CyrillicLetterClass::turkic:
        return turkic;
    case CyrillicLetterClass::i:
        return i;
    case CyrillicLetterClass::ruShared:
        break;
    }
    // Placed after the switch so that the function returns a reference on every path.
    return ruShared;
}

QString lowerCase(const QString &text)
{
    const qsizetype size = text.size();
    // The buffer starts without content, so each branch must write as many units as it reads. Only
    // İ writes one more, and makes room for it first.
    QString lowered(size, Qt::Uninitialized);
    qsizetype written = 0;
    bool changed = false;
    QChar *out = lowered.data();
    const auto put = [&out, &written](char16_t unit) { out[written++] = QChar(unit); };
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            const bool upper = unit >= u'A' && unit <= u'Z';
            put(upper ? char16_t(unit + (u'a' - u'A')) : unit);
            changed = changed || upper;
        } else if (unit == 0x0130) {
            // İ is the one code point whose full lower-case mapping, i and a
            // combining dot above, differs from its simple one.
            lowered.resize(lowered.size() + 1);
            // Resizing may move the buffer, so the old pointer can't be used any longer.
            out = lowered.data();
            put(u'i');
            put(0x0307);
            changed = true;
        } else if (QChar::isHighSurrogate(unit) && i + 1 < size
                   && QChar::isLowSurrogate(text[i + 1].unicode())) {
            const char32_t codePoint = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
            const char32_t lower = QChar::toLower(codePoint);
            put(QChar::highSurrogate(lower));
            put(QChar::lowSurrogate(lower));
            changed = changed || lower != codePoint;
            ++i;
        } else {
            // Simple lower-case mappings stay within the plane.
            const auto lower = char16_t(QChar::toLower(char32_t(unit)));
            put(lower);
            changed = changed || lower != unit;
        }
    }
    // Returning the argument shares its data, and the new buffer is dropped.
    if (!changed)
        return text;
    return lowered;
}

std::u16string_view latinFoldOf(char32_t letter)
{
    const LatinLetterFacts *facts = latinFactsOf(letter);
    if (!facts || facts->foldRow < 0)
        return {};
    return latinFolds[std::size_t(facts->foldRow)].replacement;
}

// For "ça va" the result is two words and four Latin letters, and ç adds one shared point each to
// fr, pt and tr.
LetterCensus letterCensus(const LowerCasedText &text)
{
    LetterCensus census;
    const QString &lowered = text.text();
    bool previousWasLetter = false;
    forEachCodePoint(lowered, [&](char32_t c) {
        const std::optional<LetterScript> script = letterScriptOf(c);
        if (!script) {
            previousWasLetter = false;
            return;
        }
        // A word is an unbroken run of letters from any of the five scripts. A digit ends it, so
        // a1b counts as two words here, while the tokenizer makes one token of it.
        if (!previousWasLetter)
            ++census.words;
        previousWasLetter = true;
        switch (*script) {
        case LetterScript::latin:
            ++census.latin;
            if (const LatinLetterFacts *facts = latinFactsOf(c)) {
                if (facts->distinctiveLanguage >= 0)
                    ++census.distinctive[std::size_t(facts->distinctiveLanguage)];
                if (facts->sharedRow >= 0) {
                    const LatinLanguageSet candidates
                        = latinLetterTable.sharedCandidates[std::size_t(facts->sharedRow)];
                    for (int language = 0; language < latinLanguageCount; ++language) {
                        if (holdsLatinLanguage(candidates, language))
                            ++census.shared[std::size_t(language)];
                    }
                }
            }
            break;
        case LetterScript::cyrillic:
            ++census.cyrillic;
            if (const std::optional<CyrillicLetterClass> letterClass = cyrillicClassOf(c))
                ++census.cyrillicClasses[*letterClass];
            break;
        case LetterScript::greek:
            ++census.greek;
            break;
        case LetterScript::georgian:
            ++census.georgian;
            break;
        case LetterScript::devanagari:
            ++census.devanagari;
            break;
        }
    });
    // Done apart from the loop, because the middle dot belongs to no script and is not looked up
    // there.
    census.distinctive[distinctiveCatalan] += puntVolatCount(text);
    return census;
}

Tokenizer::Tokenizer(const LowerCasedText &text) : m_text(text.text()) {}

// Each call replaces the previous token. "für dich!" gives fur, then dich, then false.
bool Tokenizer::next()
{
    m_token.clear();
    const qsizetype size = m_text.size();
    while (m_position < size) {
        char32_t c = m_text[m_position].unicode();
        qsizetype width = 1;
        if (QChar::isHighSurrogate(c) && m_position + 1 < size
            && QChar::isLowSurrogate(m_text[m_position + 1].unicode())) {
            c = QChar::surrogateToUcs4(char16_t(c), m_text[m_position + 1].unicode());
            width = 2;
        }
        // Moving on before the character is judged means that a separator is already consumed when
        // the token is returned.
        m_position += width;
        if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
            m_token.push_back(char16_t(c));
        } else if (c == 0x02BB || c == 0x02BC) {
            // Uzbek writes oʻ and gʻ with these; they belong inside the word.
        } else if (letterScriptOf(c) == LetterScript::latin) {
            // Every Latin-class code point is in the Basic Multilingual Plane.
            const std::u16string_view fold = latinFoldOf(c);
            if (fold.empty())
                m_token.push_back(char16_t(c));
            else
                m_token.append(fold);
        } else if (!m_token.empty()) {
            // Separators before a token are skipped, so runs of them never produce an empty one.
            return true;
        }
    }
    // Delivers a last token that runs up to the end of the text.
    return !m_token.empty();
}

// The token must be folded already. Zero means that it is a stop word of no language.
LatinLanguageSet stopWordOwners(std::u16string_view token)
{
    const auto &index = ownerIndex();
    const auto found = index.find(token);
    return found == index.end() ? 0 : found->second;
}

const CyrillicStopWordSet &cyrillicStopWordSet(QStringView language)
{
    // Lets the function return a reference even for a code without a word list, such as uk.
    static const CyrillicStopWordSet none;
    const std::u16string_view code(language.utf16(), std::size_t(language.size()));
    for (std::size_t row = 0; row < std::size(cyrillicStopWords); ++row) {
        if (cyrillicStopWords[row].language == code)
            return cyrillicStopWordSets()[row];
    }
    return none;
}

std::optional<LetterScript> dominantScript(QStringView word)
{
    int latin = 0, cyrillic = 0, greek = 0, georgian = 0, devanagari = 0;
    forEachCodePoint(word, [&](char32_t c) {
        const std::optional<char32_t> counted = loweredForScriptOf(c);
        if (!counted)
            return;
        const std::optional<LetterScript> script = letterScriptOf(*counted);
        if (!script)
            return;
        switch (*script) {
        case LetterScript::latin:
            ++latin;
            break;
        case LetterScript::cyrillic:
            ++cyrillic;
            break;
        case LetterScript::greek:
            ++greek;
            break;
        case LetterScript::georgian:
            ++georgian;
            break;
        case LetterScript::devanagari:
            ++devanagari;
            break;
        }
    });
    // Without this exit a word without letters would pass the next test with 0 >= 0 and be called
    // Devanagari.
    if (latin == 0 && cyrillic == 0 && greek == 0 && georgian == 0 && devanagari == 0)
        return std::nullopt;
    // Ties go to the script tested first: Devanagari, Georgian, Greek, Cyrillic, Latin. One
    // Cyrillic and one Latin letter give Cyrillic.
    if (devanagari >= cyrillic && devanagari >= latin && devanagari >= georgian && devanagari >= greek)
        return LetterScript::devanagari;
    if (georgian >= cyrillic && georgian >= latin && georgian >= greek)
        return LetterScript::georgian;
    if (greek < cyrillic || greek < latin)
        return cyrillic < latin ? LetterScript::latin : LetterScript::cyrillic;
    return LetterScript::greek;
}

int puntVolatCount(const LowerCasedText &text)
{
    const QString &lowered = text.text();
    const qsizetype size = lowered.size();
    int count = 0;
    // Starts at 1 and stops one short of the end, so both neighbours exist; texts under three
    // units are not entered. "col·legi" gives 1, and "l·l·l" gives 2, as the middle l serves both
    // dots.
    for (qsizetype p = 1; p + 1 < size; ++p) {
        if (lowered[p].unicode() == 0x00B7 && lowered[p - 1] == u'l' && lowered[p + 1] == u'l')
            ++count;
    }
    return count;
}

} // namespace kestrovale::language_detection

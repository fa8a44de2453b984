/*
 * Classifies code points by writing system, counts the letters of a text per system, and tells
 * which systems a language code stands for. Classification is a binary search in a sorted constant
 * table whose order is checked at compile time, and `countScriptLetters` runs it over the code
 * points of a text to fill a `ScriptLetters`. Language codes take a separate path: registry entry
 * or script subtag first, then a lookup in a second table that yields a set of systems, which can
 * be passed to `ScriptLetters::in`.
 */
#include "writing_systems.h"

#include "kestrovale/domain/language_registry.h"

#include <algorithm>

namespace kestrovale {
namespace {

using enum WritingSystem;

// Both ends are inclusive, so a single code point is written with `first` equal to `last`.
struct Range {
    char32_t first;
    char32_t last;
    WritingSystem system;
};

// Sorted by first code point, without overlaps; the gaps (Arabic digits and
// vowel marks, the Indic digit rows, U+00D7, U+00F7, Oriya, ...) are
// deliberate: their code points belong to no writing system.
constexpr Range kRanges[] = {
    {0x0041, 0x005A, latin},      {0x0061, 0x007A, latin},      {0x00AA, 0x00AA, latin},
    {0x00BA, 0x00BA, latin},      {0x00C0, 0x00D6, latin},      {0x00D8, 0x00F6, latin},
    {0x00F8, 0x024F, latin},      {0x0370, 0x03FF, greek},      {0x0400, 0x052F, cyrillic},
    {0x0531, 0x058F, armenian},   {0x05D0, 0x05FF, hebrew},     {0x0620, 0x064A, arabic},
    {0x066E, 0x06EF, arabic},     {0x06FA, 0x06FF, arabic},     {0x0750, 0x077F, arabic},
    {0x0900, 0x0963, devanagari}, {0x0970, 0x097F, devanagari}, {0x0980, 0x09E3, bengali},
    {0x09F0, 0x09FF, bengali},    {0x0A00, 0x0A63, gurmukhi},   {0x0A70, 0x0A7F, gurmukhi},
    {0x0A80, 0x0AE3, gujarati},   {0x0AF0, 0x0AFF, gujarati},   {0x0B80, 0x0BE3, tamil},
    {0x0BF0, 0x0BFF, tamil},      {0x0C00, 0x0C63, telugu},     {0x0C70, 0x0C7F, telugu},
    {0x0C80, 0x0CE3, kannada},    {0x0CF0, 0x0CFF, kannada},    {0x0D00, 0x0D63, malayalam},
    {0x0D70, 0x0D7F, malayalam},  {0x0D80, 0x0DFF, sinhala},    {0x0E01, 0x0E2E, thai},
    {0x0E30, 0x0E4E, thai},       {0x0E81, 0x0EDF, lao},        {0x0F40, 0x0FBC, tibetan},
    {0x1000, 0x103F, myanmar},    {0x1050, 0x109F, myanmar},    {0x10A0, 0x10FA, georgian},
    {0x10FC, 0x10FF, georgian},   {0x1100, 0x11FF, hangul},     {0x1200, 0x135A, ethiopic},
    {0x1780, 0x17D3, khmer},      {0x1C90, 0x1CBF, georgian},   {0x1E00, 0x1EFF, latin},
    {0x1F00, 0x1FFF, greek},      {0x2D00, 0x2D2F, georgian},   {0x3041, 0x3096, kana},
    {0x30A1, 0x30FA, kana},       {0x3131, 0x318E, hangul},     {0x3400, 0x4DBF, han},
    {0x4E00, 0x9FFF, han},        {0xAC00, 0xD7A3, hangul},     {0xF900, 0xFAFF, han},
    {0xFB50, 0xFDFF, arabic},     {0xFE70, 0xFEFC, arabic},     {0x20000, 0x2FA1F, han},
};

// Neighbouring ranges may touch but not share a code point. The lookup inspects just one range per
// code point, so an overlap or a row out of order would give wrong answers without any error at
// run time.
constexpr bool sortedWithoutOverlaps()
{
    for (std::size_t i = 0; i < std::size(kRanges); ++i) {
        if (kRanges[i].first > kRanges[i].last)
            return false;
        if (i > 0 && kRanges[i - 1].last >= kRanges[i].first)
            return false;
    }
    return true;
}
static_assert(sortedWithoutOverlaps(), "the binary search needs sorted, disjoint ranges");

struct ScriptCode {
    QStringView code;
    WritingSystems systems;
};

// Codes are matched exactly, capital first, which is why subtags are normalised before the lookup.
// Korean and Japanese codes include `han` beside their own letters, and the Han variants all give
// the same set.
constexpr ScriptCode kScriptCodes[] = {
    {u"Latn", {latin}},     {u"Cyrl", {cyrillic}},  {u"Grek", {greek}},       {u"Armn", {armenian}},
    {u"Hebr", {hebrew}},    {u"Arab", {arabic}},    {u"Deva", {devanagari}},  {u"Beng", {bengali}},
    {u"Guru", {gurmukhi}},  {u"Gujr", {gujarati}},  {u"Taml", {tamil}},       {u"Telu", {telugu}},
    {u"Knda", {kannada}},   {u"Mlym", {malayalam}}, {u"Sinh", {sinhala}},     {u"Thai", {thai}},
    {u"Laoo", {lao}},       {u"Mymr", {myanmar}},   {u"Khmr", {khmer}},       {u"Tibt", {tibetan}},
    {u"Geor", {georgian}},  {u"Ethi", {ethiopic}},  {u"Hang", {hangul, han}}, {u"Kore", {hangul, han}},
    {u"Jpan", {kana, han}}, {u"Hans", {han}},       {u"Hant", {han}},         {u"Hani", {han}},
};

bool isAsciiLetter(QChar unit)
{
    return (unit >= u'a' && unit <= u'z') || (unit >= u'A' && unit <= u'Z');
}

/// "hANT" names the script "Hant".
QString scriptSubtag(QStringView part)
{
    return part.left(1).toString().toUpper() + part.mid(1).toString().toLower();
}

} // namespace

std::optional<WritingSystem> writingSystemOf(char32_t codePoint) noexcept
{
    if (codePoint < 0x80) {
        // Setting bit 0x20 folds capitals onto small letters: 'A' (0x41) becomes 0x61. The
        // neighbours stay outside, as '@' (0x40) becomes 0x60 and '[' (0x5B) becomes 0x7B.
        if ((codePoint | 0x20) >= U'a' && (codePoint | 0x20) <= U'z')
            return latin;
        return std::nullopt;
    }
    // Finds the first range that starts beyond the code point, so only the range before it can
    // contain the point. For U+00E9 that is 0x00D8 to 0x00F6, which gives `latin`; for U+00D7 it
    // is 0x00C0 to 0x00D6, which ends too early, so the answer is none.
    const auto after = std::upper_bound(std::begin(kRanges), std::end(kRanges), codePoint,
                                        [](char32_t point, const Range &range) {
                                            return point < range.first;
                                        });
    if (after == std::begin(kRanges))
        return std::nullopt;
    const Range &range = *(after - 1);
    if (codePoint > range.last)
        return std::nullopt;
    return range.system;
}

qint64 ScriptLetters::in(WritingSystems set) const
{
    qint64 letters = 0;
    // The cast relies on the enumerators being numbered from 0 without gaps and on
    // `writingSystemCount` matching them.
    for (int i = 0; i < writingSystemCount; ++i) {
        if (set.contains(WritingSystem(i)))
            letters += of[std::size_t(i)];
    }
    return letters;
}

WritingSystems ScriptLetters::present() const
{
    WritingSystems present;
    for (int i = 0; i < writingSystemCount; ++i) {
        if (of[std::size_t(i)] > 0)
            present.insert(WritingSystem(i));
    }
    return present;
}

ScriptLetters countScriptLetters(QStringView text)
{
    ScriptLetters letters;
    // Code points without a writing system are skipped, so `total` counts script letters and not
    // the length of the text.
    forEachCodePoint(text, [&](char32_t codePoint) {
        if (const auto system = writingSystemOf(codePoint))
            letters.add(*system);
    });
    return letters;
}

std::optional<WritingSystems> writingSystemsOf(const QString &languageCode)
{
    QString code = languageCode;
    code.replace(u'_', u'-');
    const QStringList parts = code.split(u'-');
    QString script;
    if (const auto entry = LanguageRegistry::byCode(parts.first().toLower()))
        script = entry->script;
    // Later parts override the registry's script: "zh_Hant" first gets the script registered for
    // "zh", then "Hant". A region such as "RS" fails the length test and changes nothing.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        // A script subtag is four letters; a four-digit variant ("1996") is not one.
        const QString &part = parts[i];
        if (part.size() == 4 && std::all_of(part.begin(), part.end(), isAsciiLetter))
            script = scriptSubtag(part);
    }
    // A well-formed subtag missing from the table ends in none; the registry's script was already
    // replaced and is not tried again.
    for (const ScriptCode &known : kScriptCodes) {
        if (known.code == script)
            return known.systems;
    }
    return std::nullopt;
}

} // namespace kestrovale

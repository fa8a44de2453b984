/*
 * Checks the mapping from code points to writing systems, the letter counts built on it, and the
 * lookup from language codes to writing systems. The mapping is tested against a second, plainer
 * statement of the same ranges: a slow linear search over them gives the expected answer for each
 * code point, and the function under test has to match it. Letter counting is tried on one mixed
 * string, and the language lookup runs once per row of a parameter table. The tests share no
 * mutable state, so they can run in any order.
 */
#include "writing_systems.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

using enum WritingSystem;

struct MemberRanges {
    WritingSystem system;
    // Both ends are inclusive, so a single code point is written twice, as in {0xAA, 0xAA}.
    std::vector<std::pair<char32_t, char32_t>> ranges;
};

// The writing systems member by member, as they are defined: the sorted
// table of the guard must say the same of every code point.
const std::vector<MemberRanges> definition = {
    {latin,
     {{0x41, 0x5A},
      {0x61, 0x7A},
      {0xAA, 0xAA},
      {0xBA, 0xBA},
      {0xC0, 0xD6},
      {0xD8, 0xF6},
      {0xF8, 0x24F},
      {0x1E00, 0x1EFF}}},
    {greek, {{0x370, 0x3FF}, {0x1F00, 0x1FFF}}},
    {cyrillic, {{0x400, 0x52F}}},
    {armenian, {{0x531, 0x58F}}},
    {hebrew, {{0x5D0, 0x5FF}}},
    {arabic,
     {{0x620, 0x64A}, {0x66E, 0x6EF}, {0x6FA, 0x6FF}, {0x750, 0x77F}, {0xFB50, 0xFDFF}, {0xFE70, 0xFEFC}}},
    {devanagari, {{0x900, 0x963}, {0x970, 0x97F}}},
    {bengali, {{0x980, 0x9E3}, {0x9F0, 0x9FF}}},
    {gurmukhi, {{0xA00, 0xA63}, {0xA70, 0xA7F}}},
    {gujarati, {{0xA80, 0xAE3}, {0xAF0, 0xAFF}}},
    {tamil, {{0xB80, 0xBE3}, {0xBF0, 0xBFF}}},
    {telugu, {{0xC00, 0xC63}, {0xC70, 0xC7F}}},
    {kannada, {{0xC80, 0xCE3}, {0xCF0, 0xCFF}}},
    {malayalam, {{0xD00, 0xD63}, {0xD70, 0xD7F}}},
    {sinhala, {{0xD80, 0xDFF}}},
    {thai, {{0xE01, 0xE2E}, {0xE30, 0xE4E}}},
    {lao, {{0xE81, 0xEDF}}},
    {tibetan, {{0xF40, 0xFBC}}},
    {myanmar, {{0x1000, 0x103F}, {0x1050, 0x109F}}},
    {georgian, {{0x10A0, 0x10FA}, {0x10FC, 0x10FF}, {0x1C90, 0x1CBF}, {0x2D00, 0x2D2F}}},
    {hangul, {{0x1100, 0x11FF}, {0x3131, 0x318E}, {0xAC00, 0xD7A3}}},
    {ethiopic, {{0x1200, 0x135A}}},
    {khmer, {{0x1780, 0x17D3}}},
    {kana, {{0x3041, 0x3096}, {0x30A1, 0x30FA}}},
    {han, {{0x3400, 0x4DBF}, {0x4E00, 0x9FFF}, {0xF900, 0xFAFF}, {0x20000, 0x2FA1F}}},
};

// Searches the ranges in order and returns the first hit, so if two systems overlapped, the
// earlier row would win here. Gaps are meaningful: 0x964 lies between the Devanagari ranges ending
// at 0x963 and starting at 0x970, so it yields nullopt.
std::optional<WritingSystem> byDefinition(char32_t codePoint)
{
    for (const MemberRanges &member : definition) {
        for (const auto &[first, last] : member.ranges) {
            if (codePoint >= first && codePoint <= last)
                return member.system;
        }
    }
    return std::nullopt;
}

TEST(WritingSystems, TheTableAgreesWithTheDefinitionOnEveryCodePoint)
{
    // A writing system added to the enumeration without a row in the definition stops the test
    // here, before the long loop runs.
    ASSERT_EQ(definition.size(), std::size_t(writingSystemCount));
    // The loop includes the surrogates 0xD800 to 0xDFFF; no range covers them, so the expected
    // answer there is nullopt.
    for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
        const auto expected = byDefinition(codePoint);
        // ASSERT rather than EXPECT ends the test at the first mismatch, as one shifted range
        // could otherwise print thousands of failures. The cast makes the code point print as a
        // hexadecimal number; a char32_t can't be streamed directly in C++20.
        ASSERT_EQ(writingSystemOf(codePoint), expected) << std::hex << "U+" << unsigned(codePoint);
    }
}

TEST(WritingSystems, PrintWithTheirTypeName)
{
    EXPECT_EQ(toString(WritingSystem::han), u"WritingSystem.han"_s);
    EXPECT_EQ(toString(WritingSystem::kana), u"WritingSystem.kana"_s);
}

TEST(WritingSystems, LettersAreCountedByCodePoint)
{
    // Two Han letters beyond the first plane, a lone surrogate, Latin and Hebrew.
    const QString text = u"𠀀𠀁 ab1 ב"_s + QChar(0xD800) + u"!"_s;
    // Each of the two Han letters takes two UTF-16 units in the QString, so counting units instead
    // of code points would not give 2 for han.
    const ScriptLetters letters = countScriptLetters(text);
    EXPECT_EQ(letters[han], 2);
    EXPECT_EQ(letters[latin], 2);
    EXPECT_EQ(letters[hebrew], 1);
    // 2 Han + 2 Latin + 1 Hebrew; the digit, the spaces, the exclamation mark and the lone
    // surrogate add nothing.
    EXPECT_EQ(letters.total, 5);
    EXPECT_EQ(letters.present(), (WritingSystems{han, latin, hebrew}));
    // Sums only the systems asked for: 2 Han + 1 Hebrew, leaving out the 2 Latin letters.
    EXPECT_EQ(letters.in({han, hebrew}), 3);
}

struct LanguageRow {
    std::string name;
    QString code;
    // nullopt stands for a code whose writing systems are not known, which is different from a
    // known but empty set.
    std::optional<WritingSystems> expected;
};

class LanguageSystems : public ::testing::TestWithParam<LanguageRow>
{};

TEST_P(LanguageSystems, ComeFromTheRegistryOrAScriptSubtag)
{
    EXPECT_EQ(writingSystemsOf(GetParam().code), GetParam().expected);
}

// A script subtag overrides the language's own entry: "sr" gives Cyrillic, "sr-Latn" gives Latin.
// It also suffices alone, so "xx-Cyrl" has an answer while "xx" has none. Letter case and the
// choice of dash or underscore make no difference. GoogleTest needs test names that are unique and
// made of letters, digits and underscores, so new rows should keep to that in their name.
INSTANTIATE_TEST_SUITE_P(
    Ai, LanguageSystems,
    ::testing::Values(LanguageRow{"german", u"de"_s, WritingSystems{latin}},
                      LanguageRow{"german_in_capitals", u"DE-de"_s, WritingSystems{latin}},
                      LanguageRow{"serbian", u"sr"_s, WritingSystems{cyrillic}},
                      LanguageRow{"serbian_in_latin", u"sr-Latn"_s, WritingSystems{latin}},
                      LanguageRow{"serbian_in_latin_lower_case", u"sr_latn"_s, WritingSystems{latin}},
                      LanguageRow{"the_last_subtag_wins", u"sr-Latn-Cyrl"_s, WritingSystems{cyrillic}},
                      LanguageRow{"chinese", u"zh"_s, WritingSystems{han}},
                      LanguageRow{"traditional_chinese", u"zh_Hant"_s, WritingSystems{han}},
                      LanguageRow{"traditional_chinese_with_a_dash", u"zh-HANT"_s, WritingSystems{han}},
                      LanguageRow{"japanese", u"ja"_s, WritingSystems{kana, han}},
                      LanguageRow{"korean", u"ko"_s, WritingSystems{hangul, han}},
                      LanguageRow{"georgian", u"ka"_s, WritingSystems{georgian}},
                      LanguageRow{"amharic", u"am"_s, WritingSystems{ethiopic}},
                      // A four-digit variant is no script.
                      LanguageRow{"german_with_a_variant", u"de-DE-1996"_s, WritingSystems{latin}},
                      LanguageRow{"not_in_the_registry", u"xx"_s, std::nullopt},
                      LanguageRow{"a_script_subtag_outside_the_registry", u"xx-Cyrl"_s,
                                  WritingSystems{cyrillic}},
                      LanguageRow{"divehi_whose_script_is_not_known", u"dv"_s, std::nullopt},
                      LanguageRow{"odia_whose_block_is_not_covered", u"or"_s, std::nullopt},
                      LanguageRow{"the_empty_code", QString(), std::nullopt}),
    testing::RowName());

} // namespace
} // namespace kestrovale

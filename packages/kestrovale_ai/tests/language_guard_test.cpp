/*
 * Checks, table by table, how the guard judges text by the scripts of its letters: whether it is
 * in the language asked for, whether a paragraph needs no translation, whether a translation is
 * acceptable, and how many tokens a text is estimated at. Each table feeds its rows to one
 * parameterized test that makes a single call and compares the outcome. The rows share only
 * constant strings, so no test depends on another having run.
 */
#include "kestrovale/ai/language_guard.h"

#include "kestrovale/core/testing/row_name.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

/// `count` words of `letters` each, all different, made of `alphabet`.
QString wordsOf(const QString &alphabet, int count, int letters)
{
    QStringList words;
    for (int w = 0; w < count; ++w) {
        QString word;
        // The letters step through the alphabet by three from a start that moves by seven per
        // word, wrapping at its end: word 1 over the Latin letters takes indices 7, 10, 13, 16 and
        // 19, giving hknqt.
        for (int l = 0; l < letters; ++l)
            word.append(alphabet.at((w * 7 + l * 3 + w / alphabet.size()) % alphabet.size()));
        words.append(word);
    }
    return words.join(u' ');
}

const QString latinLetters = u"abcdefghijklmnopqrstuvwxyz"_s;
const QString germanLetters = u"äöüßabcdefghijklmnopqrstuvwxyz"_s;
const QString kana = u"あいうえおかきくけこさしすせそたちつてと"_s;
const QString cyrillicWord = u"привет"_s;
// The second half of a surrogate pair without its first, so it stands for no character of any
// script.
const QString loneSurrogate = QString(QChar(0xDC00));

// Sixty letters of English in twelve words of five.
const QString english60 = u"alpha bravo delta gamma kappa lemon mango olive pizza quark radio salsa"_s;

struct ScriptRow {
    std::string name;
    QString text;
    QString language;
    // Empty when the case has no source text; otherwise the source's script is tolerated in the
    // answer as well.
    QString source;
    bool expected;
};

class InScriptOf : public ::testing::TestWithParam<ScriptRow>
{};

TEST_P(InScriptOf, WantsHalfTheLettersInTheLanguagesScriptAndNoStrangeOne)
{
    const ScriptRow &row = GetParam();
    EXPECT_EQ(LanguageGuard::inScriptOf(row.text, row.language, row.source), row.expected);
}

// Half is enough: six Cyrillic letters of eleven and three of six pass for Russian, six of sixteen
// don't. Latin letters are tolerated in a Russian text, but one Han character beside three Latin
// letters spoils a German one, although Latin has the majority. A Greek source makes Greek letters
// acceptable, yet a Cyrillic source can't save a German answer with no Latin letter at all. Text
// without letters passes, and so does a language whose script the guard doesn't know.
INSTANTIATE_TEST_SUITE_P(
    Ai, InScriptOf,
    ::testing::Values(
        ScriptRow{"cyrillic_for_german", cyrillicWord, u"de"_s, QString(), false},
        ScriptRow{"cyrillic_for_german_from_a_cyrillic_source", cyrillicWord, u"de"_s, u"мир"_s, false},
        ScriptRow{"five_latin_and_six_cyrillic_for_russian", u"abcde "_s + cyrillicWord, u"ru"_s, QString(),
                  true},
        ScriptRow{"ten_latin_and_six_cyrillic_for_russian", u"abcdefghij "_s + cyrillicWord, u"ru"_s,
                  QString(), false},
        ScriptRow{"exactly_half_for_russian", u"abc абв"_s, u"ru"_s, QString(), true},
        ScriptRow{"no_script_letters", u"12 - 34, 5!"_s, u"de"_s, QString(), true},
        ScriptRow{"a_greek_source_lends_its_script", u"αβγ abcdefg"_s, u"de"_s, u"αβγ"_s, true},
        ScriptRow{"a_language_outside_the_registry", cyrillicWord, u"xx"_s, QString(), true},
        ScriptRow{"a_script_the_guard_does_not_know", cyrillicWord, u"dv"_s, QString(), true},
        ScriptRow{"han_beyond_the_first_plane_for_chinese", u"𠀀𠀁𠀂"_s, u"zh"_s, QString(), true},
        ScriptRow{"han_beyond_the_first_plane_for_german", u"abc 𠀀"_s, u"de"_s, QString(), false},
        ScriptRow{"japanese", u"こんにちは世界"_s, u"ja"_s, QString(), true},
        ScriptRow{"latin_for_japanese", u"konnichiwa"_s, u"ja"_s, QString(), false},
        ScriptRow{"a_lone_surrogate_is_no_letter", loneSurrogate + u"abc"_s, u"de"_s, QString(), true},
        ScriptRow{"only_a_lone_surrogate", loneSurrogate, u"ru"_s, QString(), true}),
    testing::RowName());

struct WrittenRow {
    std::string name;
    QString text;
    QString language;
    bool expected;
};

class WrittenIn : public ::testing::TestWithParam<WrittenRow>
{};

TEST_P(WrittenIn, WantsHalfTheLettersInTheLanguagesScript)
{
    EXPECT_EQ(LanguageGuard::writtenIn(GetParam().text, GetParam().language), GetParam().expected);
}

// Three letters of six pass and two of five don't. Plain sr counts as Cyrillic, so Serbian in
// Latin letters needs the code sr-Latn to pass.
INSTANTIATE_TEST_SUITE_P(
    Ai, WrittenIn,
    ::testing::Values(WrittenRow{"cyrillic_for_german", cyrillicWord, u"de"_s, false},
                      WrittenRow{"latin_for_german", u"Guten Tag"_s, u"de"_s, true},
                      WrittenRow{"exactly_half", u"abc абв"_s, u"de"_s, true},
                      WrittenRow{"less_than_half", u"ab абв"_s, u"de"_s, false},
                      WrittenRow{"no_script_letters", u"42 … ?"_s, u"ru"_s, true},
                      WrittenRow{"a_language_outside_the_registry", cyrillicWord, u"xx"_s, true},
                      WrittenRow{"serbian_in_latin", u"Dobar dan"_s, u"sr-Latn"_s, true},
                      WrittenRow{"serbian_in_cyrillic_by_the_registry", u"Dobar dan"_s, u"sr"_s, false}),
    testing::RowName());

struct AlreadyRow {
    std::string name;
    QString text;
    QString source;
    QString target;
    bool expected;
};

class AlreadyIn : public ::testing::TestWithParam<AlreadyRow>
{};

TEST_P(AlreadyIn, KeepsAParagraphThatNeedsNoTranslation)
{
    const AlreadyRow &row = GetParam();
    EXPECT_EQ(LanguageGuard::alreadyIn(row.text, row.source, row.target), row.expected);
}

// Where the scripts differ, eight target letters of ten are too few and nine of ten are enough, so
// the limit lies between. Hallo from English is not kept because both languages use Latin letters
// and the script proves nothing; an unknown source gets the same caution. A time such as 12:30 has
// nothing to translate and is kept.
INSTANTIATE_TEST_SUITE_P(
    Ai, AlreadyIn,
    ::testing::Values(
        AlreadyRow{"a_target_outside_the_registry", u"Hallo Welt"_s, u"en"_s, u"xx"_s, false},
        AlreadyRow{"no_script_letters", u"12:30"_s, u"en"_s, u"de"_s, true},
        AlreadyRow{"german_for_german",
                   u"Der schnelle braune Fuchs springt über den faulen Hund und läuft dann weiter."_s,
                   u"en"_s, u"de"_s, true},
        AlreadyRow{"german_for_german_as_a_regional_code",
                   u"Der schnelle braune Fuchs springt über den faulen Hund und läuft dann weiter."_s,
                   u"en"_s, u"de_AT"_s, true},
        AlreadyRow{"english_for_german", u"The quick brown fox jumps over the lazy dog and runs on and on."_s,
                   u"en"_s, u"de"_s, false},
        AlreadyRow{"cyrillic_for_german", u"Привет, как дела у тебя сегодня?"_s, u"ru"_s, u"de"_s, false},
        // Too short for the detector: the scripts decide.
        AlreadyRow{"a_short_russian_word_from_english", cyrillicWord, u"en"_s, u"ru"_s, true},
        AlreadyRow{"eight_tenths_in_the_target_script", u"Приветик ab"_s, u"en"_s, u"ru"_s, false},
        AlreadyRow{"nine_tenths_in_the_target_script", u"Приветики a"_s, u"en"_s, u"ru"_s, true},
        AlreadyRow{"a_short_latin_word_from_english", u"Hallo"_s, u"en"_s, u"de"_s, false},
        AlreadyRow{"a_short_latin_word_from_an_unknown_source", u"Hallo"_s, u"xx"_s, u"de"_s, false},
        AlreadyRow{"kana_from_english", u"こんにちは"_s, u"en"_s, u"ja"_s, true}),
    testing::RowName());

struct AcceptsRow {
    std::string name;
    QString answer;
    QString source;
    QString target;
    bool expected;
};

class Accepts : public ::testing::TestWithParam<AcceptsRow>
{};

TEST_P(Accepts, TakesOnlyATranslationInTheTargetScriptOfAFittingLength)
{
    const AcceptsRow &row = GetParam();
    EXPECT_EQ(LanguageGuard::accepts(row.answer, row.source, row.target), row.expected);
}

// Five letters a word: 20 words make 100 letters and 60 make 300, the source lengths that the rows
// below are measured against.
const QString english100 = wordsOf(latinLetters, 20, 5);
const QString english300 = wordsOf(latinLetters, 60, 5);

// Length is judged against the source: 400 letters for 100 pass and 500 don't, and 30 kana pass
// for 300 Latin letters where two don't. A Latin name may stay in a Russian answer, as "Привет,
// John" still has six Cyrillic letters of ten. An echo is refused in other case too, but 12:30 for
// 12:30 passes, since there are no letters to translate. For a target outside the registry even an
// answer without letters passes.
INSTANTIATE_TEST_SUITE_P(
    Ai, Accepts,
    ::testing::Values(
        AcceptsRow{"an_empty_answer", u" \n "_s, english60, u"de"_s, false},
        AcceptsRow{"an_echo_of_the_source", english60, english60, u"de"_s, false},
        AcceptsRow{"an_echo_in_other_case", english60.toUpper(), english60, u"de"_s, false},
        AcceptsRow{"five_hundred_letters_for_one_hundred", wordsOf(u"zyxwvutsrq"_s, 50, 10), english100,
                   u"de"_s, false},
        AcceptsRow{"four_hundred_letters_for_one_hundred", wordsOf(u"zyxwvutsrq"_s, 40, 10), english100,
                   u"de"_s, true},
        AcceptsRow{"thirty_kana_for_three_hundred_latin", wordsOf(kana, 6, 5), english300, u"ja"_s, true},
        AcceptsRow{"two_kana_for_three_hundred_latin", u"はい"_s, english300, u"ja"_s, false},
        AcceptsRow{"ten_letters_for_three_hundred", u"Guten Tag!"_s, english300, u"de"_s, false},
        AcceptsRow{"cyrillic_for_german", u"Привет, друг"_s, u"Hello, friend"_s, u"de"_s, false},
        AcceptsRow{"english_left_untranslated_for_russian", u"Good morning, friend"_s, u"Hello, friend"_s,
                   u"ru"_s, false},
        AcceptsRow{"russian_that_keeps_a_latin_name", u"Привет, John"_s, u"Hello, John"_s, u"ru"_s, true},
        AcceptsRow{"cyrillic_left_untranslated_for_english", u"Москва"_s, u"Москва"_s, u"en"_s, false},
        AcceptsRow{"a_target_outside_the_registry", u"Bonjour"_s, u"Hello"_s, u"xx"_s, true},
        AcceptsRow{"no_letters_for_no_letters", u"12:30"_s, u"12:30"_s, u"de"_s, true},
        AcceptsRow{"no_letters_for_a_sentence", u"12:30"_s, u"Half past twelve"_s, u"de"_s, false},
        AcceptsRow{"no_letters_where_nothing_is_expected", u"12:30"_s, u"Half past twelve"_s, u"xx"_s, true},
        AcceptsRow{"han_beyond_the_first_plane_for_chinese", u"𠀀𠀁𠀂你好"_s, u"Hello"_s, u"zh"_s, true},
        AcceptsRow{"a_lone_surrogate_is_no_letter", loneSurrogate + loneSurrogate, u"Hello"_s, u"de"_s,
                   false}),
    testing::RowName());

TEST(LanguageGuard, SharedScriptsAllowCopiedNamesButNotAnEcho)
{
    // Forty letters in eight words; half of them reappear in the answer.
    const QString source = u"alpha bravo delta gamma kappa lemon mango olive"_s;
    // Four of the eight source words come back and the other four are new, so this is no echo.
    EXPECT_TRUE(LanguageGuard::accepts(u"alpha bravo delta gamma zzzzz yyyyy xxxxx wwwww"_s, source,
                                       u"de"_s));
    // All eight words come back with only zz added. The answer differs from the source but is
    // still an echo, so a test for equality would not be enough.
    EXPECT_FALSE(LanguageGuard::accepts(source + u" zz"_s, source, u"de"_s));
}

struct TokensRow {
    std::string name;
    QString text;
    qint64 expected;
};

class EstimatedTokens : public ::testing::TestWithParam<TokensRow>
{};

TEST_P(EstimatedTokens, WeighEachCodePointByItsScript)
{
    EXPECT_EQ(LanguageGuard::estimatedTokens(GetParam().text), GetParam().expected);
}

// The weight depends on the script: ten ASCII units and six Cyrillic letters both come to 3, two
// Greek letters to 2. The sum is a whole number, so three ASCII letters still count 1. A Han
// character outside the first plane takes two UTF-16 units but counts once, while two lone
// surrogates count one each.
INSTANTIATE_TEST_SUITE_P(
    Ai, EstimatedTokens,
    ::testing::Values(TokensRow{"three_ascii_letters", u"abc"_s, 1}, TokensRow{"two_han", u"漢字"_s, 2},
                      TokensRow{"the_empty_text", QString(), 0},
                      TokensRow{"ten_ascii_units", u"0123 abcde"_s, 3},
                      TokensRow{"latin_beyond_ascii", u"äöü"_s, 1}, TokensRow{"cyrillic", cyrillicWord, 3},
                      TokensRow{"greek", u"αβ"_s, 2}, TokensRow{"georgian", u"ქართ"_s, 3},
                      TokensRow{"thai", u"สวัสดี"_s, 5}, TokensRow{"a_sign_of_no_script", u"€"_s, 1},
                      TokensRow{"ascii_and_a_sign", u"ab€"_s, 2},
                      TokensRow{"han_beyond_the_first_plane_is_one_code_point", u"𠀀"_s, 1},
                      TokensRow{"a_lone_surrogate_weighs_as_no_script", loneSurrogate + loneSurrogate, 2}),
    testing::RowName());

} // namespace
} // namespace kestrovale

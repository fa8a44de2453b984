/*
 * Checks the steps around asking a model for the name of a group of titles: choosing the titles
 * and the language, building the prompt, then cleaning and judging the answer. Each step is tested
 * on its own with plain values, and no model runs. The limits are tested on both sides where they
 * matter, and whole prompts are compared with golden files.
 */
#include "kestrovale/ai/group_name_request.h"
#include "kestrovale/core/testing/row_name.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

QString golden(const QString &name)
{
    // A file that cannot be opened gives a text with its name, so the comparison in the caller
    // fails and shows which one is missing. The file is read without text mode, so its line
    // endings and a final line break count in that comparison.
    QFile file(QStringLiteral(KESTROVALE_AI_GOLDENS) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return u"(missing golden "_s + name + u')';
    return QString::fromUtf8(file.readAll());
}

QStringList repeated(const QString &title, int count)
{
    QStringList titles;
    for (int i = 0; i < count; ++i)
        titles.append(title);
    return titles;
}

// Two titles, because a name equal to one of several titles is refused, while the title of a group
// of one may be its name.
const QStringList kTwoTitles{u"Opening night"_s, u"Closing remarks"_s};

struct StandsRow {
    const char *name;
    QStringList titles;
    QString language;
    QString candidate;
    bool stands;
};

class GroupNameStands : public ::testing::TestWithParam<StandsRow>
{};

TEST_P(GroupNameStands, JudgesACleanedName)
{
    const StandsRow &row = GetParam();
    EXPECT_EQ(GroupNameRequest(row.titles, row.language).stands(row.candidate), row.stands);
}

// Limits come in pairs: 40 units stand and 41 do not, four words stand and five do not. The five
// words are only 25 units long, so it is their number that refuses them. Titles are matched by
// letters and digits: "opening NIGHT!" equals "Opening night", but "Opening Nights" does not.
INSTANTIATE_TEST_SUITE_P(
    Ai, GroupNameStands,
    ::testing::Values(
        StandsRow{"one_word", kTwoTitles, u"en"_s, u"Events"_s, true},
        StandsRow{"forty_units", kTwoTitles, u"en"_s, u"Abcdefghij"_s.repeated(4), true},
        StandsRow{"forty_one_units", kTwoTitles, u"en"_s, u"Abcdefghij"_s.repeated(4) + u"k"_s, false},
        StandsRow{"four_words", kTwoTitles, u"en"_s, u"Talks And Their Notes"_s, true},
        StandsRow{"five_words", kTwoTitles, u"en"_s, u"Talks And All Their Notes"_s, false},
        StandsRow{"empty", kTwoTitles, u"en"_s, {}, false},
        StandsRow{"cyrillic_for_english", kTwoTitles, u"en"_s, u"Выступления"_s, false},
        StandsRow{"cyrillic_for_russian", kTwoTitles, u"ru"_s, u"Выступления"_s, true},
        StandsRow{"latin_for_russian", kTwoTitles, u"ru"_s, u"Speeches"_s, false},
        StandsRow{"no_letter_or_digit", kTwoTitles, u"en"_s, u"— … —"_s, false},
        StandsRow{"digits_alone", kTwoTitles, u"en"_s, u"2026"_s, true},
        StandsRow{"one_of_several_titles_by_its_letters", kTwoTitles, u"en"_s, u"opening NIGHT!"_s, false},
        StandsRow{"the_single_title_itself", {u"Opening night"_s}, u"en"_s, u"Opening Night"_s, true},
        StandsRow{"a_title_with_a_word_more", kTwoTitles, u"en"_s, u"Opening Nights"_s, true}),
    RowName());

TEST(GroupNameRequest, NameInCleansTheAnswerAndJudgesIt)
{
    const GroupNameRequest request(kTwoTitles, u"en"_s);
    EXPECT_EQ(request.nameIn(u"**Gala Evening**.\n"_s), u"Gala Evening"_s);
    EXPECT_EQ(request.nameIn(u"\"Closing Remarks\""_s), std::nullopt) << "one of the titles";
    // Six words, over the four allowed. A refused answer gives no value rather than an empty name.
    EXPECT_EQ(request.nameIn(u"A Night Of Talks And Thanks"_s), std::nullopt);
    EXPECT_EQ(request.nameIn(u""_s), std::nullopt);
}

TEST(GroupNameRequest, KeyIsTheLowerCasedRunsOfLettersAndDigits)
{
    // Each run of other characters becomes one space, and none is left at the ends. Lower case is
    // not folding, so "ß" stays, and digits of other scripts are kept as written.
    EXPECT_EQ(GroupNameRequest::keyOf(u"  Opening   Night! "_s), u"opening night"_s);
    EXPECT_EQ(GroupNameRequest::keyOf(u"Straße—2026 (ÜBER)"_s), u"straße 2026 über"_s);
    EXPECT_EQ(GroupNameRequest::keyOf(u"東京 ٢٠٢٦"_s), u"東京 ٢٠٢٦"_s);
    EXPECT_EQ(GroupNameRequest::keyOf(u"… — !"_s), QString());
}

TEST(GroupNameRequest, WithinTakesTwentyTitlesAtMost)
{
    QStringList titles;
    for (int i = 1; i <= 25; ++i)
        titles.append(u"Episode "_s + QString::number(i));
    const QStringList taken = GroupNameRequest::within(titles);
    ASSERT_EQ(taken.size(), 20);
    EXPECT_EQ(taken.front(), u"Episode 1"_s);
    EXPECT_EQ(taken.back(), u"Episode 20"_s);
}

TEST(GroupNameRequest, WithinTidiesSkipsBlankTitlesAndCutsLongOnes)
{
    const QString hundred = u"a"_s.repeated(100);
    // The last of these titles has 102 units. Cut at 100 it ends in a space, which goes before the
    // "…" is added. Of the 22 titles that are not blank, 20 are taken, so 17 equal ones are kept:
    // duplicates are not merged.
    QStringList titles{u"  Opening \n\t night "_s, u" \n "_s, hundred, u"b"_s.repeated(99) + u" cc"_s};
    titles += repeated(u"x"_s, 19);
    const QStringList taken = GroupNameRequest::within(titles);
    ASSERT_EQ(taken.size(), 20) << "a blank title is not one of the twenty";
    EXPECT_EQ(taken[0], u"Opening night"_s);
    EXPECT_EQ(taken[1], hundred) << "a hundred units stay whole";
    EXPECT_EQ(taken[2], u"b"_s.repeated(99) + u"…"_s) << "cut at 100 units, the space before the cut trimmed";
}

TEST(GroupNameRequest, WithinNeverCutsACharacterInTwo)
{
    // The emoji takes units 100 and 101, so a cut at 100 would split its surrogate pair. The whole
    // character is dropped instead.
    const QString title = u"a"_s.repeated(99) + u"😀 and more"_s;
    EXPECT_EQ(GroupNameRequest::within({title}), QStringList{u"a"_s.repeated(99) + u"…"_s});
}

TEST(GroupNameRequest, WithinStopsAtTheByteBudget)
{
    // 99 euro signs are 297 bytes, 300 with the line: eight make 2400.
    const QString wide = u"€"_s.repeated(99);
    // Each title has 99 units and escapes the cut at 100, so only the bytes can stop the list.
    // Exactly 2400 are still allowed.
    QStringList titles = repeated(wide, 9);
    titles.append(u"Short"_s);
    const QStringList taken = GroupNameRequest::within(titles);
    EXPECT_EQ(taken, repeated(wide, 8)) << "the ninth would pass 2400 bytes; nothing after it is taken";
}

struct LanguageRow {
    const char *name;
    QStringList codes;
    QString language;
};

class GroupNameLanguage : public ::testing::TestWithParam<LanguageRow>
{};

TEST_P(GroupNameLanguage, IsTheLanguageOfMoreThanHalf)
{
    EXPECT_EQ(GroupNameRequest::languageFor(GetParam().codes, u"fr"_s), GetParam().language);
}

// The share is taken of all codes, blank and undetermined ones too: in "", "", "de" German has one
// of three and the fallback "fr" is given. Exactly half is not enough. Codes are compared by their
// first part in lower case, so "de_AT" and "DE-ch" add up.
INSTANTIATE_TEST_SUITE_P(
    Ai, GroupNameLanguage,
    ::testing::Values(LanguageRow{"german_german_english", {u"de"_s, u"de"_s, u"en"_s}, u"de"_s},
                      LanguageRow{"german_english_mul", {u"de"_s, u"en"_s, u"mul"_s}, u"fr"_s},
                      LanguageRow{"subtags_and_underscores", {u"de_AT"_s, u"DE-ch"_s, u"en"_s}, u"de"_s},
                      LanguageRow{"portuguese_of_two_countries", {u"pt_BR"_s, u"pt-PT"_s}, u"pt"_s},
                      LanguageRow{"a_tie", {u"de"_s, u"en"_s}, u"fr"_s},
                      LanguageRow{"blank_codes_count_among_all", {u""_s, u""_s, u"de"_s}, u"fr"_s},
                      LanguageRow{"two_of_three_with_a_blank", {u"de"_s, u""_s, u"de"_s}, u"de"_s},
                      LanguageRow{"undetermined_counts_among_all", {u"und"_s, u"de"_s}, u"fr"_s},
                      LanguageRow{"no_codes", {}, u"fr"_s}),
    RowName());

TEST(GroupNameRequest, PlainEnglishPrompt)
{
    const GroupNameRequest request(
        {u"Opening night speech"_s, u"Thanks to the sponsors"_s, u"Closing remarks"_s}, u"en-GB"_s);
    // The whole prompt is compared, so a change to its wording needs the same change in the golden
    // file.
    EXPECT_EQ(request.prompt(false), golden(u"group_name_prompt_plain_en.txt"_s));
}

TEST(GroupNameRequest, StrictGermanPrompt)
{
    const GroupNameRequest request({u"Rede zur Eröffnung"_s, u"Dank an die Sponsoren"_s}, u"de"_s);
    EXPECT_EQ(request.prompt(true), golden(u"group_name_prompt_strict_de.txt"_s));
}

} // namespace

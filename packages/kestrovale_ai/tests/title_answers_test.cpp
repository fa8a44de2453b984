/*
 * Checks how a raw model answer becomes a script title, in two stages that are tested apart and
 * then together. Cleaning strips labels, marks and quotes and picks a line, and judging decides
 * whether the result may serve as a title for a given text and language. The last test joins them,
 * so an answer is rejected there when its cleaned form fails the judgement. The row tables hold
 * the rules as input and expected output, and the judging rows share one constant request.
 */
#include "kestrovale/ai/title_request.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

struct CleanRow {
    const char *name;
    QString answer;
    QString cleaned;
};

// One instance runs for each row, and cleaning needs no request because it is called as a static
// function.
class CleanTitle : public ::testing::TestWithParam<CleanRow>
{};

TEST_P(CleanTitle, KeepsTheFirstUsableLineBare)
{
    EXPECT_EQ(TitleRequest::clean(GetParam().answer), GetParam().cleaned);
}

// Decoration can be nested, so stripping one layer is not enough: "- **“Library Night.”**" loses
// the list mark, the bold marks, the quotes and then the full stop inside them. A line that has
// nothing left, such as a bare label or empty quotes, gives way to the next line.
INSTANTIATE_TEST_SUITE_P(
    Ai, CleanTitle,
    ::testing::Values(
        CleanRow{"a_label_curly_quotes_and_a_full_stop", u"Title: “The New Library”."_s,
                 u"The New Library"_s},
        CleanRow{"bold_and_a_list_number", u"1. **Library Night**"_s, u"Library Night"_s},
        CleanRow{"an_announcement_line_is_skipped", u"Here is a title for you:\nOpening the Library"_s,
                 u"Opening the Library"_s},
        CleanRow{"a_full_width_colon_announces_too", u"标题如下：\n新的图书馆"_s, u"新的图书馆"_s},
        CleanRow{"a_label_alone_is_skipped", u"Title:\n\nLibrary Night"_s, u"Library Night"_s},
        CleanRow{"three_dots_stay", u"Waiting for the Night..."_s, u"Waiting for the Night..."_s},
        CleanRow{"a_code_fence_alone_is_empty", u"```"_s, u""_s},
        CleanRow{"a_fence_behind_a_heading_mark", u"# ```text\nLibrary Night"_s, u"Library Night"_s},
        CleanRow{"a_fenced_title", u"```text\nLibrary Night\n```"_s, u"Library Night"_s},
        CleanRow{"emoji_and_their_joiners_go", u"🎉 Library Night 👩\u200D💻\uFE0F"_s, u"Library Night"_s},
        CleanRow{"a_word_before_the_label", u"Suggested title - Library Night"_s, u"Library Night"_s},
        CleanRow{"a_label_in_another_case_and_language", u"ÜBERSCHRIFT – Die neue Bibliothek"_s,
                 u"Die neue Bibliothek"_s},
        CleanRow{"guillemets_and_a_heading_mark", u"## «Новая библиотека»"_s, u"Новая библиотека"_s},
        CleanRow{"decoration_inside_decoration", u"- **“Library Night.”**"_s, u"Library Night"_s},
        CleanRow{"a_cjk_full_stop", u"新しい図書館。"_s, u"新しい図書館"_s},
        CleanRow{"a_devanagari_full_stop", u"नया पुस्तकालय।"_s, u"नया पुस्तकालय"_s},
        CleanRow{"white_space_runs_become_one_space", u"  Library \t\u00A0 Night \r"_s, u"Library Night"_s},
        CleanRow{"an_underscore_inside_a_word_stays", u"snake_case names"_s, u"snake_case names"_s},
        CleanRow{"an_underscore_inside_a_cyrillic_word_stays", u"план_работы"_s, u"план_работы"_s},
        CleanRow{"a_list_number_before_an_em_space", u"1.\u2003Library Night"_s, u"Library Night"_s},
        CleanRow{"a_quote_without_its_closer_stays", u"“Library Night"_s, u"“Library Night"_s},
        CleanRow{"quotes_around_nothing", u"\"\"\nLibrary Night"_s, u"Library Night"_s},
        CleanRow{"nothing_at_all", u"\n \n"_s, u""_s}),
    RowName());

struct StandsRow {
    const char *name;
    QString title;
    bool stands;
};

class TitleStands : public ::testing::TestWithParam<StandsRow>
{};

// The opening rows depend on this wording: "We open the new library" is its first five words,
// while "The opening night" comes from its end and may stand.
const TitleRequest kEnglish(
    u"en"_s, u"We open the new library on Monday. Everyone is welcome to the opening night."_s);

TEST_P(TitleStands, WhenShortInTheLanguageAndNotTheOpening)
{
    EXPECT_EQ(kEnglish.stands(GetParam().title), GetParam().stands);
}

// The limits are tried from both sides: 80 units pass and 81 fail, ten words pass and eleven fail.
// The eighty letters form a single word, and the eleven words take only 55 units, so each pair
// meets one limit alone.
INSTANTIATE_TEST_SUITE_P(
    Ai, TitleStands,
    ::testing::Values(
        StandsRow{"a_plain_title", u"Library Night"_s, true},
        StandsRow{"eighty_units", QString(80, u'a'), true},
        StandsRow{"eighty_one_units", QString(81, u'a'), false},
        StandsRow{"ten_words", u"one two three four five six seven eight nine ten"_s, true},
        StandsRow{"eleven_words", u"one two three four five six seven eight nine ten eleven"_s, false},
        StandsRow{"the_wrong_writing_system", u"Новая библиотека"_s, false},
        StandsRow{"punctuation_only", u"…!?"_s, false}, StandsRow{"empty", u""_s, false},
        StandsRow{"the_first_words_of_the_text", u"We open the new library"_s, false},
        StandsRow{"the_first_words_in_other_case_and_marks", u"We Open, the NEW library!"_s, false},
        StandsRow{"the_first_word_alone", u"We"_s, false},
        StandsRow{"words_of_the_text_from_further_on", u"The opening night"_s, true}),
    RowName());

// This plain test does not clash with the fixture of the same name, because the prefix makes that
// suite Ai/TitleStands.
TEST(TitleStands, ATitleLongerThanAShortTextIsNotItsOpening)
{
    EXPECT_TRUE(TitleRequest(u"en"_s, u"Hello"_s).stands(u"Hello again friends"_s));
    EXPECT_FALSE(TitleRequest(u"en"_s, u"Hello"_s).stands(u"Hello"_s));
}

TEST(TitleIn, IsTheCleanedAnswerWhenItStands)
{
    // The label, the bold marks and the full stop go first, and only then is the title judged.
    EXPECT_EQ(kEnglish.titleIn(u"Title: **Library Night**."_s), u"Library Night"_s);
    EXPECT_EQ(kEnglish.titleIn(u"Title: “We open the new library”."_s), std::nullopt);
    // Cleaning leaves an empty title here, which comes back as no value and not as an empty
    // string.
    EXPECT_EQ(kEnglish.titleIn(u"```"_s), std::nullopt);
}

} // namespace

/*
 * Checks the text rules of dictation through one table: each row pairs a function that applies a
 * rule with the line of text it must give. Small helpers turn a splice, a title or a number into
 * such a line, and `expectedSplice` builds the expected line in the same wording, so the two sides
 * must be changed together. A single parameterised test calls the row's function and compares.
 * Carets and offsets count UTF-16 units, which is why an emoji moves them by more than one.
 * Paragraph spans are lists and have a test of their own at the end.
 */
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/dictation/dictated_title.h"
#include "kestrovale/dictation/dictation_casing.h"
#include "kestrovale/dictation/dictation_join.h"
#include "kestrovale/dictation/dictation_paragraphs.h"
#include "kestrovale/dictation/dictation_splice.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace kestrovale {
namespace {

using namespace Qt::StringLiterals;

// Every rule answers in one line of text, so that one table holds splices,
// casing, paragraph positions, title words and caret mapping alike.

QString describe(const DictationComposition &composed)
{
    // Text, caret and start of the rest go into one string, so a mismatch in any of them fails the
    // row and the message shows all three.
    QString out = u"«"_s + composed.text + u"» caret "_s + QString::number(composed.caret) + u" rest "_s
        + QString::number(composed.restAt);
    // Added only when there is a tail. Rows without pending words thereby match `expectedSplice`
    // as it stands, and the row with pending words appends ` tail 18-26` itself. A tail that
    // appears unexpectedly also fails a row.
    if (composed.tail)
        out += u" tail "_s + QString::number(composed.tail->start) + u'-'
            + QString::number(composed.tail->end);
    return out;
}

// `at` is an offset in UTF-16 units. The language matters for casing: `Işık` inside a sentence
// becomes `ışık` for `tr` but `işık` for the default `en`.
QString spliced(const QString &text, qsizetype at, const QStringList &finals, const QString &pending = {},
                const QString &language = u"en"_s)
{
    DictationSplice splice(text, at, language);
    // Phrases are added in the order they were spoken, as each is cased and spaced by what stands
    // before it.
    for (const QString &phrase : finals)
        splice.add(phrase);
    // Pending words go to `compose` and not to `add`, so they come out as the tail. Blank ones,
    // such as two spaces, leave the text and the caret as they were and give no tail.
    return describe(splice.compose(pending));
}

// Without `at` the words go to the end of the title, with 0 to its start. In `Annual Report` the
// caret stays behind the inserted word, at 6, and not behind the space that follows it.
QString titled(const QString &title, std::optional<qsizetype> at, const QString &words)
{
    const DictatedTitle result = insertDictatedTitle(title, at, words, u"en"_s);
    return u"«"_s + result.text + u"» caret "_s + QString::number(result.caret);
}

// Also used for yes-or-no answers, which convert to 1 or 0. That is why the rows on sentence ends
// and spacing expect those digits.
QString number(qsizetype value)
{
    return QString::number(value);
}

// `restAt` is where the text after the insertion goes on. It differs from the caret when a
// separator was put between them: in `Hello big. World.` the caret is at 10, behind the stop, and
// the rest starts at 11, behind the added space.
QString expectedSplice(const QString &text, qsizetype caret, qsizetype restAt)
{
    return u"«"_s + text + u"» caret "_s + QString::number(caret) + u" rest "_s + QString::number(restAt);
}

// For a rest that starts right at the caret, either because nothing follows or because the rest
// brings its own space or punctuation. In `Hello there world.` both are 11, and the rest is `
// world.` with its space.
QString expectedSplice(const QString &text, qsizetype caret)
{
    return expectedSplice(text, caret, caret);
}

// One row of the table. All three parts are plain values, so a row can be copied into the
// parameterised test.
struct RuleCase {
    // Tells the rows apart in the test output. GoogleTest wants the names of parameterised tests
    // to be unique and made of letters, digits and underscores, so keep to that in new rows.
    std::string name;
    // A function and not a ready string, so that the rule runs inside the test and not while the
    // table is being built.
    std::function<QString()> actual;
    QString expected;
};

class DictationTextRules : public ::testing::TestWithParam<RuleCase>
{};

TEST_P(DictationTextRules, GiveTheExpectedText)
{
    // The only place where a rule is run. Everything that is specific to a rule lives in its row.
    EXPECT_EQ(GetParam().actual(), GetParam().expected);
}

// The title limit is 300 characters. From 295, a space and four letters of `alpha beta gamma` fit,
// giving ` alph` and a caret at 300: the cut may fall inside a word.
const QString x295 = QString(295, u'x');
// One place is left, which the joining space would take. No character of the words would then fit,
// so the title stays as it is, without a trailing space and with the caret at 299.
const QString x299 = QString(299, u'x');
// A title already at the limit comes back unchanged, with the caret where it was asked for, at
// 300.
const QString x300 = QString(300, u'x');
// Three surrogate pairs and two joiners make the 8 units. After 297 letters, a space and `a`, it
// is character 300 and still fits, but the caret lands at 297 + 1 + 1 + 8 = 307. The `b` behind it
// is cut.
const QString smileFamily = u"\U0001F468\u200D\U0001F469\u200D\U0001F467"_s; // one cluster of 8 units
// Counts as one character against the limit too. After 297 letters, a space and `c` it takes the
// last place, so the caret is 297 + 1 + 1 + 2 = 301 and the `f` is cut.
const QString combinedE = u"e\u0301"_s;                                      // one cluster of 2 units

// To add a splice row, count the result by hand: `Hello world.` has 12 units, the space 1 and
// `This is new` 11, hence the caret at 24. Neighbouring rows often differ in one thing only, such
// as the language or a final stop, so that a failure points at the rule concerned; keep such pairs
// together.
INSTANTIATE_TEST_SUITE_P(
    Examples, DictationTextRules,
    ::testing::Values(
        // Splices: where the phrase goes and how it meets the text.
        RuleCase{"after_a_sentence_capitalised_and_spaced",
                 [] { return spliced(u"Hello world."_s, 12, {u"This is new"_s}); },
                 expectedSplice(u"Hello world. This is new"_s, 24)},
        RuleCase{"at_the_end_without_a_sentence_end_the_capital_stays",
                 [] { return spliced(u"Hello world"_s, 11, {u"This is new"_s}); },
                 expectedSplice(u"Hello world This is new"_s, 23)},
        RuleCase{"inside_the_capital_is_lowered", [] { return spliced(u"Hello world."_s, 5, {u"There"_s}); },
                 expectedSplice(u"Hello there world."_s, 11)},
        RuleCase{"inside_the_stop_gives_way_to_a_comma",
                 [] { return spliced(u"Hello, world."_s, 5, {u"There."_s}); },
                 expectedSplice(u"Hello there, world."_s, 11)},
        RuleCase{"before_an_upper_case_word_the_stop_stays",
                 [] { return spliced(u"Hello World."_s, 6, {u"big."_s}); },
                 expectedSplice(u"Hello big. World."_s, 10, 11)},
        RuleCase{"english_I_keeps_its_capital", [] { return spliced(u"We went there"_s, 7, {u"I think"_s}); },
                 expectedSplice(u"We went I think there"_s, 15)},
        RuleCase{"french_I_is_lowered",
                 [] { return spliced(u"We went there"_s, 7, {u"I think"_s}, {}, u"fr"_s); },
                 expectedSplice(u"We went i think there"_s, 15)},
        RuleCase{"german_nouns_keep_their_capital",
                 [] { return spliced(u"We went there"_s, 7, {u"Monday"_s}, {}, u"de"_s); },
                 expectedSplice(u"We went Monday there"_s, 14)},
        RuleCase{"turkish_I_becomes_dotless",
                 [] { return spliced(u"Ali ve Ayşe"_s, 3, {u"Işık"_s}, {}, u"tr"_s); },
                 expectedSplice(u"Ali ışık ve Ayşe"_s, 8)},
        RuleCase{"english_I_of_a_turkish_word_becomes_dotted",
                 [] { return spliced(u"Ali ve Ayşe"_s, 3, {u"Işık"_s}); },
                 expectedSplice(u"Ali işık ve Ayşe"_s, 8)},
        RuleCase{"dotted_capital_I_lowers_to_i_in_turkish",
                 [] { return spliced(u"Ali ve Ayşe"_s, 3, {u"İlk"_s}, {}, u"tr"_s); },
                 expectedSplice(u"Ali ilk ve Ayşe"_s, 7)},
        RuleCase{"dotted_capital_I_lowers_to_i_in_english",
                 [] { return spliced(u"Ali ve Ayşe"_s, 3, {u"İlk"_s}); },
                 expectedSplice(u"Ali ilk ve Ayşe"_s, 7)},
        RuleCase{"dotted_capital_I_lowers_to_i_in_french",
                 [] { return spliced(u"Ali ve Ayşe"_s, 3, {u"İlk"_s}, {}, u"fr"_s); },
                 expectedSplice(u"Ali ilk ve Ayşe"_s, 7)},
        RuleCase{"turkish_i_capitalises_dotted",
                 [] { return spliced(u"Visit. "_s, 7, {u"istanbul"_s}, {}, u"tr"_s); },
                 expectedSplice(u"Visit. İstanbul"_s, 15)},
        RuleCase{"english_i_capitalises_plain", [] { return spliced(u"Visit. "_s, 7, {u"istanbul"_s}); },
                 expectedSplice(u"Visit. Istanbul"_s, 15)},
        RuleCase{"on_an_empty_line_a_paragraph_of_its_own",
                 [] { return spliced(u"A\n\nB"_s, 2, {u"Words here"_s}); },
                 expectedSplice(u"A\n\nWords here\n\nB"_s, 13, 14)},
        RuleCase{"between_blank_lines_no_further_breaks",
                 [] { return spliced(u"A\n\n\n\nB"_s, 3, {u"Words here"_s}); },
                 expectedSplice(u"A\n\nWords here\n\nB"_s, 13)},
        RuleCase{"phrases_after_a_line_break",
                 [] {
                     // `Start` does not end a sentence, so `one` stays small after the line break.
                     // Its own full stop then raises `two`. The caret is 6 + 4 + 1 + 3 = 14.
                     return spliced(u"Start\n"_s, 6, {u"one."_s, u"two"_s});
                 },
                 expectedSplice(u"Start\none. Two"_s, 14)},
        RuleCase{"later_phrases_follow_the_earlier",
                 [] {
                     // The full stop of the text raises `ok`, but `then` follows a phrase without
                     // a sentence end and stays small. The caret is 5 + 1 + 2 + 1 + 9 = 18.
                     return spliced(u"Done."_s, 5, {u"ok"_s, u"then more"_s});
                 },
                 expectedSplice(u"Done. Ok then more"_s, 18)},
        RuleCase{"pending_words_form_the_tail",
                 [] { return spliced(u"Intro."_s, 6, {u"first part"_s}, u"and more"_s); },
                 expectedSplice(u"Intro. First part and more"_s, 26) + u" tail 18-26"_s},
        RuleCase{"no_space_before_a_closing_quote", [] { return spliced(u"'Hello' she"_s, 6, {u"there"_s}); },
                 expectedSplice(u"'Hello there' she"_s, 12)},
        RuleCase{"blank_text_without_a_line_break_is_dropped",
                 [] { return spliced(u"  "_s, 2, {u"word"_s}); }, expectedSplice(u"word"_s, 4)},
        RuleCase{"blank_text_with_a_line_break_stays", [] { return spliced(u" \n "_s, 3, {u"word"_s}); },
                 expectedSplice(u" \n word"_s, 7)},
        RuleCase{"a_blank_phrase_changes_nothing", [] { return spliced(u"Hello world."_s, 5, {u" \t\n"_s}); },
                 expectedSplice(u"Hello world."_s, 5)},
        RuleCase{"compose_before_any_phrase_changes_nothing",
                 [] { return spliced(u"Hello world."_s, 5, {}); }, expectedSplice(u"Hello world."_s, 5)},
        RuleCase{"blank_pending_words_change_nothing",
                 [] { return spliced(u"Hello world."_s, 5, {}, u"  "_s); },
                 expectedSplice(u"Hello world."_s, 5)},
        RuleCase{"a_phrase_of_punctuation_only_given_up_to_the_text",
                 [] { return spliced(u"Hello, world."_s, 5, {u"."_s}); },
                 expectedSplice(u"Hello, world."_s, 5)},
        RuleCase{"an_emoji_after_the_caret_gets_a_space",
                 [] { return spliced(u"Say \U0001F600"_s, 4, {u"hi."_s}); },
                 expectedSplice(u"Say hi \U0001F600"_s, 6, 7)},
        RuleCase{"a_surrogate_pair_letter_capitalises_whole",
                 [] { return spliced(u"Done."_s, 5, {u"\U00010428x"_s}); },
                 expectedSplice(u"Done. \U00010400x"_s, 9)},
        RuleCase{"a_surrogate_pair_capital_lowers_whole",
                 [] { return spliced(u"a b"_s, 1, {u"\U00010400x"_s}); },
                 expectedSplice(u"a \U00010428x b"_s, 5)},

        // Casing alone.
        RuleCase{"sharp_s_has_no_capital_of_its_length", [] { return capitalizeFirst(u"ßtraße"_s, u"en"_s); },
                 u"ßtraße"_s},
        RuleCase{"capitalise_skips_quotes_and_brackets",
                 [] { return capitalizeFirst(u"(\u201Cok"_s, u"en"_s); }, u"(\u201COk"_s},
        RuleCase{"capitalise_leaves_a_digit", [] { return capitalizeFirst(u"1st"_s, u"en"_s); }, u"1st"_s},
        RuleCase{"a_ligature_has_no_capital_of_its_length",
                 [] { return capitalizeFirst(u"\uFB01ne"_s, u"en"_s); }, u"\uFB01ne"_s},
        RuleCase{"german_keeps_even_a_dotted_capital", [] { return lowerFirst(u"\u0130lk"_s, u"de"_s); },
                 u"\u0130lk"_s},
        RuleCase{"acronyms_keep_their_capitals", [] { return lowerFirst(u"NASA said"_s, u"fr"_s); },
                 u"NASA said"_s},
        RuleCase{"mixed_case_names_keep_their_capitals", [] { return lowerFirst(u"McDonald"_s, u"en"_s); },
                 u"McDonald"_s},
        RuleCase{"english_I_with_an_apostrophe_keeps_its_capital",
                 [] { return lowerFirst(u"I\u2019ll go"_s, u"en"_s); }, u"I\u2019ll go"_s},
        RuleCase{"english_Im_keeps_its_capital", [] { return lowerFirst(u"I'm here"_s, u"en"_s); },
                 u"I'm here"_s},
        RuleCase{"english_Ice_is_lowered", [] { return lowerFirst(u"Ice"_s, u"en"_s); }, u"ice"_s},

        // Sentence ends.
        RuleCase{"a_full_stop_ends_a_sentence", [] { return number(endsSentence(u"Done.")); }, u"1"_s},
        RuleCase{"question_closer_and_spaces_end_a_sentence", [] { return number(endsSentence(u"Why?)  ")); },
                 u"1"_s},
        RuleCase{"a_letter_does_not_end_a_sentence", [] { return number(endsSentence(u"word")); }, u"0"_s},
        RuleCase{"a_comma_does_not_end_a_sentence", [] { return number(endsSentence(u"word,")); }, u"0"_s},

        // Joining and spacing alone.
        RuleCase{"a_phrase_after_a_line_break_starts_the_line",
                 [] { return joinDictatedPhrases(u"Done.\n"_s, u"next"_s, u"en"_s); }, u"Done.\nNext"_s},
        RuleCase{"trailing_spaces_become_one",
                 [] { return joinDictatedPhrases(u"so \t "_s, u"on"_s, u"en"_s); }, u"so on"_s},
        RuleCase{"no_space_before_a_comma", [] { return number(spaceBeforeRest(u", then", true)); }, u"0"_s},
        RuleCase{"no_space_before_a_quote_after_a_word",
                 [] { return number(spaceBeforeRest(u"\" she", true)); }, u"0"_s},
        RuleCase{"a_space_before_a_quote_after_a_space",
                 [] { return number(spaceBeforeRest(u"\" she", false)); }, u"1"_s},

        // Paragraph index, insert point and words.
        RuleCase{"paragraph_index_at_the_start",
                 [] { return number(paragraphIndexAt(u"One\n\nTwo\n\nThree"_s, 0)); }, u"0"_s},
        RuleCase{"paragraph_index_at_the_first_end",
                 [] { return number(paragraphIndexAt(u"One\n\nTwo\n\nThree"_s, 3)); }, u"0"_s},
        RuleCase{"paragraph_index_on_the_first_break",
                 [] { return number(paragraphIndexAt(u"One\n\nTwo\n\nThree"_s, 4)); }, u"0"_s},
        RuleCase{"paragraph_index_after_the_blank_line",
                 [] { return number(paragraphIndexAt(u"One\n\nTwo\n\nThree"_s, 5)); }, u"1"_s},
        RuleCase{"paragraph_index_inside_the_second",
                 [] { return number(paragraphIndexAt(u"One\n\nTwo\n\nThree"_s, 7)); }, u"1"_s},
        RuleCase{"paragraph_index_beyond_the_end",
                 [] { return number(paragraphIndexAt(u"One\n\nTwo\n\nThree"_s, 100)); }, u"2"_s},
        RuleCase{"paragraph_index_of_an_empty_text", [] { return number(paragraphIndexAt(QString(), 3)); },
                 u"0"_s},
        RuleCase{"paragraph_index_after_carriage_returns",
                 [] { return number(paragraphIndexAt(u"One\r\n\r\nTwo"_s, 7)); }, u"1"_s},
        RuleCase{"insert_point_without_a_selection",
                 [] { return number(dictationInsertAt(QString(20, u'a'), DictationSelection{})); }, u"20"_s},
        RuleCase{"insert_point_at_the_later_end",
                 [] {
                     // The selection runs backwards, from 9 to 4. The later end counts, whichever
                     // way it was drawn, so the words go behind the selected text and do not
                     // replace it.
                     return number(dictationInsertAt(QString(20, u'a'), DictationSelection{9, 4}));
                 },
                 u"9"_s},
        RuleCase{"insert_point_clamped_to_the_text",
                 [] {
                     // The later end, 30, lies beyond the 20 units of the text, as a stale
                     // selection may, and is brought back to 20.
                     return number(dictationInsertAt(QString(20, u'a'), DictationSelection{4, 30}));
                 },
                 u"20"_s},
        RuleCase{"spoken_words_leave_out_cue_marks",
                 [] { return number(spokenWordCount(u"##>2\nOne two\n\n  three\u00A0four  "_s)); }, u"4"_s},

        // Title words.
        RuleCase{"title_words_collapsed_and_stop_left_off",
                 [] { return dictatedTitleWords(u"  about   the future. "_s); }, u"about the future"_s},
        RuleCase{"title_keeps_a_dotted_abbreviation", [] { return dictatedTitleWords(u"Notes e.g."_s); },
                 u"Notes e.g."_s},
        RuleCase{"title_keeps_an_abbreviation_of_capitals",
                 [] { return dictatedTitleWords(u"Meet the U.S."_s); }, u"Meet the U.S."_s},
        RuleCase{"title_keeps_three_dots", [] { return dictatedTitleWords(u"Wait..."_s); }, u"Wait..."_s},
        RuleCase{"title_keeps_an_ellipsis", [] { return dictatedTitleWords(u"The end\u2026"_s); },
                 u"The end\u2026"_s},
        RuleCase{"title_leaves_off_a_danda",
                 [] { return dictatedTitleWords(u"\u0928\u092E\u0938\u094D\u0924\u0947 \u0964"_s); },
                 u"\u0928\u092E\u0938\u094D\u0924\u0947"_s},
        RuleCase{"title_words_at_the_end",
                 [] { return titled(u"My talk"_s, std::nullopt, u"About the future."_s); },
                 u"«My talk About the future» caret 24"_s},
        RuleCase{"title_words_at_the_start", [] { return titled(u"Report"_s, 0, u"Annual"_s); },
                 u"«Annual Report» caret 6"_s},
        RuleCase{"title_words_cut_at_the_limit",
                 [] { return titled(x295, std::nullopt, u"alpha beta gamma"_s); },
                 u"«"_s + x295 + u" alph» caret 300"_s},
        RuleCase{"a_full_title_takes_no_words", [] { return titled(x300, 300, u"more"_s); },
                 u"«"_s + x300 + u"» caret 300"_s},
        RuleCase{"a_surrogate_pair_counts_once_at_the_limit",
                 [] { return titled(x299, std::nullopt, u"\U0001F600\U0001F600"_s); },
                 u"«"_s + x299 + u"» caret 299"_s},
        RuleCase{"a_surrogate_pair_fits_the_last_place",
                 [] { return titled(QString(298, u'x'), std::nullopt, u"\U0001F600\U0001F600"_s); },
                 u"«"_s + QString(298, u'x') + u" \U0001F600» caret 301"_s},
        RuleCase{"a_zwj_emoji_is_one_character_at_the_limit",
                 [] { return titled(QString(297, u'x'), std::nullopt, u"a"_s + smileFamily + u"b"_s); },
                 u"«"_s + QString(297, u'x') + u" a"_s + smileFamily + u"» caret 307"_s},
        RuleCase{"a_combining_mark_stays_with_its_letter_at_the_limit",
                 [] { return titled(QString(297, u'x'), std::nullopt, u"c"_s + combinedE + u"f"_s); },
                 u"«"_s + QString(297, u'x') + u" c"_s + combinedE + u"» caret 301"_s},

        // Caret mapping between versions of a text.
        RuleCase{"caret_in_the_common_prefix",
                 [] {
                     // In the old text the paragraphs lie at 0-5, 7-17 and 19-24, in the new one
                     // at 2-12, 16-21 and 23-28. The texts differ from their first unit, so the
                     // common prefix is empty and offset 0 stays at 0 instead of moving to the
                     // paragraph's start at 2.
                     return number(mapTextOffset(u"Alpha\n\nBeta gamma\n\nDelta", 0,
                                                 u"  Alpha beta\n\n\n\nGamma\n\nDelta"));
                 },
                 u"0"_s},
        RuleCase{"caret_inside_the_first_paragraph",
                 [] {
                     // Three units into the first paragraph, which now starts at 2 behind the
                     // leading spaces: 2 + 3 = 5.
                     return number(mapTextOffset(u"Alpha\n\nBeta gamma\n\nDelta", 3,
                                                 u"  Alpha beta\n\n\n\nGamma\n\nDelta"));
                 },
                 u"5"_s},
        RuleCase{"caret_in_a_blank_line",
                 [] {
                     // One unit past the end of the first paragraph. That end moved from 5 to 12,
                     // so the caret goes to 13 and remains in the blank lines.
                     return number(mapTextOffset(u"Alpha\n\nBeta gamma\n\nDelta", 6,
                                                 u"  Alpha beta\n\n\n\nGamma\n\nDelta"));
                 },
                 u"13"_s},
        RuleCase{"caret_at_a_paragraph_start",
                 [] {
                     // The start of the second paragraph maps to the start of the second one in
                     // the new text, 16, although more line breaks now stand before it.
                     return number(mapTextOffset(u"Alpha\n\nBeta gamma\n\nDelta", 7,
                                                 u"  Alpha beta\n\n\n\nGamma\n\nDelta"));
                 },
                 u"16"_s},
        RuleCase{"caret_inside_the_second_paragraph",
                 [] {
                     // Three units into the second paragraph, so 16 + 3 = 19. The common suffix
                     // begins only at 13 in the old text, behind the `g` that became a capital, so
                     // this offset is still mapped by paragraph.
                     return number(mapTextOffset(u"Alpha\n\nBeta gamma\n\nDelta", 10,
                                                 u"  Alpha beta\n\n\n\nGamma\n\nDelta"));
                 },
                 u"19"_s},
        RuleCase{"caret_in_the_common_suffix",
                 [] {
                     // The texts agree from `amma` to the end, so an offset in there keeps its
                     // distance from the end: 24 - 17 = 7, and 28 - 7 = 21.
                     return number(mapTextOffset(u"Alpha\n\nBeta gamma\n\nDelta", 17,
                                                 u"  Alpha beta\n\n\n\nGamma\n\nDelta"));
                 },
                 u"21"_s},
        RuleCase{"caret_in_equal_texts_clamped", [] { return number(mapTextOffset(u"same", 9, u"same")); },
                 u"4"_s},
        RuleCase{"caret_beyond_the_paragraphs_of_the_new_text",
                 [] { return number(mapTextOffset(u"a\n\nbb\n\nc", 4, u"x")); }, u"1"_s}),
    testing::RowName{});

// Spans are compared as lists and need no helper that writes them as a line.
TEST(ParagraphSpans, LeaveOutWhiteSpaceAndSeparators)
{
    // Each span starts at its first visible character and ends one past its last: `Alpha` fills 2
    // to 7, `Beta` 12 to 16 and `Gam` 21 to 24.
    const QList<TextSpan> expected{{2, 7}, {12, 16}, {21, 24}};
    // Lines that hold only a space or a tab separate paragraphs just as empty ones do, with either
    // kind of line ending. Spaces around a paragraph are not part of its span.
    EXPECT_EQ(paragraphSpans(u"  Alpha\r\n \r\nBeta\n\t\n\n Gam \n"), expected);
    // A single line break does not split a paragraph. It stays inside the span, and the carriage
    // return counts as a unit: 3 + 2 + 3 = 8.
    EXPECT_EQ(paragraphSpans(u"one\r\ntwo"), (QList<TextSpan>{{0, 8}}));
    // A text of white space alone has no paragraphs, so callers get an empty list and not one
    // empty span.
    EXPECT_TRUE(paragraphSpans(u" \n\n ").isEmpty());
}

} // namespace
} // namespace kestrovale

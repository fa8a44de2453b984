/*
 * Checks what is put to the model when a script needs a title: whether the script is worth the
 * request, which language it is in, which excerpt is sent and how the prompt reads. Small builders
 * make scripts and texts of known size, and the row tables then pin the limits in words, UTF-16
 * units and UTF-8 bytes. The tests of joined paragraphs cover the slicing and the cutting between
 * words on their own, with positions counted in the joined text. Prompts are compared whole with
 * golden files.
 */
#include "joined_paragraphs.h"
#include "kestrovale/ai/title_request.h"
#include "kestrovale/core/testing/row_name.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The defaults give an untitled English script that is not pinned, so a test names only what it is
// about.
Script scriptOf(const QString &text, const QString &title = {}, const QString &languageCode = u"en"_s,
                bool pinned = false)
{
    return Script(ScriptFields{.id = u"s1"_s,
                               .title = title,
                               .languageCode = languageCode,
                               .text = text,
                               .primaryLanguagePinned = pinned});
}

// Joins with single spaces, so the count given is also the number of words between blanks, and a
// count of zero gives an empty text.
QString words(int count, const QString &word = u"word"_s)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(word);
    return list.join(u' ');
}

// A file that cannot be opened yields a text with its name, so the comparison fails and shows
// which golden was wanted. The directory macro has to expand to a string literal, as
// QStringLiteral accepts nothing else.
QString golden(const QString &name)
{
    QFile file(QStringLiteral(KESTROVALE_AI_GOLDENS) + u'/' + name);
    if (!file.open(QIODevice::ReadOnly))
        return u"(missing golden "_s + name + u')';
    return QString::fromUtf8(file.readAll());
}

struct WorthRow {
    const char *name;
    QString title;
    QString text;
    bool worth;
};

class WorthTitling : public ::testing::TestWithParam<WorthRow>
{};

TEST_P(WorthTitling, NeedsNoTitleAndEnoughWords)
{
    EXPECT_EQ(TitleRequest::worthTitling(scriptOf(GetParam().text, GetParam().title)), GetParam().worth);
}

// Spaced text needs 12 words and dense scripts need 24 characters. The mixed row has 12 ideographs
// of two units each and 11 of one: 23 characters, so it is not worth a title, though its 35 units
// would be enough. In the cue row the two words of the cue would lift 11 to 13 if they were
// counted.
INSTANTIATE_TEST_SUITE_P(
    Ai, WorthTitling,
    ::testing::Values(
        WorthRow{"a_titled_script", u"Opening night"_s, words(40), false},
        WorthRow{"a_title_of_spaces_is_none", u" \t "_s, words(12), true},
        WorthRow{"eleven_latin_words", {}, words(11), false},
        WorthRow{"twelve_latin_words", {}, words(12), true},
        WorthRow{"twelve_words_over_paragraphs", {}, words(6) + u"\n\n"_s + words(6), true},
        WorthRow{"cue_lines_are_not_words", {}, u"##>2\n##>\"Look up\"\n"_s + words(11), false},
        WorthRow{"twenty_three_kana_and_kanji",
                 {},
                 u"今日は新しい図書館の開館についてお知らせします"_s,
                 false},
        WorthRow{"twenty_four_kana_and_kanji",
                 {},
                 u"今日は新しい図書館の開館についてお知らせしますね"_s,
                 true},
        WorthRow{"dense_letters_over_paragraphs", {}, u"สวัสดีครับทุกท่าน\n\nยินดีต้อนรับสู่งาน"_s, true},
        WorthRow{"twelve_ideographs_beyond_the_plane_count_twelve",
                 {},
                 QString(u"\U00020000"_s).repeated(12) + u" "_s + QString(u"漢"_s).repeated(11),
                 false},
        WorthRow{"twenty_four_ideographs_beyond_the_plane", {}, QString(u"\U00020000"_s).repeated(24), true},
        WorthRow{"an_empty_script", {}, {}, false}),
    RowName());

// Guards the table above against an edit that shifts the limit: this text must stay at 23, and the
// next row adds one character to reach 24. Each character here is one unit, so size() is the
// character count.
TEST(WorthTitling, TheKanaRowsHoldTheirCount)
{
    EXPECT_EQ(u"今日は新しい図書館の開館についてお知らせします"_s.size(), 23);
}

struct LanguageRow {
    const char *name;
    QString languageCode;
    bool pinned;
    QString text;
    QString language;
};

class TitleLanguage : public ::testing::TestWithParam<LanguageRow>
{};

TEST_P(TitleLanguage, IsTheLanguageTheTextIsWrittenIn)
{
    const LanguageRow &row = GetParam();
    // The title argument is left empty, since only the text, the code and the pin matter for the
    // language.
    EXPECT_EQ(TitleRequest::of(scriptOf(row.text, {}, row.languageCode, row.pinned)).language(),
              row.language);
}

const QString kGerman
    = u"Heute eröffnen wir die neue Bibliothek, und alle Bürger sind herzlich eingeladen."_s;
const QString kRussian = u"Сегодня мы открываем новую библиотеку, и все жители приглашены на праздник."_s;

// Pinning does not win over the text: a script pinned to "de" but written in Cyrillic gives "ru".
// The code "mul" names no single language, so the detected one replaces it, unless the text is all
// digits and there is nothing to detect.
INSTANTIATE_TEST_SUITE_P(
    Ai, TitleLanguage,
    ::testing::Values(LanguageRow{"pinned_german_text", u"de"_s, true, kGerman, u"de"_s},
                      LanguageRow{"pinned_to_german_written_in_cyrillic", u"de"_s, true, kRussian, u"ru"_s},
                      LanguageRow{"many_languages_take_the_detected_one", u"mul"_s, true, kGerman, u"de"_s},
                      LanguageRow{"many_languages_and_no_letters_keep_the_code", u"mul"_s, true,
                                  u"12 345 678"_s, u"mul"_s},
                      LanguageRow{"unpinned_takes_the_dominant_language", u"en"_s, false, kRussian, u"ru"_s}),
    RowName());

TEST(TitleRequestOf, TakesTheSpokenTextOfEveryParagraph)
{
    // The lines starting with ##> are dropped, the double blank shrinks to one, and the run of
    // empty lines leaves a single break between the two parts.
    const TitleRequest request = TitleRequest::of(scriptOf(u"##>2\nFirst  part.\n\n\n##>?\nSecond part."_s));
    EXPECT_EQ(request.excerpt(), u"First part.\nSecond part."_s);
    EXPECT_EQ(TitleRequest::of(scriptOf({})).excerpt(), QString());
}

struct ExcerptRow {
    const char *name;
    QStringList paragraphs;
    QString excerpt;
};

class Excerpt : public ::testing::TestWithParam<ExcerptRow>
{};

TEST_P(Excerpt, IsCutInUnitsAndBytesAtWords)
{
    EXPECT_EQ(TitleRequest::excerptOf(GetParam().paragraphs), GetParam().excerpt);
}

// 1499 units and 2749 bytes once tidied: short in units, long in bytes.
const QString kCyrillicWords = QString(u"слово "_s).repeated(250);
// 6000 units of 16 bytes per six: the byte cap ends the piece.
const QString kDenseWords = QString(u"日本語です "_s).repeated(1000);

// Two caps apply, and the one met first ends the text. The "abcd " row stops at 600 runs of five
// units, which is 3000 units. An emoji takes four bytes, so 1350 of them fill 5400 bytes at only
// 2700 units. The closing " …" is added on top of the cap.
INSTANTIATE_TEST_SUITE_P(
    Ai, Excerpt,
    ::testing::Values(
        ExcerptRow{"a_short_text_whole_and_tidied",
                   {u"  Guten\t\u00A0Morgen  "_s, u""_s, u"zweiter   Absatz "_s},
                   u"Guten Morgen\nzweiter Absatz"_s},
        ExcerptRow{"no_paragraphs", {}, {}},
        ExcerptRow{"short_in_units_long_in_bytes_fits_one_piece", {kCyrillicWords}, kCyrillicWords.trimmed()},
        ExcerptRow{"a_long_text_gives_its_opening_at_a_word_end",
                   {QString(u"abcd "_s).repeated(1000)},
                   QString(u"abcd "_s).repeated(600).trimmed() + u" …"_s},
        ExcerptRow{"dense_text_is_cut_at_5400_bytes",
                   {kDenseWords},
                   QString(u"日本語です "_s).repeated(337).trimmed() + u" …"_s},
        ExcerptRow{"a_pair_of_surrogates_is_one_character_of_four_bytes",
                   {QString(u"\U0001F600"_s).repeated(2000)},
                   QString(u"\U0001F600"_s).repeated(1350) + u" …"_s}),
    RowName());

TEST(Excerpt, TheBytesRowsHoldTheirSizes)
{
    EXPECT_EQ(kCyrillicWords.trimmed().size(), 1499);
    EXPECT_EQ(utf8Bytes(kCyrillicWords.trimmed()), 2749);
    // One run is five characters of three bytes and a space, 16 bytes, so 337 runs make 5392
    // bytes. One more run would make 5408, or 5407 without its last space, and pass the cap.
    EXPECT_LE(utf8Bytes(QString(u"日本語です "_s).repeated(337)), TitleRequest::pieceBytes);
}

TEST(JoinedParagraphs, SlicesAcrossParagraphsWithOneLineBreakBetween)
{
    // The empty paragraph still has a break on either side, so the length is 2 + 1 + 0 + 1 + 2 = 6
    // and "cd" starts at position 4.
    const JoinedParagraphs joined({u"ab"_s, u""_s, u"cd"_s});
    EXPECT_EQ(joined.length(), 6);
    EXPECT_EQ(joined.slice(0, 6), u"ab\n\ncd"_s);
    EXPECT_EQ(joined.slice(1, 5), u"b\n\nc"_s);
    EXPECT_EQ(joined.slice(3, 4), u"\n"_s);
    // An end past the text is cut back to its length, and a start behind the end gives an empty
    // slice, so callers need not clamp either.
    EXPECT_EQ(joined.slice(4, 100), u"cd"_s);
    EXPECT_EQ(joined.slice(5, 2), QString());
    EXPECT_EQ(JoinedParagraphs({}).length(), 0);
    EXPECT_EQ(JoinedParagraphs({}).slice(0, 10), QString());
}

// Both start and end are positions in the joined text, so end tells where the piece stopped even
// when its beginning was moved.
struct PieceRow {
    const char *name;
    QStringList paragraphs;
    qsizetype start;
    qsizetype count;
    qsizetype maxBytes;
    qsizetype end;
    QString text;
};

class Piece : public ::testing::TestWithParam<PieceRow>
{};

TEST_P(Piece, BeginsAndEndsBetweenWords)
{
    const PieceRow &row = GetParam();
    // The joined text is a temporary that is gone after this statement, so the piece has to hold
    // its own text for the checks below.
    const JoinedParagraphs::Piece piece
        = JoinedParagraphs(row.paragraphs).piece(row.start, row.count, row.maxBytes);
    EXPECT_EQ(piece.end, row.end);
    EXPECT_EQ(piece.text, row.text);
}

// In the first row the start at 2 lies inside "alpha" and moves to 6. Twelve units from there
// reach 18, inside "delta", so the end falls back to the space at 16. A space in the first half of
// the window is not used, as the piece would become too short: "ab cdefghij" is cut at 8, not at
// 2. In the byte row "aé" takes 3 bytes and the next character would make 6, over the 5 allowed.
INSTANTIATE_TEST_SUITE_P(
    Ai, Piece,
    ::testing::Values(
        PieceRow{"inside_a_word_starts_at_the_next_space",
                 {u"alpha beta"_s, u"gamma delta"_s},
                 2,
                 12,
                 100,
                 16,
                 u"beta\ngamma"_s},
        PieceRow{"after_a_space_starts_where_asked", {u"alpha beta gamma"_s}, 6, 4, 100, 10, u"beta"_s},
        PieceRow{"no_space_within_40_units_skips_nothing",
                 {QString(60, u'x') + u" tail"_s},
                 5,
                 20,
                 100,
                 25,
                 QString(20, u'x')},
        PieceRow{"a_space_in_the_first_half_does_not_end_it",
                 {u"ab cdefghij"_s},
                 0,
                 8,
                 100,
                 8,
                 u"ab cdefg"_s},
        PieceRow{"the_end_of_the_text_is_no_word_cut",
                 {u"one two three"_s},
                 0,
                 13,
                 100,
                 13,
                 u"one two three"_s},
        PieceRow{"stops_before_the_character_over_the_bytes", {u"aé日x"_s}, 0, 100, 5, 2, u"aé"_s},
        PieceRow{"a_window_ending_inside_a_pair_leaves_the_half_out",
                 {QString(u"\U0001F600"_s).repeated(100) + QString(2839, u'x') + u"\U0001F600 tail"_s},
                 0,
                 3000,
                 5400,
                 3039,
                 QString(u"\U0001F600"_s).repeated(100) + QString(2839, u'x')},
        PieceRow{"a_start_inside_a_pair_moves_past_its_half", {u"a\U0001F600b"_s}, 2, 10, 100, 4, u"b"_s}),
    RowName());

TEST(TitlePrompt, PlainForAShortText)
{
    const TitleRequest request(u"en"_s, u"We open the new library on Monday.\nEveryone is welcome."_s);
    // The whole prompt is compared, so a change of wording, spacing or line breaks needs a new
    // golden file.
    EXPECT_EQ(request.prompt(false), golden(u"title_prompt_plain.txt"_s));
}

TEST(TitlePrompt, StrictForAnExcerptOfCuts)
{
    const TitleRequest request(u"de"_s, u"Erster Teil.\n[…]\nZweiter Teil …"_s);
    EXPECT_EQ(request.prompt(true), golden(u"title_prompt_strict_long.txt"_s));
}

// The sentence about a long text depends on the "[…]" line in the excerpt and not on length: 5000
// units cut to their opening do not bring it in, while a script of three short lines does.
TEST(TitlePrompt, NamesALongTextOnlyWhenItsOwnTextHoldsTheSeparator)
{
    const QString longLine = u"The text is long:"_s;
    const TitleRequest opening = TitleRequest::of(scriptOf(QString(u"abcd "_s).repeated(1000)));
    EXPECT_TRUE(opening.excerpt().endsWith(u" …"_s));
    EXPECT_FALSE(opening.prompt(false).contains(longLine));
    const TitleRequest marked = TitleRequest::of(scriptOf(u"Part one.\n[…]\nPart two."_s));
    EXPECT_TRUE(marked.prompt(false).contains(longLine));
}

// The title is printed in quotes only when there is one; a result without a title shows its status
// alone.
TEST(TitleResult, PrintsItsStatusAndTitle)
{
    EXPECT_EQ(toString(TitleResult::without(TitleStatus::refused)), u"TitleResult(refused)"_s);
    EXPECT_EQ(toString(TitleResult::written(u"Library night"_s)),
              u"TitleResult(written, \"Library night\")"_s);
    EXPECT_EQ(toString(TitleStatus::busy), u"TitleStatus.busy"_s);
}

} // namespace

/*
 * Checks the rules that decide whether a model's answer can be used or merely repeats the request,
 * the context or the source. Each test runs a table of texts or a few direct calls through one
 * check of TextPrompts, where true means either that the repetition was caught or that the answer
 * stands, depending on the check. The comparisons ignore case and punctuation, and Cyrillic rows
 * make sure that words are not recognised in Latin letters alone.
 */
#include "kestrovale/ai/text_prompts.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

const QString kRequest
    = u"write a short speech about our new bakery opening on main street tomorrow"_s; // 13 words

// Filled by position, so the order matters: answer, then source, then instruction. The source is
// left empty where the check does not take one.
struct AskCase {
    const char *name;
    QString answer;
    QString source;
    QString instruction;
    bool expected;
};

// Here the source comes before the answer, the reverse of AskCase, matching the argument order of
// fixStands().
struct StandCase {
    const char *name;
    QString source;
    QString answer;
    QString language;
    bool expected;
};

} // namespace

// The first row differs from the request in capitals and punctuation only and is caught. The
// shorter request is not, though repeated word for word, because short requests are exempt.
// Appending six words to the 13 makes the answer too long to be a mere restatement. In the "new
// words" row just 7 of the 13 words come from the request, which is too few.
TEST(TextPrompts, CopiesAskCatchesAnAnswerThatOnlyRestatesALongRequest)
{
    const AskCase cases[] = {
        {"the request again",
         u"Write a short speech about our new bakery, opening on Main Street tomorrow!"_s,
         {},
         kRequest,
         true},
        {"a request of eleven words",
         u"write a short speech about our new bakery opening tomorrow"_s,
         {},
         u"write a short speech about our new bakery opening tomorrow"_s,
         false},
        {"much longer than the request", kRequest + u" with bread and cakes for all"_s, {}, kRequest, false},
        {"new words in it",
         u"Welcome all to our new bakery opening on main street with fresh bread"_s,
         {},
         kRequest,
         false},
        {"empty", QString(), {}, kRequest, false},
        {"Cyrillic",
         u"Напиши короткую речь о нашей новой пекарне которая открывается завтра на главной улице"_s,
         {},
         u"напиши короткую речь о нашей новой пекарне которая открывается завтра на главной улице"_s,
         true},
    };
    for (const AskCase &c : cases) {
        // Adds the row's name to any failure message, since all rows run inside one test.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextPrompts::copiesAsk(c.answer, c.instruction), c.expected);
    }
}

// The answer is weighed against both the passage and its context. "It began right here today."
// contains all four words of the context and none of the passage, so it is caught; an answer
// closer to the passage is not. Two words are too few to judge, even when they equal the context.
TEST(TextPrompts, EchoesCatchesAnAnswerThatRewroteTheContext)
{
    // The instruction slot carries the context here.
    const AskCase cases[] = {
        {"the context rewritten", u"It began right here today."_s, u"The middle part."_s,
         u"It began here today."_s, true},
        {"the passage rewritten", u"The middle part, changed."_s, u"The middle part."_s,
         u"It began here today."_s, false},
        {"two words", u"It began."_s, u"The middle."_s, u"It began."_s, false},
        {"Cyrillic context", u"Всё началось здесь."_s, u"Середина текста."_s, u"Всё началось здесь вчера."_s,
         true},
    };
    for (const AskCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextPrompts::echoes(c.answer, c.source, c.instruction), c.expected);
    }
}

TEST(TextPrompts, FixStandsWhenACorrectionKeepsScriptLengthAndWords)
{
    // Fourteen words, so the two-word answer "The fox." falls far below any plausible correction.
    const QString longSource = u"the quick brown fox jumps over the lazy dog near the river bank today"_s;
    // An unchanged text stands before script is considered, which is why Russian passes under
    // "en". With three words in the source, word overlap is not required. With five it is:
    // swapping "jumps" for "leaps" keeps four of five and stands, while an answer of equal word
    // count that shares none does not.
    const StandCase cases[] = {
        {"empty", u"teh cat"_s, QString(), u"en"_s, false},
        {"unchanged, whatever its script", u"Это текст."_s, u"Это текст."_s, u"en"_s, true},
        {"another script than the language's and the source's", u"Das ist fallsch geschrieben hier."_s,
         u"Это написано неправильно здесь."_s, u"de"_s, false},
        {"three words: script and length suffice", u"teh cat sat"_s, u"The cat sat down."_s, u"en"_s, true},
        {"far too short", longSource, u"The fox."_s, u"en"_s, false},
        {"far too long", u"teh cat sat"_s,
         u"The cat sat down on the mat and then it went to sleep for hours."_s, u"en"_s, false},
        {"most words kept", u"the quick brown fox jumps"_s, u"The quick brown fox leaps."_s, u"en"_s, true},
        {"other words", u"the quick brown fox jumps"_s, u"A wholly other line here."_s, u"en"_s, false},
        {"Cyrillic", u"жили были дед и бабка"_s, u"Жили-были дед и баба."_s, u"ru"_s, true},
    };
    for (const StandCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextPrompts::fixStands(c.source, c.answer, c.language), c.expected);
    }
}

TEST(TextPrompts, RewriteStandsWhenChangedAndInTheLanguageOrTheRequests)
{
    // Answers are trimmed before they are judged: blanks alone count as empty, and the source with
    // extra white space around it counts as unchanged.
    EXPECT_FALSE(TextPrompts::rewriteStands(u"Text."_s, u"  "_s, u"en"_s, u"shorter"_s));
    EXPECT_FALSE(TextPrompts::rewriteStands(u"Text."_s, u"  Text. \n"_s, u"en"_s, u"shorter"_s));
    EXPECT_TRUE(TextPrompts::rewriteStands(u"Text."_s, u"Texte."_s, u"en"_s, u"shorter"_s));
    // A request to translate is answered in the request's language.
    EXPECT_TRUE(TextPrompts::rewriteStands(u"Good morning, my friends."_s, u"Доброе утро, друзья."_s, u"en"_s,
                                           u"переведи это на русский язык, пожалуйста"_s));
    // Same source and answer as the call above, but the request is in English. Nothing then
    // accounts for the Russian answer, so it is refused.
    EXPECT_FALSE(TextPrompts::rewriteStands(u"Good morning, my friends."_s, u"Доброе утро, друзья."_s,
                                            u"en"_s, u"make it shorter"_s));
}

TEST(TextPrompts, ReviseStandsAsARewriteThatDoesNotCarryTheRequest)
{
    const QString source = u"One two three four five six."_s;
    EXPECT_TRUE(TextPrompts::reviseStands(source, u"Seven eight nine ten."_s, u"en"_s, u"rewrite"_s,
                                          std::nullopt));
    EXPECT_FALSE(TextPrompts::reviseStands(source, source, u"en"_s, u"rewrite"_s, std::nullopt));
    // The answer opens with the request itself, which the source does not, so it is taken as the
    // request written into the text.
    EXPECT_FALSE(TextPrompts::reviseStands(source, u"Shorter: one two three."_s, u"en"_s, u"shorter"_s,
                                           std::nullopt));
    // The last argument is a longer wording of the request. The short instruction "formal" does
    // not open this answer, but the long wording appears in it in full, and that is enough to
    // refuse it. The next call passes the same wording with an answer that does not contain it.
    EXPECT_FALSE(TextPrompts::reviseStands(u"Hi there."_s, u"Make the text more formal. Hello there."_s,
                                           u"en"_s, u"formal"_s, u"Make the text more formal."_s));
    EXPECT_TRUE(TextPrompts::reviseStands(u"Hi there."_s, u"Good day to you."_s, u"en"_s, u"formal"_s,
                                          u"Make the text more formal."_s));
    // 10 × 3 < 2 × 200 − 40, and 1300 > 4 × 200 + 400.
    EXPECT_FALSE(TextPrompts::reviseStands(u"x"_s.repeated(200), u"Ok."_s, u"en"_s, u"shorter"_s,
                                           std::nullopt));
    EXPECT_FALSE(TextPrompts::reviseStands(u"x"_s.repeated(200), u"y"_s.repeated(1300), u"en"_s, u"longer"_s,
                                           std::nullopt));
}

// Catches a request such as "shorter" that the model wrote as the first word of its answer. It is
// not caught when the source begins with the same word, since the answer may simply have kept it,
// nor when nothing follows the request. Four words are too many for this check, and a request made
// of punctuation has no words to look for.
TEST(TextPrompts, SaysTheAskCatchesAShortRequestWrittenAsTheOpening)
{
    const AskCase cases[] = {
        {"one word opens the answer", u"Shorter text here."_s, u"The text here."_s, u"shorter"_s, true},
        {"the source opens with it too", u"Shorter text here."_s, u"Shorter is better."_s, u"shorter"_s,
         false},
        {"four words", u"make it much shorter now"_s, u"x"_s, u"make it much shorter"_s, false},
        {"the request alone", u"Shorter!"_s, u"x"_s, u"shorter"_s, false},
        {"an empty request", u"Shorter text."_s, u"x"_s, u"?!"_s, false},
        {"Cyrillic", u"Короче: текст."_s, u"Текст."_s, u"короче"_s, true},
    };
    for (const AskCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextPrompts::saysTheAsk(c.answer, c.source, c.instruction), c.expected);
    }
}

// There are two ways to be caught: the whole request of at least three words occurs in the answer,
// or a line consists largely of a long enough run from it. Either way, words the source already
// holds do not count against the answer.
TEST(TextPrompts, CarriesAskCatchesTheRequestsWordsInTheAnswer)
{
    const QString naming = u"give the hero the name peter in the first sentence"_s; // runs of 6 words count
    // Against the ten-word naming request, "Give the hero the name Peter" is a run of six and is
    // caught, while without "Peter" it is five and passes. The old man's line holds the same six
    // words among fourteen, so it reads as story text and passes too.
    const AskCase cases[] = {
        {"two words never", u"make shorter now"_s, u"x"_s, u"make shorter"_s, false},
        {"the whole request", u"Please make it warmer. The text."_s, u"The text."_s, u"make it warmer"_s,
         true},
        {"the source says it too", u"make it warmer is what she said today"_s,
         u"make it warmer is what she said"_s, u"make it warmer"_s, false},
        {"a run of the request on a line", u"Our hero walks.\nGive the hero the name Peter!"_s,
         u"Our hero walks."_s, naming, true},
        {"a run too short", u"Our hero walks.\nGive the hero the name."_s, u"Our hero walks."_s, naming,
         false},
        {"a line mostly of other words", u"Then give the hero the name peter, said the old man to his wife"_s,
         u"Our hero walks."_s, naming, false},
        {"a run the source holds", u"Give the hero the name Peter."_s,
         u"They give the hero the name Peter."_s, naming, false},
        {"Cyrillic", u"Дай герою имя Петя в первом предложении.\nГерой идёт."_s, u"Герой идёт."_s,
         u"дай герою имя петя в первом предложении"_s, true},
    };
    for (const AskCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextPrompts::carriesAsk(c.answer, c.source, c.instruction), c.expected);
    }
}

// The second argument is the language assumed beforehand. Digits and punctuation offer no
// evidence, so "de" is kept, while a clearly Russian sentence overrides "en".
TEST(TextPrompts, LanguageOfTextKeepsTheLanguageTheTextIsWrittenIn)
{
    EXPECT_EQ(TextPrompts::languageOfText(u"Hello there, my friends."_s, u"en"_s), u"en"_s);
    EXPECT_EQ(TextPrompts::languageOfText(u"12345 ?!"_s, u"de"_s), u"de"_s);
    EXPECT_EQ(TextPrompts::languageOfText(u"Привет, как у тебя сегодня дела, мой друг?"_s, u"en"_s), u"ru"_s);
}

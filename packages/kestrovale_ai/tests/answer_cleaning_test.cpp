/*
 * Runs tables of model replies through the cleaning functions of TextPrompts and compares what is
 * left with the expected text. clean takes off what stands around the wanted text, and in several
 * rows the source decides whether a piece belongs to it. cleanWritten works on the reply alone and
 * also drops a title and markdown marks. startsOver answers another question: whether generated
 * text begins to repeat its own opening, and what to keep if so. The rows share no state, so their
 * order has no effect.
 */
#include "kestrovale/ai/text_prompts.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

struct CleanCase {
    const char *name;
    QString answer;
    // Left empty where the rule under test needs no source to compare with.
    QString source;
    // QString compares a null and an empty string as equal, so the row for empty input accepts
    // either as the result.
    QString expected;
};

struct StartsOverCase {
    const char *name;
    QString generated;
    QString source;
    // nullopt means the text may go on. A value means stop, and is the part to keep, without the
    // blank line before the repeat.
    std::optional<QString> expected;
};

} // namespace

TEST(TextPrompts, CleanStripsWhatAModelPutsAroundTheText)
{
    // Several rows stand as near misses beside a piece that must go. The long lead-in has 100
    // letters and a colon, 101 units in all, and stays. "Notebooks" stays because a note word has
    // to end where the word ends, and "Note the date" because no blank line comes before it. A
    // greeting line, separator or quotes that the source has too count as part of the text.
    const CleanCase cases[] = {
        {"blank lines around", u"\n \n  The text.  \n\n"_s, {}, u"The text."_s},
        {"a lead-in line", u"Here is the rewritten passage:\nThe new text."_s, u"The old text."_s,
         u"The new text."_s},
        {"a lead-in with a full-width colon", u"以下是改写：\n你好。"_s, {}, u"你好。"_s},
        {"a Cyrillic lead-in", u"Вот исправленный текст:\nПривет."_s, {}, u"Привет."_s},
        {"a lead-in that opens the source too stays", u"Dear friends:\nWelcome."_s,
         u"  Dear friends:\nHello."_s, u"Dear friends:\nWelcome."_s},
        {"a lead-in alone stays", u"Result:"_s, {}, u"Result:"_s},
        {"a lead-in over 100 units stays",
         u"x"_s.repeated(100) + u":\nText"_s,
         {},
         u"x"_s.repeated(100) + u":\nText"_s},
        {"code fences", u"```markdown\nThe text.\n```\nHope this helps!"_s, {}, u"The text."_s},
        {"fence lines", u"---\nThe text.\n---\n"_s, {}, u"The text."_s},
        {"a separator and a note after it", u"The text.\n---\nI made it warmer."_s, u"Old."_s,
         u"The text."_s},
        {"a separator the source has too stays", u"The text.\n---\nMore."_s, u"Old.\n --- \nOlder."_s,
         u"The text.\n---\nMore."_s},
        {"a note", u"The text.\n\nNote: I kept the names."_s, {}, u"The text."_s},
        {"notes in capitals and bold", u"The text.\n\n**NOTES**\n- one"_s, {}, u"The text."_s},
        {"a note in parentheses", u"The text.\n \n (note: shorter)"_s, {}, u"The text."_s},
        {"a Russian note", u"Текст.\n\nПримечание: имена сохранены."_s, {}, u"Текст."_s},
        {"what was changed", u"The text.\n\nI changed the tone."_s, {}, u"The text."_s},
        {"a word that merely begins with a note word",
         u"The text.\n\nNotebooks are sold out."_s,
         {},
         u"The text.\n\nNotebooks are sold out."_s},
        {"a Russian word that merely begins with one",
         u"Текст.\n\nИзмененияx"_s,
         {},
         u"Текст.\n\nИзмененияx"_s},
        {"a note word without a blank line before it",
         u"The text.\nNote the date."_s,
         {},
         u"The text.\nNote the date."_s},
        {"curly quotes round it", u"“The new text.”"_s, {}, u"The new text."_s},
        {"guillemets round it", u"«Новый текст.»"_s, {}, u"Новый текст."_s},
        {"low and high quotes round it", u"„Der Text.“"_s, {}, u"Der Text."_s},
        {"straight quotes round it", u"\"The text.\""_s, {}, u"The text."_s},
        {"quotes inside keep the outer ones", u"“One” and “two”"_s, {}, u"“One” and “two”"_s},
        {"a quoted source keeps the quotes", u"“Hi there.”"_s, u"“Hello.”"_s, u"“Hi there.”"_s},
        {"one unit", u"“"_s, {}, u"“"_s},
        {"empty", QString(), {}, QString()},
    };
    for (const CleanCase &c : cases) {
        // One assertion serves the whole table, so the name is what tells in a failure message
        // which row broke.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextPrompts::clean(c.answer, c.source), c.expected);
    }
}

TEST(TextPrompts, CleanWrittenAlsoDropsATitleAndMarkdown)
{
    // A title is a short first line with a blank line and more text after it. Three words go and
    // nine stay, as does a line that ends like a sentence. A leading # overrides the word count:
    // the heading here has twelve words and is still dropped. "Title" with nothing after it stays,
    // or the result would be empty.
    const CleanCase cases[] = {
        {"three capitalised words as a title",
         u"Welcome To Town\n\nThe text begins here."_s,
         {},
         u"The text begins here."_s},
        {"a Cyrillic title", u"Привет Всем Тут\n\nТекст."_s, {}, u"Текст."_s},
        {"a first line with a full stop stays",
         u"It ends with a stop.\n\nMore text."_s,
         {},
         u"It ends with a stop.\n\nMore text."_s},
        {"a first line with a closing guillemet stays",
         u"Он сказал «да»\n\nТекст."_s,
         {},
         u"Он сказал «да»\n\nТекст."_s},
        {"nine words are no title",
         u"one two three four five six seven eight nine\n\nText."_s,
         {},
         u"one two three four five six seven eight nine\n\nText."_s},
        {"a title needs a blank line after it",
         u"Welcome To Town\nThe text.\n\nMore."_s,
         {},
         u"Welcome To Town\nThe text.\n\nMore."_s},
        {"a markdown heading as a title",
         u"# A long heading that has far more than eight words in it\n\nBody."_s,
         {},
         u"Body."_s},
        {"a bold title", u"**Title.**\n\nBody."_s, {}, u"Body."_s},
        {"headings and emphasis inside",
         u"First line.\n\n## Part two\nSome **bold** and __under__ words."_s,
         {},
         u"First line.\n\nPart two\nSome bold and under words."_s},
        {"runs of line breaks", u"Line one.\n\n\n\nLine two."_s, {}, u"Line one.\n\nLine two."_s},
        {"two lines are too few for a title", u"Title\n\n"_s, {}, u"Title"_s},
    };
    for (const CleanCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Takes no source, so that field of the rows is not read here.
        EXPECT_EQ(TextPrompts::cleanWritten(c.answer), c.expected);
    }
}

TEST(TextPrompts, StartsOverStopsAModelThatWritesTheTextAgain)
{
    // 28 units long, above the 20 an opening needs before it is looked for again. Its first 20
    // units serve below as a repeat too short to count.
    const QString first = u"The first paragraph is here."_s;
    const QString second = u"A second one."_s;
    const QString russian = u"Жили-были дед да баба у самого моря."_s;
    // In the second row the third paragraph begins with the first one, so the result is the first
    // two paragraphs; the words after the repeat don't matter. White space is folded before
    // comparing. The source sets how often the opening may occur: held once, the second occurrence
    // is cut; held twice, two are let through.
    const StartsOverCase cases[] = {
        {"no blank line", first + u' ' + first, {}, std::nullopt},
        {"the third repeats the first",
         first + u"\n\n"_s + second + u"\n \t\n"_s + first + u" And so on"_s,
         {},
         first + u"\n\n"_s + second},
        {"the repeat is folded",
         first + u"\n\n"_s + second + u"\n\nThe  first\nparagraph is here."_s,
         {},
         first + u"\n\n"_s + second},
        {"the source holds the opening twice", first + u"\n\n"_s + second + u"\n\n"_s + first,
         first + u"\n"_s + first, std::nullopt},
        {"the source holds it once", first + u"\n\n"_s + first, u"  "_s + first, first},
        {"an opening under 20 units", u"Short one.\n\nOther.\n\nShort one."_s, {}, std::nullopt},
        {"new paragraphs go on",
         first + u"\n\n"_s + second + u"\n\nA third paragraph of its own."_s,
         {},
         std::nullopt},
        {"Cyrillic", russian + u"\n\nИ жили они.\n\n"_s + russian, {}, russian + u"\n\nИ жили они."_s},
        {"a repeat shorter than the opening", first + u"\n\n"_s + first.left(20), {}, std::nullopt},
        {"an opening of 20 units",
         u"abcdefghijklmnopqrst\n\nabcdefghijklmnopqrst more"_s,
         {},
         u"abcdefghijklmnopqrst"_s},
    };
    for (const StartsOverCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TextPrompts::startsOver(c.generated, c.source), c.expected);
    }
}

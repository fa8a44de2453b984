/*
 * Checks the helpers of AssistPlan that prepare text for a model and read its replies. outline
 * squeezes the paragraphs into numbered lines; readScope, readRestated and readShorter turn a free
 * reply into paragraph numbers, instructions or a length factor, and give nullopt when it fits no
 * accepted form. namesIn finds the names in a request, and lacksNames tells whether a text has
 * lost them. The calls are independent, so the tests may run in any order.
 */
#include "kestrovale/ai/assist_plan.h"
#include "kestrovale/ai/text_prompts.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <optional>
#include <set>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

struct ScopeCase {
    const char *name;
    QString answer;
    // The number of paragraphs in the text; numbers in the reply above it are dropped.
    int count;
    // Three outcomes must stay apart: an empty set is the whole text, a filled set holds paragraph
    // numbers counted from 1, and nullopt is a reply that can't be read.
    std::optional<std::set<int>> expected;
};

struct RestatedCase {
    const char *name;
    QString answer;
    // The person's own words, which supply the names that the reply has to keep.
    QString instruction;
    QString language;
    std::optional<QStringList> expected;
};

struct NamesCase {
    const char *name;
    QString text;
    QStringList expected;
};

} // namespace

TEST(AssistPlan, TheOutlineSharesItsBudgetAmongTheParagraphs)
{
    // 1400 tokens shared, each paragraph's share held between 24 and 70.
    const QString longParagraph = u"word\n "_s.repeated(200);
    // The outline folds line breaks and runs of spaces before it cuts, so the expected head is
    // taken from folded text: 200 words, 999 units.
    const QString folded = u"word "_s.repeated(200).trimmed();
    // Only the first paragraph is long; the others just raise the count that divides the budget.
    // The count must be at least 1, as element 0 is overwritten.
    const auto firstLine = [&](qsizetype count) {
        QStringList paragraphs(count, u"short"_s);
        paragraphs[0] = longParagraph;
        return AssistPlan::outline(paragraphs).section(u'\n', 0, 0);
    };
    // One paragraph could have all 1400 tokens but is held to 70. Fifty get 1400 / 50 = 28 each,
    // within the limits. A hundred would get 14 and are raised to 24, so the whole outline may
    // then exceed 1400.
    EXPECT_EQ(firstLine(1), u"[1] "_s + TextPrompts::head(folded, 70) + u"\u2026"_s);
    EXPECT_EQ(firstLine(50), u"[1] "_s + TextPrompts::head(folded, 28) + u"\u2026"_s);
    EXPECT_EQ(firstLine(100), u"[1] "_s + TextPrompts::head(folded, 24) + u"\u2026"_s);
    // Guards the checks above: if both budgets cut at the same place, they would pass whatever
    // share was used.
    EXPECT_NE(TextPrompts::head(folded, 70), TextPrompts::head(folded, 28));

    EXPECT_EQ(AssistPlan::outline({u"One\n  line."_s, u" Two. "_s}), u"[1] One line.\n[2] Two."_s);
    EXPECT_EQ(AssistPlan::outline({}), QString());
}

TEST(AssistPlan, ReadScopeReadsAllOrTheNumbersOfTheFirstLine)
{
    // With three paragraphs "2, 5" leaves {2}, while "1,2,3" names them all and becomes the empty
    // set. A text of one paragraph is the exception and gives {1}. The twenty-digit number
    // overflows 64 bits and 0 is below the first paragraph, so nothing usable remains and the
    // result is nullopt. The Arabic-Indic digit would pass QChar::isDigit, so digits have to be
    // matched as ASCII.
    const ScopeCase cases[] = {
        {"all in lower case", u"  all\n"_s, 3, std::set<int>{}},
        {"numbers beyond the text are dropped", u"2, 5"_s, 3, std::set<int>{2}},
        {"every paragraph is the whole text", u"1,2,3"_s, 3, std::set<int>{}},
        {"the one paragraph of one", u"1"_s, 1, std::set<int>{1}},
        {"neither a number nor the word", u"the ending"_s, 3, std::nullopt},
        {"the second line is never read", u"none\n2"_s, 3, std::nullopt},
        {"numbers once each, leading zeros aside", u"[2] and 002 and 3"_s, 4, std::set<int>{2, 3}},
        {"a number too long for any text", u"99999999999999999999, 0"_s, 3, std::nullopt},
        {"digits of another script are no numbers", u"\u0662"_s, 3, std::nullopt},
        {"empty", QString(), 3, std::nullopt},
    };
    for (const ScopeCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AssistPlan::readScope(c.answer, c.count), c.expected);
    }
}

TEST(AssistPlan, ReadRestatedTakesOneToThreePlainInstructions)
{
    // One bad line rejects the whole reply: "42 !" has no letter, so the good line before it is
    // lost too. The long line has 5 + 80 * 3 = 245 units, 244 without its last space, against a
    // limit of 240. List numbers, bullets and outer quotes are removed. An inflected name such as
    // "Барсика" still counts as kept.
    const RestatedCase cases[] = {
        {"one line", u"Make the text shorter."_s, u"shorter"_s, u"en"_s,
         QStringList{u"Make the text shorter."_s}},
        {"guillemets round it", u"«Сократи текст вдвое.»"_s, u"короче"_s, u"ru"_s,
         QStringList{u"Сократи текст вдвое."_s}},
        {"a numbered list", u"1. Make it formal.\n2) Make it shorter.\n"_s, u"formal and shorter"_s, u"en"_s,
         QStringList{u"Make it formal."_s, u"Make it shorter."_s}},
        {"marks and arrows", u"→ Make it formal.\n• Make it warm.\n- Make it short."_s, u"x"_s, u"en"_s,
         QStringList{u"Make it formal."_s, u"Make it warm."_s, u"Make it short."_s}},
        {"four lines", u"One.\nTwo.\nThree.\nFour."_s, u"x"_s, u"en"_s, std::nullopt},
        {"a line without a letter", u"Make it short.\n42 !"_s, u"x"_s, u"en"_s, std::nullopt},
        {"a line over 240 units", u"Make "_s + u"it "_s.repeated(80), u"x"_s, u"en"_s, std::nullopt},
        {"another script", u"Сделай короче."_s, u"shorter"_s, u"en"_s, std::nullopt},
        {"a name went missing", u"Дай коту имя."_s, u"пусть кота зовут Барсик"_s, u"ru"_s, std::nullopt},
        {"the name inflected", u"Дай коту имя Барсика."_s, u"пусть кота зовут Барсик"_s, u"ru"_s,
         QStringList{u"Дай коту имя Барсика."_s}},
        {"nothing", u"\n  \n"_s, u"x"_s, u"en"_s, std::nullopt},
    };
    for (const RestatedCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AssistPlan::readRestated(c.answer, c.instruction, c.language), c.expected);
    }
}

TEST(AssistPlan, ReadShorterReadsOneOfTheThreeWords)
{
    // The results are the share of the length to keep. They are compared exactly, so a factor
    // worked out by arithmetic could miss 0.8 in its last bit.
    EXPECT_EQ(AssistPlan::readShorter(u"HALF"_s), 0.5);
    EXPECT_EQ(AssistPlan::readShorter(u"little."_s), 0.8);
    EXPECT_EQ(AssistPlan::readShorter(u"Answer: no"_s), 1.0);
    // Begins with NO but is another word, so matching has to respect word ends.
    EXPECT_EQ(AssistPlan::readShorter(u"NOTHING"_s), std::nullopt);
    EXPECT_EQ(AssistPlan::readShorter(u"Сократи"_s), std::nullopt);
    EXPECT_EQ(AssistPlan::readShorter(QString()), std::nullopt);
}

TEST(AssistPlan, WordsAndParagraphsAreCountedInAnyScript)
{
    // The apostrophe splits "Don't" into two words and the digits count as one: Don, t, stop, 42,
    // times, Пётр.
    EXPECT_EQ(AssistPlan::wordsIn(u"Don't stop — 42 times, Пётр!"_s), 6);
    EXPECT_EQ(AssistPlan::wordsIn(u"\U0001F600 , ."_s), 0);
    EXPECT_EQ(AssistPlan::paragraphsIn(u"One.\n\nTwo.\n \t\nТри."_s), 3);
    EXPECT_EQ(AssistPlan::paragraphsIn(u"One.\nStill one."_s), 1);
    EXPECT_EQ(AssistPlan::paragraphsIn(u"\n\n  \n\n"_s), 0);
    // A line of other white space between breaks is a blank piece.
    EXPECT_EQ(AssistPlan::paragraphsIn(u"One.\n\n\u3000\n\nTwo."_s), 2);
}

TEST(AssistPlan, NamesAreCapitalisedWordsInsideASentence)
{
    // A name is a capital followed by small letters, inside a sentence. "Then" and "Or" follow a
    // sentence end and are skipped. "McDonald" gives "Mc" alone, since its second capital stands
    // right after a letter.
    const NamesCase cases[] = {
        {"the first word is no name", u"Rename the dog to Rex"_s, {u"Rex"_s}},
        {"after a sentence end", u"call him Tom. Then Anna! Or so"_s, {u"Tom"_s, u"Anna"_s}},
        {"after an ellipsis and spaces", u"wait for Ann\u2026  Later"_s, {u"Ann"_s}},
        {"glued to a letter", u"the McDonald farm"_s, {u"Mc"_s}},
        {"in request order, duplicates kept",
         u"give Anna and Tom, then Anna again"_s,
         {u"Anna"_s, u"Tom"_s, u"Anna"_s}},
        {"Cyrillic", u"а давай героя будут звать Пётр"_s, {u"Пётр"_s}},
        {"one capital letter alone", u"give it to I and A"_s, {}},
        {"all capitals", u"make it LOUD"_s, {}},
        {"leading white space is trimmed first", u"   Tom is here"_s, {}},
        {"none", u"shorter please"_s, {}},
    };
    for (const NamesCase &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(AssistPlan::namesIn(c.text), c.expected);
    }
}

TEST(AssistPlan, LacksNamesComparesTheStemOfEachName)
{
    EXPECT_FALSE(AssistPlan::lacksNames(u"make it shorter please"_s, {}, {}));
    // Tom opens the sentence and so is not taken for a name; nothing can be missing, even from an
    // empty result.
    EXPECT_FALSE(AssistPlan::lacksNames(u"Tom should lead"_s, {}, {}));
    // Four and five letters: a three-letter stem.
    EXPECT_FALSE(AssistPlan::lacksNames(u"call the cat Petr"_s, u"The cat."_s, u"Ask Pet what he wants."_s));
    EXPECT_FALSE(AssistPlan::lacksNames(u"call the cat Barry"_s, {}, u"bar"_s));
    // "ba" is one letter short of the stem "bar", which was enough in the check before; case is
    // ignored.
    EXPECT_TRUE(AssistPlan::lacksNames(u"call the cat Barry"_s, u"The cat."_s, u"The cat, ba."_s));
    EXPECT_FALSE(AssistPlan::lacksNames(u"зовут кота Барсик"_s, u"Кот."_s, u"Кота зовут Барсиком."_s));
    EXPECT_TRUE(AssistPlan::lacksNames(u"call them Anna and Tom"_s, u"Anna is here."_s, u"Hello."_s));
    // A name of 110 letters: a 99-letter stem.
    const QString longName = u"X"_s + u"y"_s.repeated(109);
    // The name stands after other words on purpose: as the first word it would not count as a
    // name.
    const QString instruction = u"call it "_s + longName;
    EXPECT_FALSE(AssistPlan::lacksNames(instruction, {}, longName.left(99)));
    EXPECT_TRUE(AssistPlan::lacksNames(instruction, {}, longName.left(98)));
}

#include "kestrovale/ai/language_guard.h"
#include "kestrovale/ai/text_prompts.h"

#include <QStringList>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// An ASCII unit is three tenths of a token; an emoji, in no writing
// system, a whole token.
QString emoji(qsizetype count)
{
    return u"\U0001F600"_s.repeated(count);
}

struct CutCase {
    const char *name;
    QString text;
    qint64 budget;
    QString expected;
};

} // namespace

TEST(TextPrompts, HeadKeepsTheBeginningWithinTheBudgetAtASpace)
{
    const CutCase cases[] = {
        {"within the budget: trimmed, otherwise as it is", u"  one  two \n"_s, 10, u"one  two"_s},
        {"one long word far over the budget", u"x"_s.repeated(400), 10, QString()},
        // 4 × 3 = 12 units go through "three"; the pass drops it, and the
        // last step one more word.
        {"a cut text loses one more word", u"one two three four five"_s, 3, u"one"_s},
        {"each pass drops an eighth at a space", u"aaaa bbbb cccc dddd eeee ffff gggg hhhh"_s, 5,
         u"aaaa bbbb"_s},
        {"Cyrillic counts four tenths a letter", u"Жили были дед и баба"_s, 3, u"Жили"_s},
        // A pair cut in half by the first cut is not kept in half.
        {"no cut splits a surrogate pair", u"ab "_s + emoji(10), 3, u"ab"_s},
        {"a zero budget keeps nothing", u"one two"_s, 0, QString()},
    };
    for (const CutCase &c : cases) {
        SCOPED_TRACE(c.name);
        const QString head = TextPrompts::head(c.text, c.budget);
        EXPECT_EQ(head, c.expected);
        EXPECT_LE(LanguageGuard::estimatedTokens(head), std::max<qint64>(c.budget, 0));
    }
}

TEST(TextPrompts, TailKeepsTheEndWithinThreeHundredTokens)
{
    EXPECT_EQ(TextPrompts::tail(u"  the end of it \n"_s), u"the end of it"_s);
    EXPECT_EQ(TextPrompts::tail(u"y"_s.repeated(2000)), QString());

    // The last 1200 units are 360 tokens: passes drop words at the front
    // until the rest fits, and the word the first cut broke is gone.
    QStringList words;
    for (int i = 0; i < 300; ++i)
        words.append(u"w%1"_s.arg(i, 3, 10, QChar(u'0')));
    const QString text = words.join(u' '); // 1499 units
    const QString tail = TextPrompts::tail(u"xx "_s + text);
    EXPECT_LE(LanguageGuard::estimatedTokens(tail), 300);
    EXPECT_TRUE(tail.endsWith(u"w299"_s));
    EXPECT_TRUE(text.endsWith(tail));
    EXPECT_TRUE(tail.startsWith(u'w'));

    // The last units begin inside a pair: the half is not kept.
    const QString tailOfEmoji = TextPrompts::tail(emoji(700) + u"  end"_s);
    EXPECT_EQ(tailOfEmoji, u"end"_s);
}

TEST(TextPrompts, LatestKeepsTheNewestEntriesThatFitTheHistoryBudget)
{
    // 133 ASCII units are 40 tokens; five entries cost 5 × 42 = 210, a
    // sixth would bring the sum to 252.
    QStringList history;
    for (int i = 0; i < 10; ++i)
        history.append(QString(QChar(u'a' + i)).repeated(133));
    const QStringList latest = TextPrompts::latest(history);
    EXPECT_EQ(latest, history.mid(5));

    // An entry over the budget is cut to it.
    const QStringList cut = TextPrompts::latest({u"word "_s.repeated(400)});
    ASSERT_EQ(cut.size(), 1);
    EXPECT_LE(LanguageGuard::estimatedTokens(cut[0]) + 2, 250);
    EXPECT_TRUE(cut[0].startsWith(u"word word"_s));
    EXPECT_EQ(TextPrompts::latest({}), QStringList());
    EXPECT_EQ(TextPrompts::latest({u"older"_s, u"newer"_s}), (QStringList{u"older"_s, u"newer"_s}));
}

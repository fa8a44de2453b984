#include "kestrovale/ai/passage.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

TEST(Passage, ClampsItsRangeIntoTheText)
{
    const Passage passage = Passage::of(u"a good day"_s, -3, 40);
    EXPECT_EQ(passage.start, 0);
    EXPECT_EQ(passage.end, 10);
    EXPECT_EQ(Passage::of(u"a good day"_s, 6, 2).words(), QString());
    EXPECT_EQ(Passage::of(u"a good day"_s, 2, 6).words(), u"good"_s);
}

TEST(Passage, IsWorthATextToolOnlyWithALetterOrADigit)
{
    EXPECT_FALSE(Passage::of(u" ... !? "_s, 0, 8).worth());
    EXPECT_FALSE(Passage::of(QString(), 0, 0).worth());
    EXPECT_TRUE(Passage::of(u"-- 7 --"_s, 0, 7).worth());
    EXPECT_TRUE(Passage::of(u"…é…"_s, 0, 3).worth());
    // A letter outside the range does not count.
    EXPECT_FALSE(Passage::of(u"ab, cd"_s, 2, 4).worth());
}

} // namespace
} // namespace kestrovale

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(u"word%1"_s.arg(i % 10));
    return list.join(u' ');
}

struct ContextRow {
    std::string name;
    QString text;
    qsizetype start;
    qsizetype end;
    QString before;
    QString after;
};

class PassageContext : public ::testing::TestWithParam<ContextRow>
{};

TEST_P(PassageContext, IsCutAtWordBoundsWithinFifteenHundredUnits)
{
    const ContextRow &row = GetParam();
    const Passage passage = Passage::of(row.text, row.start, row.end);
    EXPECT_EQ(passage.before(), row.before);
    EXPECT_EQ(passage.after(), row.after);
}

// 300 words of five units, a space between: word i starts at 6i; 1799 units.
const QString prose = words(300);
const QString unbroken = QString(5000, u'x');
// 2500 letters outside the basic plane, each a surrogate pair.
const QString pairs = u"𝒜"_s.repeated(2500);

INSTANTIATE_TEST_SUITE_P(
    Rows, PassageContext,
    ::testing::Values(
        ContextRow{"AStartWithinTheWindowTakesAllBefore", prose, 1500, 1506, prose.first(1500),
                   prose.sliced(1506)},
        // 1501: the window begins at unit 1 ("ord0 ..."), whose first word start is unit 6.
        ContextRow{"AStartAt1501BeginsAtTheFirstWordStart", prose, 1501, 1505, prose.sliced(6, 1495),
                   prose.sliced(1505)},
        // The window ends at unit 1513, inside a word; the last word end before it is 1511.
        ContextRow{"ProseAfterEndsRightAfterAWord", prose, 12, 13, prose.first(12), prose.sliced(13, 1498)},
        ContextRow{"AnUnbrokenTextIsCutAtExactlyFifteenHundred", unbroken, 2000, 2100, unbroken.first(1500),
                   unbroken.first(1500)},
        // Units 1001 and 4001 are low halves: the cut before moves one later, the one after one earlier.
        ContextRow{"AnUnbrokenCutNeverSplitsASurrogatePair", pairs, 2501, 2501, pairs.sliced(1002, 1499),
                   pairs.sliced(2501, 1499)},
        ContextRow{"AnEvenCutThroughPairsKeepsFifteenHundred", pairs, 3000, 3000, pairs.sliced(1500, 1500),
                   pairs.sliced(3000, 1500)},
        ContextRow{"AnEmptyTextHasNoContext", QString(), 0, 0, QString(), QString()}),
    kestrovale::testing::RowName());

TEST(PassageTask, IsARewriteOnlyWithAnInstructionLeftAfterTrimming)
{
    const Passage passage = Passage::of(u"One. Two words here. Three."_s, 5, 20);
    const TextTask fix = passage.task(u" \t\n "_s, u"en"_s);
    EXPECT_EQ(fix,
              TextTask(FixText{.language = u"en"_s,
                               .text = u"Two words here."_s,
                               .before = u"One. "_s,
                               .after = u" Three."_s}));
    const TextTask rewrite = passage.task(u"  shorter "_s, QString());
    EXPECT_EQ(rewrite,
              TextTask(RewriteText{.text = u"Two words here."_s,
                                   .instruction = u"shorter"_s,
                                   .before = u"One. "_s,
                                   .after = u" Three."_s}));
}

} // namespace
} // namespace kestrovale

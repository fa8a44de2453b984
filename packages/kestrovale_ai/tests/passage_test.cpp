#include "kestrovale/ai/passage.h"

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

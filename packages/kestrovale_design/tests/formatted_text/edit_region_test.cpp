#include "formatted_text/edit_region.h"

#include "case_name.h"

#include <gtest/gtest.h>

#include <ostream>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace kestrovale {
void PrintTo(const EditRegion &r, std::ostream *out)
{
    *out << "(" << r.start << ", " << r.oldEnd << ", " << r.newEnd << ")";
}
} // namespace kestrovale

namespace {

constexpr TextSelection kNoSelection{};

struct RegionCase {
    const char *name;
    const char16_t *oldText;
    TextSelection oldSelection;
    TextRange oldComposing;
    const char16_t *newText;
    TextSelection newSelection;
    EditRegion expected;
};

class EditRegionTest : public testing::TestWithParam<RegionCase>
{};

TEST_P(EditRegionTest, FindsWhatChanged)
{
    const RegionCase &c = GetParam();
    const TextEditingValue before{QString::fromUtf16(c.oldText), c.oldSelection, c.oldComposing};
    const TextEditingValue after{QString::fromUtf16(c.newText), c.newSelection, {}};
    const EditRegion region = EditRegion::of(before, after);
    EXPECT_EQ(region, c.expected);
    EXPECT_TRUE(region.explains(before.text, after.text));
}

INSTANTIATE_TEST_SUITE_P(
    Table, EditRegionTest,
    testing::Values(
        // With hints from the carets.
        RegionCase{"typed at the caret",
                   u"ab",
                   TextSelection::collapsed(2),
                   {},
                   u"abc",
                   TextSelection::collapsed(3),
                   {2, 2, 3}},
        RegionCase{"typed into repeated letters",
                   u"aa",
                   TextSelection::collapsed(1),
                   {},
                   u"aaa",
                   TextSelection::collapsed(2),
                   {1, 1, 2}},
        RegionCase{"backspace in repeated letters",
                   u"aaa",
                   TextSelection::collapsed(2),
                   {},
                   u"aa",
                   TextSelection::collapsed(1),
                   {1, 2, 1}},
        RegionCase{"forward delete",
                   u"aaa",
                   TextSelection::collapsed(1),
                   {},
                   u"aa",
                   TextSelection::collapsed(1),
                   {1, 2, 1}},
        RegionCase{"selection replaced",
                   u"hello world",
                   {0, 5},
                   {},
                   u"hi world",
                   TextSelection::collapsed(2),
                   {0, 5, 2}},
        RegionCase{"reversed selection replaced",
                   u"hello world",
                   {5, 0},
                   {},
                   u"hi world",
                   TextSelection::collapsed(2),
                   {0, 5, 2}},
        RegionCase{"selection replaced by its own first letter",
                   u"aab",
                   {0, 2},
                   {},
                   u"ab",
                   TextSelection::collapsed(1),
                   {0, 2, 1}},
        RegionCase{"selection deleted",
                   u"abcdef",
                   {1, 4},
                   {},
                   u"aef",
                   TextSelection::collapsed(1),
                   {1, 4, 1}},
        RegionCase{"selection beyond the text is clamped",
                   u"abc",
                   {1, 9},
                   {},
                   u"aX",
                   TextSelection::collapsed(2),
                   {1, 3, 2}},
        // Without hints: common prefix and suffix.
        RegionCase{"no selection", u"abc", kNoSelection, {}, u"abxc", kNoSelection, {2, 2, 3}},
        RegionCase{"caret that explains nothing",
                   u"abc",
                   TextSelection::collapsed(0),
                   {},
                   u"abcX",
                   TextSelection::collapsed(0),
                   {0, 3, 4}},
        RegionCase{"new selection not collapsed",
                   u"abc",
                   TextSelection::collapsed(1),
                   {},
                   u"abxc",
                   {1, 3},
                   {1, 2, 3}},
        RegionCase{"composition replaced",
                   u"abni",
                   TextSelection::collapsed(4),
                   {2, 4},
                   u"ab\u4F60",
                   TextSelection::collapsed(3),
                   {2, 4, 3}},
        RegionCase{"prefix stops at the composing start",
                   u"abni",
                   TextSelection::collapsed(4),
                   {2, 4},
                   u"abn\u01D0",
                   TextSelection::collapsed(4),
                   {2, 4, 4}},
        RegionCase{"prefix stops at the old selection",
                   u"aaa",
                   TextSelection::collapsed(1),
                   {1, 1},
                   u"aaaa",
                   TextSelection::collapsed(4),
                   {1, 1, 2}}),
    CaseName());

TEST(EditRegionTest, ExplainsOnlyAWholeDifference)
{
    EXPECT_TRUE((EditRegion{1, 2, 3}).explains(u"abc", u"axyc"));
    EXPECT_FALSE((EditRegion{1, 1, 2}).explains(u"abc", u"axyc")) << "lengths do not add up";
    EXPECT_FALSE((EditRegion{1, 1, 2}).explains(u"abc", u"xybc")) << "prefix differs";
    EXPECT_FALSE((EditRegion{2, 1, 2}).explains(u"abc", u"abc")) << "reversed";
    EXPECT_FALSE((EditRegion{1, 4, 2}).explains(u"abc", u"ab")) << "beyond the old text";
}

TEST(EditRegionTest, CommonPrefixAndSuffixAcrossBlocks)
{
    const QString a = QString(200, u'x') + u'a' + QString(150, u'y');
    const QString b = QString(200, u'x') + u'b' + QString(150, u'y');
    EXPECT_EQ(commonPrefixLength(a, b), 200);
    EXPECT_EQ(commonSuffixLength(a, b, 1000), 150);
    EXPECT_EQ(commonSuffixLength(a, b, 70), 70);
    EXPECT_EQ(commonPrefixLength(a, a), a.size());
}

} // namespace

#include "spoken_passage.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using namespace Qt::StringLiterals;

struct PassageCase {
    const char *name;
    QString raw;
    QString passage;
    std::optional<TextSpan> found;
};

class SpokenPassageTest : public ::testing::TestWithParam<PassageCase>
{};

TEST_P(SpokenPassageTest, APassageIsFoundOnlyInTheSpokenTextOfOneParagraph)
{
    const PassageCase &c = GetParam();
    EXPECT_EQ(findSpokenPassage(c.raw, c.passage), c.found);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, SpokenPassageTest,
    ::testing::Values(
        PassageCase{"Plain", u"Hello world."_s, u"world"_s, TextSpan{6, 11}},
        PassageCase{"FirstParagraphFirstOccurrence", u"a b a\n\na b"_s, u"a"_s, TextSpan{0, 1}},
        PassageCase{"AfterACueLine", u"##>2\nGo on."_s, u"Go"_s, TextSpan{5, 7}},
        PassageCase{"OnlyInACueLineGoesToTheNextParagraph", u"##>\"Go\"\nStay.\n\nGo."_s, u"Go"_s,
                    TextSpan{15, 17}},
        PassageCase{"OnlyInACueLine", u"##>\"Go\"\nStay."_s, u"Go"_s, std::nullopt},
        PassageCase{"SpokenTextOnTheCueLine", u"##>2 Go on."_s, u"Go"_s, TextSpan{5, 7}},
        PassageCase{"ALineBreakInsideAParagraph", u"One\ntwo.\n\nThree."_s, u"One\ntwo"_s, TextSpan{0, 7}},
        PassageCase{"AcrossParagraphs", u"One.\n\nTwo."_s, u"One.\n\nTwo."_s, std::nullopt},
        PassageCase{"AcrossASpacedBlankLine", u"One.\n \t\nTwo."_s, u"One.\n \t\nTwo."_s, std::nullopt},
        PassageCase{"WithACueLine", u"One.\n\n##>2\nTwo."_s, u"##>2\nTwo."_s, std::nullopt},
        PassageCase{"Blank", u"One."_s, u" "_s, std::nullopt},
        PassageCase{"Absent", u"One."_s, u"Two"_s, std::nullopt},
        PassageCase{"LeadingWhiteSpaceOfTheText", u"\n\n  Hello.\n\n"_s, u"Hello"_s, TextSpan{4, 9}}),
    [](const auto &row) { return std::string(row.param.name); });

TEST(SpokenPassageReplace, WritesOverThePlaceFoundAndLeavesTheRest)
{
    EXPECT_EQ(replaceSpokenPassage(u"##>\"Go\"\nStay.\n\nGo."_s, u"Go"_s, u"Run"_s),
              u"##>\"Go\"\nStay.\n\nRun."_s);
    EXPECT_EQ(replaceSpokenPassage(u"One."_s, u"Two"_s, u"Three"_s), std::nullopt);
}

} // namespace
} // namespace kestrovale

// The notices' pure rules as tables: lifetimes, placement, where the buttons
// go and how many lines a message may take.

#include "kestrovale/design/notices/notice_capsule_layout.h"
#include "kestrovale/design/notices/notice_lifetime.h"
#include "kestrovale/design/notices/notice_placement.h"

#include <gtest/gtest.h>

#include <QString>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

namespace {

struct LifetimeRow {
    const char *name;
    QString text;
    bool hasAction;
    qint64 milliseconds;
};

class LifetimeTest : public ::testing::TestWithParam<LifetimeRow>
{};

TEST_P(LifetimeTest, WeighsTheTextAndKeepsItBetweenFourAndTwelveSeconds)
{
    EXPECT_EQ(noticeLifetimeFor(GetParam().text, GetParam().hasAction).count(), GetParam().milliseconds);
}

INSTANTIATE_TEST_SUITE_P(
    Rows, LifetimeTest,
    ::testing::Values(LifetimeRow{"tenLetters", u"abcdefghij"_s, false, 4000},
                      LifetimeRow{"tenLettersWithAction", u"abcdefghij"_s, true, 6000},
                      LifetimeRow{"thirtyLetters", QString(30, u'a'), false, 4000},
                      LifetimeRow{"thirtyFourLetters", QString(34, u'a'), false, 4040},
                      LifetimeRow{"hundredFiftyLetters", QString(150, u'a'), false, 11000},
                      LifetimeRow{"capped", QString(400, u'a'), false, 12000},
                      LifetimeRow{"cappedWithAction", QString(400, u'a'), true, 14000},
                      LifetimeRow{"twentyKanji", QString(20, QChar(0x4E00)), false, 5600},
                      LifetimeRow{"firstWideCodePoint", QString(20, QChar(0x2E80)), false, 5600},
                      LifetimeRow{"lastWideCodePoint", QString(20, QChar(0xFFEF)), false, 5600},
                      LifetimeRow{"justBelowWide", QString(20, QChar(0x2E7F)), false, 4000},
                      // A supplementary code point is one unit of weight, not two code units.
                      LifetimeRow{"emojiCountsOnce", QString(40, u' ') + u"😀"_s.repeated(20), false, 5600},
                      LifetimeRow{"empty", QString(), false, 4000}),
    [](const auto &row) { return std::string(row.param.name); });

struct PlacementRow {
    const char *name;
    NoticePlacementInput input;
    NoticePlacement expected;
};

class PlacementTest : public ::testing::TestWithParam<PlacementRow>
{};

TEST_P(PlacementTest, SitsBottomCentredClearOfWhatCoversTheWindow)
{
    const NoticePlacement got = placeNotices(GetParam().input);
    const NoticePlacement &want = GetParam().expected;
    EXPECT_DOUBLE_EQ(got.left, want.left);
    EXPECT_DOUBLE_EQ(got.right, want.right);
    EXPECT_DOUBLE_EQ(got.topLimit, want.topLimit);
    EXPECT_DOUBLE_EQ(got.bottomLine, want.bottomLine);
    EXPECT_DOUBLE_EQ(got.heightLimit, want.heightLimit);
    EXPECT_DOUBLE_EQ(got.widthLimit, want.widthLimit);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, PlacementTest, ::testing::Values(
    PlacementRow{"desk", {.hostSize = {1280, 820}},
                 {.left = 16, .right = 1264, .topLimit = 16, .bottomLine = 804, .heightLimit = 788, .widthLimit = 460}},
    PlacementRow{"narrowWindow", {.hostSize = {300, 400}},
                 {.left = 16, .right = 284, .topLimit = 16, .bottomLine = 384, .heightLimit = 368, .widthLimit = 268}},
    PlacementRow{"tooNarrow", {.hostSize = {20, 400}},
                 {.left = 16, .right = 4, .topLimit = 16, .bottomLine = 384, .heightLimit = 368, .widthLimit = 0}},
    PlacementRow{"tooLow", {.hostSize = {800, 40}},
                 {.left = 16, .right = 784, .topLimit = 16, .bottomLine = 24, .heightLimit = 44, .widthLimit = 460}},
    PlacementRow{"safeAreaAndKeyboard",
                 {.hostSize = {800, 600}, .safePadding = {10, 30, 20, 0}, .viewPadding = {0, 0, 0, 24},
                  .viewInsets = {0, 0, 0, 300}, .sideMargin = 12, .bottomGap = 10, .maxWidth = 520},
                 {.left = 22, .right = 768, .topLimit = 42, .bottomLine = 290, .heightLimit = 248, .widthLimit = 520}},
    PlacementRow{"negativePaddingIgnored", {.hostSize = {800, 600}, .safePadding = {-5, -30, -5, -5}},
                 {.left = 16, .right = 784, .topLimit = 0, .bottomLine = 584, .heightLimit = 584, .widthLimit = 460}},
    PlacementRow{"hingeWithRoomBelow", {.hostSize = {800, 600}, .splittingFeatures = {QRectF(0, 290, 800, 20)}},
                 {.left = 16, .right = 784, .topLimit = 326, .bottomLine = 584, .heightLimit = 258, .widthLimit = 460}},
    PlacementRow{"hingeTooLow", {.hostSize = {800, 600}, .splittingFeatures = {QRectF(0, 540, 800, 20)}},
                 {.left = 16, .right = 784, .topLimit = 16, .bottomLine = 524, .heightLimit = 508, .widthLimit = 460}},
    PlacementRow{"verticalFoldMoreRoomRight", {.hostSize = {800, 600}, .splittingFeatures = {QRectF(300, 0, 10, 600)}},
                 {.left = 326, .right = 784, .topLimit = 16, .bottomLine = 584, .heightLimit = 568, .widthLimit = 458}},
    PlacementRow{"verticalFoldMoreRoomLeft", {.hostSize = {800, 600}, .splittingFeatures = {QRectF(500, 0, 10, 600)}},
                 {.left = 16, .right = 484, .topLimit = 16, .bottomLine = 584, .heightLimit = 568, .widthLimit = 460}}),
    [](const auto &row) { return std::string(row.param.name); });
// clang-format on

TEST(NoticePlacement, ACapsuleSitsOnTheBottomLineInTheMiddle)
{
    const NoticePlacement placement = placeNotices({.hostSize = {1000, 700}});
    EXPECT_EQ(placement.capsuleRect({200, 44}), QRectF(400, 640, 200, 44));
}

struct LinesRow {
    const char *name;
    std::optional<double> heightLimit;
    bool beside;
    double lineHeight;
    int lines;
};

class AllowedLinesTest : public ::testing::TestWithParam<LinesRow>
{};

TEST_P(AllowedLinesTest, FitsWholeLinesBetweenOneAndSix)
{
    EXPECT_EQ(allowedNoticeLines(GetParam().heightLimit, GetParam().beside, GetParam().lineHeight),
              GetParam().lines);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, AllowedLinesTest, ::testing::Values(
    LinesRow{"unbounded", std::nullopt, true, 17.94, 6},
    LinesRow{"tall", 788, true, 17.94, 6},
    LinesRow{"threeBeside", 22 + 3 * 17.94, true, 17.94, 3},
    LinesRow{"justUnderThree", 22 + 3 * 17.94 - 0.01, true, 17.94, 2},
    LinesRow{"threeBelow", 55 + 3 * 17.94, false, 17.94, 3},
    LinesRow{"belowTakesMore", 22 + 3 * 17.94, false, 17.94, 1},
    LinesRow{"atLeastOne", 44, false, 17.94, 1}),
    [](const auto &row) { return std::string(row.param.name); });
// clang-format on

struct BesideRow {
    const char *name;
    std::optional<double> width;
    std::optional<double> labelWidth;
    bool hasClose;
    bool beside;
};

class ButtonsBesideTest : public ::testing::TestWithParam<BesideRow>
{};

TEST_P(ButtonsBesideTest, LeavesTheMessageAtLeast132Pixels)
{
    EXPECT_EQ(noticeButtonsBeside(GetParam().width, 17, GetParam().labelWidth, GetParam().hasClose),
              GetParam().beside);
}

// The action takes 17 + 14 + 10 + 8 + label + 24 + 6 (+ 36 for a close button).
// clang-format off
INSTANTIATE_TEST_SUITE_P(Rows, ButtonsBesideTest, ::testing::Values(
    BesideRow{"noAction", 100, std::nullopt, false, true},
    BesideRow{"unbounded", std::nullopt, 300, true, true},
    BesideRow{"exactly132", 132 + 79 + 40, 40, false, true},
    BesideRow{"justShort", 132 + 79 + 40 - 0.5, 40, false, false},
    BesideRow{"closeTakes36", 132 + 79 + 40 + 35, 40, true, false},
    BesideRow{"closeFits", 132 + 79 + 40 + 36, 40, true, true}),
    [](const auto &row) { return std::string(row.param.name); });
// clang-format on

QSizeF oneLine(double width, double lineHeight, double maxWidth)
{
    return QSizeF(std::min(width, maxWidth), lineHeight);
}

TEST(NoticeCapsuleLayout, BesideTheMessageTheButtonsEndTheRow)
{
    const NoticeCapsuleInput input{.widthLimit = 460,
                                   .heightLimit = 788,
                                   .iconSize = 17,
                                   .lineHeight = 17.94,
                                   .actionLabelWidth = 40,
                                   .actionLineHeight = 17.94};
    const NoticeCapsuleLayout layout = layoutNoticeCapsule(input, [](double maxWidth, int) {
        return oneLine(120, 17.94, maxWidth);
    });
    EXPECT_TRUE(layout.buttonsBeside);
    EXPECT_EQ(layout.allowedLines, 6);
    // 14 + 17 + 10 + 120 + 8 + 64 (40 + 24) + 6
    EXPECT_DOUBLE_EQ(layout.size.width(), 239);
    EXPECT_DOUBLE_EQ(layout.size.height(), 44);
    EXPECT_DOUBLE_EQ(layout.message.left(), 41);
    ASSERT_TRUE(layout.actionTouch);
    EXPECT_EQ(*layout.actionTouch, QRectF(169, 0, 64, 44));
    EXPECT_DOUBLE_EQ(layout.actionPill->width(), 64);
    EXPECT_DOUBLE_EQ(layout.actionPill->height(), 17.94 + 12);
    EXPECT_FALSE(layout.close);
}

TEST(NoticeCapsuleLayout, WithoutButtonsTheEndPaddingIs14)
{
    const NoticeCapsuleInput input{.widthLimit = 460, .iconSize = 17, .lineHeight = 17.94};
    const NoticeCapsuleLayout layout = layoutNoticeCapsule(input, [](double maxWidth, int) {
        return oneLine(100, 17.94, maxWidth);
    });
    EXPECT_DOUBLE_EQ(layout.size.width(), 14 + 17 + 10 + 100 + 14);
}

TEST(NoticeCapsuleLayout, ANarrowCapsulePutsTheButtonsBelowAtTheEnd)
{
    const NoticeCapsuleInput input{.widthLimit = 250,
                                   .heightLimit = 788,
                                   .iconSize = 17,
                                   .lineHeight = 17.94,
                                   .actionLabelWidth = 90,
                                   .actionLineHeight = 17.94,
                                   .hasClose = true};
    double askedWidth = 0;
    const NoticeCapsuleLayout layout = layoutNoticeCapsule(input, [&](double maxWidth, int) {
        askedWidth = maxWidth;
        return QSizeF(maxWidth, 2 * 17.94);
    });
    EXPECT_FALSE(layout.buttonsBeside);
    EXPECT_DOUBLE_EQ(askedWidth, 250 - (14 + 17 + 10 + 8 + 6));
    EXPECT_DOUBLE_EQ(layout.size.width(), 250);
    EXPECT_DOUBLE_EQ(layout.size.height(), 11 + 2 * 17.94 + 44);
    ASSERT_TRUE(layout.close);
    EXPECT_EQ(*layout.close, QRectF(250 - 6 - 36, 11 + 2 * 17.94, 36, 44));
    EXPECT_DOUBLE_EQ(layout.actionTouch->right(), layout.close->left());
}

TEST(NoticeCapsuleLayout, RightToLeftMirrorsEverything)
{
    const NoticeCapsuleInput input{.widthLimit = 460,
                                   .iconSize = 17,
                                   .lineHeight = 17.94,
                                   .actionLabelWidth = 40,
                                   .actionLineHeight = 17.94,
                                   .rightToLeft = true};
    const NoticeCapsuleLayout layout = layoutNoticeCapsule(input, [](double maxWidth, int) {
        return oneLine(120, 17.94, maxWidth);
    });
    EXPECT_DOUBLE_EQ(layout.icon.right(), layout.size.width() - 14);
    EXPECT_DOUBLE_EQ(layout.actionTouch->left(), 6);
}

} // namespace

#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/desk/notice_style/desk_notice_style.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <gtest/gtest.h>

#include <QWidget>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

namespace {

class DeskNoticeStyleTest : public ::testing::TestWithParam<bool>
{};

TEST_P(DeskNoticeStyleTest, TakesItsColoursFromTheDeskPalette)
{
    const DeskColors colors = DeskColors::forWindow(GetParam(), 0xFF0A84FF);
    const KestrovaleNoticeStyle style = deskNoticeStyle(colors);
    EXPECT_EQ(style.capsuleColor, colors.popover);
    EXPECT_EQ(style.rimColor, colors.hairline);
    EXPECT_EQ(style.shadows, colors.popShadow());
    EXPECT_EQ(style.textColor, colors.text);
    EXPECT_EQ(style.secondaryColor, colors.text2);
    EXPECT_EQ(style.successColor, 0xFF30D158u);
    EXPECT_EQ(style.errorColor, 0xFFFF453Au);
    EXPECT_EQ(style.warningColor, 0xFFFF9F0Au);
    EXPECT_EQ(style.actionInk, colors.ink(0xFF0A84FF));
    EXPECT_EQ(style.actionFill, colors.accentSoft());
    EXPECT_EQ(style.messageStyle,
              (NoticeTextStyle{.size = 13, .weight = 500, .letterSpacing = -0.07, .height = 1.38}));
    EXPECT_EQ(style.actionStyle,
              (NoticeTextStyle{.size = 13, .weight = 600, .letterSpacing = -0.07, .height = 1.38}));
    EXPECT_EQ(style.radius, 12);
    EXPECT_EQ(style.maxWidth, 460);
    EXPECT_EQ(style.sideMargin, 16);
    EXPECT_EQ(style.bottomGap, 16);
    EXPECT_EQ(style.iconSize, 17);
    EXPECT_EQ(style.toneColor(NoticeTone::info), colors.text2);
}

INSTANTIATE_TEST_SUITE_P(Palettes, DeskNoticeStyleTest, ::testing::Values(false, true),
                         [](const auto &row) { return row.param ? "dark" : "light"; });

TEST(DeskNoticeStyle, InsideADeskWindowTheDeskFlavourElseTheGenericOne)
{
    QWidget window;
    DeskThemeScope::install(&window, DeskColors::dark());
    auto *screen = new QWidget(&window);
    EXPECT_EQ(deskNoticeStyle(screen), deskNoticeStyle(DeskColors::dark()));

    QWidget panel;
    KestrovaleThemeScope::install(&panel, KestrovaleTheme::build(KestrovaleColors::dark(), Brightness::dark));
    EXPECT_EQ(deskNoticeStyle(&panel), KestrovaleNoticeStyle::from(KestrovaleColors::dark()));
    EXPECT_EQ(KestrovaleNoticeStyle::from(KestrovaleColors::dark()).capsuleColor,
              KestrovaleColors::dark().surface2)
        << "a dark sheet takes the raised surface";
    EXPECT_EQ(KestrovaleNoticeStyle::from(KestrovaleColors::light()).capsuleColor,
              KestrovaleColors::light().surface);
}

TEST(DeskNoticeStyle, ADeskHostGivesPostedNoticesTheDeskFlavour)
{
    QWidget window;
    DeskThemeScope::install(&window, DeskColors::light());
    auto *screen = new QWidget(&window);
    KestrovaleNoticeHost *host = installDeskNoticeHost(&window, {.screenReaderActive = [] { return false; }});
    showKestrovaleNotice(screen, u"Copied"_s);
    ASSERT_TRUE(host->model()->current());
    EXPECT_EQ(host->model()->entry(*host->model()->current())->style, deskNoticeStyle(DeskColors::light()));
    EXPECT_DOUBLE_EQ(host->placement().bottomLine, window.height() - 16);
}

} // namespace

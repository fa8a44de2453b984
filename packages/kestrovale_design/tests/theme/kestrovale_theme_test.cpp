#include "kestrovale/design/theme/font_size.h"
#include "kestrovale/design/theme/kestrovale_theme.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"

#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

struct RoleCase {
    TextRole role;
    double size;
    int weight;
    double letterSpacing;
    std::optional<double> lineHeight;
};

class ThemeTextRoleTest : public ::testing::TestWithParam<RoleCase>
{};

TEST_P(ThemeTextRoleTest, HasItsSizeWeightSpacingAndLabelColour)
{
    const RoleCase c = GetParam();
    for (const auto &[palette, brightness] : {std::pair{&KestrovaleColors::light(), Brightness::light},
                                              std::pair{&KestrovaleColors::dark(), Brightness::dark}}) {
        const KestrovaleTheme theme = KestrovaleTheme::build(*palette, brightness);
        const TextStyle &style = theme.style(c.role);
        EXPECT_DOUBLE_EQ(logicalPixelSize(style.font), c.size);
        EXPECT_EQ(style.font.weight(), c.weight);
        EXPECT_NEAR(style.font.letterSpacing(), c.letterSpacing, 1.0 / 64); // QFont keeps 1/64 px
        if (c.letterSpacing != 0.0) {
            EXPECT_EQ(style.font.letterSpacingType(), QFont::AbsoluteSpacing);
        }
        EXPECT_EQ(style.lineHeight, c.lineHeight);
        EXPECT_EQ(style.color, palette->label);
        EXPECT_EQ(style.font.families().value(0), QStringLiteral("Noto Sans"));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ThemeTextRoleTest,
                         ::testing::Values(RoleCase{TextRole::displayLarge, 34, 700, -0.68, 1.05},
                                           RoleCase{TextRole::headlineMedium, 28, 700, -0.56, std::nullopt},
                                           RoleCase{TextRole::titleLarge, 22, 600, 0, std::nullopt},
                                           RoleCase{TextRole::titleMedium, 20, 600, 0, std::nullopt},
                                           RoleCase{TextRole::titleSmall, 17, 600, 0, std::nullopt},
                                           RoleCase{TextRole::bodyLarge, 17, 400, 0, std::nullopt},
                                           RoleCase{TextRole::bodyMedium, 16, 400, 0, std::nullopt},
                                           RoleCase{TextRole::bodySmall, 13, 400, 0, std::nullopt},
                                           RoleCase{TextRole::labelLarge, 17, 600, 0, std::nullopt},
                                           RoleCase{TextRole::labelMedium, 15, 400, 0, std::nullopt},
                                           RoleCase{TextRole::labelSmall, 12, 400, 0, std::nullopt}));

TEST(KestrovaleTheme, TakesItsColoursFromThePalette)
{
    const KestrovaleColors colors = KestrovaleColors::dark().copyWith({.accentOverride = 0xFF0A84FF});
    const KestrovaleTheme theme = KestrovaleTheme::build(colors, Brightness::dark);
    EXPECT_EQ(theme.brightness, Brightness::dark);
    EXPECT_EQ(theme.primary, 0xFF0A84FFu);
    EXPECT_EQ(theme.surface, colors.bg);
    EXPECT_EQ(theme.pageBackground, colors.bg);
    EXPECT_EQ(theme.pressedHighlight, colors.fill4);
    EXPECT_EQ(theme.divider.color, colors.separator);
    EXPECT_DOUBLE_EQ(theme.divider.thickness, 0.5);
    EXPECT_DOUBLE_EQ(theme.divider.space, 0.5);
    EXPECT_EQ(theme.modalBarrier, colors.scrim);
    EXPECT_EQ(theme.dialog.background, colors.sheet);
    EXPECT_DOUBLE_EQ(theme.dialog.cornerRadius, 14.0);
    EXPECT_DOUBLE_EQ(theme.dialog.borderWidth, 0.75);
    EXPECT_EQ(theme.dialog.borderColor, colors.hairline);
    EXPECT_EQ(theme.colors, colors);
    EXPECT_EQ(theme.palette.color(QPalette::Window).rgba(), colors.bg);
    EXPECT_EQ(theme.palette.color(QPalette::Highlight).rgba(), 0xFF0A84FFu);
    EXPECT_EQ(theme.palette.color(QPalette::LinkVisited).rgba(), 0xFF0A84FFu) << "a link, seen or not";
    EXPECT_EQ(KestrovaleTheme::build(KestrovaleColors::light(), Brightness::light).primary, 0xFFFF375Fu);
}

TEST(KestrovaleThemeScope, IsFoundThroughNestedWidgetsAndASubtreeMayCarryItsOwn)
{
    QWidget root;
    auto *panel = new QWidget(&root);
    auto *row = new QWidget(panel);
    auto *label = new QWidget(row);
    KestrovaleThemeScope::install(&root,
                                  KestrovaleTheme::build(KestrovaleColors::light(), Brightness::light));

    EXPECT_EQ(&KestrovaleColors::of(label), &KestrovaleThemeScope::of(&root)->theme().colors);
    EXPECT_EQ(KestrovaleColors::of(label), KestrovaleColors::light());

    const KestrovaleColors panelColors = KestrovaleColors::light().copyWith({.bg = 0xFFFFFFFF});
    KestrovaleThemeScope::install(panel, KestrovaleTheme::build(panelColors, Brightness::light));
    EXPECT_EQ(KestrovaleColors::of(label), panelColors);
    EXPECT_EQ(KestrovaleColors::of(&root), KestrovaleColors::light());
}

TEST(KestrovaleThemeScope, InstallingAgainSwapsTheThemeAndTellsListeners)
{
    QWidget root;
    auto *child = new QWidget(&root);
    auto *scope = KestrovaleThemeScope::install(
        &root, KestrovaleTheme::build(KestrovaleColors::light(), Brightness::light));
    QSignalSpy changed(scope, &KestrovaleThemeScope::themeChanged);

    EXPECT_EQ(KestrovaleThemeScope::install(
                  &root, KestrovaleTheme::build(KestrovaleColors::dark(), Brightness::dark)),
              scope);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(KestrovaleColors::of(child), KestrovaleColors::dark());
    EXPECT_EQ(root.palette().color(QPalette::Window).rgba(), KestrovaleColors::dark().bg);
    EXPECT_EQ(root.findChildren<KestrovaleThemeScope *>().size(), 1);
}

TEST(KestrovaleThemeScopeDeathTest, AWidgetOutsideEveryScopeStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            QWidget orphan;
            orphan.setObjectName(QStringLiteral("orphan"));
            KestrovaleColors::of(&orphan);
        },
        "no KestrovaleTheme above QWidget \"orphan\"");
}

} // namespace

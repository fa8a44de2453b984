#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QPaintEvent>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

/// Remembers the window colour it saw at its last paint, as desk controls read theirs.
class PaintProbe : public QWidget
{
public:
    using QWidget::QWidget;
    std::optional<QRgb> paintedWindow;
    int paints = 0;

protected:
    void paintEvent(QPaintEvent *) override
    {
        paintedWindow = desk(this).window;
        ++paints;
    }
};

TEST(DeskThemeScope, IsFoundThroughNestedWidgets)
{
    QWidget root;
    auto *page = new QWidget(&root);
    auto *card = new QWidget(page);
    auto *label = new QWidget(card);
    DeskThemeScope::install(&root, DeskColors::dark(0xFF0A84FF));

    EXPECT_EQ(desk(label), DeskColors::dark(0xFF0A84FF));
    EXPECT_EQ(&desk(label), &desk(&root));
    EXPECT_EQ(DeskThemeScope::of(card), DeskThemeScope::of(&root));
    EXPECT_EQ(root.palette().color(QPalette::Window).rgba(), DeskColors::dark().window);
    EXPECT_EQ(label->palette().color(QPalette::WindowText).rgba(), DeskColors::dark().text)
        << "Qt's own widgets below the root inherit the matching palette";
}

TEST(DeskThemeScope, ANestedScopeWinsBelowIt)
{
    QWidget root;
    auto *inspector = new QWidget(&root);
    auto *row = new QWidget(inspector);
    DeskThemeScope::install(&root, DeskColors::light());
    DeskThemeScope::install(inspector, DeskColors::dark());
    EXPECT_EQ(desk(row).brightness, Brightness::dark);
    EXPECT_EQ(desk(&root).brightness, Brightness::light);
}

TEST(DeskThemeScope, ASwappedPaletteReachesTheNextPaint)
{
    QWidget root;
    root.resize(40, 40);
    auto *probe = new PaintProbe(&root);
    probe->resize(20, 20);
    auto *scope = DeskThemeScope::install(&root, DeskColors::light());
    QSignalSpy changed(scope, &DeskThemeScope::colorsChanged);
    root.grab();
    EXPECT_EQ(probe->paintedWindow, DeskColors::light().window);

    EXPECT_EQ(DeskThemeScope::install(&root, DeskColors::dark()), scope);
    EXPECT_EQ(changed.size(), 1);
    root.grab();
    EXPECT_EQ(probe->paintedWindow, DeskColors::dark().window);
    EXPECT_EQ(root.findChildren<DeskThemeScope *>().size(), 1);

    scope->setColors(DeskColors::dark());
    EXPECT_EQ(changed.size(), 1) << "an equal palette changes nothing";
}

TEST(DeskThemeScope, HoldersMayKeepTheOldPaletteAcrossASwap)
{
    QWidget root;
    auto *scope = DeskThemeScope::install(&root, DeskColors::light());
    const std::shared_ptr<const DeskColors> kept = scope->sharedColors();
    scope->setColors(DeskColors::dark());
    EXPECT_EQ(kept->brightness, Brightness::light);
    EXPECT_EQ(desk(&root).brightness, Brightness::dark);
}

TEST(DeskThemeScope, PackageControlsInsideADeskScreenGetTheDeskDerivedPalette)
{
    QWidget root;
    auto *sheet = new QWidget(&root);
    auto *row = new QWidget(sheet);
    DeskThemeScope::install(&root, DeskColors::dark(0xFF34C759));
    installPackageColors(sheet);
    EXPECT_EQ(KestrovaleColors::of(row), kestrovaleColorsFor(DeskColors::dark(0xFF34C759)));
}

TEST(DeskThemeScopeDeathTest, AWidgetOutsideEveryWindowScopeStopsTheProgram)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            QWidget stray;
            stray.setObjectName(QStringLiteral("stray"));
            desk(&stray);
        },
        "no desk palette above QWidget \"stray\"");
}

} // namespace

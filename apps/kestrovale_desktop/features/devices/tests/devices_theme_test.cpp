/*
 * Checks that withDevicesTheme passes the colours of the surrounding desk theme on to package
 * widgets below the widget it is given. The tests install a desk palette on the window, theme the
 * pane, and read the result from the row, so the colours have to reach a widget that was never
 * themed itself. They do this in light and dark, twice over on one pane, and with a desk palette
 * that is swapped afterwards.
 */
#include "kestrovale/devices/devices_theme.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/theme/kestrovale_theme_scope.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace kestrovale;
using namespace kestrovale::testing;

namespace {

constexpr QRgb deskAccent = 0xFF34C759;

class DevicesThemeTest : public TestFixture
{
protected:
    // Looks at direct children alone, so a scope hanging on the row below is not counted as the
    // pane's.
    int scopesOn(const QWidget *widget) const
    {
        return int(
            widget->findChildren<KestrovaleThemeScope *>(QString(), Qt::FindDirectChildrenOnly).size());
    }

    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget *pane = new QWidget(window.get());
    QWidget *row = new QWidget(pane);
};

/// The desk's colours where the package palette has their places; the rest
/// is the package palette of the desk's brightness.
void expectDeskColours(const KestrovaleColors &got, const DeskColors &desk, QRgb background)
{
    const KestrovaleColors &base = desk.brightness == Brightness::dark ? KestrovaleColors::dark()
                                                                       : KestrovaleColors::light();
    EXPECT_EQ(got.accent(), desk.accent);
    EXPECT_EQ(got.bg, background);
    EXPECT_EQ(got.label, desk.text);
    EXPECT_EQ(got.label2, desk.text2);
    EXPECT_EQ(got.label3, desk.text3);
    EXPECT_EQ(got.separator, desk.line);
    EXPECT_EQ(got.surface, base.surface) << "the other colours are the package's own";
    EXPECT_EQ(got.fill, base.fill);
}

TEST_F(DevicesThemeTest, GivesPackageControlsTheDeskColoursOfEitherBrightness)
{
    for (const DeskColors &colors : {DeskColors::light(deskAccent), DeskColors::dark(deskAccent)}) {
        SCOPED_TRACE(colors.brightness == Brightness::dark ? "dark" : "light");
        DeskThemeScope::install(window.get(), colors);
        EXPECT_EQ(withDevicesTheme(pane), pane);
        expectDeskColours(KestrovaleColors::of(row), colors, colors.panel);

        // Theming the same pane again with an explicit background must override the panel colour,
        // which is what a call without one falls back to.
        withDevicesTheme(pane, QColor::fromRgba(colors.window));
        expectDeskColours(KestrovaleColors::of(row), colors, colors.window);
    }
}

TEST_F(DevicesThemeTest, AppliedTwiceLeavesOnePaletteTheSecond)
{
    DeskThemeScope::install(window.get(), DeskColors::light(deskAccent));
    withDevicesTheme(pane, QColor(0xFF112233));
    withDevicesTheme(pane);
    EXPECT_EQ(scopesOn(pane), 1);
    // The second call named no background, so the first one's 0xFF112233 must not linger.
    EXPECT_EQ(KestrovaleColors::of(row).bg, DeskColors::light(deskAccent).panel);
}

TEST_F(DevicesThemeTest, FollowsTheDeskPaletteWhenItChanges)
{
    auto *scope = DeskThemeScope::install(window.get(), DeskColors::light(deskAccent));
    withDevicesTheme(pane, QColor(0xFF112233));
    withDevicesTheme(pane, QColor(0xFF223344));

    const DeskColors dark = DeskColors::dark(0xFF0A84FF);
    // withDevicesTheme is not called again after this swap. The pane has to pick up the dark
    // colours by itself and still keep the background given last, 0xFF223344.
    scope->setColors(dark);
    expectDeskColours(KestrovaleColors::of(row), dark, 0xFF223344);
    EXPECT_EQ(scopesOn(pane), 1) << "one palette however often it is rebuilt";
}

} // namespace

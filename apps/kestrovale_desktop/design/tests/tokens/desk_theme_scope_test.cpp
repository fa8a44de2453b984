#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/theme/disabled_palette.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QImage>
#include <QPaintEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QWidget>

#include <cmath>
#include <tuple>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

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

/// `color` as the kit draws it on a disabled control.
QRgb dimmed(QRgb color)
{
    return withOpacity(color, qAlpha(color) / 255.0 * disabledOpacity);
}

TEST(DeskThemeScope, QtsOwnDisabledWidgetsBelowTheRootFadeAsTheDeskControlsDo)
{
    EXPECT_EQ(DeskButton::disabledOpacity, disabledOpacity) << "one disabled opacity for the kit";
    for (const DeskColors &colors : {DeskColors::light(), DeskColors::dark()}) {
        SCOPED_TRACE(colors.brightness == Brightness::dark ? "dark" : "light");
        QWidget root;
        DeskThemeScope::install(&root, colors);
        auto *button = new QPushButton(u"IIII"_s, &root);
        QFont font;
        font.setPixelSize(28);
        font.setWeight(QFont::Bold);
        button->setFont(font);
        button->setEnabled(false);
        button->adjustSize();

        const QPalette palette = button->palette();
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::ButtonText).rgba(), dimmed(colors.text));
        EXPECT_EQ(palette.color(QPalette::Disabled, QPalette::Button).rgba(),
                  compositeOver(dimmed(colors.control), colors.window));
        EXPECT_EQ(qAlpha(palette.color(QPalette::Disabled, QPalette::Light).rgba()), 0)
            << "no bright etch under dim text";

        // The label's fully covered pixels show the dimmed text over the face.
        const QImage image = button->grab().toImage();
        const int row = image.height() / 2;
        const QRgb face = image.pixel(6, row);
        const QRgb expected = compositeOver(dimmed(colors.text), face);
        int closest = 255 * 3;
        int farthestFromFace = 0;
        for (int x = image.width() / 4; x < image.width() * 3 / 4; ++x) {
            const QRgb pixel = image.pixel(x, row);
            const auto distance = [pixel](QRgb other) {
                return std::abs(qRed(pixel) - qRed(other)) + std::abs(qGreen(pixel) - qGreen(other))
                    + std::abs(qBlue(pixel) - qBlue(other));
            };
            closest = std::min(closest, distance(expected));
            farthestFromFace = std::max(farthestFromFace, distance(face));
        }
        EXPECT_LE(closest, 6) << "no pixel of the label in the dimmed text";
        EXPECT_LE(farthestFromFace, std::abs(qRed(expected) - qRed(face)) * 3 + 6)
            << "nothing brighter than the dimmed text: no etched copy";
    }
}

TEST(DeskThemeScope, QtsOwnDisabledTextBelowTheRootReadsFainterButStillReads)
{
    for (const DeskColors &colors : {DeskColors::light(), DeskColors::dark()}) {
        QWidget root;
        DeskThemeScope::install(&root, colors);
        const QPalette palette = root.palette();
        EXPECT_EQ(palette.color(QPalette::LinkVisited).rgba(), palette.color(QPalette::Link).rgba())
            << "a link, seen or not";
        // How ink stands out from its ground, both over the window.
        const auto contrast = [&palette](QPalette::ColorGroup group, QPalette::ColorRole ink,
                                         QPalette::ColorRole groundRole) {
            const QRgb ground = compositeOver(palette.color(group, groundRole).rgba(),
                                              palette.color(group, QPalette::Window).rgba());
            return contrastRatio(compositeOver(palette.color(group, ink).rgba(), ground), ground);
        };
        for (const auto &[name, ink, ground] :
             {std::tuple{"text", QPalette::Text, QPalette::Base},
              {"button text", QPalette::ButtonText, QPalette::Button},
              {"highlighted text", QPalette::HighlightedText, QPalette::Highlight},
              {"link", QPalette::Link, QPalette::Base},
              {"link in a label", QPalette::Link, QPalette::Window}}) {
            const double enabled = contrast(QPalette::Active, ink, ground);
            const double off = contrast(QPalette::Disabled, ink, ground);
            SCOPED_TRACE(::testing::Message() << (colors.brightness == Brightness::dark ? "dark " : "light ")
                                              << name << ": enabled " << enabled << ", disabled " << off);
            EXPECT_LT(off, enabled * 0.9);
            EXPECT_GE(off, readableDisabledContrast);
        }
    }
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

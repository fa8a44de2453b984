// Qt's own widgets inside a themed screen look disabled as the kit's controls
// do: as if drawn at the kit's disabled opacity over the window.

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/design/theme/disabled_palette.h"
#include "kestrovale/design/theme/kestrovale_theme.h"

#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {
namespace {

QPalette themePalette(Brightness brightness)
{
    const KestrovaleColors &colors = brightness == Brightness::dark ? KestrovaleColors::dark()
                                                                    : KestrovaleColors::light();
    return KestrovaleTheme::build(colors, brightness).palette;
}

const char *nameOf(Brightness brightness)
{
    return brightness == Brightness::dark ? "dark" : "light";
}

QRgb active(const QPalette &palette, QPalette::ColorRole role)
{
    return palette.color(QPalette::Active, role).rgba();
}

QRgb disabled(const QPalette &palette, QPalette::ColorRole role)
{
    return palette.color(QPalette::Disabled, role).rgba();
}

/// `color` as the kit draws it on a disabled control.
QRgb dimmed(QRgb color)
{
    return withOpacity(color, qAlpha(color) / 255.0 * disabledOpacity);
}

/// How a role's Disabled colour follows from its Active one.
enum class Dimming {
    ink,      ///< the same colour at the disabled share of its alpha
    readable, ///< as `ink`, or the disabled text where that would not read
    ground,   ///< shown at the disabled opacity over the window
    kept,     ///< what a disabled control is seen against
    clear,    ///< not drawn at all
};

struct RoleCase {
    QPalette::ColorRole role;
    Dimming dimming;
};

const RoleCase roleCases[] = {
    {QPalette::WindowText, Dimming::ink},       {QPalette::Text, Dimming::ink},
    {QPalette::ButtonText, Dimming::ink},       {QPalette::HighlightedText, Dimming::readable},
    {QPalette::PlaceholderText, Dimming::ink},  {QPalette::BrightText, Dimming::ink},
    {QPalette::ToolTipText, Dimming::ink},      {QPalette::Link, Dimming::readable},
    {QPalette::LinkVisited, Dimming::readable}, {QPalette::Base, Dimming::ground},
    {QPalette::AlternateBase, Dimming::ground}, {QPalette::Button, Dimming::ground},
    {QPalette::Highlight, Dimming::ground},     {QPalette::ToolTipBase, Dimming::ground},
    {QPalette::Mid, Dimming::ground},           {QPalette::Midlight, Dimming::ground},
    {QPalette::Dark, Dimming::ground},          {QPalette::Shadow, Dimming::ground},
    {QPalette::Window, Dimming::kept},          {QPalette::Light, Dimming::clear},
};
static_assert(std::size(roleCases) == QPalette::NColorRoles - 1, "every role but NoRole");

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
        && std::abs(qBlue(a) - qBlue(b)) <= tolerance && std::abs(qAlpha(a) - qAlpha(b)) <= tolerance;
}

TEST(DisabledPalette, EveryRoleOfBothThemesHasItsDisabledColour)
{
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        const QPalette palette = themePalette(brightness);
        const QRgb window = active(palette, QPalette::Window);
        for (const RoleCase &c : roleCases) {
            const QRgb on = active(palette, c.role);
            const QRgb off = disabled(palette, c.role);
            SCOPED_TRACE(::testing::Message() << nameOf(brightness) << " role " << int(c.role) << std::hex
                                              << " active " << on << " disabled " << off);
            switch (c.dimming) {
            case Dimming::ink:
                EXPECT_NE(off, on);
                EXPECT_EQ(off, dimmed(on)) << "the same colour, fainter";
                break;
            case Dimming::readable:
                EXPECT_NE(off, on);
                EXPECT_TRUE(off == dimmed(on) || off == disabled(palette, QPalette::Text));
                break;
            case Dimming::ground:
                EXPECT_EQ(qAlpha(off), 255) << "nothing behind the control shows through";
                EXPECT_EQ(off, compositeOver(dimmed(on), window));
                if (compositeOver(on, window) != window) {
                    EXPECT_NE(off, compositeOver(on, window)) << "a visible ground fades into the window";
                }
                break;
            case Dimming::kept:
                EXPECT_EQ(off, on);
                break;
            case Dimming::clear:
                EXPECT_EQ(qAlpha(off), 0) << "no etched copy under disabled text";
                break;
            }
        }
    }
}

/// Text and the ground a style draws it on.
struct TextOnGround {
    const char *name;
    QPalette::ColorRole ink;
    QPalette::ColorRole ground;
};

const TextOnGround textsOnGrounds[] = {
    {"window text", QPalette::WindowText, QPalette::Window},
    {"text", QPalette::Text, QPalette::Base},
    {"button text", QPalette::ButtonText, QPalette::Button},
    {"highlighted text", QPalette::HighlightedText, QPalette::Highlight},
    {"tooltip text", QPalette::ToolTipText, QPalette::ToolTipBase},
    {"link", QPalette::Link, QPalette::Base},
    {"visited link", QPalette::LinkVisited, QPalette::Base},
    {"link in a label", QPalette::Link, QPalette::Window},
};

/// How `ink` of `group` stands out from its `ground`, both seen over the window.
double contrastIn(const QPalette &palette, QPalette::ColorGroup group, const TextOnGround &text)
{
    const QRgb window = palette.color(group, QPalette::Window).rgba();
    const QRgb ground = compositeOver(palette.color(group, text.ground).rgba(), window);
    return contrastRatio(compositeOver(palette.color(group, text.ink).rgba(), ground), ground);
}

TEST(DisabledPalette, DisabledTextOfBothThemesReadsFainterThanEnabledTextButStillReads)
{
    for (const Brightness brightness : {Brightness::light, Brightness::dark}) {
        const QPalette palette = themePalette(brightness);
        for (const TextOnGround &text : textsOnGrounds) {
            const double enabled = contrastIn(palette, QPalette::Active, text);
            const double off = contrastIn(palette, QPalette::Disabled, text);
            SCOPED_TRACE(::testing::Message() << nameOf(brightness) << " " << text.name << ": enabled "
                                              << enabled << ":1, disabled " << off << ":1");
            EXPECT_LT(off, enabled * 0.9) << "disabled text is clearly fainter";
            EXPECT_GE(off, readableDisabledContrast) << "disabled text still reads";
        }
        // A placeholder is a hint, fainter than text already: it only fades further.
        const TextOnGround placeholder{"placeholder", QPalette::PlaceholderText, QPalette::Base};
        EXPECT_LT(contrastIn(palette, QPalette::Disabled, placeholder),
                  contrastIn(palette, QPalette::Active, placeholder))
            << nameOf(brightness);
    }
}

/// The pixel of `area` least like `ground`: where text covers the ground fully.
QRgb inkiest(const QImage &image, const QRect &area, QRgb ground)
{
    QRgb found = ground;
    int farthest = -1;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb pixel = image.pixel(x, y);
            const int distance = std::abs(qRed(pixel) - qRed(ground))
                + std::abs(qGreen(pixel) - qGreen(ground)) + std::abs(qBlue(pixel) - qBlue(ground));
            if (distance > farthest) {
                farthest = distance;
                found = pixel;
            }
        }
    return found;
}

/// Large, heavy stems, so that some pixels of the text are covered fully.
QFont stemFont()
{
    QFont font;
    font.setPixelSize(28);
    font.setWeight(QFont::Bold);
    return font;
}

const QString stems = u"IIII"_s;

::testing::AssertionResult drawnIn(QRgb pixel, QRgb ink, QRgb ground)
{
    const QRgb expected = compositeOver(ink, ground);
    if (near(pixel | 0xFF000000, expected, 3))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << "text drawn in " << pixel << ", not " << expected
                                         << " (" << ink << " over " << ground << ")";
}

class DisabledWidgetsTest : public ::testing::TestWithParam<Brightness>
{};

TEST_P(DisabledWidgetsTest, AMenuShowsItsDisabledItemInTheDimmedText)
{
    const QPalette palette = themePalette(GetParam());
    QMenu menu;
    menu.setPalette(palette);
    menu.setFont(stemFont());
    QAction *enabled = menu.addAction(stems);
    QAction *off = menu.addAction(stems);
    off->setEnabled(false);
    menu.adjustSize();
    const QImage image = menu.grab().toImage();

    const auto inkOf = [&](QAction *action) {
        const QRect item = menu.actionGeometry(action);
        const QRgb ground = image.pixel(item.right() - 4, item.center().y());
        return std::pair{inkiest(image, item.adjusted(0, 2, -8, -2), ground), ground};
    };
    const auto [enabledInk, enabledGround] = inkOf(enabled);
    const auto [disabledInk, disabledGround] = inkOf(off);
    EXPECT_TRUE(drawnIn(enabledInk, active(palette, QPalette::Text), enabledGround));
    EXPECT_TRUE(drawnIn(disabledInk, dimmed(active(palette, QPalette::Text)), disabledGround));
    EXPECT_LT(contrastRatio(disabledInk, disabledGround) * 2, contrastRatio(enabledInk, enabledGround))
        << "a disabled item reads clearly fainter than an enabled one";
}

TEST_P(DisabledWidgetsTest, ADisabledButtonShowsItsLabelInTheDimmedButtonText)
{
    const QPalette palette = themePalette(GetParam());
    QPushButton button(stems);
    button.setPalette(palette);
    button.setFont(stemFont());
    button.setEnabled(false);
    button.adjustSize();
    const QImage image = button.grab().toImage();
    const int row = image.height() / 2;
    const QRgb ground = image.pixel(6, row);
    const QRect label(image.width() / 4, row - 6, image.width() / 2, 12);
    EXPECT_TRUE(drawnIn(inkiest(image, label, ground), dimmed(active(palette, QPalette::ButtonText)),
                        ground));
}

TEST_P(DisabledWidgetsTest, ADisabledFieldShowsItsTextInTheDimmedTextOnTheDimmedBase)
{
    const QPalette palette = themePalette(GetParam());
    QLineEdit field(stems);
    field.setPalette(palette);
    field.setFont(stemFont());
    field.setEnabled(false);
    field.resize(240, 48);
    const QImage image = field.grab().toImage();
    const QRgb ground = image.pixel(image.width() - 12, image.height() / 2);
    const QRgb fadedBase = compositeOver(dimmed(active(palette, QPalette::Base)),
                                         active(palette, QPalette::Window));
    EXPECT_TRUE(near(ground, fadedBase, 1)) << std::hex << ground << " is not " << fadedBase;
    const QRect text(2, image.height() / 2 - 6, image.width() / 2, 12);
    EXPECT_TRUE(drawnIn(inkiest(image, text, ground), dimmed(active(palette, QPalette::Text)), ground));
}

INSTANTIATE_TEST_SUITE_P(Themes, DisabledWidgetsTest, ::testing::Values(Brightness::light, Brightness::dark),
                         [](const auto &row) { return nameOf(row.param); });

} // namespace
} // namespace kestrovale

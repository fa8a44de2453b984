// The round reading glyph and the band label under a reading theme.

#include "kestrovale/prompter_screen/reading_controls/reading_glyph.h"

#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/tokens/desk_colors.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

// A window with the dark desk theme and the classic reading theme already installed. Widgets under
// test take it as their parent, so both themes are in place above them before they are built.
struct ThemedWindow {
    QWidget window;
    ThemedWindow()
    {
        DeskThemeScope::install(&window, DeskColors::dark());
        ControlSurfaceTheme::install(&window, ReadingTheme::classic());
        window.resize(300, 100);
    }
};

TEST(ReadingGlyph, IsADeskIconButtonOnADiscKeyedOnTheButton)
{
    ThemedWindow w;
    int presses = 0;
    auto *glyph = new ReadingGlyph(
        QStringLiteral("reading-close"), QStringLiteral("close"), QStringLiteral("Close · Esc"),
        [&] { ++presses; }, false, 0xFFFFFFFF, &w.window);
    w.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w.window));

    EXPECT_EQ(glyph->size(), QSize(48, 48));
    DeskIconButton *button = w.window.findChild<DeskIconButton *>(QStringLiteral("reading-close"));
    ASSERT_EQ(button, glyph->button());
    EXPECT_EQ(button->icon(), u"close");
    EXPECT_EQ(button->options().iconSize, 22);
    EXPECT_EQ(button->options().boxSize, 48);
    EXPECT_EQ(button->options().tooltip, u"Close · Esc");
    EXPECT_EQ(button->iconColor(), 0xFFFFFFFFu);
    EXPECT_FALSE(button->options().on);
    // The disc colour comes from the reading theme, at 0.55, while the icon keeps the white passed
    // to the constructor.
    EXPECT_EQ(glyph->discColor(), ReadingTheme::classic().controlSurface(0.55));

    // (24, 24) is the middle of the 48 by 48 box.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(24, 24));
    EXPECT_EQ(presses, 1);
    glyph->setActive(true);
    EXPECT_TRUE(button->options().on);
}

TEST(ReadingGlyph, TheDiscFollowsTheReadingTheme)
{
    ThemedWindow w;
    auto *glyph = new ReadingGlyph(QStringLiteral("k"), QStringLiteral("plus"), QStringLiteral("t"), {},
                                   false, 0xFFFFFFFF, &w.window);
    const ReadingTheme &other = ReadingTheme::presets().last();
    // The final comparison would hold for a disc that never changed if both themes gave the same
    // colour, so the test stops here in that case.
    ASSERT_NE(other.controlSurface(0.55), ReadingTheme::classic().controlSurface(0.55));
    // The glyph already exists when the theme changes, and no events are drained before its colour
    // is read.
    ControlSurfaceTheme::holderOf(&w.window)->setTheme(other);
    EXPECT_EQ(glyph->discColor(), other.controlSurface(0.55));
}

TEST(ReadingBandLabel, PaintsTheThemesColoursAndCutsALongTextWithAnEllipsis)
{
    ThemedWindow w;
    ReadingBandLabel *label = readingBandLabel(&w.window, QStringLiteral("Preparing offline tracking… 42%"),
                                               0.9);
    const ReadingTheme &theme = ReadingTheme::classic();
    EXPECT_EQ(label->capsuleColor(), theme.controlSurface(0.9));
    EXPECT_EQ(label->textColor(), withOpacity(theme.fg, 0.65));

    label->resize(label->sizeHint());
    EXPECT_EQ(label->shownText(), label->text()) << "at its natural width nothing is cut";
    // The width of 80 is less than the text needs. The full text holds an ellipsis too, but ends
    // in "42%", so an ellipsis at the very end shows that the cut was made.
    label->resize(80, label->sizeHint().height());
    EXPECT_TRUE(label->shownText().endsWith(QChar(0x2026)));
    EXPECT_LT(label->shownText().size(), label->text().size());
}

} // namespace

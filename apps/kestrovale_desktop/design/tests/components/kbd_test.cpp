#include "kestrovale/design/colors/color_math.h"
#include "kestrovale/desk/components/kbd.h"
#include "kestrovale/desk/tokens/desk_theme_scope.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

/// Qt's painter rounds where the pinned arithmetic floors: one unit apart at most.
::testing::AssertionResult nearColour(QRgb actual, QRgb expected)
{
    if (std::abs(qRed(actual) - qRed(expected)) <= 1 && std::abs(qGreen(actual) - qGreen(expected)) <= 1
        && std::abs(qBlue(actual) - qBlue(expected)) <= 1)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << std::hex << actual << " is not " << expected;
}

struct ShortcutRow {
    const char16_t *text;
    const char16_t *expected;
};

class ForPlatformTest : public ::testing::TestWithParam<ShortcutRow>
{};

TEST_P(ForPlatformTest, WritesKeySymbolsAsWords)
{
    EXPECT_EQ(Kbd::forPlatform(QString::fromUtf16(GetParam().text)), QString::fromUtf16(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(
    Table, ForPlatformTest,
    ::testing::Values(ShortcutRow{u"⌘⇧S", u"Ctrl+Shift+S"}, ShortcutRow{u"⌥↵", u"Alt+Enter"},
                      ShortcutRow{u"⌃⌥Space", u"Ctrl+Alt+Space"}, ShortcutRow{u"⌘↵", u"Ctrl+Enter"},
                      ShortcutRow{u"Esc", u"Esc"}, ShortcutRow{u"Ctrl+B", u"Ctrl+B"}, ShortcutRow{u"", u""}));

struct HeldRow {
    const char *name;
    QSet<Qt::Key> held;
    bool primary;
};

class PrimaryModifierTest : public ::testing::TestWithParam<HeldRow>
{};

TEST_P(PrimaryModifierTest, IsControlOrMetaOnEitherSide)
{
    EXPECT_EQ(isPrimaryModifierPressed(GetParam().held), GetParam().primary);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PrimaryModifierTest,
    ::testing::Values(
        // Qt reports the right Control key as Key_Control, like the left one.
        HeldRow{"rightControlAlone", {Qt::Key_Control}, true}, HeldRow{"meta", {Qt::Key_Meta}, true},
        HeldRow{"controlShiftS", {Qt::Key_Control, Qt::Key_Shift, Qt::Key_S}, true},
        HeldRow{"shift", {Qt::Key_Shift}, false}, HeldRow{"altSpace", {Qt::Key_Alt, Qt::Key_Space}, false},
        HeldRow{"letters", {Qt::Key_C, Qt::Key_M}, false}, HeldRow{"nothing", {}, false}),
    [](const auto &row) { return std::string(row.param.name); });

class KbdPaintTest : public ::testing::Test
{
protected:
    QImage capOn(const DeskColors &colors, Kbd *cap)
    {
        QWidget root;
        DeskThemeScope::install(&root, colors);
        root.setAutoFillBackground(true);
        cap->setParent(&root);
        cap->resize(cap->sizeHint());
        root.resize(cap->size());
        const QImage image = root.grab().toImage();
        cap->setParent(nullptr);
        return image;
    }
};

TEST_F(KbdPaintTest, APlainCapIsFill2WithTertiaryText)
{
    for (const DeskColors &colors : {DeskColors::light(), DeskColors::dark()}) {
        Kbd cap(QStringLiteral("⌘K"));
        EXPECT_EQ(cap.shownText(), QStringLiteral("Ctrl+K"));
        EXPECT_EQ(cap.focusPolicy(), Qt::NoFocus);
        const QImage image = capOn(colors, &cap);
        // A corner pixel inside the box, clear of the rounding and the text.
        EXPECT_TRUE(nearColour(image.pixel(image.width() / 2, 1),
                               compositeOver(colors.fill2, colors.window)));
        // The darkest (light) or brightest (dark) pixel is the text, in text3.
        const QRgb textColour = compositeOver(colors.text3, compositeOver(colors.fill2, colors.window));
        int best = colors.brightness == Brightness::light ? 255 : 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const int grey = qGray(image.pixel(x, y));
                best = colors.brightness == Brightness::light ? std::min(best, grey) : std::max(best, grey);
            }
        EXPECT_NEAR(best, qGray(textColour), 6);
    }
}

TEST_F(KbdPaintTest, ACapOnColourIsAWhiteWashWithItsTextAtEightyPercent)
{
    Kbd cap(QStringLiteral("↵"), true, 0xFFFFFFFF);
    const DeskColors colors = DeskColors::light();
    const QImage image = capOn(colors, &cap);
    EXPECT_TRUE(nearColour(image.pixel(image.width() / 2, 1), compositeOver(0x24FFFFFF, colors.window)));
    EXPECT_EQ(cap.shownText(), QStringLiteral("Enter"));
}

TEST_F(KbdPaintTest, ALabelWithoutKeySymbolsIsShownUnchangedAndSizesTheCap)
{
    Kbd shortCap(QStringLiteral("Esc"));
    Kbd longCap(QStringLiteral("Space"));
    EXPECT_EQ(shortCap.shownText(), QStringLiteral("Esc"));
    EXPECT_GT(longCap.sizeHint().width(), shortCap.sizeHint().width());
    EXPECT_EQ(longCap.sizeHint().height(), shortCap.sizeHint().height());
}

} // namespace

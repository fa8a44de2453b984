/*
 * Drives a DevicesIndicatorIcon through setIndicator and checks the glyph, colour, transfer mark
 * and tap handling that result. The two finder helpers keep the icon's own glyph apart from the
 * one inside the mark. A null mark means that no texts are moving, so the mark's presence is
 * tested as well as its look. The icons are never shown, and the expectations are read straight
 * after the calls, without running the event loop.
 */
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/devices/devices_indicator_icon.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

// Idle and active must differ, since the tests tell the two states apart by colour alone.
const DevicesIndicatorColours colours{.idle = Qt::gray, .active = QColor(0xFF0A84FF), .plate = Qt::white};

QWidget *transferMark(DevicesIndicatorIcon &icon)
{
    // The search goes by object name and gives null while there is no mark, which the tests rely
    // on.
    return icon.findChild<QWidget *>(QStringLiteral("devices-transfer-mark"));
}

// The icon's own glyph is its only desk icon outside the mark.
DeskIcon *mainGlyph(DevicesIndicatorIcon &icon)
{
    // Restricting the search to direct children skips the swap glyph, which sits one level deeper,
    // inside the mark.
    return icon.findChild<DeskIcon *>(QString(), Qt::FindDirectChildrenOnly);
}

} // namespace

TEST(DevicesIndicatorIconTest, ColourFollowsAnOnlineDeviceAndTheMarkShowsOnlyWhileTextsMove)
{
    struct Case {
        const char *what;
        DevicesIndicator indicator;
        QColor colour;
    };
    const Case cases[] = {
        {"nothing online", {}, colours.idle},
        {"a linked device online", {.linkedOnline = true}, colours.active},
        {"online and moving texts", {.linkedOnline = true, .transferring = true}, colours.active},
        {"moving texts, no device online any more", {.transferring = true}, colours.idle},
    };
    for (const Case &c : cases) {
        DevicesIndicatorIcon icon(colours);
        icon.setIndicator(c.indicator, QStringLiteral("Devices"));
        EXPECT_EQ(icon.glyph(), u"devices") << c.what;
        ASSERT_NE(mainGlyph(icon), nullptr);
        EXPECT_EQ(mainGlyph(icon)->effectiveColor(), c.colour.rgba()) << c.what;
        QWidget *mark = transferMark(icon);
        // Both directions are checked: a missing mark while texts move fails, and so does a mark
        // without a transfer. The cases without one then skip the checks below.
        ASSERT_EQ(mark != nullptr, c.indicator.transferring) << c.what;
        if (!mark)
            continue;
        auto *swap = mark->findChild<DeskIcon *>();
        ASSERT_NE(swap, nullptr) << c.what;
        EXPECT_EQ(swap->name(), u"swap_horiz") << c.what;
        EXPECT_EQ(swap->iconSize(), 8) << c.what;
        EXPECT_EQ(swap->effectiveColor(), c.colour.rgba()) << c.what << ": the mark takes the icon's colour";
    }
}

TEST(DevicesIndicatorIconTest, MarkComesAndGoesAndFollowsTheColourAsTheValueChanges)
{
    DevicesIndicatorIcon icon(colours);
    icon.setIndicator({.linkedOnline = true}, {});
    EXPECT_EQ(transferMark(icon), nullptr);
    icon.setIndicator({.linkedOnline = true, .transferring = true}, {});
    QWidget *mark = transferMark(icon);
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->findChild<DeskIcon *>()->effectiveColor(), colours.active.rgba());

    icon.setIndicator({.transferring = true}, {});
    // Comparing pointers shows that the mark is recoloured in place, not replaced by a new one.
    EXPECT_EQ(transferMark(icon), mark) << "one mark while the texts keep moving";
    EXPECT_EQ(mark->findChild<DeskIcon *>()->effectiveColor(), colours.idle.rgba());

    icon.setIndicator({}, {});
    // No events run between the call and this check, so a mark left as a child until a later
    // deferred delete would still be found and fail here.
    EXPECT_EQ(transferMark(icon), nullptr) << "gone the moment the work ends";
    EXPECT_EQ(icon.findChildren<DeskIcon *>().size(), 1) << "nothing of the mark is left behind";
}

TEST(DevicesIndicatorIconTest, MarkIsATenPixelPlateInTheBottomEndCorner)
{
    DevicesIndicatorIcon icon(colours);
    icon.setIndicator({.transferring = true}, {});
    QWidget *mark = transferMark(icon);
    ASSERT_NE(mark, nullptr);
    // 0.12 of the 30 px box, 3.6 px, in from the end and from the bottom.
    EXPECT_EQ(mark->geometry(), QRect(16, 16, 10, 10));
    // isVisibleTo asks whether the mark would be seen if the icon were; isVisible would be false,
    // as the icon is never shown.
    EXPECT_TRUE(mark->isVisibleTo(&icon));
    EXPECT_TRUE(mark->testAttribute(Qt::WA_TransparentForMouseEvents)) << "taps reach the button";

    // Mirrored, the 3.6 px inset is measured from the left and rounds to x = 4. Left to right, x
    // is 30 - 10 - 3.6 = 16.4, which rounds to 16.
    DevicesIndicatorIcon rightToLeft(colours);
    rightToLeft.setLayoutDirection(Qt::RightToLeft);
    rightToLeft.setIndicator({.transferring = true}, {});
    EXPECT_EQ(transferMark(rightToLeft)->geometry(), QRect(4, 16, 10, 10)) << "the end is the left";
}

TEST(DevicesIndicatorIconTest, IsAThirtyPixelButtonLabelledAndTappable)
{
    DevicesIndicatorIcon icon(colours);
    int taps = 0;
    icon.setOnTap([&] { ++taps; });
    icon.setIndicator({.linkedOnline = true, .transferring = true}, QStringLiteral("Your devices"));
    EXPECT_EQ(icon.objectName(), u"titlebar-devices");
    EXPECT_EQ(icon.size(), QSize(30, 30));
    EXPECT_EQ(icon.accessibleName(), u"Your devices");
    EXPECT_EQ(icon.toolTip(), u"Your devices");
    EXPECT_EQ(icon.cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(&icon, Qt::LeftButton, {}, QPoint(21, 21)); // on the mark
    EXPECT_EQ(taps, 1);
}

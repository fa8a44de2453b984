// The bar's three slots and the hanging end, laid out by the real layouts on
// real widgets, both text directions.

#include "kestrovale/prompter_screen/reading_controls/centered_bar.h"
#include "kestrovale/prompter_screen/reading_controls/hanging_end.h"

#include <QMouseEvent>
#include <QTest>
#include <QWindow>

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

/// A widget that asks for a size and takes any it is given, counting clicks.
class Box : public QWidget
{
public:
    explicit Box(QSize wanted, QWidget *parent = nullptr) : QWidget(parent), hint(wanted) {}
    QSize sizeHint() const override { return hint; }
    QSize minimumSizeHint() const override { return {0, 0}; }
    QSize hint;
    int clicks = 0;

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
    void mouseReleaseEvent(QMouseEvent *) override { ++clicks; }
};

struct Bar {
    QWidget window;
    Box *leading;
    Box *middle;
    Box *trailing;
    CenteredBar *layout;

    Bar(int width, QSize lead, QSize mid, QSize trail, Qt::LayoutDirection direction = Qt::LeftToRight)
    {
        leading = new Box(lead);
        middle = new Box(mid);
        trailing = new Box(trail);
        layout = new CenteredBar(leading, middle, trailing);
        window.setLayout(layout);
        window.setLayoutDirection(direction);
        window.resize(width, 40);
        layout->activate();
    }
};

struct BarRow {
    const char *name;
    int lead, mid, trail;
    int middleX, middleWidth;
};

// A bar 400 wide with the default gap of 8.
// clang-format off
const BarRow barRows[] = {
    {"exactCentre",              50, 100,  50, 150, 100},
    // Groups of different widths: still the bar's centre while it fits there.
    {"centreBesideUnequalGroups", 120, 100, 20, 150, 100},
    // The leading group reaches past the centre: the middle keeps the gap.
    {"slidesToKeepTheGap",       200, 100,  20, 208, 100},
    {"slidesFromTheTrailing",     20, 100, 200,  92, 100},
    // A wide middle between wide groups takes the room left.
    {"shrinksToTheRoomLeft",     150, 300, 150, 158,  84},
    // No room at all: zero wide, at the leading group's gap.
    {"noRoom",                   250, 100, 250, 258,   0},
};
// clang-format on

class CenteredBarRowTest : public ::testing::TestWithParam<BarRow>
{};

TEST_P(CenteredBarRowTest, PlacesTheMiddleAndTheGroups)
{
    const BarRow &row = GetParam();
    Bar bar(400, {row.lead, 30}, {row.mid, 30}, {row.trail, 30});
    EXPECT_EQ(bar.leading->geometry(), QRect(0, 5, row.lead, 30));
    EXPECT_EQ(bar.trailing->geometry(), QRect(400 - row.trail, 5, row.trail, 30));
    EXPECT_EQ(bar.middle->x(), row.middleX);
    EXPECT_EQ(bar.middle->width(), row.middleWidth);

    // Right to left: the mirror image, the leading group on the right.
    Bar mirrored(400, {row.lead, 30}, {row.mid, 30}, {row.trail, 30}, Qt::RightToLeft);
    EXPECT_EQ(mirrored.leading->geometry(), QRect(400 - row.lead, 5, row.lead, 30));
    EXPECT_EQ(mirrored.trailing->geometry(), QRect(0, 5, row.trail, 30));
    EXPECT_EQ(mirrored.middle->x(), 400 - row.middleX - row.middleWidth);
    EXPECT_EQ(mirrored.middle->width(), row.middleWidth);
}

INSTANTIATE_TEST_SUITE_P(Widths, CenteredBarRowTest, ::testing::ValuesIn(barRows),
                         kestrovale::testing::RowName());

TEST(CenteredBar, IsAsHighAsItsHighestChildAndCentresEachChild)
{
    Bar bar(400, {50, 20}, {100, 36}, {50, 12});
    EXPECT_EQ(bar.layout->sizeHint().height(), 36);
    bar.window.resize(400, 36);
    bar.layout->invalidate();
    bar.layout->activate();
    EXPECT_EQ(bar.leading->y(), 8);
    EXPECT_EQ(bar.middle->y(), 0);
    EXPECT_EQ(bar.trailing->y(), 12);
}

TEST(CenteredBar, LaysOutAgainWhenTheDirectionOrTheGapChanges)
{
    Bar bar(400, {200, 30}, {100, 30}, {20, 30});
    bar.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar.window));
    ASSERT_EQ(bar.middle->x(), 208);

    bar.window.setLayoutDirection(Qt::RightToLeft);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(bar.leading->x(), 200);
    EXPECT_EQ(bar.middle->x(), 92);

    bar.window.setLayoutDirection(Qt::LeftToRight);
    bar.layout->setGap(20);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(bar.middle->x(), 220);
}

TEST(CenteredBar, ANewMiddleReplacesTheOldOne)
{
    Bar bar(400, {50, 30}, {100, 30}, {50, 30});
    QPointer<Box> old = bar.middle;
    auto *next = new Box({60, 30});
    bar.layout->setMiddle(next);
    bar.layout->activate();
    EXPECT_TRUE(old.isNull()) << "the old middle goes with its slot";
    EXPECT_EQ(next->parentWidget(), &bar.window);
    EXPECT_EQ(next->geometry(), QRect(170, 5, 60, 30));
    EXPECT_EQ(bar.layout->count(), 3);
}

TEST(CenteredBar, AMiddleThatGainsAndLosesAnEndKeepsItsBody)
{
    Bar bar(400, {50, 30}, {100, 30}, {50, 30});
    bar.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&bar.window));
    QPointer<Box> body = bar.middle;
    QPointer<Box> end = new Box({20, 20});
    bar.layout->setMiddle(new HangingEnd(body, end));
    QCoreApplication::processEvents();
    ASSERT_FALSE(body.isNull());
    EXPECT_EQ(end->parentWidget(), &bar.window);
    EXPECT_TRUE(end->isVisible());
    EXPECT_EQ(body->geometry(), QRect(150, 5, 100, 30));
    EXPECT_EQ(end->geometry(), QRect(250, 10, 20, 20));

    bar.layout->setMiddle(body.data());
    QCoreApplication::processEvents();
    EXPECT_FALSE(body.isNull());
    EXPECT_TRUE(end.isNull()) << "the end left with the hanging layout";
    EXPECT_EQ(body->geometry(), QRect(150, 5, 100, 30));
}

/// A bar whose middle is a body with an end hanging past it.
struct HangingBar {
    QWidget window;
    Box *leading = new Box({50, 30});
    Box *body;
    Box *end;
    Box *trailing;
    HangingEnd *hanging;

    HangingBar(int width, QSize bodySize, QSize endSize, int trailingWidth, Qt::LayoutDirection direction)
    {
        body = new Box(bodySize);
        end = new Box(endSize);
        trailing = new Box({trailingWidth, 30});
        hanging = new HangingEnd(body, end);
        window.setLayout(new CenteredBar(leading, hanging, trailing));
        window.setLayoutDirection(direction);
        window.resize(width, 30);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
};

TEST(HangingEnd, TheEndHangsPastTheBodysTrailingEdgeAndTakesNoRoom)
{
    HangingBar ltr(400, {100, 30}, {20, 16}, 50, Qt::LeftToRight);
    // Only the body counts: it sits at the exact centre.
    EXPECT_EQ(ltr.body->geometry(), QRect(150, 0, 100, 30));
    EXPECT_EQ(ltr.end->geometry(), QRect(250, 7, 20, 16));

    HangingBar rtl(400, {100, 30}, {20, 16}, 50, Qt::RightToLeft);
    EXPECT_EQ(rtl.body->geometry(), QRect(150, 0, 100, 30));
    EXPECT_EQ(rtl.end->geometry(), QRect(130, 7, 20, 16));
}

TEST(HangingEnd, ATapOnTheOverhangReachesTheEndEvenOverANeighbour)
{
    // The body fills the room up to the trailing group's gap, so the end
    // overhangs the gap and the trailing group itself.
    HangingBar bar(300, {150, 30}, {40, 30}, 80, Qt::LeftToRight);
    ASSERT_EQ(bar.body->geometry(), QRect(62, 0, 150, 30));
    ASSERT_EQ(bar.end->geometry(), QRect(212, 0, 40, 30));
    ASSERT_TRUE(bar.trailing->geometry().intersects(bar.end->geometry()));

    // Through the window, as a pointer would come: Qt finds the widget.
    const QPoint overGap(215, 15);
    const QPoint overTrailing(240, 15);
    QTest::mouseClick(bar.window.windowHandle(), Qt::LeftButton, {}, overGap);
    QTest::mouseClick(bar.window.windowHandle(), Qt::LeftButton, {}, overTrailing);
    EXPECT_EQ(bar.end->clicks, 2);
    EXPECT_EQ(bar.trailing->clicks, 0);
    EXPECT_EQ(bar.body->clicks, 0);

    // Past the end the trailing group still takes its own taps.
    QTest::mouseClick(bar.window.windowHandle(), Qt::LeftButton, {}, QPoint(280, 15));
    EXPECT_EQ(bar.trailing->clicks, 1);
}

} // namespace

/*
 * Checks when the title bar's cast icon is visible, what it says and where its clicks go. It
 * appears while the editor is open, or outside the editor while a show is under way. The outer
 * widget holds an inner indicator that a change of theme replaces, so tests ask for icon() again
 * instead of keeping the pointer.
 */
#include "kestrovale/devices/titlebar_cast_icon.h"

#include "show_list_testing.h"

#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/devices/cast_indicator_icon.h"
#include "kestrovale/engine/detach.h"

#include <gtest/gtest.h>

#include <QPointer>
#include <QTest>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Names the same screen in the screen list and in the ticks; the two must match for the tick to
// select that window.
const QString separateWindow = u"this-computer:window"_s;

class TitlebarCastIconTest : public ShowListTestBase
{
public:
    TitlebarCastIcon *icon()
    {
        if (!fixture.model)
            fixture.build();
        auto *made = new TitlebarCastIcon(
            fixture.model.get(), [this] { ++taps; }, window.get());
        // isVisible() is false for any child of a hidden window, so without this the checks that
        // the icon is hidden would pass for the wrong reason.
        window->show();
        return made;
    }

    int taps = 0;
};

TEST_F(TitlebarCastIconTest, AnIdleShowShowsTheIconOnlyWhileTheEditorIsOpen)
{
    TitlebarCastIcon *cast = icon();
    EXPECT_FALSE(cast->isVisible());
    cast->setEditorOpen(true);
    EXPECT_TRUE(cast->isVisible());
    EXPECT_EQ(cast->icon()->objectName(), u"titlebar-cast"_s);
    EXPECT_EQ(cast->icon()->toolTip(), u"Not showing"_s);
    EXPECT_EQ(cast->icon()->glyph(), u"cast"_s);
    cast->setEditorOpen(false);
    EXPECT_FALSE(cast->isVisible());
}

TEST_F(TitlebarCastIconTest, AShowUnderWayShowsTheIconWithItsCountOutsideTheEditor)
{
    TestGate windowOpens;
    fixture.screens.screenList.append(
        ShowScreen{.id = separateWindow, .name = u"Separate window"_s, .present = true});
    fixture.ticks->set(separateWindow, true);
    // The gate holds the separate window's opening, so the show stays under way while the icon is
    // examined. It has to be in place before start().
    fixture.screens.showGate = &windowOpens;
    TitlebarCastIcon *cast = icon();
    fixture.model->present(ShowModelFixture::script(u"talk"_s));
    // start() is a task that cannot finish while the gate is shut, so it is detached rather than
    // awaited, and the wait below lets it advance.
    detach(fixture.model->start(), u"the show under test"_s);

    ASSERT_TRUE(waitUntil([&] { return cast->isVisible(); }));
    EXPECT_TRUE(cast->icon()->indicator().live);
    EXPECT_EQ(cast->icon()->glyph(), u"cast_connected"_s);
    // The count comes from the indicator itself, so this checks that tooltip and indicator agree,
    // not a fixed number. The prefix check below pins the wording.
    EXPECT_EQ(
        cast->icon()->toolTip(),
        DesktopDevicesStrings(l10n::l10n(window.get())).castIcon(true, cast->icon()->indicator().showing));
    EXPECT_TRUE(cast->icon()->toolTip().startsWith(u"Showing on "_s));
    windowOpens.open();
}

TEST_F(TitlebarCastIconTest, ATapCallsTheOpener)
{
    TitlebarCastIcon *cast = icon();
    cast->setEditorOpen(true);
    // Lets pending show and layout events run, so the click lands on an icon that has its final
    // place.
    QTest::qWait(0);
    QTest::mouseClick(cast->icon(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

/// A bar that moves its window on a press, as the title bar does.
class PressCountingBar final : public QWidget
{
public:
    using QWidget::QWidget;
    int presses = 0;

protected:
    void mousePressEvent(QMouseEvent *) override { ++presses; }
    // Qt delivers the second press of a double click here, not to mousePressEvent, so both must
    // count.
    void mouseDoubleClickEvent(QMouseEvent *) override { ++presses; }
};

TEST_F(TitlebarCastIconTest, APressOnTheIconIsNotTheBarsPressThatMovesTheWindow)
{
    fixture.build();
    auto *bar = new PressCountingBar(window.get());
    auto *cast = new TitlebarCastIcon(
        fixture.model.get(), [this] { ++taps; }, bar);
    cast->setEditorOpen(true);
    window->show();
    bar->show();
    QTest::qWait(0);
    QTest::mouseClick(cast->icon(), Qt::LeftButton);
    QTest::mouseDClick(cast->icon(), Qt::LeftButton);
    // Qt passes a mouse event that a child ignores on to its parent, so a count of zero means the
    // icon accepted every press.
    EXPECT_EQ(bar->presses, 0);
    EXPECT_GE(taps, 1);
}

TEST_F(TitlebarCastIconTest, ANewThemeDrawsTheIconInItsColoursAndKeepsItsTap)
{
    TitlebarCastIcon *cast = icon();
    cast->setEditorOpen(true);
    const QPointer<CastIndicatorIcon> before = cast->icon();
    DeskThemeScope::of(window.get())->setColors(DeskColors::forWindow(true, 0xFFFF375F));
    ASSERT_TRUE(cast->icon());
    // No events are processed since the colours changed, so the old indicator was deleted during
    // setColors() itself. A raw pointer kept across that call would dangle.
    EXPECT_FALSE(before);
    EXPECT_EQ(cast->icon()->objectName(), u"titlebar-cast"_s);
    EXPECT_EQ(cast->icon()->toolTip(), u"Not showing"_s);
    QTest::qWait(0);
    QTest::mouseClick(cast->icon(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
}

} // namespace

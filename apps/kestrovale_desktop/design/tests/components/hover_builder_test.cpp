/*
 * Sends enter and leave events straight to plain widgets and checks what a HoverBuilder attached
 * to them reports. It is followed in three ways: the hovered() state, the callback and the signal,
 * which have to agree. The cursor it sets on its widget is checked too, as is the loss of hover
 * when the widget is hidden or disabled.
 */
#include "kestrovale/desk/components/hover_builder.h"

#include <QCoreApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QSignalSpy>
#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

void enter(QWidget *widget)
{
    QEnterEvent event(QPointF(1, 1), QPointF(1, 1), QPointF(1, 1));
    QCoreApplication::sendEvent(widget, &event);
}

void leave(QWidget *widget)
{
    QEvent event(QEvent::Leave);
    QCoreApplication::sendEvent(widget, &event);
}

TEST(HoverBuilder, FollowsThePointerInAndOut)
{
    QWidget control;
    QList<bool> built;
    auto *hover = new HoverBuilder(&control, Qt::PointingHandCursor,
                                   [&built](bool hovered) { built.append(hovered); });
    QSignalSpy changed(hover, &HoverBuilder::hoveredChanged);
    EXPECT_FALSE(hover->hovered());

    enter(&control);
    EXPECT_TRUE(hover->hovered());
    // A repeated enter changes nothing, so three events give two calls and two signals.
    enter(&control);
    leave(&control);
    EXPECT_FALSE(hover->hovered());
    EXPECT_EQ(built, (QList<bool>{true, false})) << "the builder hears changes only";
    EXPECT_EQ(changed.size(), 2);
}

TEST(HoverBuilder, ShowsItsCursorOrLeavesTheCursorToWhatLiesBelow)
{
    QWidget active;
    new HoverBuilder(&active, Qt::PointingHandCursor);
    EXPECT_TRUE(active.testAttribute(Qt::WA_SetCursor));
    EXPECT_EQ(active.cursor().shape(), Qt::PointingHandCursor);

    // A child widget: Qt keeps a window's own cursor attribute even when unset.
    QWidget window;
    auto *plain = new QWidget(&window);
    plain->setCursor(Qt::IBeamCursor);
    // Built without a cursor, it also clears the I-beam set just before, so the parent's cursor
    // shows through.
    auto *hover = new HoverBuilder(plain);
    EXPECT_FALSE(plain->testAttribute(Qt::WA_SetCursor)) << "a deferred cursor is unset, not the arrow";

    hover->setCursor(Qt::PointingHandCursor);
    EXPECT_EQ(plain->cursor().shape(), Qt::PointingHandCursor);
    hover->setCursor(std::nullopt);
    EXPECT_FALSE(plain->testAttribute(Qt::WA_SetCursor));
}

TEST(HoverBuilder, AHiddenOrDisabledWidgetIsNoLongerHovered)
{
    QWidget control;
    control.show();
    auto *hover = new HoverBuilder(&control);
    enter(&control);
    // No leave event is sent by hand here or before the disabling below: hiding or disabling has
    // to end the hover by itself.
    control.hide();
    EXPECT_FALSE(hover->hovered());

    control.show();
    // Hiding ended the first hover, so the widget is entered again for the second case to start
    // from a hovered state.
    enter(&control);
    control.setEnabled(false);
    EXPECT_FALSE(hover->hovered());
}

} // namespace

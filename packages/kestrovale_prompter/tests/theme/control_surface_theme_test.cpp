/*
 * Checks how a control finds its reading theme by walking up to the nearest ancestor that holds
 * one, and how it hears about changes. A holder is put on a widget with install, read through of
 * and observed through watch. Themes are compared by object, so the tests rely on byId returning
 * the same preset for the same id.
 */
#include "kestrovale/prompter/theme/control_surface_theme.h"

#include "kestrovale/design/colors/color_math.h"

#include <QWidget>

#include <gtest/gtest.h>

using namespace kestrovale;

namespace {

TEST(ControlSurfaceThemeTest, WithoutAHolderControlsReadClassic)
{
    QWidget lone;
    EXPECT_EQ(&ControlSurfaceTheme::of(&lone), &ReadingTheme::classic());
    // With no holder above the widget there is nothing to observe, and the callback is not
    // registered.
    EXPECT_FALSE(ControlSurfaceTheme::watch(&lone, [] {}));
}

TEST(ControlSurfaceThemeTest, TheNearestHolderWins)
{
    QWidget window;
    auto *panel = new QWidget(&window);
    auto *control = new QWidget(panel);
    ControlSurfaceTheme::install(&window, ReadingTheme::byId(u"paper"));
    EXPECT_EQ(ControlSurfaceTheme::of(control).id, u"paper");
    ControlSurfaceTheme::install(panel, ReadingTheme::byId(u"amber"));
    EXPECT_EQ(ControlSurfaceTheme::of(control).id, u"amber");
    EXPECT_EQ(ControlSurfaceTheme::of(&window).id, u"paper");
}

TEST(ControlSurfaceThemeTest, ReportsAChangeOnlyForAnotherThemeObject)
{
    QWidget window;
    auto *control = new QWidget(&window);
    ControlSurfaceTheme *holder = ControlSurfaceTheme::install(&window, ReadingTheme::byId(u"green"));
    int changes = 0;
    ControlSurfaceTheme::watch(control, [&] { ++changes; });

    holder->setTheme(ReadingTheme::byId(u"green"));
    EXPECT_EQ(changes, 0) << "the same preset again";
    EXPECT_EQ(ControlSurfaceTheme::install(&window, ReadingTheme::byId(u"red")), holder)
        << "installing on a holder's widget swaps its theme";
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(ControlSurfaceTheme::of(control).id, u"red");

    // The watch ends with the control. The next call does change the theme, from red to classic,
    // so a surviving callback would raise the count to 2.
    delete control;
    holder->setTheme(ReadingTheme::classic());
    EXPECT_EQ(changes, 1) << "a removed control is no longer told";
}

TEST(ControlSurfaceThemeTest, RestingSinksTowardTheBackground)
{
    const ReadingTheme &paper = ReadingTheme::byId(u"paper");
    EXPECT_EQ(ControlSurfaceTheme::resting(0xFFFF375F, paper, false), 0xFFFF375Fu);
    // With the flag set the colour goes 34 % of the way to the background.
    EXPECT_EQ(ControlSurfaceTheme::resting(0xFFFF375F, paper, true), lerpColor(0xFFFF375F, paper.bg, 0.34));
}

} // namespace

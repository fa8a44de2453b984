/*
 * Checks the stepper that shows the scroll speed between a "Slower" and a "Faster" button. A click
 * on a live button asks the fake model for a step of 0.1, the model changes its speed, and the
 * stepper shows the new value and works out again which buttons are enabled. The speed runs from
 * 0.5 to 3.0, and at either end the button that would leave the range is disabled. The tests read
 * the model's command list to see what was asked and count paints to see what was redrawn.
 */
#include "kestrovale/prompter/controls/prompter_speed_stepper.h"

#include "kestrovale/prompter/testing/fake_prompter_view_model.h"
#include "kestrovale/design/controls/pressable.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"
#include "paint_counter.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::FakePrompterViewModel;
using kestrovale::testing::PaintCounter;

namespace {

PrompterStrings strings()
{
    PrompterStrings s;
    s.speedCaption = QStringLiteral("Speed");
    s.slower = QStringLiteral("Slower");
    s.faster = QStringLiteral("Faster");
    return s;
}

// The model is declared before the window, so it outlives the stepper that the window owns and
// deletes.
struct StepperWindow {
    FakePrompterViewModel model;
    QWidget window;
    PrompterSpeedStepper *stepper = nullptr;

    explicit StepperWindow(double speed)
    {
        // Set before the stepper exists, so the first state is read on construction and no
        // notification is needed.
        model.speedNow = speed;
        ControlSurfaceTheme::install(&window, ReadingTheme::classic());
        stepper = new PrompterSpeedStepper(&model, strings(), 0.9, 48, &window);
        // No layout manages the stepper, so it has to be given its size by hand before a click can
        // aim at a button's centre.
        stepper->resize(stepper->sizeHint());
        window.resize(300, 100);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    static void click(QWidget *button)
    {
        QTest::mouseClick(button, Qt::LeftButton, {}, button->rect().center());
    }
};

// One starting speed with what each button must do there. `offTheFloor` is 0.5 plus a
// rounding-sized error and must count as the floor.
struct StepRow {
    const char *name;
    double speed;
    bool slower;
    bool faster;
    QStringList slowerCommands; ///< what a click on "Slower" asks
    QStringList fasterCommands; ///< what a click on "Faster" asks
};

// Defined above `stepRows` because the rows copy these strings at start-up, and objects in one
// source file are initialised in order.
const QString down = QStringLiteral("adjustSpeed -0.1");
const QString up = QStringLiteral("adjustSpeed 0.1");

// clang-format off
const StepRow stepRows[] = {
    {"floor",        0.5, false, true,  {},     {up}},
    {"offTheFloor",  0.5 + 1e-12, false, true, {}, {up}},
    {"aboveFloor",   0.6, true,  true,  {down}, {up}},
    {"middle",       1.0, true,  true,  {down}, {up}},
    {"belowCeiling", 2.9, true,  true,  {down}, {up}},
    {"ceiling",      3.0, true,  false, {down}, {}},
};
// clang-format on

class SpeedStepperRowTest : public ::testing::TestWithParam<StepRow>
{};

// Each button gets a window of its own, because a click changes the speed and adds to the command
// list. From 0.6 a click on "Slower" leaves 0.5, so "Faster" would no longer start from the row's
// speed.
TEST_P(SpeedStepperRowTest, EnablesAStepOnlyWhereItChangesTheSpeed)
{
    const StepRow &row = GetParam();
    {
        StepperWindow w(row.speed);
        EXPECT_EQ(w.stepper->slower()->isEnabled(), row.slower);
        EXPECT_EQ(w.stepper->faster()->isEnabled(), row.faster);
        StepperWindow::click(w.stepper->slower());
        EXPECT_EQ(w.model.commands, row.slowerCommands);
    }
    {
        StepperWindow w(row.speed);
        StepperWindow::click(w.stepper->faster());
        EXPECT_EQ(w.model.commands, row.fasterCommands);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, SpeedStepperRowTest, ::testing::ValuesIn(stepRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(PrompterSpeedStepperTest, AtTheFloorSlowerStaysDimAndTheSpeedStaysPut)
{
    StepperWindow w(0.6);
    StepperWindow::click(w.stepper->slower());
    EXPECT_DOUBLE_EQ(w.model.speedNow, 0.5);
    EXPECT_FALSE(w.stepper->slower()->isEnabled());
    // This click lands on a disabled button, so nothing reaches the model and the speed is not
    // pushed below 0.5.
    StepperWindow::click(w.stepper->slower());
    EXPECT_DOUBLE_EQ(w.model.speedNow, 0.5);
    EXPECT_EQ(w.stepper->valueText(), QStringLiteral("0.5×"));
}

TEST(PrompterSpeedStepperTest, ShowsTheSpeedAndNamesItsSteps)
{
    StepperWindow w(3.0);
    EXPECT_EQ(w.stepper->valueText(), QStringLiteral("3.0×"));
    EXPECT_TRUE(w.stepper->captionShown());
    EXPECT_EQ(w.stepper->slower()->accessibleName(), QStringLiteral("Slower"));
    EXPECT_EQ(w.stepper->faster()->accessibleName(), QStringLiteral("Faster"));
}

TEST(PrompterSpeedStepperTest, RedrawsOnlyWhenTheSpeedChanges)
{
    StepperWindow w(1.0);
    PaintCounter counter(w.stepper);
    counter.settle();
    // Mode and auto-play change but the speed stays 1.0, so the notification must not cause a
    // paint.
    w.model.modeNow = PrompterMode::autoScroll;
    w.model.autoPlayingNow = true;
    w.model.notifyChanged();
    EXPECT_EQ(counter.paintsAfterEvents(), 0);
    // The click goes the whole way round: the model moves from 1.0 to 1.1 and the stepper then
    // repaints with the new text.
    StepperWindow::click(w.stepper->faster());
    EXPECT_EQ(w.stepper->valueText(), QStringLiteral("1.1×"));
    EXPECT_GE(counter.paintsAfterEvents(), 1);
}

} // namespace

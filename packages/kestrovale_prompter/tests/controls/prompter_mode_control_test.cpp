/*
 * Tests the two-segment mode control in a real shown window against a fake view model. Mode
 * changes go both ways: a click or an accessible press must send setMode to the model, and a
 * change in the model followed by notifyChanged must move the selection. The glide is checked by
 * setting the animation's time by hand, so those checks do not wait on real time.
 */
#include "kestrovale/prompter/controls/prompter_mode_control.h"

#include "kestrovale/prompter/testing/fake_prompter_view_model.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"
#include "paint_counter.h"

#include <QAccessible>
#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using kestrovale::testing::FakePrompterViewModel;
using kestrovale::testing::PaintCounter;

namespace {

PrompterStrings strings()
{
    PrompterStrings s;
    s.modeVoice = QStringLiteral("Voice");
    s.modeAuto = QStringLiteral("Auto");
    return s;
}

struct ModeWindow {
    // Declared before the window, so it is destroyed after the control that points to it.
    FakePrompterViewModel model;
    QWidget window;
    PrompterModeControl *control = nullptr;

    ModeWindow()
    {
        ControlSurfaceTheme::install(&window, ReadingTheme::classic());
        control = new PrompterModeControl(&model, strings(), 0.9, 48, &window);
        // The window has no layout, so the control is given its size by hand.
        control->resize(control->sizeHint());
        window.resize(300, 100);
        window.show();
        // Paint events arrive only once the window is exposed, which the redraw test relies on.
        // EXPECT is used because ASSERT cannot return from a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    void clickOn(PrompterMode mode)
    {
        QTest::mouseClick(control, Qt::LeftButton, {}, control->segmentRect(mode).center());
    }
};

struct ModeRow {
    const char *name;
    PrompterMode shown;
    PrompterMode clicked;
    QStringList commands;
};

// The last two rows click the segment already selected and expect an empty command list.
const ModeRow modeRows[] = {
    {"voiceToAuto", PrompterMode::rirurOzari, PrompterMode::autoScroll, {QStringLiteral("setMode auto")}},
    {"autoToVoice", PrompterMode::autoScroll, PrompterMode::rirurOzari, {QStringLiteral("setMode voice")}},
    {"selectedVoice", PrompterMode::rirurOzari, PrompterMode::rirurOzari, {}},
    {"selectedAuto", PrompterMode::autoScroll, PrompterMode::autoScroll, {}},
};

class ModeControlRowTest : public ::testing::TestWithParam<ModeRow>
{};

TEST_P(ModeControlRowTest, ClickingASegmentSetsItsModeUnlessSelected)
{
    const ModeRow &row = GetParam();
    ModeWindow w;
    w.model.modeNow = row.shown;
    w.model.notifyChanged();
    EXPECT_EQ(w.control->selectedMode(), row.shown);
    w.clickOn(row.clicked);
    // The fake records each setMode, even for the mode it has, so an empty list shows that the
    // control sent nothing.
    EXPECT_EQ(w.model.commands, row.commands);
    EXPECT_EQ(w.control->selectedMode(), row.clicked);
}

// Names each case after its row, so the names must be unique and made of letters, digits or
// underscores.
INSTANTIATE_TEST_SUITE_P(Rows, ModeControlRowTest, ::testing::ValuesIn(modeRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(PrompterModeControlTest, SegmentsSitSideBySideAndAreAtLeastTheSegmentHeightLess14)
{
    ModeWindow w;
    const QRect voice = w.control->segmentRect(PrompterMode::rirurOzari);
    const QRect autoScroll = w.control->segmentRect(PrompterMode::autoScroll);
    // QRect::right() is the last column inside, so adding 1 means the segments touch: columns 3 to
    // 52 would be followed by 53.
    EXPECT_EQ(voice.right() + 1, autoScroll.left());
    EXPECT_EQ(voice.top(), 3);
    // The control is made with a segment height of 48, and 48 - 14 = 34.
    EXPECT_GE(voice.height(), 34);
    EXPECT_EQ(w.control->accentOf(PrompterMode::rirurOzari), defaultAccent);
    EXPECT_EQ(w.control->accentOf(PrompterMode::autoScroll), 0xFF0A84FFu);
}

TEST(PrompterModeControlTest, AClickOutsideBothSegmentsDoesNothing)
{
    ModeWindow w;
    // The segments start at y = 3, so (1, 1) is inside the control but above both.
    QTest::mouseClick(w.control, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_TRUE(w.model.commands.isEmpty());
}

TEST(PrompterModeControlTest, RedrawsOnlyWhenTheModeChanges)
{
    ModeWindow w;
    PaintCounter counter(w.control);
    // Delivers the paints left over from showing the window, so that only later ones are counted.
    counter.settle();
    w.model.phaseNow = PrompterPhase::listening;
    w.model.speedNow = 2.5;
    w.model.notifyChanged();
    // Phase and speed changed and the signal was sent, yet the mode did not, so no paint may
    // follow.
    EXPECT_EQ(counter.paintsAfterEvents(), 0);
    w.model.modeNow = PrompterMode::autoScroll;
    w.model.notifyChanged();
    // At least one, not an exact number, since the glide may repaint several times while events
    // are processed.
    EXPECT_GE(counter.paintsAfterEvents(), 1);
}

TEST(PrompterModeControlTest, TheSelectionGlidesToTheOtherSegmentIn120Milliseconds)
{
    ModeWindow w;
    EXPECT_DOUBLE_EQ(w.control->selectionPosition(), 0.0) << "it appears in its state";
    w.model.modeNow = PrompterMode::autoScroll;
    w.model.notifyChanged();
    QVariantAnimation *motion = w.control->selectionTween()->animation();
    EXPECT_EQ(motion->duration(), 120);
    motion->setCurrentTime(0);
    EXPECT_DOUBLE_EQ(w.control->selectionPosition(), 0.0);
    // Halfway in time; only a value strictly between the ends is asked for, so the test does not
    // depend on the easing curve.
    motion->setCurrentTime(60);
    EXPECT_GT(w.control->selectionPosition(), 0.0);
    EXPECT_LT(w.control->selectionPosition(), 1.0);
    motion->setCurrentTime(120);
    EXPECT_DOUBLE_EQ(w.control->selectionPosition(), 1.0);

    // Halfway back, both segments hold part of the selection: the selected
    // ground lies across the line between them.
    w.model.modeNow = PrompterMode::rirurOzari;
    w.model.notifyChanged();
    // The same animation object is expected to serve the way back; 40 of 120 milliseconds is a
    // third of its time.
    motion->setCurrentTime(40);
    const double between = w.control->selectionPosition();
    EXPECT_GT(between, 0.0);
    EXPECT_LT(between, 1.0);
}

TEST(PrompterModeControlTest, WithReducedMotionTheSelectionJumps)
{
    // The setting is global, so it is put back at the end. The inner block destroys the window
    // first, and its EXPECT checks do not return early, so the reset is reached.
    KestrovaleMotion::setReduced(true);
    {
        ModeWindow w;
        w.model.modeNow = PrompterMode::autoScroll;
        w.model.notifyChanged();
        EXPECT_DOUBLE_EQ(w.control->selectionPosition(), 1.0);
        EXPECT_FALSE(w.control->selectionTween()->isRunning());
    }
    KestrovaleMotion::setReduced(false);
}

TEST(PrompterModeControlTest, EachSegmentIsAnAccessibleRadioButtonWithItsState)
{
    ModeWindow w;
    const auto item = [&](PrompterMode mode) {
        return QAccessible::queryAccessibleInterface(w.control->segment(mode));
    };
    QAccessibleInterface *control = QAccessible::queryAccessibleInterface(w.control);
    ASSERT_TRUE(control);
    // Children with another role are passed over; the order of the names is checked too.
    QStringList names;
    for (int i = 0; i < control->childCount(); ++i)
        if (control->child(i)->role() == QAccessible::RadioButton)
            names.append(control->child(i)->text(QAccessible::Name));
    EXPECT_EQ(names, (QStringList{QStringLiteral("Voice"), QStringLiteral("Auto")}));

    QAccessibleInterface *voice = item(PrompterMode::rirurOzari);
    QAccessibleInterface *autoScroll = item(PrompterMode::autoScroll);
    // Both pointers are used below, so a missing interface ends the test here.
    ASSERT_TRUE(voice && autoScroll);
    EXPECT_EQ(voice->parent()->object(), w.control);
    EXPECT_TRUE(voice->state().checkable);
    EXPECT_TRUE(voice->state().checked);
    EXPECT_FALSE(autoScroll->state().checked);
    // Only the sizes are compared, because the accessible rectangle is in screen coordinates and
    // segmentRect is in the control's.
    EXPECT_EQ(voice->rect().size(), w.control->segmentRect(PrompterMode::rirurOzari).size());

    QAccessibleActionInterface *press = autoScroll->actionInterface();
    ASSERT_TRUE(press);
    EXPECT_EQ(press->actionNames(), QStringList{QAccessibleActionInterface::pressAction()});
    press->doAction(QAccessibleActionInterface::pressAction());
    // The press takes the same path as a click: the fake records it, changes its mode and
    // notifies, and the checked states follow.
    EXPECT_EQ(w.model.commands, QStringList{QStringLiteral("setMode auto")});
    EXPECT_TRUE(autoScroll->state().checked);
    EXPECT_FALSE(voice->state().checked);

    autoScroll->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(w.model.commands, QStringList{QStringLiteral("setMode auto")})
        << "pressing the selected segment changes nothing";
    voice->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(w.model.commands,
              (QStringList{QStringLiteral("setMode auto"), QStringLiteral("setMode voice")}));
}

} // namespace

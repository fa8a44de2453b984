/*
 * Drives the play button through a fake model in a real window and checks its state, colour,
 * pixels, commands and spinning ring. A test writes the mode, phase and auto-play flag into the
 * model and notifies; the button then derives busy and playing from them, and a click comes back
 * as an entry in the model's command list. The ring turns on a fake frame clock belonging to the
 * window, so time moves only when a test ticks it. Pixel checks read a grabbed image at offsets
 * from the circle's top left corner.
 */
#include "kestrovale/prompter/controls/prompter_play_button.h"

#include "kestrovale/prompter/testing/fake_prompter_view_model.h"
#include "kestrovale/design/colors/kestrovale_colors.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/design/controls/pressable.h"
#include "kestrovale/design/tokens/motion.h"
#include "kestrovale/prompter/testing/fake_frame_clock.h"
#include "kestrovale/prompter/theme/control_surface_theme.h"
#include "paint_counter.h"

#include <QTest>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace std::chrono_literals;
using kestrovale::testing::FakeFrameClock;
using kestrovale::testing::FakePrompterViewModel;
using kestrovale::testing::PaintCounter;
using kestrovale::testing::VirtualClock;

namespace {

// Members are destroyed in reverse order, so the window goes first and takes its children, the
// clock and the button, with it. The model and the time they were given must be declared above the
// window to outlive them.
struct ButtonWindow {
    FakePrompterViewModel model;
    VirtualClock time;
    QWidget window;
    // Runs as a member initialiser, so the clock is already a child of the window when the
    // constructor body creates the button.
    FakeFrameClock *clock = new FakeFrameClock(time, &window);
    PrompterPlayButton *button = nullptr;

    ButtonWindow()
    {
        ControlSurfaceTheme::install(&window, ReadingTheme::classic());
        button = new PrompterPlayButton(&model, &window);
        window.resize(200, 200);
        window.show();
        // `EXPECT` rather than `ASSERT`, because a fatal assertion returns from the function and
        // GoogleTest does not allow that in a constructor.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }
    // Writes all three fields before the single notification, so the button never sees a
    // half-changed state.
    void set(PrompterMode mode, PrompterPhase phase, bool autoPlaying)
    {
        model.modeNow = mode;
        model.phaseNow = phase;
        model.autoPlayingNow = autoPlaying;
        model.notifyChanged();
    }
    void click()
    {
        QTest::mouseClick(button->pressable(), Qt::LeftButton, {}, button->circleRect().center());
    }
};

// One model state with the button state it must give. Busy and playing are separate:
// `voicePreparing` is both, while `voiceListening` is playing but not busy.
struct PlayRow {
    const char *name;
    PrompterMode mode;
    PrompterPhase phase;
    bool autoPlaying;
    bool busy;
    bool playing;
    const char *command; ///< what a click asks of the model; empty for nothing
};

constexpr auto voice = PrompterMode::rirurOzari;
constexpr auto autoMode = PrompterMode::autoScroll;
using Phase = PrompterPhase;

// clang-format off
const PlayRow playRows[] = {
    {"voiceReady",       voice,    Phase::ready,            false, false, false, "play"},
    {"voicePreparing",   voice,    Phase::preparing,        false, true,  true,  ""},
    {"voiceDownloading", voice,    Phase::downloadingModel, false, true,  true,  ""},
    {"voiceListening",   voice,    Phase::listening,        false, false, true,  "pause"},
    {"voicePaused",      voice,    Phase::paused,           false, false, false, "play"},
    {"voiceError",       voice,    Phase::error,            false, false, false, "play"},
    {"autoRunning",      autoMode, Phase::ready,            true,  false, true,  "pause"},
    {"autoStopped",      autoMode, Phase::listening,        false, false, false, "play"},
    // Auto-scroll never waits for the recogniser, whatever the phase says.
    {"autoWhilePreparing", autoMode, Phase::preparing,      false, false, false, "play"},
};
// clang-format on

class PlayButtonRowTest : public ::testing::TestWithParam<PlayRow>
{};

// A busy row also proves that the click is swallowed: for `voiceDownloading` the pressable is
// disabled and the command list stays empty.
TEST_P(PlayButtonRowTest, ShowsTheStateAndAsksTheModelForTheRightCommand)
{
    const PlayRow &row = GetParam();
    ButtonWindow w;
    w.set(row.mode, row.phase, row.autoPlaying);
    EXPECT_EQ(w.button->state(), (PrompterPlayState{row.busy, row.playing}));
    EXPECT_EQ(w.button->pressable()->isEnabled(), !row.busy);
    w.click();
    // Tests the first character, so "" becomes an empty list and not a list holding one empty
    // string.
    const QStringList expected = *row.command ? QStringList{QString::fromLatin1(row.command)} : QStringList{};
    // Compares the whole list, so a command sent twice fails as well as a wrong one.
    EXPECT_EQ(w.model.commands, expected);
}

// The row names become part of the test names, so they must be unique and hold only letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Rows, PlayButtonRowTest, ::testing::ValuesIn(playRows),
                         [](const auto &row) { return std::string(row.param.name); });

TEST(PrompterPlayButtonTest, SinksTowardTheBackgroundWhileTheTextRuns)
{
    ButtonWindow w;
    EXPECT_EQ(w.button->fillColor(), defaultAccent);
    w.set(autoMode, Phase::ready, true);
    // The theme passed here must be the one `ButtonWindow` installs, or the two colours would come
    // from different backgrounds.
    EXPECT_EQ(w.button->fillColor(),
              ControlSurfaceTheme::resting(defaultAccent, ReadingTheme::classic(), true));
    // Without this the check above would also pass if `resting` returned the accent unchanged.
    EXPECT_NE(w.button->fillColor(), defaultAccent);
}

TEST(PrompterPlayButtonTest, DrawsTheRingWhileBusyAndTheIconOtherwise)
{
    ButtonWindow w;
    const QPoint origin = w.button->circleRect().topLeft();
    const auto whiteAt = [&](QPoint point) {
        // Grabs a new image on each call, so it shows the state of that moment. The match is exact
        // opaque white, so a point on a blended edge would not count.
        return w.button->grab().toImage().pixel(origin + point) == 0xFFFFFFFFu;
    };
    // The play triangle covers the centre; the ring, inset 24 from the edge, does not.
    EXPECT_TRUE(whiteAt({40, 38}));
    w.set(voice, Phase::preparing, false);
    EXPECT_FALSE(whiteAt({40, 38}));
    EXPECT_TRUE(whiteAt({38, 24}));
}

TEST(PrompterPlayButtonTest, RedrawsOnlyWhenBusyOrPlayingChanges)
{
    ButtonWindow w;
    PaintCounter counter(w.button->pressable()->child());
    counter.settle();
    w.model.speedNow = 2.0;
    w.model.followerNow = FollowerStatus::tracking;
    w.model.phaseNow = PrompterPhase::error; // still neither busy nor playing
    w.model.notifyChanged();
    EXPECT_EQ(counter.paintsAfterEvents(), 0);

    w.set(voice, Phase::listening, false);
    // At least one, since Qt may paint more than once for a single change.
    EXPECT_GE(counter.paintsAfterEvents(), 1);
}

// The angle depends on the time since the first frame, at 360 degrees a second. With the first
// tick at 100 ms, the tick at 350 ms is 250 ms in and gives 90 degrees; 1350 ms is 1250 ms in, one
// whole turn and the same 90.
TEST(PrompterPlayButtonTest, TheBusyRingTurnsOnTheWindowsClockOnceASecond)
{
    ButtonWindow w;
    EXPECT_FALSE(w.button->isSpinning());
    EXPECT_FALSE(w.clock->isTicking()) << "a resting button keeps the window asleep";
    const QPoint origin = w.button->circleRect().topLeft();
    const auto whiteAt = [&](QPoint point) {
        return w.button->grab().toImage().pixel(origin + point) == 0xFFFFFFFFu;
    };
    w.set(voice, Phase::downloadingModel, false);
    ASSERT_TRUE(w.button->isSpinning());
    EXPECT_TRUE(w.clock->isTicking());
    w.clock->tickAt(100ms); // the turn begins at its first frame
    EXPECT_DOUBLE_EQ(w.button->ringAngle(), 0.0);
    // Upright, the ring's gap is its upper-left quarter.
    EXPECT_TRUE(whiteAt({48, 28}));
    EXPECT_FALSE(whiteAt({28, 28}));
    w.clock->tickAt(350ms);
    EXPECT_NEAR(w.button->ringAngle(), 90.0, 1e-9);
    EXPECT_FALSE(whiteAt({48, 28})) << "a quarter turn on, the gap is upper-right";
    EXPECT_TRUE(whiteAt({28, 28}));
    w.clock->tickAt(1350ms);
    EXPECT_NEAR(w.button->ringAngle(), 90.0, 1e-9) << "a whole turn later it is where it was";

    // Leaving the busy state must also put the angle back to 0 and let the clock go, not just
    // freeze the ring where it was.
    w.set(voice, Phase::listening, false);
    EXPECT_FALSE(w.button->isSpinning());
    EXPECT_FALSE(w.clock->isTicking());
    EXPECT_DOUBLE_EQ(w.button->ringAngle(), 0.0);
}

TEST(PrompterPlayButtonTest, TheRingStandsStillWhenHiddenOrWithReducedMotion)
{
    ButtonWindow w;
    w.set(voice, Phase::preparing, false);
    ASSERT_TRUE(w.button->isSpinning());
    // The model stays in the preparing phase throughout, so visibility alone stops the ring here
    // and starts it again.
    w.button->hide();
    EXPECT_FALSE(w.button->isSpinning());
    EXPECT_FALSE(w.clock->isTicking());
    w.button->show();
    EXPECT_TRUE(w.button->isSpinning());

    // The setting is static and not tied to this window, so it has to be switched back before the
    // test ends or later tests would run with it.
    KestrovaleMotion::setReduced(true);
    EXPECT_FALSE(w.button->isSpinning()) << "the setting is followed while the ring shows";
    EXPECT_FALSE(w.clock->isTicking());
    w.clock->tickAt(500ms);
    EXPECT_DOUBLE_EQ(w.button->ringAngle(), 0.0);
    KestrovaleMotion::setReduced(false);
    EXPECT_TRUE(w.button->isSpinning());
}

} // namespace

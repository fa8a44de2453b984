/*
 * Drives the project settings dialog by tapping its controls and compares what it shows with what
 * reaches the controller. Each test makes a project, starts the flow, lets it settle and taps; a
 * ready task means that the flow has ended. Edits live in the dialog until "Done", so the tests
 * also count the controller's change notifications to prove that nothing was set early.
 */
#include "clip_dialogs_fixture.h"

#include "kestrovale/desk/components/desk_toggle.h"

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

namespace keys = clip_dialog_keys;

class ClipProjectSettingsTest : public ClipDialogsTest
{
protected:
    void makeProject(ProjectFormat format, bool snap)
    {
        EditorProject project;
        project.format = format;
        project.snapToClips = snap;
        make(project);
        // Connected after make(), so the count covers only what happens once the project is in
        // place.
        QObject::connect(controller.get(), &Observable::changed, [this] { ++notifications; });
    }
    QCoro::Task<void> open() { return showClipProjectSettings(screen, *controller); }
    // Position of the chosen segment, or -1 when none is chosen.
    int shown(const QString &key) const { return part<DeskSegmentedBase>(key)->selectedIndex(); }

    int notifications = 0;
};

TEST_F(ClipProjectSettingsTest, OpensOnTheProjectsFormatAndSnapping)
{
    // The last two fields are segment positions. Aspects run 9:16, 1:1, 16:9 and rates run 24, 25,
    // 30, 60, so 1920 by 1080 at 60 is aspect 2 and rate 3.
    struct Case {
        ProjectFormat format;
        bool snap;
        int aspect;
        int fps;
    };
    const Case cases[] = {
        {{1080, 1920, 30}, true, 0, 2},
        {{1080, 1080, 24}, false, 1, 0},
        {{1920, 1080, 60}, true, 2, 3},
        // Another ratio shows no aspect, a rate not offered shows 30.
        {{1440, 1080, 29.97}, true, -1, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.format.aspectLabel().toStdString());
        makeProject(c.format, c.snap);
        auto flow = open();
        settle();
        ASSERT_TRUE(dialogOpen(keys::settingsCard));
        EXPECT_EQ(shown(keys::settingsAspect), c.aspect);
        EXPECT_EQ(shown(keys::settingsFps), c.fps);
        EXPECT_EQ(part<DeskToggle>(keys::settingsSnap)->value(), c.snap);
        // Ends the flow before the next row opens its own dialog.
        tap(keys::settingsCancel);
        EXPECT_TRUE(flow.isReady());
    }
}

TEST_F(ClipProjectSettingsTest, AnAspectSetsTheRateBackToThirtyAndDoneSetsFormatAndSnapping)
{
    makeProject({1080, 1920, 60}, true);
    auto flow = open();
    settle();
    // Segment 2 is 16:9, which pulls the rate from 60 down to 30, the segment at position 2. The
    // rate is tapped afterwards because an aspect chosen later would undo it.
    tapSegment(keys::settingsAspect, 2);
    EXPECT_EQ(shown(keys::settingsAspect), 2);
    EXPECT_EQ(shown(keys::settingsFps), 2);
    tapSegment(keys::settingsFps, 1);
    EXPECT_EQ(shown(keys::settingsFps), 1);
    tap(keys::settingsSnap);
    EXPECT_FALSE(part<DeskToggle>(keys::settingsSnap)->value());
    // Nothing reaches the project before "Done".
    EXPECT_EQ(controller->project().format, (ProjectFormat{1080, 1920, 60}));
    EXPECT_EQ(notifications, 0);

    tap(keys::settingsDone);
    settle();
    EXPECT_TRUE(flow.isReady());
    EXPECT_EQ(controller->project().format, (ProjectFormat{1920, 1080, 25}));
    EXPECT_FALSE(controller->project().snapToClips);
}

TEST_F(ClipProjectSettingsTest, DoneSetsBothEvenWhenNothingChanged)
{
    makeProject({1080, 1080, 25}, false);
    auto flow = open();
    settle();
    tap(keys::settingsDone);
    settle();
    EXPECT_TRUE(flow.isReady());
    // One change for the format, one for snapping: the project is saved either way.
    EXPECT_EQ(notifications, 2);
    EXPECT_EQ(controller->project().format, (ProjectFormat{1080, 1080, 25}));
    EXPECT_FALSE(controller->project().snapToClips);
}

TEST_F(ClipProjectSettingsTest, ClosingAnyOtherWayChangesNothing)
{
    enum class Close { cancel, beside, screenGone };
    for (const Close close : {Close::cancel, Close::beside, Close::screenGone}) {
        SCOPED_TRACE(int(close));
        // Deleting the screen empties this pointer, so a pass that finds it empty makes a new one
        // before opening a dialog on it.
        if (!screen) {
            screen = new QWidget(root.get());
            screen->show();
        }
        makeProject({1080, 1920, 30}, true);
        auto flow = open();
        settle();
        // Both kinds of setting are changed first, so that closing has something to throw away.
        tapSegment(keys::settingsAspect, 1);
        tap(keys::settingsSnap);
        if (close == Close::cancel)
            tap(keys::settingsCancel);
        else if (close == Close::beside)
            tapBeside();
        else
            delete screen.data();
        settle();
        EXPECT_TRUE(flow.isReady());
        EXPECT_EQ(openDialogs(), 0);
        EXPECT_EQ(controller->project().format, (ProjectFormat{1080, 1920, 30}));
        EXPECT_TRUE(controller->project().snapToClips);
        // Stronger than comparing values: "Done" notifies even when it sets what was already
        // there, so a count of zero shows that neither setter ran.
        EXPECT_EQ(notifications, 0);
    }
}

} // namespace
} // namespace kestrovale::testing

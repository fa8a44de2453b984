/*
 * Checks how pointer input on the volume lane edits the controller's volume envelope. Presses,
 * moves and releases go to the lane widget in its own pixels, and the result is read back from the
 * project as time and gain pairs. The x position gives the time, y gives the gain, and the
 * expected values follow from the 900 by 52 px lane that makeLane() asserts.
 */
#include "sequence_strip_fixture.h"
#include "volume_automation.h"

#include <QMouseEvent>
#include <QTest>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

// Separates the button that caused the event from the buttons held after it: a move has no causing
// button, and a release no longer holds its own.
void sendMouse(QWidget *widget, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, at, widget->mapToGlobal(at), button, held, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

} // namespace

/// Two clips of 1 s on 900 px: 2000 ms over 900 px, 0.45 px per ms; gain 1
/// at y 26 of the 52 px lane, 2 at 8, 0 at 44.
class VolumeLaneTest : public SequenceStripTest
{
protected:
    void makeLane(QList<VolumePoint> volume = {})
    {
        make({probedVideo(u"a"_s, 1000), probedVideo(u"b"_s, 1000)}, std::move(volume));
        lane = strip->findChild<sequence::VolumeAutomation *>();
        ASSERT_NE(lane, nullptr);
        ASSERT_EQ(lane->size(), QSize(900, 52));
    }
    QList<VolumePoint> points() const { return controller->project().volume.points(); }

    void click(QPointF at) { QTest::mouseClick(lane, Qt::LeftButton, Qt::NoModifier, at.toPoint()); }
    void secondaryPress(QPointF at)
    {
        sendMouse(lane, QEvent::MouseButtonPress, at, Qt::RightButton, Qt::RightButton);
        sendMouse(lane, QEvent::MouseButtonRelease, at, Qt::RightButton, Qt::NoButton);
    }
    void press(QPointF at) { sendMouse(lane, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton); }
    void moveTo(QPointF at) { sendMouse(lane, QEvent::MouseMove, at, Qt::NoButton, Qt::LeftButton); }
    void release(QPointF at)
    {
        sendMouse(lane, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    }

    sequence::VolumeAutomation *lane = nullptr;
};

TEST_F(VolumeLaneTest, AClickAwayFromEveryPointAddsOneAtTheTimeAndGainUnderIt)
{
    makeLane();
    click({450, 26});
    // 450 px / 0.45 is 1000 ms, and y 26 is gain 1.
    EXPECT_EQ(points(), (QList<VolumePoint>{{1000ms, 1.0}}));

    click({90, 8});
    // The envelope is ordered by time, so the later click at 200 ms comes first.
    EXPECT_EQ(points(), (QList<VolumePoint>{{200ms, 2.0}, {1000ms, 1.0}}));
    EXPECT_EQ(lane->painter().points, points());
}

TEST_F(VolumeLaneTest, AClickOnAPointAddsNothing)
{
    makeLane({{1000ms, 1.0}});
    // The point's centre is at (450, 26), so this click is about 9 px away and still counts as on
    // it.
    click({458, 30});
    EXPECT_EQ(points(), (QList<VolumePoint>{{1000ms, 1.0}}));
}

TEST_F(VolumeLaneTest, AClickNearAPointsTimeButAwayFromItReplacesIt)
{
    // 460 px is 1022 ms, within 40 ms of the point, and 20 px from its centre.
    makeLane({{1000ms, 1.0}});
    click({460, 44});
    // The old point is gone, not joined by a second one 22 ms later; y 44 gives gain 0.
    EXPECT_EQ(points(), (QList<VolumePoint>{{1022ms, 0.0}}));
}

TEST_F(VolumeLaneTest, ASecondaryPressRemovesThePointUnderItOnly)
{
    makeLane({{200ms, 2.0}, {1000ms, 1.0}});
    // 250 px from the nearer point, so nothing is hit.
    secondaryPress({700, 26});
    EXPECT_EQ(points().size(), 2);

    secondaryPress({452, 28});
    EXPECT_EQ(points(), (QList<VolumePoint>{{200ms, 2.0}}));
}

TEST_F(VolumeLaneTest, ADragMovesThePointsGainAndNeverItsTime)
{
    makeLane({{200ms, 2.0}, {1000ms, 1.0}});
    press({452, 27});
    moveTo({470, 35});
    // The gain follows the pointer's own y: (44 - 35) / 18 = 0.5. The 18 px sideways are ignored.
    EXPECT_EQ(points(), (QList<VolumePoint>{{200ms, 2.0}, {1000ms, 0.5}}));

    moveTo({600, -40});
    // Positions above or below the lane are held to the gain range 0 to 2.
    EXPECT_EQ(points(), (QList<VolumePoint>{{200ms, 2.0}, {1000ms, 2.0}}));
    moveTo({300, 200});
    EXPECT_EQ(points(), (QList<VolumePoint>{{200ms, 2.0}, {1000ms, 0.0}}));
    release({300, 200});
    EXPECT_EQ(points(), (QList<VolumePoint>{{200ms, 2.0}, {1000ms, 0.0}}));

    // The drag has ended: a move without a press changes nothing.
    moveTo({300, 8});
    // moveTo() still reports the left button as held, so the release has to end the drag, not the
    // button state of the event.
    EXPECT_EQ(points(), (QList<VolumePoint>{{200ms, 2.0}, {1000ms, 0.0}}));
}

TEST_F(VolumeLaneTest, ADragStartedAwayFromThePointsAddsOneAndShapesIt)
{
    makeLane({{1600ms, 1.0}});
    press({300, 26});
    moveTo({300, 44});
    // 300 px is 666.7 ms, taken to 667.
    EXPECT_EQ(points(), (QList<VolumePoint>{{667ms, 0.0}, {1600ms, 1.0}}));
    moveTo({320, 8});
    release({320, 8});
    // The sideways move to 320 px leaves the new point at 667 ms; only its gain changes.
    EXPECT_EQ(points(), (QList<VolumePoint>{{667ms, 2.0}, {1600ms, 1.0}}));
}

TEST_F(VolumeLaneTest, ADragWhosePointHasGoneIsIgnoredUntilItEnds)
{
    makeLane({{1000ms, 1.0}});
    press({450, 26});
    moveTo({450, 40});
    // (44 - 40) / 18 = 2 / 9, which proves the drag is live before its point is taken away.
    ASSERT_NEAR(points().at(0).gain, 2.0 / 9, 1e-12);
    controller->removeVolumePoint(0);
    moveTo({450, 8});
    release({450, 8});
    // Neither the move nor the release may bring the removed point back or act on an index that no
    // longer exists.
    EXPECT_TRUE(points().isEmpty());
}

} // namespace kestrovale::testing

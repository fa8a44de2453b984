// The timeline over a controller on fakes, driven by QTest's mouse and by
// wheel and pinch events as the platform sends them.
#include "timeline_fixture.h"

#include "caption_cue_chip.h"
#include "handle.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "playhead_marker.h"
#include "timeline_header.h"
#include "trim_painter.h"

#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

EditorProject projectOf(QList<MediaSource> sources, QList<CaptionCue> cues = {})
{
    EditorProject project;
    project.sources = std::move(sources);
    project.captions.cues = std::move(cues);
    return project;
}

// Sends input straight to the track's surface and then delivers the posted events, so a test can
// check the result on its next line. The mouse helpers take x on the surface, which moves with the
// scroll, while wheel and pinch take x in the viewport. The two agree only while the track is not
// scrolled.
class TimelineTrackTest : public TimelineTest
{
protected:
    /// A wheel turn over the track at x in the viewport, delivered as the
    /// platform does: to the widget under the pointer.
    void wheel(double x, QPoint angleDelta, Qt::KeyboardModifiers modifiers = {})
    {
        // The mapping accounts for the scroll, so the same x stays under the same place of the
        // view after a pan.
        const QPointF at = surface()->mapFrom(track()->viewport(), QPointF(x, 60));
        QWheelEvent event(at, surface()->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(surface(), &event);
        settle();
    }
    void pinch(double x, double value)
    {
        const QPointF at = surface()->mapFrom(track()->viewport(), QPointF(x, 60));
        QNativeGestureEvent event(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2, at, at,
                                  surface()->mapToGlobal(at), value, QPointF());
        QApplication::sendEvent(surface(), &event);
        settle();
    }
    // Unlike the other helpers this does not settle, so the press is still pending when a test
    // advances the clock or starts to drag.
    void press(int x, int y = 60) { QTest::mousePress(surface(), Qt::LeftButton, {}, QPoint(x, y)); }
    void moveTo(int x, int y = 60)
    {
        QTest::mouseMove(surface(), QPoint(x, y));
        settle();
    }
    void release(int x, int y = 60)
    {
        QTest::mouseRelease(surface(), Qt::LeftButton, {}, QPoint(x, y));
        settle();
    }
    void click(int x, int y = 60)
    {
        QTest::mouseClick(surface(), Qt::LeftButton, {}, QPoint(x, y));
        settle();
    }
    template <typename T>
    T *find(const QString &name) const
    {
        return timeline->findChild<T *>(name);
    }
};

TEST_F(TimelineTrackTest, APressInAMarginScrubsToTheStartOrTheEnd)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    // 10 s over 200 px is 50 ms a pixel, so x 110 is (110 - 10) * 50 = 5,000 ms. The presses at 4
    // and 216 lie outside the axis, which runs from 10 to 210, and are held to its ends.
    click(110);
    EXPECT_EQ(controller->playhead(), 5'000ms);
    click(4);
    EXPECT_EQ(controller->playhead(), 0ms);
    click(viewportWidth - 4);
    EXPECT_EQ(controller->playhead(), 10'000ms);
}

TEST_F(TimelineTrackTest, APressScrubsToTheNearestWholeMillisecond)
{
    // 10.7 s over 200 px: 53.5 ms a pixel, so x 11 is 53.5 ms.
    open(projectOf({probedVideo(u"a"_s, 10'700)}), u"a"_s);
    click(11);
    // Rounded, not cut off, which would give 53.
    EXPECT_EQ(controller->playhead(), 54ms);
}

TEST_F(TimelineTrackTest, APressHeldStillScrubsBeforeItIsReleasedAndOnlyOnce)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    press(110);
    // One millisecond short of the delay nothing has happened yet; the next one sets off the scrub
    // without a release.
    clock->advance(TimelineTrack::pressDelay - 1ms);
    EXPECT_EQ(controller->playhead(), 0ms);
    clock->advance(1ms);
    settle();
    EXPECT_EQ(controller->playhead(), 5'000ms);
    // The release taps no second time.
    QCoro::waitFor(controller->scrubActiveLocal(1'000ms));
    // With the playhead moved to 1 s in between, a second scrub from the release would show by
    // bringing back 5 s.
    release(110);
    EXPECT_EQ(controller->playhead(), 1'000ms);
}

TEST_F(TimelineTrackTest, AHeldPressThatThenDragsMovesWhatItGrabbed)
{
    open(projectOf({probedVideo(u"a"_s, 10'000, TimeRange{2'000ms, 8'000ms})}), u"a"_s);
    // The in point at 2 s stands at 10 + 2,000 / 50 = 50, so this press is on its handle. Holding
    // it scrubs to 2 s, and the later drag to x 90 still moves the in point, to 4 s, while the
    // playhead stays where the hold put it.
    press(50);
    clock->advance(TimelineTrack::pressDelay);
    settle();
    EXPECT_EQ(controller->playhead(), 2'000ms);
    moveTo(90);
    release(90);
    EXPECT_EQ(controller->trimRange(), (TimeRange{4'000ms, 8'000ms}));
    EXPECT_EQ(controller->playhead(), 2'000ms);
}

TEST_F(TimelineTrackTest, ADragBeforeThePressDelayNeverScrubsAtThePress)
{
    open(projectOf({probedVideo(u"a"_s, 10'000, TimeRange{2'000ms, 8'000ms})}), u"a"_s);
    // Two pixels right of the out handle at 170. The out point goes to the pointer and does not
    // keep that distance: x 150 is 7,000 ms, where a shift by the 22 px dragged would give 6,900.
    press(172);
    moveTo(150);
    // The delay runs out several times during the drag, which shows that the drag has called off
    // the waiting scrub.
    clock->advance(TimelineTrack::pressDelay * 3);
    release(150);
    EXPECT_EQ(controller->playhead(), 0ms);
    EXPECT_EQ(controller->trimRange(), (TimeRange{2'000ms, 7'000ms}));
}

TEST_F(TimelineTrackTest, ADragFromTheOutHandlePastTheInPointMovesOnlyTheOutPoint)
{
    open(projectOf({probedVideo(u"a"_s, 10'000, TimeRange{2'000ms, 8'000ms})}), u"a"_s);
    // Puts the playhead at 5 s, away from both handles, so that the last checks can tell whether
    // the drag disturbed it.
    click(110);
    ASSERT_EQ(controller->trimRange(), (TimeRange{2'000ms, 8'000ms}));
    press(172);
    moveTo(140);
    EXPECT_EQ(controller->trimRange(), (TimeRange{2'000ms, 6'500ms}));
    EXPECT_EQ(track()->dragTarget(), TimelineDragTarget::trimEnd);
    // x 20 is 500 ms, already before the in point at 2 s, and x 4 is in the margin. The drag has
    // passed the in handle at 50 but keeps the target it began with.
    moveTo(20);
    moveTo(4);
    release(4);
    // The out point stops 100 ms after the in point instead of crossing it.
    EXPECT_EQ(controller->trimRange(), (TimeRange{2'000ms, 2'100ms}));
    EXPECT_EQ(controller->playhead(), 5'000ms);
    EXPECT_FALSE(track()->dragTarget().has_value());
}

TEST_F(TimelineTrackTest, ADragFromTheInHandleMovesTheInPointAndOneElsewhereTheplayhead)
{
    open(projectOf({probedVideo(u"a"_s, 10'000, TimeRange{2'000ms, 8'000ms})}), u"a"_s);
    // Five pixels beside the handle at 50 is still near enough to grab it.
    press(45, 10); // in the ruler's rows: the height plays no part
    moveTo(70, 12);
    release(70, 12);
    EXPECT_EQ(controller->trimRange(), (TimeRange{3'000ms, 8'000ms}));
    EXPECT_EQ(controller->playhead(), 0ms);

    // The handles now stand at 70 and 170, too far from 110 to be grabbed. The drag takes the
    // playhead instead, although that stands at x 10, and brings it to x 130, which is 6 s.
    press(110);
    moveTo(130);
    release(130);
    EXPECT_EQ(controller->playhead(), 6'000ms);
    EXPECT_EQ(controller->trimRange(), (TimeRange{3'000ms, 8'000ms}));
}

TEST_F(TimelineTrackTest, AVerticalDragDoesNothing)
{
    open(projectOf({probedVideo(u"a"_s, 10'000, TimeRange{2'000ms, 8'000ms})}), u"a"_s);
    // The press is on the in handle, but the pointer then goes 2 px across and 90 px down. That
    // neither drags the trim nor counts as a click when released.
    press(50, 30);
    moveTo(52, 120);
    release(52, 120);
    EXPECT_EQ(controller->trimRange(), (TimeRange{2'000ms, 8'000ms}));
    EXPECT_EQ(controller->playhead(), 0ms);
}

TEST_F(TimelineTrackTest, CtrlWheelKeepsTheTimeUnderThePointer)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    // Up zooms in, down zooms out, each about the pointer.
    struct Turn {
        double x;
        int angle;
        Qt::KeyboardModifiers modifiers;
    };
    const Turn turns[] = {{150, 120, Qt::ControlModifier},
                          {150, 120, Qt::ControlModifier},
                          {40, 120, Qt::MetaModifier},
                          {190, 120, Qt::ControlModifier},
                          {60, -120, Qt::ControlModifier}};
    double expectedZoom = 1;
    for (const Turn &turn : turns) {
        // Read before the turn, because zooming changes the geometry. The offset turns the
        // viewport's x into the content's x that msForX expects.
        const double under = track()->contentGeometry().msForX(turn.x + offset());
        wheel(turn.x, QPoint(0, turn.angle), turn.modifiers);
        // A turn multiplies or divides the zoom by 1.12, so four turns up and one down end at 1.12
        // cubed, about 1.405.
        expectedZoom *= turn.angle > 0 ? 1.12 : 1 / 1.12;
        EXPECT_DOUBLE_EQ(controller->zoom(), expectedZoom);
        // The scroll moves in whole pixels.
        EXPECT_NEAR(onScreen(under), turn.x, 0.5) << turn.x;
    }
    EXPECT_GT(offset(), 0);
}

TEST_F(TimelineTrackTest, APinchZoomsAboutThePointer)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    // No offset is added here: at zoom 1 the track is not scrolled yet.
    const double under = track()->contentGeometry().msForX(160);
    // A pinch value of 0.5 enlarges the zoom by half, from 1 to 1.5.
    pinch(160, 0.5);
    EXPECT_DOUBLE_EQ(controller->zoom(), 1.5);
    EXPECT_NEAR(onScreen(under), 160, 0.5);
}

TEST_F(TimelineTrackTest, KeyboardZoomKeepsThePlayheadInPlace)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    click(150); // 7 s
    ASSERT_EQ(controller->playhead(), 7'000ms);
    for (int step = 0; step < 4; ++step) {
        // The controller zooms without a pointer position, so the track holds the playhead's place
        // on screen instead.
        controller->zoomIn();
        settle();
        EXPECT_NEAR(onScreen(7'000), 150, 0.5) << step;
    }
    ASSERT_GT(offset(), 0);
    controller->zoomOut();
    settle();
    EXPECT_NEAR(onScreen(7'000), 150, 0.5);
    controller->zoomToFit();
    settle();
    EXPECT_EQ(offset(), 0);
}

TEST_F(TimelineTrackTest, KeyboardZoomBringsAnUnseenPlayheadToTheNearerEdge)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    controller->setZoom(4);
    settle();
    click(30);                     // 0.25 s at zoom 4 and no scroll
    wheel(100, QPoint(0, -1'200)); // pans 600 px on: the playhead leaves the view
    // The playhead was at x 30, so after the pan it is 570 px left of the view. Zooming in brings
    // it to x 0, the edge it left by, since it has no visible place to keep.
    ASSERT_LT(onScreen(playheadMs()), 0);
    controller->zoomIn();
    settle();
    EXPECT_NEAR(onScreen(playheadMs()), 0, 0.5);
}

TEST_F(TimelineTrackTest, CtrlWheelUpAtTheLargestZoomChangesNothing)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    controller->setZoom(16);
    settle();
    // Scrolls away from the start, so that a wrong jump of the scroll would show below.
    wheel(100, QPoint(0, -400));
    const int before = offset();
    ASSERT_GT(before, 0);
    int notifications = 0;
    QObject::connect(controller.get(), &Observable::changed, [&] { ++notifications; });
    wheel(100, QPoint(0, 120), Qt::ControlModifier);
    EXPECT_EQ(controller->zoom(), 16);
    EXPECT_EQ(offset(), before);
    // A zoom that is already at its limit must not announce a change either.
    EXPECT_EQ(notifications, 0);
}

TEST_F(TimelineTrackTest, TheWheelPansByTheHorizontalDeltaWhenThereIsOne)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    controller->setZoom(4);
    settle();
    // A pan is half the angle, in the opposite direction: -240 moves 120 px on.
    wheel(100, QPoint(0, -240));
    EXPECT_EQ(offset(), 120);
    // The horizontal -100 adds 50 px, giving 170. Had the vertical 240 been used, the track would
    // be back at 0.
    wheel(100, QPoint(-100, 240));
    EXPECT_EQ(offset(), 170);
    // Turns far beyond the content stop at the scroll bar's ends.
    wheel(100, QPoint(0, 10'000));
    EXPECT_EQ(offset(), 0);
    wheel(100, QPoint(0, -100'000));
    EXPECT_EQ(offset(), track()->horizontalScrollBar()->maximum());
    EXPECT_EQ(controller->zoom(), 4);
}

TEST_F(TimelineTrackTest, AnotherSourceScrollsBackToTheStart)
{
    open(projectOf({probedVideo(u"a"_s, 10'000), probedVideo(u"b"_s, 20'000)}), u"a"_s);
    controller->setZoom(4);
    settle();
    wheel(100, QPoint(0, -600));
    ASSERT_GT(offset(), 0);
    // The offset belonged to the first source's axis; keeping it would open the second one
    // somewhere past its start.
    select(u"b"_s);
    EXPECT_EQ(offset(), 0);
}

TEST_F(TimelineTrackTest, CueChipsStandOnTheTimeAxisAndAnEmptyCueIsTenPixelsWide)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)},
                   {CaptionCue(TimeRange{1'000ms, 3'000ms}, u"Hello"_s),
                    CaptionCue(TimeRange{5'000ms, 5'000ms}, {})}),
         u"a"_s);
    click(70); // 3 s: past the first cue's end
    auto *first = find<CaptionCueChip>(u"timelineCue0"_s);
    auto *empty = find<CaptionCueChip>(u"timelineCue1"_s);
    ASSERT_TRUE(first && empty);
    // 1 s to 3 s runs from x 30 to 70, which makes the chip 40 px wide. The empty cue at 5 s
    // starts at 110 and would have no width, so it gets the least one, 10 px.
    EXPECT_EQ(first->geometry(),
              QRect(30, TimelineTrack::captionLaneTop, 40, TimelineTrack::captionLaneHeight));
    EXPECT_EQ(empty->geometry(),
              QRect(110, TimelineTrack::captionLaneTop, 10, TimelineTrack::captionLaneHeight));
    // The playhead is at exactly 3 s, so a cue's end no longer counts as inside it. The click at x
    // 50 is 2 s, within the first cue.
    EXPECT_FALSE(first->isActive());
    click(50);
    EXPECT_TRUE(first->isActive());
    EXPECT_FALSE(empty->isActive());
}

TEST_F(TimelineTrackTest, ATrimOverTheWholeSourceShowsHandlesButNoShading)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    // A trim range exists even when nothing is cut; hasTrim() tells whether it leaves anything
    // out. The handles follow the former and the shading the latter.
    ASSERT_TRUE(controller->trimRange().has_value());
    ASSERT_FALSE(controller->hasTrim());
    auto *in = find<Handle>(u"timelineInHandle"_s);
    auto *out = find<Handle>(u"timelineOutHandle"_s);
    EXPECT_TRUE(in->isVisible());
    EXPECT_TRUE(out->isVisible());
    EXPECT_DOUBLE_EQ(in->centreX(), 10);
    EXPECT_DOUBLE_EQ(out->centreX(), 210);
    EXPECT_FALSE(find<TrimPainter>(u"timelineTrim"_s)->isVisible());

    controller->setInPoint(1'000ms);
    EXPECT_TRUE(find<TrimPainter>(u"timelineTrim"_s)->isVisible());
    EXPECT_DOUBLE_EQ(in->centreX(), 30);
}

TEST_F(TimelineTrackTest, TheSnapButtonAsksForTheOppositeOfTheProjectsFlag)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    auto *snap = find<DeskIconButton>(u"timelineSnap"_s);
    ASSERT_TRUE(snap);
    ASSERT_TRUE(controller->project().snapToClips);
    // The button shows the project's flag, so its state has to follow the project after a click.
    EXPECT_TRUE(snap->options().on);
    EXPECT_EQ(snap->options().tooltip, u"Snap"_s);
    QTest::mouseClick(snap, Qt::LeftButton);
    EXPECT_FALSE(controller->project().snapToClips);
    EXPECT_FALSE(snap->options().on);
    QTest::mouseClick(snap, Qt::LeftButton);
    EXPECT_TRUE(controller->project().snapToClips);
}

TEST_F(TimelineTrackTest, EqualCuesAreActiveOnlyAtTheFirst)
{
    const CaptionCue cue(TimeRange{1'000ms, 3'000ms}, u"Twice"_s);
    open(projectOf({probedVideo(u"a"_s, 10'000)}, {cue, cue}), u"a"_s);
    // At 2 s both cues match in time and in value, so the active one has to be told by its place
    // in the list; comparing values would light up both chips.
    click(50);
    EXPECT_TRUE(find<CaptionCueChip>(u"timelineCue0"_s)->isActive());
    EXPECT_FALSE(find<CaptionCueChip>(u"timelineCue1"_s)->isActive());
}

TEST_F(TimelineTrackTest, TheHeaderShowsThePlayheadAndInSequenceModeTheSequencesLength)
{
    open(projectOf({probedVideo(u"a"_s, 80'000)}), u"a"_s);
    auto *header = find<TimelineHeader>(u"timelineHeader"_s);
    // 80 s over 200 px is 400 ms a pixel, and (160 - 10) * 400 = 60,000 ms.
    click(160); // 60 s
    EXPECT_EQ(header->state().playhead, u"1:00"_s);
    EXPECT_FALSE(header->state().sequenceDuration.has_value());
    EXPECT_EQ(timeline->height(), Timeline::singleHeight);
    EXPECT_FALSE(find<QWidget>(u"timelineSequence"_s)->isVisible());

    open(projectOf({probedVideo(u"a"_s, 10'000), probedVideo(u"b"_s, 4'000)}), u"a"_s);
    // The second open() deleted the first timeline and its header with it, so the old pointer must
    // not be used and the header is looked up again.
    header = find<TimelineHeader>(u"timelineHeader"_s);
    // The two clips together: 10 s + 4 s.
    EXPECT_EQ(header->state().sequenceDuration, u"0:14"_s);
    EXPECT_EQ(timeline->height(), Timeline::sequenceHeight);
    EXPECT_TRUE(find<QWidget>(u"timelineSequence"_s)->isVisible());
}

TEST_F(TimelineTrackTest, ABandMadeOutsideAWindowLaysItselfOutOnceShownInOne)
{
    open(projectOf({probedVideo(u"a"_s, 10'000, TimeRange{2'000ms, 8'000ms})}), u"a"_s);
    // Without a parent the band is outside the window that carries the theme and the language. The
    // pointer keeps ownership after setParent(), and as a local it goes before the fixture's
    // window, which would otherwise delete its child.
    auto loose = std::make_unique<Timeline>(*controller);
    loose->setParent(&window);
    loose->setGeometry(0, 0, 120 + viewportWidth, Timeline::singleHeight);
    // Needed because setParent() leaves a widget hidden.
    loose->show();
    settle();
    auto *in = loose->findChild<Handle *>(u"timelineInHandle"_s);
    ASSERT_TRUE(in);
    EXPECT_TRUE(in->isVisible());
    EXPECT_DOUBLE_EQ(in->centreX(), 50);
}

TEST_F(TimelineTrackTest, ANewPaletteRecoloursTheHandlesAndThePlayhead)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    // Replaces the accent that open() installed while the widgets already exist, so they have to
    // take the new colour without being made again.
    DeskThemeScope::of(&window)->setColors(DeskColors::forWindow(true, 0xFFFF375F));
    EXPECT_EQ(find<Handle>(u"timelineInHandle"_s)->color(), 0xFFFF375Fu);
    EXPECT_EQ(find<PlayheadMarker>(u"timelinePlayhead"_s)->color(), 0xFFFF375Fu);
}

} // namespace

} // namespace kestrovale::testing

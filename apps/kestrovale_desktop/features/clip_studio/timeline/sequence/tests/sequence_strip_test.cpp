/*
 * Checks the sequence strip from the outside: cell layout, selection, reordering by drag, zooming,
 * panning, scrubbing and the playhead line. StripTest finds the strip's child widgets by type and
 * sends them synthetic Qt events, then compares the controller's state with the widgets' geometry.
 * Most cases use two 1 s clips on the default 900 px, so one second takes 450 px at zoom 1. Work
 * that an event posts is flushed with sendPostedEvents() before the result is read.
 */
#include "clip_waveform.h"
#include "sequence_block.h"
#include "sequence_geometry.h"
#include "sequence_ruler.h"
#include "sequence_strip_fixture.h"
#include "volume_automation.h"

#include "kestrovale/editor/canvas/pipeline_filmstrip.h"

#include <QDragEnterEvent>
#include <QMimeData>
#include <QNativeGestureEvent>
#include <QPointingDevice>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

// Reduces clips to their ids, so that an order can be compared and printed as a list of strings.
QStringList idsOf(const QList<MediaSource> &clips)
{
    QStringList ids;
    for (const MediaSource &clip : clips)
        ids << clip.id;
    return ids;
}

} // namespace

class StripTest : public SequenceStripTest
{
protected:
    // findChildren() follows the object tree, which need not match the order on screen, so the
    // blocks are sorted by their own index.
    QList<sequence::SequenceBlock *> blocks() const
    {
        auto found = strip->findChildren<sequence::SequenceBlock *>();
        std::sort(found.begin(), found.end(),
                  [](const auto *a, const auto *b) { return a->index() < b->index(); });
        return found;
    }
    QWidget *viewport() const { return strip->findChild<QScrollArea *>()->viewport(); }
    QScrollBar *scrollBar() const { return strip->findChild<QScrollArea *>()->horizontalScrollBar(); }

    /// Drags block `from` over block `to` and drops it there; whether the
    /// target took the drag on entering.
    bool dropBlock(int from, int to)
    {
        // The events go straight to the target block, without a real drag loop. The drop is sent
        // even after a refused enter, so a refused pair also proves that the drop itself leaves
        // the order alone.
        sequence::SequenceBlock *target = blocks().at(to);
        // The drag and drop events only point at the payload, so it has to live until both have
        // been delivered.
        const std::unique_ptr<QMimeData> payload(sequence::blockMimeData(from));
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &enter);
        const bool accepted = enter.isAccepted();
        const bool outlined = target->isDropTarget();
        // The outline must agree with the answer to the drag: shown for an accepted one, absent
        // for a refused one.
        EXPECT_EQ(outlined, accepted);
        QDropEvent drop(QPointF(at), Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(target, &drop);
        EXPECT_FALSE(target->isDropTarget());
        return accepted;
    }

    void wheel(QWidget *on, QPointF at, QPoint angleDelta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The pixel delta is left null, so the strip has only the angle delta to go by; 120 is one
        // notch of an ordinary wheel.
        QWheelEvent event(at, on->mapToGlobal(at), QPoint(), angleDelta, Qt::NoButton, modifiers,
                          Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(on, &event);
        QCoreApplication::sendPostedEvents();
    }
    /// The fraction of the content under x of the viewport.
    double fractionUnder(double x) const
    {
        // The content is 900 px times the zoom, so this holds only for a strip made at the default
        // width.
        return (x + scrollBar()->value()) / (900 * controller->sequenceZoom());
    }
};

TEST_F(StripTest, CellsShareTheWidthByClipLengthWithTheShortestCellFloor)
{
    // By length alone the 100 ms clip would get 1020 * 100 / 10'100, about 10 px. It is raised to
    // 20 px and the long clip takes the remaining 1000.
    make({probedVideo(u"a"_s, 100), probedVideo(u"b"_s, 10'000)}, {}, 1020);
    const auto found = blocks();
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0]->geometry(), QRect(0, 14, 20, 48));
    EXPECT_EQ(found[1]->geometry(), QRect(20, 14, 1000, 48));
    auto cells = strip->findChildren<sequence::ClipWaveform *>();
    std::sort(cells.begin(), cells.end(), [](const auto *a, const auto *b) { return a->x() < b->x(); });
    ASSERT_EQ(cells.size(), 2);
    // The waveforms share x and width with the blocks above them. Blocks end at y 62 and waveforms
    // run from 65 to 117.
    EXPECT_EQ(cells[0]->geometry(), QRect(0, 65, 20, 52));
    EXPECT_EQ(cells[1]->geometry(), QRect(20, 65, 1000, 52));
    EXPECT_EQ(strip->height(), 122);
}

TEST_F(StripTest, ABlockShowsItsClipsFramesAndOutlinesTheActiveClip)
{
    // The second clip is trimmed to 500..1500 ms of its 2000 ms source, so its filmstrip must
    // start at 500 ms and span 1000 ms, not the whole file.
    make({probedVideo(u"a"_s, 1000), probedVideo(u"b"_s, 2000, TimeRange{ms(500), ms(1500)})});
    const auto found = blocks();
    ASSERT_EQ(found.size(), 2);
    EXPECT_TRUE(found[0]->isActive());
    EXPECT_FALSE(found[1]->isActive());
    const FilmstripSettings &frames = found[1]->filmstrip()->settings();
    EXPECT_EQ(frames.path, u"/media/b.mp4"_s);
    EXPECT_EQ(frames.start, ms(500));
    EXPECT_EQ(frames.span, ms(1000));
    EXPECT_EQ(frames.frameCount, 8);
    EXPECT_EQ(frames.frameWidth, 96);
    EXPECT_EQ(frames.background, sequence::blockColor(u"b"_s));
    EXPECT_EQ(found[1]->dragCard(1).size(), QSize(136, 60));
}

TEST_F(StripTest, ATapOnABlockSelectsItsClip)
{
    make({probedVideo(u"a"_s, 1000), probedVideo(u"b"_s, 1000)});
    // Set before the click, so a player made for the newly selected clip reports the clip's own
    // length.
    nextPlayerDuration = ms(1000);
    QTest::mouseClick(blocks().at(1), Qt::LeftButton);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(controller->selectedId(), u"b"_s);
}

TEST_F(StripTest, ABlockDroppedOnAnotherTakesItsPlace)
{
    struct Row {
        const char *name;
        int from;
        int to;
        QStringList order;
        bool accepted;
    };
    const Row rows[] = {
        {"first onto last", 0, 2, {u"b"_s, u"c"_s, u"a"_s}, true},
        {"last onto first", 2, 0, {u"c"_s, u"a"_s, u"b"_s}, true},
        {"onto itself", 1, 1, {u"a"_s, u"b"_s, u"c"_s}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        make({probedVideo(u"a"_s, 1000), probedVideo(u"b"_s, 1000), probedVideo(u"c"_s, 1000)});
        // The pipeline is shared by all rows, so only requests made after this count belong to the
        // drop.
        const int loads = static_cast<int>(pipeline->cellRequests().size());
        EXPECT_EQ(dropBlock(row.from, row.to), row.accepted);
        EXPECT_EQ(idsOf(controller->sequenceClips()), row.order);
        QStringList shown;
        for (const auto *block : blocks())
            shown << block->clip().id;
        // The controller's order and the order shown by the blocks are checked apart, as the strip
        // could lag behind the model.
        EXPECT_EQ(shown, row.order);
        // Each position whose clip changed loads that clip's levels.
        const auto requests = pipeline->cellRequests().mid(loads);
        // Both accepted moves shift all three positions: a b c becomes b c a or c a b. Dropping a
        // block on itself shifts none.
        EXPECT_EQ(requests.size(), row.accepted ? 3 : 0);
        // Ends this row before the next make(), which would otherwise replace the controller under
        // a strip still built on it. The framework calls TearDown() once more at the end, when
        // root and controller are already null.
        TearDown();
    }
}

TEST_F(StripTest, ADragOfSomethingElseIsRefused)
{
    make({probedVideo(u"a"_s, 1000), probedVideo(u"b"_s, 1000)});
    QMimeData text;
    // The text reads like a block index, so the refusal has to come from the kind of payload and
    // not from its content.
    text.setText(u"1"_s);
    QDragEnterEvent enter(QPoint(5, 5), Qt::MoveAction, &text, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(blocks().at(0), &enter);
    EXPECT_FALSE(enter.isAccepted());
    EXPECT_EQ(idsOf(controller->sequenceClips()), (QStringList{u"a"_s, u"b"_s}));
}

TEST_F(StripTest, CtrlWheelZoomsKeepingTheFractionUnderThePointer)
{
    make({probedVideo(u"a"_s, 1000), probedVideo(u"b"_s, 1000)});
    ASSERT_EQ(viewport()->width(), 900);
    // One notch multiplies the zoom by 1.12, making the content 1008 px. The pointer was at 300 /
    // 900, one third, which is now x 336, so the scroll must be 336 - 300 = 36.
    wheel(viewport(), {300, 40}, {0, 120}, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(controller->sequenceZoom(), 1.12);
    EXPECT_EQ(strip->findChild<sequence::SequenceRuler *>()->width(), 1008);
    EXPECT_EQ(scrollBar()->value(), 36);
    // The scroll bar holds whole pixels, so the fraction may be off by up to one pixel of the
    // content width.
    EXPECT_NEAR(fractionUnder(300), 1.0 / 3, 1.0 / 1008);

    // Meta works as Ctrl; over a block, the wheel reaches the strip as well.
    controller->setSequenceZoom(2);
    scrollBar()->setValue(450);
    const double before = fractionUnder(200);
    sequence::SequenceBlock *block = blocks().at(0);
    // The pointer is at content x 450 + 200 = 650, inside the first block's 900 px at zoom 2. The
    // position is mapped into the block because the event is sent to the block itself.
    wheel(block, block->mapFrom(viewport(), QPoint(200, 40)), {0, 120}, Qt::MetaModifier);
    EXPECT_DOUBLE_EQ(controller->sequenceZoom(), 2.24);
    EXPECT_NEAR(fractionUnder(200), before, 1.0 / 2016);

    // A notch back divides by the same 1.12, so zooming in and out returns to 2.0 instead of
    // drifting.
    wheel(viewport(), {200, 40}, {0, -120}, Qt::ControlModifier);
    EXPECT_DOUBLE_EQ(controller->sequenceZoom(), 2.0);
    EXPECT_NEAR(fractionUnder(200), before, 1.0 / 1800);
}

TEST_F(StripTest, AZoomThatCannotChangeChangesNothing)
{
    make({probedVideo(u"a"_s, 1000), probedVideo(u"b"_s, 1000)});
    // 16 is the upper end of the zoom range and 1, used below, the lower; a notch past either must
    // not notify or scroll.
    controller->setSequenceZoom(16);
    scrollBar()->setValue(5000);
    int notifications = 0;
    QObject::connect(controller.get(), &Observable::changed, [&] { ++notifications; });
    wheel(viewport(), {300, 40}, {0, 120}, Qt::ControlModifier);
    EXPECT_EQ(notifications, 0);
    EXPECT_DOUBLE_EQ(controller->sequenceZoom(), 16);
    EXPECT_EQ(scrollBar()->value(), 5000);

    controller->setSequenceZoom(1);
    // Setting the zoom to 1 is itself a change, so the count starts again before the wheel.
    notifications = 0;
    wheel(viewport(), {300, 40}, {0, -120}, Qt::ControlModifier);
    EXPECT_EQ(notifications, 0);
}

TEST_F(StripTest, APinchZoomsByItsScale)
{
    make({probedVideo(u"a"_s, 1000), probedVideo(u"b"_s, 1000)});
    // The gesture value is a change in scale: 0.5 multiplies the zoom by 1 + 0.5. The centre stays
    // at one half, now x 675 of 1350.
    QNativeGestureEvent pinch(Qt::ZoomNativeGesture, QPointingDevice::primaryPointingDevice(), 2,
                              QPointF(450, 40), QPointF(450, 40), viewport()->mapToGlobal(QPointF(450, 40)),
                              0.5, QPointF());
    QCoreApplication::sendEvent(viewport(), &pinch);
    QCoreApplication::sendPostedEvents();
    EXPECT_DOUBLE_EQ(controller->sequenceZoom(), 1.5);
    EXPECT_NEAR(fractionUnder(450), 0.5, 1.0 / 1350);
}

TEST_F(StripTest, APlainWheelPansWithinTheContent)
{
    make({probedVideo(u"a"_s, 1000), probedVideo(u"b"_s, 1000)});
    controller->setSequenceZoom(2);
    wheel(viewport(), {300, 40}, {0, -120});
    // Panning moves half a pixel per unit of angle delta, so one notch is 60 px.
    EXPECT_EQ(scrollBar()->value(), 60);
    // A sideways delta wins over the vertical one.
    wheel(viewport(), {300, 40}, {-240, 120});
    // 240 units sideways add 120 px to the 60; had the vertical delta counted, the strip would
    // have moved back instead.
    EXPECT_EQ(scrollBar()->value(), 180);
    wheel(viewport(), {300, 40}, {0, 1200});
    EXPECT_EQ(scrollBar()->value(), 0);
    wheel(viewport(), {300, 40}, {0, -120'000});
    // At zoom 2 the content is 1800 px in a 900 px viewport, so the scroll stops at 900 however
    // large the delta.
    EXPECT_EQ(scrollBar()->value(), 900);
    EXPECT_DOUBLE_EQ(controller->sequenceZoom(), 2);
}

TEST_F(StripTest, APressOnTheRulerScrubsTheSequence)
{
    make({probedVideo(u"a"_s, 1000), probedVideo(u"b"_s, 1000)});
    nextPlayerDuration = ms(1000);
    auto *ruler = strip->findChild<sequence::SequenceRuler *>();
    ASSERT_NE(ruler, nullptr);
    QTest::mousePress(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(675, 5));
    QCoreApplication::sendPostedEvents();
    // 675 of 900 px is three quarters of the 2000 ms sequence, so 1500 ms, which lies in the
    // second clip.
    EXPECT_EQ(controller->displayPlayhead(), ms(1500));
    EXPECT_EQ(controller->sequenceIndex(), 1);
    QTest::mouseRelease(ruler, Qt::LeftButton, Qt::NoModifier, QPoint(675, 5));
}

TEST_F(StripTest, ThePlayheadLineStaysOnTheContent)
{
    make({probedVideo(u"a"_s, 1000), probedVideo(u"b"_s, 1000)});
    // The line is recognised by its size alone: 2 px wide and as high as the content.
    QWidget *line = nullptr;
    for (QWidget *child : strip->findChildren<QWidget *>())
        if (child->width() == 2 && child->height() == sequence::contentHeight)
            line = child;
    ASSERT_NE(line, nullptr);
    // Centred on time 0 the line would start at x -1; it is held at 0 so that it stays visible.
    EXPECT_EQ(line->x(), 0);
    EXPECT_TRUE(line->testAttribute(Qt::WA_TransparentForMouseEvents));

    // Presses go through the line to the rows, and over the waveforms to the lane.
    EXPECT_NE(qobject_cast<sequence::SequenceRuler *>(strip->childAt(1, 5)), nullptr);
    // childAt() skips widgets that are transparent for mouse events, so these lookups return what
    // a press would reach.
    EXPECT_NE(qobject_cast<sequence::VolumeAutomation *>(strip->childAt(1, 90)), nullptr);
    EXPECT_NE(qobject_cast<sequence::SequenceBlock *>(strip->childAt(600, 30)), nullptr);

    // Editing the volume, even at the end of the sequence, must not move the playhead line.
    controller->addVolumePoint(ms(2000), 1.0);
    EXPECT_EQ(line->x(), 0);
    // Waits in an event loop until the scrub has finished. 1000 ms is x 450, less half the line's
    // width of 2, which gives 449.
    QCoro::waitFor(controller->scrubTo(ms(1000)));
    EXPECT_EQ(line->x(), 449);
}

} // namespace kestrovale::testing

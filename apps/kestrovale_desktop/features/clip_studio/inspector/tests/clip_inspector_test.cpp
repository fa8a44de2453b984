// The inspector over a controller on fakes, driven by QTest's mouse and
// keyboard: every intent reaches the controller, and the panel shows what
// the controller holds after each notification.
#include "inspector_fixture.h"

#include "cue_row.h"
#include "cue_start_button.h"
#include "info_row.h"
#include "inspector_rules.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "style_tile.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QSlider>
#include <QTextCursor>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;

namespace kestrovale::testing {

namespace {

// Both lists come in by value and are moved on, so callers can pass temporaries; without cues the
// project opens with an empty caption track.
EditorProject projectOf(QList<MediaSource> sources, QList<CaptionCue> cues = {})
{
    EditorProject project;
    project.sources = std::move(sources);
    project.captions.cues = std::move(cues);
    return project;
}

// Cue 0 covers 1 s to 2 s and cue 1 covers 4 s to 5 s of a ten second clip. The free time before
// and between them lets a test hold the playhead over no cue, and the different texts tell one row
// from the other.
EditorProject twoCues()
{
    return projectOf({probedVideo(u"a"_s, 10'000)},
                     {CaptionCue({1s, 2s}, u"First line"_s), CaptionCue({4s, 5s}, u"Second line"_s)});
}

class ClipInspectorTest : public InspectorTest
{
protected:
    DeskSegmented<InspectorTab> *tabs() const
    {
        // The cast is not checked at run time: a template class cannot carry Q_OBJECT, so
        // `qobject_cast` has nothing to test against. It holds as long as that object name belongs
        // to the tab switch.
        return static_cast<DeskSegmented<InspectorTab> *>(named("inspectorTabs"));
    }
    void chooseTab(InspectorTab tab)
    {
        // Segment 0 is the subtitles and segment 1 the clip, the order the first test checks by
        // label. The click lands in the middle of the segment, so the choice goes through the
        // switch's own mouse handling.
        tap(tabs(), tabs()->segmentRect(tab == InspectorTab::subtitles ? 0 : 1).center().toPoint());
    }
    // Asks the tab again on each call, so the list is current after a rebuild. A `CueRow` pointer
    // kept from an earlier call may belong to a row that is gone.
    QList<CueRow *> rows() const { return subtitles()->rows(); }
    // Reads the model and not the widgets, so an expectation on it shows that an edit reached the
    // controller.
    const CaptionTrack &captions() const { return controller->project().captions; }
};

TEST_F(ClipInspectorTest, WithoutASelectionOnlyTheHintShows)
{
    // No id is passed, so `open` leaves the selection alone and the panel has no source to show.
    open(projectOf({probedVideo(u"a"_s, 10'000)}));
    auto *hint = qobject_cast<QLabel *>(named("inspectorHint"));
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->isVisible());
    EXPECT_EQ(hint->text(), u"Select a clip in the media pool to edit."_s);
    EXPECT_FALSE(tabs()->isVisible());
    EXPECT_FALSE(subtitles()->isVisible());
    EXPECT_FALSE(clipTab()->isVisible());
    // A literal and not `ClipInspector::panelWidth`, which the fixture itself uses for resizing; a
    // change of that constant therefore shows up here.
    EXPECT_EQ(inspector->width(), 316);

    select(u"a"_s);
    EXPECT_FALSE(hint->isVisible());
    EXPECT_TRUE(tabs()->isVisible());
    // A new inspector starts on the subtitles.
    EXPECT_EQ(tabs()->value(), InspectorTab::subtitles);
    EXPECT_TRUE(subtitles()->isVisible());
    EXPECT_EQ(tabs()->options().at(0).label, u"Subtitles"_s);
    EXPECT_EQ(tabs()->options().at(1).label, u"Clip"_s);
}

TEST_F(ClipInspectorTest, TheHintFollowsAChangeOfPalette)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}));
    auto *hint = qobject_cast<QLabel *>(named("inspectorHint"));
    // Writes a colour as #aarrggbb, the spelling looked for in the style sheet, since the check
    // searches its text and does not parse it.
    const auto inkOf = [](QRgb rgb) { return QColor::fromRgba(rgb).name(QColor::HexArgb); };
    EXPECT_TRUE(hint->styleSheet().contains(inkOf(DeskColors::light(0xFF0A84FF).text3)));
    // Changes the scope already installed on the window. The panel is not made again, so the new
    // ink can only come from the living hint following the change.
    DeskThemeScope::of(&window)->setColors(DeskColors::dark(0xFF0A84FF));
    settle();
    EXPECT_TRUE(hint->styleSheet().contains(inkOf(DeskColors::dark(0xFF0A84FF).text3)))
        << hint->styleSheet().toStdString();
}

TEST_F(ClipInspectorTest, TheChosenTabSurvivesRebuildsAndOtherSelections)
{
    open(projectOf({probedVideo(u"a"_s, 10'000), probedVideo(u"b"_s, 6'000)}), u"a"_s);
    chooseTab(InspectorTab::clip);
    EXPECT_TRUE(clipTab()->isVisible());
    EXPECT_FALSE(subtitles()->isVisible());

    // Two unlike edits, a trim and a caption look, each followed by an update of the panel;
    // neither may put the switch back on its first segment.
    controller->setInPoint(1s);
    controller->setCaptionKind(CaptionStyleKind::word);
    settle();
    EXPECT_EQ(tabs()->value(), InspectorTab::clip);
    EXPECT_TRUE(clipTab()->isVisible());

    select(u"b"_s);
    EXPECT_TRUE(clipTab()->isVisible());
    // Source b is 6'000 ms long and `select` hands that length to the player, so 0:06 shows that
    // the tab stayed open and moved on to the new clip.
    EXPECT_EQ(clipTab()->durationRow()->value(), u"0:06"_s);

    chooseTab(InspectorTab::subtitles);
    EXPECT_TRUE(subtitles()->isVisible());
    controller->addCueAtPlayhead();
    settle();
    EXPECT_TRUE(subtitles()->isVisible());

    // A new inspector over the same controller starts on the subtitles.
    chooseTab(InspectorTab::clip);
    // The controller lives on while the panel is replaced, so the return to the first tab shows
    // that the choice is held by the panel alone.
    makeInspector();
    settle();
    EXPECT_EQ(tabs()->value(), InspectorTab::subtitles);
}

TEST_F(ClipInspectorTest, AStyleTilePicksItsKind)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    const QList<StyleTile *> &tiles = subtitles()->styleTiles();
    ASSERT_EQ(tiles.size(), 4);
    const QStringList labels = {u"Clean"_s, u"Karaoke"_s, u"Word"_s, u"Classic"_s};
    // Matched by index with the labels and the tiles: tile 2 reads Word and has to send
    // `CaptionStyleKind::word`.
    const CaptionStyleKind kinds[] = {CaptionStyleKind::clean, CaptionStyleKind::karaoke,
                                      CaptionStyleKind::word, CaptionStyleKind::classic};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(tiles.at(i)->label(), labels.at(i));
    // Two columns, each tile three times as wide as high.
    EXPECT_EQ(tiles.at(0)->y(), tiles.at(1)->y());
    EXPECT_GT(tiles.at(2)->y(), tiles.at(0)->y());
    // Whole-number division, so a remainder is dropped: a tile 100 wide would have to be 33 high.
    EXPECT_EQ(tiles.at(0)->height(), tiles.at(0)->width() / 3);
    // From the second tap on, each tile differs from the one chosen before, so the mark has to
    // leave one tile as it reaches the next. The inner loop checks all four tiles, which catches
    // two being selected at once.
    for (int chosen : {3, 0, 2, 1}) {
        tap(tiles.at(chosen));
        EXPECT_EQ(captions().style.kind, kinds[chosen]);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(tiles.at(i)->isSelected(), i == chosen) << chosen << " " << i;
    }
}

TEST_F(ClipInspectorTest, ThePositionSwitchSetsThePositionAndItsAnchor)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    DeskSegmented<CaptionPosition> *position = subtitles()->positionSwitch();
    ASSERT_EQ(position->count(), 3);
    EXPECT_EQ(position->options().at(0).label, u"Top"_s);
    EXPECT_EQ(position->options().at(1).label, u"Center"_s);
    EXPECT_EQ(position->options().at(2).label, u"Bottom"_s);
    EXPECT_EQ(position->value(), CaptionPosition::bottom);

    tap(position, position->segmentRect(0).center().toPoint());
    EXPECT_EQ(captions().style.position, CaptionPosition::top);
    // One tap changes two stored values: the named position and the anchor that goes with it, here
    // the middle across and 0.14 down.
    EXPECT_EQ(captions().style.anchor, (CaptionAnchor{0.5, 0.14}));
    EXPECT_EQ(position->value(), CaptionPosition::top);

    // A drag on the preview moves only the anchor: the switch keeps its choice.
    controller->setCaptionAnchor(0.2, 0.7);
    settle();
    EXPECT_EQ(position->value(), CaptionPosition::top);

    // The drag left the anchor at (0.2, 0.7). Choosing a position replaces both numbers, so the
    // 0.2 across goes back to 0.5 as well.
    tap(position, position->segmentRect(1).center().toPoint());
    EXPECT_EQ(captions().style.position, CaptionPosition::center);
    EXPECT_EQ(captions().style.anchor, (CaptionAnchor{0.5, 0.5}));
}

TEST_F(ClipInspectorTest, ALargeStoredSizeShowsAtTheEndWithoutAWrite)
{
    EditorProject project = projectOf({probedVideo(u"a"_s, 10'000)});
    // Lies above 1.6, the size of the slider's last step. The slider can only show its end, and
    // must not send that back, or opening a project would shrink its captions.
    project.captions.style.sizeScale = 2.0;
    open(project, u"a"_s);
    QSlider *slider = subtitles()->sizeSlider();
    EXPECT_EQ(slider->value(), slider->maximum());
    EXPECT_DOUBLE_EQ(captionSizeOfStep(slider->value()), 1.6);
    // Other changes rebuild the panel; the stored size stays.
    controller->setCaptionKind(CaptionStyleKind::classic);
    settle();
    // A write caused by the refresh would have left 1.6 here.
    EXPECT_DOUBLE_EQ(captions().style.sizeScale, 2.0);

    // Each step of a drag writes, not only the release.
    slider->setSliderDown(true);
    // The slider is held down while its position moves, as in a real drag. Step 150 has to store
    // 1.5 at once, and `settle` lets the refresh caused by that write run before the slider is
    // read again.
    for (int step : {150, 140, 120}) {
        slider->setSliderPosition(step);
        settle();
        EXPECT_DOUBLE_EQ(captions().style.sizeScale, step / 100.0);
        // The refresh must not move the handle away from the step being dragged.
        EXPECT_EQ(slider->value(), step);
    }
    slider->setSliderDown(false);
    // Home takes a slider to its minimum, which is step 35, so the stored size becomes 0.35.
    QTest::keyClick(slider, Qt::Key_Home);
    settle();
    EXPECT_DOUBLE_EQ(captions().style.sizeScale, 0.35);
}

TEST_F(ClipInspectorTest, TypingInALineUpdatesItsCueAndKeepsTheField)
{
    open(twoCues(), u"a"_s);
    ASSERT_EQ(rows().size(), 2);
    CueRow *second = rows().at(1);
    QPlainTextEdit *field = second->field();
    EXPECT_EQ(field->toPlainText(), u"Second line"_s);
    // Keyboard focus needs an active window; without one, `hasFocus` would stay false and the test
    // would prove nothing about keeping it.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    ASSERT_TRUE(field->hasFocus());
    QTextCursor cursor = field->textCursor();
    cursor.setPosition(6); // after "Second"
    // `textCursor` returns a copy, so the new position counts only once it is set back on the
    // field.
    field->setTextCursor(cursor);

    QTest::keyClicks(field, u" caption"_s);
    settle();
    EXPECT_EQ(captions().cues.at(1).text(), u"Second caption line"_s);
    EXPECT_EQ(captions().cues.at(0).text(), u"First line"_s);
    // Every keystroke notified; the row and its field are the same ones.
    ASSERT_EQ(rows().size(), 2);
    // Pointers are compared, since equal text alone would not show a rebuilt row. Cue 1 kept its
    // index and its start at 4 s, so its key stayed cue-1-4000 while the text changed.
    EXPECT_EQ(rows().at(1), second);
    EXPECT_EQ(second->field(), field);
    EXPECT_TRUE(field->hasFocus());
    // Position 6 plus the eight characters typed, the space included, makes 14. Setting the text
    // again would have thrown the cursor elsewhere.
    EXPECT_EQ(field->textCursor().position(), 14);

    // Other notifications (a scrub, a look change) leave the typing alone.
    QCoro::waitFor(controller->scrubActiveLocal(4'500ms));
    controller->setCaptionKind(CaptionStyleKind::clean);
    settle();
    EXPECT_EQ(rows().at(1), second);
    EXPECT_TRUE(field->hasFocus());
    EXPECT_EQ(field->textCursor().position(), 14);
    // The cursor stands behind the n of "caption", so Backspace takes that letter and shows that
    // typing goes on at the same place.
    QTest::keyClick(field, Qt::Key_Backspace);
    settle();
    EXPECT_EQ(captions().cues.at(1).text(), u"Second captio line"_s);
}

TEST_F(ClipInspectorTest, ALineKeepsItsOwnTextWhileItLives)
{
    open(twoCues(), u"a"_s);
    CueRow *first = rows().at(0);
    // The change keeps the index and start of cue 0, so its row lives on, and a living row is not
    // given the model's text again. Only a row made anew reads it, which keeps a refresh from
    // disturbing someone who is typing.
    controller->updateCueText(0, u"Changed elsewhere"_s);
    settle();
    EXPECT_EQ(rows().at(0), first);
    EXPECT_EQ(first->field()->toPlainText(), u"First line"_s);
}

TEST_F(ClipInspectorTest, ALineGrowsWithItsWrappedText)
{
    open(twoCues(), u"a"_s);
    QPlainTextEdit *first = rows().at(0)->field();
    QPlainTextEdit *second = rows().at(1)->field();
    // Both texts fit on one line at the start, as the next check confirms, so this height is the
    // measure for the growth below.
    const int oneLine = second->height();
    EXPECT_EQ(first->height(), oneLine);
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    second->setFocus();
    second->moveCursor(QTextCursor::End);
    QTest::keyClicks(second, u", said slowly and then once more for the people at the back"_s);
    settle();
    EXPECT_GT(second->height(), oneLine);
    // The row has to grow along with its field, or the lower lines would be cut off.
    EXPECT_GE(rows().at(1)->height(), second->height());
    // Growth belongs to the row that was typed in; its neighbour stays at one line.
    EXPECT_EQ(first->height(), oneLine);
}

TEST_F(ClipInspectorTest, DeletingTheFirstLineRebuildsTheRestFromTheModel)
{
    open(twoCues(), u"a"_s);
    CueRow *first = rows().at(0);
    EXPECT_EQ(first->deleteButton()->options().tooltip, std::optional<QString>(u"Delete"_s));
    EXPECT_EQ(subtitles()->addButton()->options().tooltip, std::optional<QString>(u"Add line at playhead"_s));
    // `tap` also delivers deferred deletions, so `first` must not be used after this; the rows are
    // fetched again instead.
    tap(first->deleteButton());
    ASSERT_EQ(captions().cues.size(), 1);
    EXPECT_EQ(captions().cues.at(0).text(), u"Second line"_s);
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().at(0)->field()->toPlainText(), u"Second line"_s);
    // The remaining cue moved from index 1 to 0, which turns its key from cue-1-4000 into
    // cue-0-4000. Its row has to carry the new index, since an edit sent for index 1 would no
    // longer name a cue.
    EXPECT_EQ(rows().at(0)->index(), 0);

    tap(rows().at(0)->deleteButton());
    EXPECT_TRUE(captions().cues.isEmpty());
    EXPECT_TRUE(rows().isEmpty());
    EXPECT_TRUE(subtitles()->emptyHint()->isVisible());
    EXPECT_EQ(subtitles()->emptyHint()->text(), u"No captions yet. Add a line at the playhead and type."_s);
}

TEST_F(ClipInspectorTest, DeletingOneOfTwoLinesThatStartTogetherShowsTheOther)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)},
                   {CaptionCue({1s, 2s}, u"Short"_s), CaptionCue({1s, 3s}, u"Long"_s)}),
         u"a"_s);
    ASSERT_EQ(rows().size(), 2);
    // Both cues start at 1 s, so the one that moves up gets the key cue-0-1000, the same as the
    // deleted row had. The key alone cannot tell them apart, yet the row shown afterwards must be
    // that of the other cue.
    tap(rows().at(0)->deleteButton());
    ASSERT_EQ(rows().size(), 1);
    QPlainTextEdit *field = rows().at(0)->field();
    EXPECT_EQ(field->toPlainText(), u"Long"_s);
    // Typing in it edits the remaining cue from its own text.
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    field->setFocus();
    field->moveCursor(QTextCursor::End);
    // Typed at the end of "Long" this gives "Longer"; a field left over from the deleted cue would
    // write "Shorter" into the wrong one.
    QTest::keyClicks(field, u"er"_s);
    settle();
    EXPECT_EQ(captions().cues.at(0).text(), u"Longer"_s);
}

TEST_F(ClipInspectorTest, TheAddButtonAddsAnEmptyLineAtThePlayhead)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    EXPECT_TRUE(subtitles()->emptyHint()->isVisible());
    QCoro::waitFor(controller->scrubActiveLocal(3s));
    settle();
    tap(subtitles()->addButton());
    ASSERT_EQ(captions().cues.size(), 1);
    // The new cue starts exactly where the playhead was put, not at the end of the track or at
    // zero.
    EXPECT_EQ(captions().cues.at(0).range().start, 3s);
    EXPECT_FALSE(subtitles()->emptyHint()->isVisible());
    ASSERT_EQ(rows().size(), 1);
    EXPECT_EQ(rows().at(0)->field()->toPlainText(), QString());
    EXPECT_EQ(rows().at(0)->field()->placeholderText(), u"Caption text…"_s);
    EXPECT_EQ(rows().at(0)->startButton()->text(), u"0:03"_s);
    // Under the playhead: the new line is the active one.
    EXPECT_TRUE(rows().at(0)->isActive());

    // Less than the shortest cue left after the playhead: nothing added.
    QCoro::waitFor(controller->scrubActiveLocal(9'950ms));
    settle();
    tap(subtitles()->addButton());
    // At 9.95 s only 50 ms of the ten second clip are left, so the tap changes nothing. The rows
    // are counted as well, so that no row appears without a cue.
    EXPECT_EQ(captions().cues.size(), 1);
    EXPECT_EQ(rows().size(), 1);
}

TEST_F(ClipInspectorTest, AnEarlierLineAddedBuildsTheShiftedRowsAnew)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}, {CaptionCue({5s, 6s}, u"Later"_s)}), u"a"_s);
    // Kept for the comparison below and not followed after the rebuild, when its row may be gone.
    CueRow *later = rows().at(0);
    QCoro::waitFor(controller->scrubActiveLocal(1s));
    // At 1 s the new cue sorts before the one at 5 s and pushes it from index 0 to 1, so the key
    // changes from cue-0-5000 to cue-1-5000 though the cue itself stays as it was.
    controller->addCueAtPlayhead();
    settle();
    ASSERT_EQ(rows().size(), 2);
    EXPECT_EQ(rows().at(0)->field()->toPlainText(), QString());
    EXPECT_EQ(rows().at(1)->field()->toPlainText(), u"Later"_s);
    EXPECT_EQ(rows().at(1)->index(), 1);
    EXPECT_NE(rows().at(1), later);
    // The rows stand in cue order.
    EXPECT_LT(rows().at(0)->y(), rows().at(1)->y());
}

TEST_F(ClipInspectorTest, TheLineUnderThePlayheadIsActiveAndItsStartScrubs)
{
    open(twoCues(), u"a"_s);
    EXPECT_FALSE(rows().at(0)->isActive());
    EXPECT_FALSE(rows().at(1)->isActive());
    // Inside the second cue, which runs from 4 s to 5 s, and well past the end of the first.
    QCoro::waitFor(controller->scrubActiveLocal(4'200ms));
    settle();
    EXPECT_FALSE(rows().at(0)->isActive());
    EXPECT_TRUE(rows().at(1)->isActive());

    EXPECT_EQ(rows().at(0)->startButton()->text(), u"0:01"_s);
    tap(rows().at(0)->startButton());
    EXPECT_EQ(controller->playhead(), 1s);
    // The playhead stands exactly on the start of the cue, which counts as inside it, so a tapped
    // line becomes the active one.
    EXPECT_TRUE(rows().at(0)->isActive());
    EXPECT_FALSE(rows().at(1)->isActive());
}

TEST_F(ClipInspectorTest, InSequenceModeALinesStartIsATimeOfTheCurrentClip)
{
    // In the sequence, a fills 0 s to 10 s and b follows from 10 s to 16 s. The cue's 2 s are
    // counted from the start of b.
    open(projectOf({probedVideo(u"a"_s, 10'000), probedVideo(u"b"_s, 6'000)},
                   {CaptionCue({2s, 3s}, u"On b"_s)}),
         u"b"_s);
    ASSERT_TRUE(controller->inSequenceMode());
    ASSERT_EQ(controller->sequenceIndex(), 1);
    tap(rows().at(0)->startButton());
    // Not the sequence's 0:02, which lies in the first clip.
    EXPECT_EQ(controller->sequenceIndex(), 1);
    EXPECT_EQ(controller->activeLocalPlayhead(), 2s);
    // The 10 s of a plus 2 s into b.
    EXPECT_EQ(controller->sequencePlayhead(), 12s);
    EXPECT_TRUE(rows().at(0)->isActive());
}

TEST_F(ClipInspectorTest, TheClipTabShowsTheSourcesFacts)
{
    MediaSource source = probedVideo(u"a"_s, 83'000);
    source.metadata->width = 1920;
    source.metadata->height = 1080;
    // Shown as a whole number, so the row reads 30 fps.
    source.metadata->fps = 29.97;
    source.displayName = u"Interview"_s;
    open(projectOf({source}), u"a"_s);
    chooseTab(InspectorTab::clip);
    ClipTab *tab = clipTab();
    EXPECT_EQ(tab->nameRow()->label(), u"Interview"_s);
    // The name itself is the label of this row, so its value side stays empty.
    EXPECT_EQ(tab->nameRow()->value(), QString());
    EXPECT_TRUE(tab->resolutionRow()->isVisible());
    EXPECT_EQ(tab->resolutionRow()->label(), u"Resolution"_s);
    EXPECT_EQ(tab->resolutionRow()->value(), u"1920 × 1080"_s);
    EXPECT_EQ(tab->frameRateRow()->label(), u"Frame rate"_s);
    EXPECT_EQ(tab->frameRateRow()->value(), u"30 fps"_s);
    EXPECT_EQ(tab->durationRow()->value(), u"1:23"_s);
    EXPECT_EQ(tab->inRow()->label(), u"In"_s);
    EXPECT_EQ(tab->inRow()->value(), u"0:00"_s);
    EXPECT_EQ(tab->outRow()->label(), u"Out"_s);
    // Without a trim the out point is the end of the clip: 83'000 ms is 1:23, the same as the
    // duration.
    EXPECT_EQ(tab->outRow()->value(), u"1:23"_s);
    EXPECT_EQ(tab->exportButton()->label(), u"Export"_s);
    EXPECT_EQ(tab->exportButton()->options().icon, std::optional<QString>(u"export"_s));
}

TEST_F(ClipInspectorTest, ASourceWithoutMetadataHasNoPictureRows)
{
    MediaSource source = probedVideo(u"a"_s, 10'000);
    source.metadata.reset();
    // Without metadata the length has to come from the player. Seven seconds differ from the
    // 10'000 ms the source was made with, so 0:07 below tells which of the two was shown.
    nextPlayerDuration = 7s;
    open(projectOf({source}));
    // Goes straight to the controller, because the fixture's `select` would put
    // `nextPlayerDuration` back to zero for a source without metadata.
    QCoro::waitFor(controller->select(u"a"_s));
    settle();
    chooseTab(InspectorTab::clip);
    ClipTab *tab = clipTab();
    EXPECT_TRUE(tab->nameRow()->isVisible());
    // No display name is set, so the path takes its place.
    EXPECT_EQ(tab->nameRow()->label(), source.path);
    EXPECT_FALSE(tab->resolutionRow()->isVisible());
    EXPECT_FALSE(tab->frameRateRow()->isVisible());
    EXPECT_TRUE(tab->durationRow()->isVisible());
    EXPECT_EQ(tab->durationRow()->value(), u"0:07"_s);
    EXPECT_EQ(tab->outRow()->value(), u"0:07"_s);
}

TEST_F(ClipInspectorTest, ResetShowsOnlyWithATrimAndBringsBackTheWholeClip)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    chooseTab(InspectorTab::clip);
    DeskButton *reset = clipTab()->resetButton();
    EXPECT_FALSE(reset->isVisible());

    struct Step {
        const char *what;
        std::function<void()> edit;
        QString in;
        QString out;
    };
    // The edits run later, inside the loop, on the controller as the step before left it. Times
    // are cut to whole seconds, so an in point at 2.5 s reads 0:02.
    const Step steps[] = {
        {"in point off zero", [this] { controller->setInPoint(2'500ms); }, u"0:02"_s, u"0:10"_s},
        {"out point off the end", [this] { controller->setOutPoint(8s); }, u"0:00"_s, u"0:08"_s},
        {"both", [this] { controller->setInPoint(1s), controller->setOutPoint(6s); }, u"0:01"_s, u"0:06"_s},
    };
    for (const Step &step : steps) {
        step.edit();
        settle();
        EXPECT_TRUE(reset->isVisible()) << step.what;
        EXPECT_EQ(reset->label(), u"Reset"_s);
        EXPECT_EQ(clipTab()->inRow()->value(), step.in) << step.what;
        EXPECT_EQ(clipTab()->outRow()->value(), step.out) << step.what;

        // Also readies the next step: each one relies on starting from a clip without a trim.
        tap(reset);
        EXPECT_FALSE(controller->hasTrim()) << step.what;
        // Checked apart from `hasTrim`, because a stored range over the whole clip could count as
        // no trim; a reset has to remove the range itself.
        EXPECT_FALSE(controller->selectedSource()->trim.has_value()) << step.what;
        EXPECT_FALSE(reset->isVisible()) << step.what;
        EXPECT_EQ(clipTab()->inRow()->value(), u"0:00"_s);
        EXPECT_EQ(clipTab()->outRow()->value(), u"0:10"_s);
    }
}

TEST_F(ClipInspectorTest, TheExportButtonRunsTheExportFlow)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}), u"a"_s);
    chooseTab(InspectorTab::clip);
    EXPECT_EQ(exports, 0);
    // The fixture hands the inspector a callback that only counts, so one tap has to raise
    // `exports` by exactly one.
    tap(clipTab()->exportButton());
    EXPECT_EQ(exports, 1);
    // Nothing of the project changes by it.
    EXPECT_FALSE(controller->hasTrim());
}

} // namespace
} // namespace kestrovale::testing

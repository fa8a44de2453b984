/*
 * Drives the whole clip studio screen through its widgets and checks what it shows against what
 * the controller's project holds. A test usually opens a screen over a project built by hand,
 * finds parts by object name, clicks them or calls the controller, lets things settle and then
 * reads the result. Probes, stills, file dialogs and the player are fakes whose answers the test
 * sets, so answers needed while the screen is built have to be in place before it opens. Tests
 * that need another screen delete the old one first.
 */
#include "view_fixture.h"

#include "empty_state.h"
#include "media_pool.h"
#include "preview_panel.h"
#include "source_tile.h"

#include "kestrovale/clip_studio/editor_shortcuts.h"
#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/icons/desk_icon.h"
#include "kestrovale/editor/canvas/preview_stage.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/hotkeys/hotkey_registry.h"

#include <QLabel>
#include <QStackedWidget>
#include <QTest>

using namespace Qt::StringLiterals;

namespace kestrovale::testing {
namespace {

// The order of the sources is the order in which the pool is expected to list them. Without a
// format the project keeps the default one, which the stage test below finds to be 9:16.
EditorProject projectOf(QList<MediaSource> sources, ProjectFormat format = {})
{
    EditorProject project;
    project.sources = std::move(sources);
    project.format = format;
    return project;
}

// Differs from a plain probed video only in its linked flag, so a missing tile can be put down to
// that flag.
MediaSource linkedVideo(const QString &id)
{
    MediaSource source = probedVideo(id, 8'000);
    source.linked = true;
    return source;
}

// Drops the metadata as a whole, so the tile has neither a length to show nor one to take 15 % of.
MediaSource videoWithoutLength(const QString &id)
{
    MediaSource source = probedVideo(id, 5'000);
    source.metadata.reset();
    return source;
}

// Keeps the order of the tiles, so comparing the result checks the sorting as well as the
// membership.
QStringList tileIds(const QList<SourceTile *> &tiles)
{
    QStringList ids;
    for (const SourceTile *tile : tiles)
        ids << tile->source().id;
    return ids;
}

// One row of the face test: the sources that go in, whether the empty state is expected, and the
// ids of the tiles that should appear.
struct FaceCase {
    const char *name;
    QList<MediaSource> sources;
    bool emptyState;
    QStringList tiles;
};

// The two questions are separate: linked sources are enough to leave the empty state, yet they get
// no tile. Two phone links therefore show the editor with an empty pool.
TEST_F(ClipStudioViewTest, ChoosesItsFaceByTheSourcesAndListsOnlyLocalOnes)
{
    const QList<FaceCase> cases{
        {"no sources", {}, true, {}},
        {"only phone links", {linkedVideo(u"p1"_s), linkedVideo(u"p2"_s)}, false, {}},
        {"local and linked",
         {probedVideo(u"a"_s, 4'000), linkedVideo(u"p"_s), audioSource(u"m"_s, 3'000)},
         false,
         {u"a"_s, u"m"_s}},
    };
    for (const FaceCase &row : cases) {
        SCOPED_TRACE(row.name);
        // Each row needs a fresh screen, and clearing the pointer keeps the fixture from holding a
        // deleted one. Deleting a null pointer does nothing, so this also works when no screen is
        // open yet.
        delete view;
        view = nullptr;
        open(projectOf(row.sources));
        auto *faces = view->findChild<QStackedWidget *>();
        ASSERT_NE(faces, nullptr);
        EXPECT_EQ(faces->currentWidget()->objectName(),
                  row.emptyState ? u"editorEmptyState"_s : u"editorScreen"_s);
        EXPECT_EQ(tileIds(view->findChild<MediaPool *>()->tiles()), row.tiles);
    }
}

TEST_F(ClipStudioViewTest, TheCombineButtonCountsVideoClipsOnly)
{
    // The probe's answer has to be known before addSource() asks for it further down.
    pipeline->fake.setProbe(u"/clips/second.mp4"_s, videoFacts(6'000));
    open(projectOf({probedVideo(u"a"_s, 4'000), audioSource(u"music"_s, 9'000)}));
    auto *combine = part<DeskButton>(u"editorCombine"_s);
    ASSERT_NE(combine, nullptr);
    EXPECT_FALSE(combine->isVisibleTo(view)) << "one clip and a music bed do not combine";

    const auto added = awaitTask(controller->addSource(u"/clips/second.mp4"_s));
    ASSERT_TRUE(added.ok() && added.value());
    // The add itself is already done here; settling lets the toolbar catch up with the project.
    settle();
    EXPECT_TRUE(combine->isVisibleTo(view));
    // The project now holds three sources, but the music is left out of the count.
    EXPECT_EQ(combine->label(), u"Combine 2 clips"_s);
}

// A project format and the label the switch should show for it.
struct AspectCase {
    ProjectFormat format;
    QString shown;
};

TEST_F(ClipStudioViewTest, TheAspectSwitchShowsThePresetAndSetsOneAtThirtyFrames)
{
    // The first three rows differ in frame rate to show that only the shape picks the label. The
    // last is 4:3, which the switch does not offer, so it falls back to the first label.
    const QList<AspectCase> cases{
        {{1080, 1920, 30}, u"9:16"_s},
        {{1080, 1080, 24}, u"1:1"_s},
        {{1920, 1080, 60}, u"16:9"_s},
        {{1440, 1080, 25}, u"9:16"_s},
    };
    for (const AspectCase &row : cases) {
        SCOPED_TRACE(row.format.width);
        delete view;
        view = nullptr;
        open(projectOf({probedVideo(u"a"_s, 4'000)}, row.format));
        auto *aspect = part<DeskSegmented<QString>>(u"editorAspect"_s);
        ASSERT_NE(aspect, nullptr);
        EXPECT_EQ(aspect->value(), row.shown);
    }

    // The last project is 1440 x 1080 at 25 frames: choosing 16:9 gives the preset.
    auto *aspect = part<DeskSegmented<QString>>(u"editorAspect"_s);
    // Segment 2 is 16:9, the third entry of the toolbar's aspects.
    QTest::mouseClick(aspect, Qt::LeftButton, {}, aspect->segmentRect(2).center().toPoint());
    const ProjectFormat format = controller->project().format;
    EXPECT_EQ(format.width, 1920);
    EXPECT_EQ(format.height, 1080);
    // The project ran at 25 frames, so the 30 here comes from the preset and not from the old
    // format.
    EXPECT_EQ(format.fps, 30.0);
    EXPECT_EQ(aspect->value(), u"16:9"_s);
}

TEST_F(ClipStudioViewTest, ExportWaitsForASelection)
{
    // The project has a source but nothing is selected yet, which shows that opening a project
    // does not select by itself.
    open(projectOf({probedVideo(u"a"_s, 4'000)}));
    auto *exportButton = part<DeskButton>(u"editorExport"_s);
    ASSERT_NE(exportButton, nullptr);
    EXPECT_TRUE(exportButton->isDisabledState());
    select(u"a"_s);
    EXPECT_FALSE(exportButton->isDisabledState());
}

TEST_F(ClipStudioViewTest, VideoTilesAskForOneStillAtFifteenPercentAndKeepItAcrossRebuilds)
{
    // The three tiles cover a long clip, one of unknown length and a short one, whose stills
    // belong at 1.5 s, 0 s and 0.3 s.
    open(projectOf({probedVideo(u"a"_s, 10'000), videoWithoutLength(u"b"_s), probedVideo(u"c"_s, 2'000)}));
    settle();
    const QList<SourceTile *> before = view->findChild<MediaPool *>()->tiles();
    ASSERT_EQ(before.size(), 3);
    // One still for each video tile; the size is asserted first because the entries are read by
    // index below.
    ASSERT_EQ(pipeline->posterStills().size(), 3);
    EXPECT_EQ(pipeline->posterStills()[0].path, u"/media/a.mp4"_s);
    EXPECT_EQ(pipeline->posterStills()[0].maxWidth, 240);
    EXPECT_EQ(pipeline->posterStills()[0].at, ms(1'500));
    EXPECT_EQ(pipeline->posterStills()[1].at, ms(0)) << "no length: the still is taken at the start";
    EXPECT_EQ(before[1]->durationText(), u"0:00"_s);
    EXPECT_EQ(before[0]->durationText(), u"0:10"_s);
    EXPECT_TRUE(before[0]->hasPoster());

    // Rebuilds (a selection, a setting, a new order) keep every tile with its own file.
    select(u"b"_s);
    controller->setSnap(false);
    // Moves the first clip to the end, so a, b, c becomes b, c, a.
    controller->reorderClip(0, 2);
    settle();
    const QList<SourceTile *> after = view->findChild<MediaPool *>()->tiles();
    EXPECT_EQ(tileIds(after), (QStringList{u"b"_s, u"c"_s, u"a"_s}));
    // Comparing the pointers proves that the very same widget was moved. A new tile with equal
    // content would have asked for its poster again.
    EXPECT_EQ(after[2], before[0]);
    EXPECT_EQ(after[2]->source().path, u"/media/a.mp4"_s);
    EXPECT_TRUE(after[0]->isSelected());
    EXPECT_FALSE(after[2]->isSelected());
    // Still three after all the changes, so no rebuild asked for another still.
    EXPECT_EQ(pipeline->posterStills().size(), 3);
}

TEST_F(ClipStudioViewTest, AnAudioTileShowsTheWaveformAndItsLengthWithoutAStill)
{
    open(projectOf({audioSource(u"music"_s, 72'000)}));
    const QList<SourceTile *> tiles = view->findChild<MediaPool *>()->tiles();
    ASSERT_EQ(tiles.size(), 1);
    EXPECT_NE(tiles[0]->findChild<DeskIcon *>(u"tileWaveform"_s), nullptr);
    // 72,000 ms are 72 s, so one minute and 12 seconds.
    EXPECT_EQ(tiles[0]->durationText(), u"1:12"_s);
    EXPECT_FALSE(tiles[0]->hasPoster());
    // No position at all, rather than zero, shows that no poster was ever asked for.
    EXPECT_FALSE(tiles[0]->posterPosition().has_value());
    EXPECT_TRUE(pipeline->posterStills().isEmpty());
}

TEST_F(ClipStudioViewTest, AFailedStillLeavesThePlainGround)
{
    // Set before the screen opens, because a tile asks for its still while it is being
    // constructed.
    pipeline->stillFailure = VideoPipelineException{u"decode"_s, u"no frame"_s};
    open(projectOf({probedVideo(u"a"_s, 10'000)}));
    settle();
    const QList<SourceTile *> tiles = view->findChild<MediaPool *>()->tiles();
    ASSERT_EQ(tiles.size(), 1);
    // Exactly one request: the failure is not followed by another try.
    EXPECT_EQ(pipeline->posterStills().size(), 1);
    EXPECT_FALSE(tiles[0]->hasPoster());
}

// The origin given to the source, or none, and the badge it should lead to.
struct BadgeCase {
    std::optional<MediaSourceOrigin> origin;
    QString badge;
};

// A source that did not come from a device counts as an original, and so does one that was pulled
// in original quality. Only the proxy quality changes the badge.
TEST_F(ClipStudioViewTest, TheBadgeTellsAProxyFromAnOriginal)
{
    const QList<BadgeCase> cases{
        {std::nullopt, u"Original"_s},
        {MediaSourceOrigin{u"phone"_s, u"m1"_s, MediaQuality::proxy}, u"Proxy"_s},
        {MediaSourceOrigin{u"phone"_s, u"m2"_s, MediaQuality::original}, u"Original"_s},
    };
    for (const BadgeCase &row : cases) {
        SCOPED_TRACE(row.badge.toStdString());
        delete view;
        view = nullptr;
        MediaSource source = probedVideo(u"a"_s, 3'000);
        source.deviceOrigin = row.origin;
        open(projectOf({source}));
        EXPECT_EQ(view->findChild<MediaPool *>()->tiles().value(0)->badgeText(), row.badge);
    }
}

TEST_F(ClipStudioViewTest, ATileIsNamedByItsDisplayNameElseItsPath)
{
    // Only the first source gets a display name, so the second has to show its path.
    MediaSource named = probedVideo(u"a"_s, 3'000);
    named.displayName = u"Interview take"_s;
    open(projectOf({named, probedVideo(u"b"_s, 3'000)}));
    const QList<SourceTile *> tiles = view->findChild<MediaPool *>()->tiles();
    ASSERT_EQ(tiles.size(), 2);
    EXPECT_EQ(tiles[0]->nameText(), u"Interview take"_s);
    EXPECT_EQ(tiles[1]->nameText(), u"/media/b.mp4"_s);
}

TEST_F(ClipStudioViewTest, AScreenMadeBeforeItsWindowReadsItsTextsOncePlaced)
{
    // Opening once provides the controller and the window; the screen made here is then thrown
    // away for one built without a parent.
    open(EditorProject{});
    delete view;
    view = new ClipStudioView(*controller, ClipStudioViewSettings{});
    // Only now does the screen sit under the window and find its strings, so labels left empty
    // during construction have to be filled in. Qt hides a widget when its parent changes, hence
    // the show() that follows.
    view->setParent(&window);
    view->show();
    settle();
    EXPECT_EQ(part<DeskButton>(u"editorImport"_s)->label(), u"Import"_s);
    EXPECT_EQ(part<DeskButton>(u"editorPullFromPhone"_s)->label(), u"Pull from phone"_s);
}

TEST_F(ClipStudioViewTest, ATapOnATileSelectsItsSource)
{
    open(projectOf({probedVideo(u"a"_s, 3'000), probedVideo(u"b"_s, 3'000)}));
    // The second tile is used so that a screen that merely picks the first source would fail.
    SourceTile *tile = view->findChild<MediaPool *>()->tiles().value(1);
    ASSERT_NE(tile, nullptr);
    QTest::mouseClick(tile, Qt::LeftButton, {}, tile->rect().center());
    settle();
    EXPECT_EQ(controller->selectedId(), u"b"_s);
}

TEST_F(ClipStudioViewTest, CaptionsArePlacedByDraggingOnTheStageOnlyWhileThereAreAny)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}));
    select(u"a"_s);
    PreviewStage *stage = view->findChild<PreviewPanel *>()->stage();
    ASSERT_GT(stage->width(), 0);
    EXPECT_NE(stage->cursor().shape(), Qt::OpenHandCursor);
    // A press and release without captions has to leave the anchor unset, not set it to a default
    // place.
    QTest::mousePress(stage, Qt::LeftButton, {}, QPoint(stage->width() / 4, stage->height() / 4));
    QTest::mouseRelease(stage, Qt::LeftButton, {}, QPoint(stage->width() / 4, stage->height() / 4));
    EXPECT_FALSE(controller->project().captions.style.anchor.has_value()) << "no captions, no drags";

    controller->addCueAtPlayhead();
    controller->updateCueText(0, u"Hello there"_s);
    settle();
    EXPECT_EQ(stage->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_TRUE(stage->captions().has_value());
    // The press alone already places the captions, before any movement. A quarter of the width and
    // half the height give an anchor of 0.25 and 0.5.
    QTest::mousePress(stage, Qt::LeftButton, {}, QPoint(stage->width() / 4, stage->height() / 2));
    std::optional<CaptionAnchor> anchor = controller->project().captions.style.anchor;
    ASSERT_TRUE(anchor.has_value());
    // The tolerance absorbs whole-pixel positions: on a stage 401 wide the press lands at 100,
    // which is 0.249.
    EXPECT_NEAR(anchor->x, 0.25, 0.01);
    EXPECT_NEAR(anchor->y, 0.5, 0.01);
    QTest::mouseMove(stage, QPoint(stage->width() * 3 / 4, stage->height() / 5));
    // This move is built by hand to say that the left button is held down. The first button
    // argument is NoButton because a move is not caused by a button.
    QMouseEvent move(QEvent::MouseMove, QPointF(stage->width() * 0.75, stage->height() * 0.2),
                     stage->mapToGlobal(QPointF(stage->width() * 0.75, stage->height() * 0.2)), Qt::NoButton,
                     Qt::LeftButton, {});
    QApplication::sendEvent(stage, &move);
    anchor = controller->project().captions.style.anchor;
    EXPECT_NEAR(anchor->x, 0.75, 0.01);
    EXPECT_NEAR(anchor->y, 0.2, 0.01);
    QTest::mouseRelease(stage, Qt::LeftButton, {}, QPoint(stage->width() * 3 / 4, stage->height() / 5));

    // Emptying every line takes the captions, the hand and the drags away.
    controller->updateCueText(0, QString());
    settle();
    EXPECT_NE(stage->cursor().shape(), Qt::OpenHandCursor);
    EXPECT_FALSE(stage->captions().has_value());
    // A press in the corner would pull the anchor close to zero. That it stays at 0.75 shows that
    // the press was ignored and that the old place outlives the captions.
    QTest::mousePress(stage, Qt::LeftButton, {}, QPoint(1, 1));
    EXPECT_NEAR(controller->project().captions.style.anchor->x, 0.75, 0.01);
}

TEST_F(ClipStudioViewTest, TheStageShowsThePictureAndThePlayGlyphWhileReadyAndPaused)
{
    // Nothing is selected yet, so there is no player and the stage takes the shape of the project.
    open(projectOf({probedVideo(u"a"_s, 10'000)}));
    PreviewStage *stage = view->findChild<PreviewPanel *>()->stage();
    ASSERT_GT(stage->height(), 0);
    EXPECT_NEAR(double(stage->width()) / stage->height(), 9.0 / 16.0, 0.01) << "the project's own shape";
    EXPECT_EQ(stage->surface(), nullptr) << "no player yet";
    EXPECT_EQ(stage->centre(), nullptr);
    select(u"a"_s);
    QWidget *surface = stage->surface();
    EXPECT_NE(surface, nullptr);
    // The shape now follows the player, although the project's format is still 9:16.
    EXPECT_NEAR(double(stage->width()) / stage->height(), 16.0 / 9.0, 0.01) << "the player's picture";
    ASSERT_NE(stage->centre(), nullptr);

    // A tap on the glyph plays; a playing stage has no glyph, and ticks keep the surface.
    QWidget *glyph = stage->centre();
    QTest::mouseClick(glyph, Qt::LeftButton, {}, glyph->rect().center());
    settle();
    EXPECT_TRUE(controller->isPlaying());
    lastPlayer->tick(ms(1'000));
    settle();
    EXPECT_EQ(stage->centre(), nullptr);
    // The same pointer after a tick means that the surface was kept and not built again, which
    // would disturb a running picture.
    EXPECT_EQ(stage->surface(), surface);

    // The player is the same one as before, but a player that is not ready has no surface on the
    // stage.
    lastPlayer->setState(PlaybackState::loading);
    lastPlayer->tick();
    settle();
    EXPECT_EQ(stage->surface(), nullptr);
}

TEST_F(ClipStudioViewTest, TheTransportStepsPlaysAndShowsBothTimes)
{
    open(projectOf({probedVideo(u"a"_s, 10'000)}));
    select(u"a"_s);
    auto *times = part<QLabel>(u"transportTimes"_s);
    ASSERT_NE(times, nullptr);
    EXPECT_EQ(times->text(), u"0:00 / 0:10"_s);

    // Empties the call log, so that the message of a failed check lists only what the step caused.
    lastPlayer->clearCalls();
    QWidget *next = part(u"transportFrameNext"_s);
    QTest::mouseClick(next, Qt::LeftButton, {}, next->rect().center());
    settle();
    // Starting from zero, one step has to land exactly one frame in, at the frame rate of the
    // project.
    EXPECT_EQ(lastPlayer->position(), DesktopEditorController::frameLength(controller->project().format.fps))
        << lastPlayer->calls().join(u", ").toStdString();

    QWidget *play = part(u"transportPlay"_s);
    QTest::mouseClick(play, Qt::LeftButton, {}, play->rect().center());
    settle();
    EXPECT_TRUE(controller->isPlaying());
    // The division gives 6,150 ms, which the label shows as 0:06.
    lastPlayer->tick(ms(61'500 / 10));
    settle();
    EXPECT_EQ(times->text(), u"0:06 / 0:10"_s);
}

TEST_F(ClipStudioViewTest, WhileAFirstImportIsReadTheEmptyStateWaitsThenShowsTheError)
{
    dialogs->answer = {u"/clips/broken.mp4"_s};
    pipeline->fake.setProbe(u"/clips/broken.mp4"_s,
                            VideoPipelineFailure{VideoPipelineException{u"unsupported"_s, u"not a video"_s}});
    // Holding the probe keeps the import in its middle state, so that the spinner and the disabled
    // button can be looked at before the failure arrives.
    pipeline->fake.holdProbes();
    open(EditorProject{});
    auto *import = part<DeskButton>(u"editorImport"_s);
    QWidget *spinner = part(u"editorImportSpinner"_s);
    QWidget *error = part(u"editorImportError"_s);
    // All three parts exist from the start; the test follows whether they are visible, not whether
    // they are created.
    ASSERT_TRUE(import && spinner && error);
    EXPECT_FALSE(import->isDisabledState());
    EXPECT_FALSE(spinner->isVisibleTo(view));

    QTest::mouseClick(import, Qt::LeftButton, {}, import->rect().center());
    settle();
    EXPECT_EQ(dialogs->asked, 1);
    EXPECT_TRUE(import->isDisabledState());
    EXPECT_TRUE(spinner->isVisibleTo(view));
    EXPECT_FALSE(error->isVisibleTo(view));

    pipeline->fake.releaseProbes();
    settle();
    // The button works again after the failure, so another file can be chosen.
    EXPECT_FALSE(import->isDisabledState());
    EXPECT_FALSE(spinner->isVisibleTo(view));
    EXPECT_TRUE(error->isVisibleTo(view));
    // The fallback text makes a missing error show up as a readable mismatch.
    EXPECT_EQ(static_cast<QLabel *>(error)->text(), controller->lastError().value_or(u"(none)"_s));
    EXPECT_FALSE(static_cast<QLabel *>(error)->text().isEmpty());
}

// The button is present either way and only its enabled state depends on the callback.
TEST_F(ClipStudioViewTest, ThePullButtonNeedsItsCallback)
{
    open(EditorProject{});
    EXPECT_TRUE(part<DeskButton>(u"editorPullFromPhone"_s)->isDisabledState());

    int pulls = 0;
    delete view;
    view = nullptr;
    ClipStudioViewSettings settings;
    // The counter shows that one click runs the callback exactly once.
    settings.onPullFromPhone = [&pulls] { ++pulls; };
    open(EditorProject{}, std::move(settings));
    auto *pull = part<DeskButton>(u"editorPullFromPhone"_s);
    EXPECT_FALSE(pull->isDisabledState());
    QTest::mouseClick(pull, Qt::LeftButton, {}, pull->rect().center());
    EXPECT_EQ(pulls, 1);
}

TEST_F(ClipStudioViewTest, TheImportAddsTheChosenFilesInOrderAndSkipsOneThatDoesNotProbe)
{
    pipeline->fake.setProbe(u"/clips/one.mp4"_s, videoFacts(3'000));
    pipeline->fake.setProbe(u"/clips/two.mov"_s, videoFacts(4'000));
    // The text file has no probe answer set and sits between two good clips, so the test also
    // shows that a failure does not stop the files after it.
    dialogs->answer = {u"/clips/one.mp4"_s, u"/clips/notes.txt"_s, u"/clips/two.mov"_s};
    open(EditorProject{});
    auto *import = part<DeskButton>(u"editorImport"_s);
    QTest::mouseClick(import, Qt::LeftButton, {}, import->rect().center());
    settle();

    QStringList paths;
    for (const MediaSource &source : controller->project().sources)
        paths << source.path;
    EXPECT_EQ(paths, (QStringList{u"/clips/one.mp4"_s, u"/clips/two.mov"_s}));
    // All three were probed in the chosen order, so the text file was tried and dropped, not
    // filtered out by its name.
    EXPECT_EQ(pipeline->fake.probedPaths(),
              (QList<QString>{u"/clips/one.mp4"_s, u"/clips/notes.txt"_s, u"/clips/two.mov"_s}));
    // The first file added becomes the selection and stays it while the later ones come in.
    EXPECT_EQ(controller->selectedId(), controller->project().sources.first().id);
    EXPECT_EQ(view->findChild<QStackedWidget *>()->currentWidget()->objectName(), u"editorScreen"_s);

    // A cancelled picker adds nothing, also from the pool's add button.
    dialogs->answer.clear();
    QWidget *add = part(u"editorAddMedia"_s);
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    settle();
    // One question from the import button and one from the pool's button: the second picker did
    // open, and the empty answer left both sources as they were.
    EXPECT_EQ(dialogs->asked, 2);
    EXPECT_EQ(controller->project().sources.size(), 2);
}

TEST_F(ClipStudioViewTest, PendingSourcesAreAddedOnceWithTheirOrigin)
{
    pipeline->fake.setProbe(u"/clips/pulled.mp4"_s, videoFacts(3'000));
    pipeline->fake.setProbe(u"/clips/local.mp4"_s, videoFacts(5'000));
    // Only the first pending file carries an origin, so a mix-up between the two entries would
    // show.
    const MediaSourceOrigin origin{u"phone-1"_s, u"media-9"_s, MediaQuality::proxy};
    ClipStudioViewSettings settings;
    settings.pending = {{u"/clips/pulled.mp4"_s, origin}, {u"/clips/local.mp4"_s, std::nullopt}};
    open(EditorProject{}, std::move(settings));
    settle();
    const QList<MediaSource> sources = controller->project().sources;
    ASSERT_EQ(sources.size(), 2);
    EXPECT_EQ(sources[0].deviceOrigin, origin);
    EXPECT_FALSE(sources[1].deviceOrigin.has_value());

    // Rebuilds never add them again.
    controller->setSnap(false);
    select(sources[1].id);
    settle();
    EXPECT_EQ(controller->project().sources.size(), 2);
    // The probe count is checked too, because a second attempt could leave the number of sources
    // unchanged and still read the files again.
    EXPECT_EQ(pipeline->fake.probedPaths().size(), 2);
}

TEST_F(ClipStudioViewTest, HotKeysWrapTheWholeScreenOnlyWhenARegistryIsGiven)
{
    open(projectOf({probedVideo(u"a"_s, 3'000)}));
    EXPECT_EQ(view->findChild<EditorShortcuts *>(), nullptr);

    FakeHost host;
    ClipStudioViewSettings settings;
    settings.hotkeys = std::make_shared<HotkeyRegistry>(HotkeyRegistrySettings{
        .channel = MethodChannel(host.engineEnd(), u"kestrovale/hotkeys"_s)});
    delete view;
    view = nullptr;
    open(projectOf({probedVideo(u"a"_s, 3'000)}), std::move(settings));
    auto *shortcuts = view->findChild<EditorShortcuts *>();
    ASSERT_NE(shortcuts, nullptr);
    // Both faces sit inside the wrapper, so the shortcuts also surround the empty state and not
    // just the editor.
    EXPECT_TRUE(shortcuts->isAncestorOf(part(u"editorScreen"_s)));
    EXPECT_TRUE(shortcuts->isAncestorOf(part(u"editorEmptyState"_s)));
    // The fake host is local to this test while the view belongs to the fixture, so the view is
    // deleted here, before the host goes out of scope.
    delete view;
    view = nullptr;
}

} // namespace
} // namespace kestrovale::testing

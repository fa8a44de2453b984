/*
 * Checks the functions that turn what is known about a media item into what its library tile
 * shows: saved state, corner buttons, detail line, menu, drag kind, rename text and sound bars.
 * Most tests walk a table of rows and compare each result with the row's expected value. In the
 * code under test, mediaSavedState and mediaSaveFraction boil a followed save down to a state and
 * a number, and the corner and detail line functions take such a pair. Here the pair is written
 * out by hand, so a mistake in one function does not hide or cause a failure in another. Expected
 * wording comes from the english() catalog, so changing a text there breaks the rows that quote
 * it.
 */
#include "kestrovale/library_model/media_tile_look.h"

#include "english_catalog.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Builds a video item whose id equals its name. Size and kind stay fixed because the rename tests
// vary the name alone.
SessionMediaItem named(const QString &name)
{
    return SessionMediaItem{.id = name, .name = name, .size = 10, .kind = u"video"_s};
}

// The order of the checks matters. A local file is idle even with a saved path and a failed save,
// and a known path means here even when the followed save failed. The followed save decides only
// when neither applies.
TEST(MediaTileLook, SavedStateFromTheCopyAndTheFollowedSave)
{
    const struct {
        const char *name;
        bool isLocal;
        bool hasSavedPath;
        std::optional<MediaSaveState> followed;
        MediaSaved saved;
        // Stays 0 unless a save is running with a known fraction; a running save that reports -1
        // also gives 0.
        double fraction;
    } rows[] = {
        {"this computer's file", true, true, MediaSaveFailed{}, MediaSaved::idle, 0},
        {"nothing followed", false, false, std::nullopt, MediaSaved::idle, 0},
        {"a copy is known", false, true, MediaSaveFailed{}, MediaSaved::here, 0},
        {"running at 0", false, false, MediaSaveRunning{0}, MediaSaved::running, 0},
        {"running", false, false, MediaSaveRunning{0.4}, MediaSaved::running, 0.4},
        {"running, unknown", false, false, MediaSaveRunning{-1}, MediaSaved::running, 0},
        {"done", false, false, MediaSaveDone{u"/m/a.mov"_s}, MediaSaved::here, 0},
        {"failed", false, false, MediaSaveFailed{}, MediaSaved::failed, 0},
    };
    for (const auto &row : rows) {
        // All rows share the same expectation lines, so the trace is what tells which row failed.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mediaSavedState(row.isLocal, row.hasSavedPath, row.followed), row.saved);
        // The fraction is read from the followed save alone, without the two flags that can
        // overrule the state.
        EXPECT_DOUBLE_EQ(mediaSaveFraction(row.followed), row.fraction);
    }
}

// The fraction is held within 0 and 1, then rounded to the nearest whole percent: 0.004 is 0.4 and
// gives 0, 0.005 is 0.5 and gives 1, 0.996 is 99.6 and gives 100. NAN needs its own row because it
// compares false with both limits, so a plain clamp lets it through, and converting it to an
// integer is undefined.
TEST(MediaTileLook, PercentClampsAndRounds)
{
    const struct {
        double fraction;
        int percent;
    } rows[] = {{-0.5, 0}, {0, 0}, {0.004, 0}, {0.005, 1}, {0.4, 40}, {0.996, 100}, {1.7, 100}, {NAN, 0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.fraction);
        EXPECT_EQ(mediaPercent(row.fraction), row.percent);
    }
}

// A running save has no action. At fraction 0 the ring gets no fraction, which makes it spin,
// while the tooltip still says 0%. A fraction of 1.5 is cut to 1.0 for the ring and to 100% for
// the text. A failed save offers the same action as an idle one, so a click tries again.
TEST(MediaTileLook, SaveCornerPerState)
{
    const struct {
        const char *name;
        MediaSaved saved;
        double fraction;
        bool hasSavedPath;
        // The whole look is compared, so a field that a row leaves out must come back with its
        // default value.
        MediaCornerLook look;
    } rows[] = {
        {"idle",
         MediaSaved::idle,
         0,
         false,
         {.icon = u"download"_s, .tooltip = u"Save to this computer"_s, .action = MediaCornerAction::save}},
        {"running at 0 spins",
         MediaSaved::running,
         0,
         false,
         {.ring = true, .ringFraction = std::nullopt, .tooltip = u"Loading… 0%"_s}},
        {"running",
         MediaSaved::running,
         0.4,
         false,
         {.ring = true, .ringFraction = 0.4, .tooltip = u"Loading… 40%"_s}},
        {"running past the end",
         MediaSaved::running,
         1.5,
         false,
         {.ring = true, .ringFraction = 1.0, .tooltip = u"Loading… 100%"_s}},
        {"here with its path",
         MediaSaved::here,
         0,
         true,
         {.icon = u"check"_s,
          .tint = MediaTileColors::savedGreen,
          .tooltip = u"Saved to media library"_s,
          .action = MediaCornerAction::reveal}},
        {"here without a path",
         MediaSaved::here,
         0,
         false,
         {.icon = u"check"_s, .tint = MediaTileColors::savedGreen, .tooltip = u"Saved to media library"_s}},
        {"failed retries",
         MediaSaved::failed,
         0,
         false,
         {.icon = u"warn"_s,
          .tint = MediaTileColors::warningAmber,
          .tooltip = u"Some files couldn't be transferred"_s,
          .action = MediaCornerAction::save}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // hasSavedPath matters to the here rows: with a path the check mark reveals the file,
        // without one it has no action.
        EXPECT_EQ(mediaSaveCorner(english(), row.saved, row.fraction, row.hasSavedPath), row.look);
    }
}

// Unlike the save corner, this one keeps its action in every row, also while the ring is turning.
// Encoding and arriving differ in the tooltip's word, not in the ring. The percent is rounded as
// elsewhere: 0.125 is 12.5 and shows as 13%. The reason carried by a failure ("no LAN") does not
// reach the tooltip.
TEST(MediaTileLook, AddToEditorCornerPerPreparation)
{
    constexpr auto add = MediaCornerAction::addToEditor;
    const struct {
        const char *name;
        // Empty means that no preparation is known for the clip, which gives the plain scissors.
        std::optional<ProxyPullProgress> preparation;
        MediaCornerLook look;
    } rows[] = {
        {"none", std::nullopt, {.icon = u"scissors"_s, .tooltip = u"Add to editor"_s, .action = add}},
        {"encoding at 0 spins",
         ProxyPullEncoding{0},
         {.ring = true, .ringFraction = std::nullopt, .tooltip = u"Preparing… 0%"_s, .action = add}},
        {"encoding",
         ProxyPullEncoding{0.125},
         {.ring = true, .ringFraction = 0.125, .tooltip = u"Preparing… 13%"_s, .action = add}},
        {"arriving",
         ProxyPullTransferring{0.5},
         {.ring = true, .ringFraction = 0.5, .tooltip = u"Loading… 50%"_s, .action = add}},
        {"failed",
         ProxyPullFailed{u"no LAN"_s},
         {.icon = u"warn"_s,
          .tint = MediaTileColors::warningAmber,
          .tooltip = u"Couldn't prepare this clip — tap to retry"_s,
          .action = add}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mediaAddToEditorCorner(english(), row.preparation), row.look);
    }
}

// The given details pass through unchanged for idle and here, and are replaced while a save runs
// or after it failed. The flag beside the text is true for the failed row alone. 0.256 is 25.6 and
// shows as 26%.
TEST(MediaTileLook, DetailLine)
{
    const QString details = u"Mar 5, 3:04 PM · 2 KB"_s;
    const struct {
        MediaSaved saved;
        double fraction;
        MediaDetailLine line;
    } rows[] = {
        {MediaSaved::idle, 0, {details, false}},
        {MediaSaved::here, 0, {details, false}},
        {MediaSaved::running, 0, {u"Loading… 0%"_s, false}},
        {MediaSaved::running, 0.256, {u"Loading… 26%"_s, false}},
        {MediaSaved::failed, 0, {u"Some files couldn't be transferred"_s, true}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.saved));
        EXPECT_EQ(mediaDetailLine(english(), row.saved, row.fraction, details), row.line);
    }
}

// The lists are compared in order, so moving an entry fails the test even if the set is the same.
// Save is offered when idle or failed but not while running, reveal needs a local path, and rename
// and trash appear for this computer's files only.
TEST(MediaTileLook, MenuEntriesInOrder)
{
    using A = MediaTileAction;
    const struct {
        const char *name;
        // Facts that a row leaves out keep their defaults; the audio row differs from the video
        // row just by not setting canAddToEditor.
        MediaTileFacts facts;
        QList<MediaTileAction> actions;
    } rows[] = {
        {"this computer's video",
         {.isLocal = true, .hasLocalPath = true, .canAddToEditor = true},
         {A::play, A::reveal, A::addToEditor, A::rename, A::trash}},
        {"this computer's audio",
         {.isLocal = true, .hasLocalPath = true},
         {A::play, A::reveal, A::rename, A::trash}},
        {"device file",
         {.saved = MediaSaved::idle, .canAddToEditor = true},
         {A::play, A::save, A::addToEditor}},
        {"device file being saved", {.saved = MediaSaved::running}, {A::play}},
        {"device file whose save failed", {.saved = MediaSaved::failed}, {A::play, A::save}},
        {"device file saved", {.saved = MediaSaved::here, .hasLocalPath = true}, {A::play, A::reveal}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mediaTileMenu(row.facts), row.actions);
    }
}

// A local path wins and the file itself is dragged. Without one, a running save blocks the drag,
// while idle and failed allow a drag inside the window.
TEST(MediaTileLook, DragKind)
{
    const struct {
        bool hasLocalPath;
        MediaSaved saved;
        MediaTileDrag drag;
    } rows[] = {
        {true, MediaSaved::idle, MediaTileDrag::file},
        {true, MediaSaved::here, MediaTileDrag::file},
        {false, MediaSaved::idle, MediaTileDrag::inWindow},
        {false, MediaSaved::failed, MediaTileDrag::inWindow},
        {false, MediaSaved::running, MediaTileDrag::none},
    };
    for (const auto &row : rows) {
        // Packs both inputs into one number that is different for each row: the lowest bit is the
        // path flag, the rest is the state.
        SCOPED_TRACE(int(row.saved) * 2 + int(row.hasLocalPath));
        EXPECT_EQ(mediaTileDrag(row.hasLocalPath, row.saved), row.drag);
    }
}

// Only the last extension is dropped, and a leading dot does not start one, so ".hidden" stays
// whole. A name that is just a time stamp opens the field empty, also with a counter such as "-2"
// behind it. Month 13 fits the pattern but is no date, so that name is kept without its extension.
TEST(MediaTileLook, RenameInitialText)
{
    EXPECT_EQ(mediaRenameInitial(named(u"holiday.clip.mp4"_s)), u"holiday.clip"_s);
    EXPECT_EQ(mediaRenameInitial(named(u".hidden"_s)), u".hidden"_s);
    EXPECT_EQ(mediaRenameInitial(named(u"2024-03-05_14-07-09.mov"_s)), QString());
    EXPECT_EQ(mediaRenameInitial(named(u"2024-03-05_14-07-09-2.mov"_s)), QString());
    // Not a valid stamp: the name stays.
    EXPECT_EQ(mediaRenameInitial(named(u"2024-13-05_14-07-09.mov"_s)), u"2024-13-05_14-07-09"_s);
}

// The answer is trimmed first and then compared with the text the field opened with, here "take".
// Nothing is renamed if it is missing, empty or equal. The comparison respects case, so "Take"
// counts as new, and a typed extension is left in the result.
TEST(MediaTileLook, RenameTarget)
{
    const SessionMediaItem item = named(u"take.mov"_s);
    const struct {
        const char *name;
        std::optional<QString> answer;
        std::optional<QString> target;
    } rows[] = {
        {"cancelled", std::nullopt, std::nullopt},
        {"empty", u""_s, std::nullopt},
        {"only spaces", u"   "_s, std::nullopt},
        {"unchanged", u"take"_s, std::nullopt},
        {"unchanged with spaces", u"  take "_s, std::nullopt},
        {"new, trimmed", u"  interview "_s, u"interview"_s},
        {"with the extension", u"take.mov"_s, u"take.mov"_s},
        {"case only", u"Take"_s, u"Take"_s},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mediaRenameTarget(row.answer, item), row.target);
    }
    // A stamped name's field opens empty; leaving it so renames nothing.
    EXPECT_EQ(mediaRenameTarget(u" "_s, named(u"2024-03-05_14-07-09.mov"_s)), std::nullopt);
}

// Each bar has a slot 4 wide, so a width of 41 gives 10 bars. A bar is 2.5 wide and centred in its
// slot, which leaves 0.75 on each side. With every sample at 0 the height comes from the minimum
// of 2, centred in 30, so the top is at 14.
TEST(MediaTileLook, WaveBarsOfSilenceAreTwoPixelsHigh)
{
    const QList<QRectF> bars = mediaTileWaveBars(QList<double>(50, 0.0), QSizeF(41, 30));
    ASSERT_EQ(bars.size(), 10);
    for (qsizetype i = 0; i < bars.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(bars[i], QRectF(4.0 * double(i) + 0.75, 14, 2.5, 2));
    }
}

// The width sets the count, not the number of samples: 39.9 / 4 is 9.975 and gives 9, and 3
// samples still make 10 bars at width 40. A width of 3 would round down to 0 but gives one bar. No
// samples or no width gives an empty list.
TEST(MediaTileLook, WaveBarCountAndEmptyCases)
{
    const struct {
        const char *name;
        qsizetype samples;
        double width;
        qsizetype bars;
    } rows[] = {
        {"no samples", 0, 100, 0},
        {"no width", 10, 0, 0},
        {"narrower than a bar", 10, 3, 1},
        {"floor of a quarter", 10, 39.9, 9},
        {"more bars than samples", 3, 40, 10},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(mediaTileWaveBars(QList<double>(row.samples, 0.5), QSizeF(row.width, 20)).size(), row.bars);
    }
}

// The gain is 1 divided by the loudest sample of the whole file, so that sample fills the height.
TEST(MediaTileLook, WaveBarTakesTheLoudestOfItsShareTimesTheGain)
{
    // Two bars over four samples: the loudest is 0.5, so the gain is 2.
    const QList<QRectF> bars = mediaTileWaveBars({0.1, 0.25, 0.5, 0.0}, QSizeF(8, 40));
    ASSERT_EQ(bars.size(), 2);
    EXPECT_EQ(bars[0], QRectF(0.75, 10, 2.5, 20)); // 0.25 × 2 = half the height
    EXPECT_EQ(bars[1], QRectF(4.75, 0, 2.5, 40));  // 0.5 × 2 fills it

    // More bars than samples: each bar still covers a sample, none is empty.
    const QList<QRectF> spread = mediaTileWaveBars({0.0, 1.0}, QSizeF(16, 10));
    // Four bars share two samples: the first two take 0.0 and fall back to the minimum height, the
    // last two take 1.0.
    ASSERT_EQ(spread.size(), 4);
    EXPECT_DOUBLE_EQ(spread[0].height(), 2);
    EXPECT_DOUBLE_EQ(spread[1].height(), 2);
    EXPECT_DOUBLE_EQ(spread[2].height(), 10);
    EXPECT_DOUBLE_EQ(spread[3].height(), 10);

    // The gain is at most 8: a quiet file stays quiet.
    const QList<QRectF> quiet = mediaTileWaveBars({0.05}, QSizeF(4, 100));
    ASSERT_EQ(quiet.size(), 1);
    // 0.05 × 8 = 0.4 of 100. Without the limit the gain would be 20 and the bar would fill the
    // height.
    EXPECT_DOUBLE_EQ(quiet[0].height(), 40);
}

} // namespace

// The status pill and the top bar over a real live reading signal: the
// state in the order lead, on air, paused, ready; the block and the
// listening device as details; the narrow and wide forms of the bar.
#include "station_controls_fixture.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/devices/desktop_devices_strings.h"
#include "kestrovale/editor_station/station_keys.h"
#include "kestrovale/editor_station/station_load.h"
#include "kestrovale/editor_station/station_status_pill.h"
#include "kestrovale/editor_station/station_top_bar.h"
#include "kestrovale/editor_station/station_undo_chip.h"
#include "kestrovale/speech/voice_tracking_load.h"

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// One state of the read and the pill expected for it. The flags are applied in the order played,
// playing, lead.
struct PillCase {
    const char *name;
    bool lead;
    bool played; // played and paused again
    bool playing;
    QString text;
    StationPillState state;
};

class StationPillTest : public StationControlsTest, public ::testing::WithParamInterface<PillCase>
{};

TEST_P(StationPillTest, TheStateFollowsTheReadAndTheBlockStandsAfterIt)
{
    // Word 12 lies in the second paragraph, which starts at word 10, hence §2/4 below. It is set
    // before the pill is built, so no tell() is needed.
    session.word = 12;
    session.initialModeValue = FollowMode::autoScroll;
    auto *pill = new StationStatusPill(
        &signal, [] { return u"Mac · Mic"_s; }, {}, window.get());
    showWindow();
    // Two toggles leave the read standing still but no longer fresh, which is what separates
    // "Paused" from "Ready".
    if (GetParam().played) {
        signal.togglePlay();
        signal.togglePlay();
    }
    if (GetParam().playing)
        signal.togglePlay();
    if (GetParam().lead)
        signal.lead(true);
    EXPECT_EQ(pill->state(), GetParam().state);
    EXPECT_EQ(pill->stateText(), GetParam().text);
    EXPECT_EQ(pill->detailsText(), u"§2/4"_s);
    // A read that began in auto-scroll names no listening device.
    EXPECT_FALSE(pill->showsMic());
    EXPECT_EQ(pill->accessibleName(), GetParam().text + u" · §2/4"_s);
}

// The two lead cases differ only in whether the read plays, and show that lead wins over both. The
// names are plain letters because GoogleTest allows only letters, digits and underscores in them.
INSTANTIATE_TEST_SUITE_P(
    StationStatusPill, StationPillTest,
    ::testing::Values(
        PillCase{"ReadyBeforeTheFirstPlay", false, false, false, u"Ready"_s, StationPillState::ready},
        PillCase{"PausedAfterAPause", false, true, false, u"Paused"_s, StationPillState::paused},
        PillCase{"OnAirWhilePlaying", false, false, true, u"On air"_s, StationPillState::onAir},
        PillCase{"LeadWhilePaused", true, true, false, u"Lead"_s, StationPillState::lead},
        PillCase{"LeadWhilePlaying", true, false, true, u"Lead"_s, StationPillState::lead}),
    [](const auto &row) { return std::string(row.param.name); });

// The fake keeps its default mode here, which follows the voice, so the device text joins the
// details. The word is still 0, hence §1/4.
TEST_F(StationControlsTest, AVoiceReadNamesTheListeningDeviceAfterAMic)
{
    auto *pill = new StationStatusPill(
        &signal, [] { return u"This Mac · Built-in"_s; }, {}, window.get());
    showWindow();
    EXPECT_TRUE(pill->showsMic());
    EXPECT_EQ(pill->detailsText(), u"§1/4 · This Mac · Built-in"_s);
    EXPECT_EQ(pill->accessibleName(), u"Ready · §1/4 · This Mac · Built-in"_s);
}

TEST_F(StationControlsTest, AReadWithoutParagraphsShowsNoBlock)
{
    FakeLiveReadSession empty(10, {});
    empty.initialModeValue = FollowMode::autoScroll;
    // Replaces the fixture's session with one that has no paragraphs. Both the block and its
    // separator have to vanish, leaving the accessible name as the bare state.
    signal.bind(1, &empty);
    auto *pill = new StationStatusPill(&signal, {}, {}, window.get());
    showWindow();
    EXPECT_EQ(pill->detailsText(), QString());
    EXPECT_EQ(pill->accessibleName(), u"Ready"_s);
}

TEST_F(StationControlsTest, TheLoadFollowsThePillWhileTheReadHasATracker)
{
    RirurOzariingLoad meter;
    RirurOzariingLoad *tracker = nullptr;
    // The callback captures the pointer by reference, so a later assignment changes what the pill
    // gets the next time it asks.
    auto *pill = new StationStatusPill(
        &signal, {}, [&tracker] { return tracker; }, window.get());
    showWindow();
    EXPECT_FALSE(pill->load());
    tracker = &meter;
    session.isPlaying = true;
    // Writing to the fake's fields notifies nobody; tell() is what makes the pill ask for the
    // tracker again and take over the playing state.
    session.tell();
    ASSERT_TRUE(pill->load());
    EXPECT_TRUE(pill->load()->playing());
    session.isPlaying = false;
    session.tell();
    EXPECT_FALSE(pill->load()->playing());
    // A null tracker takes the indicator away again, though the meter itself still exists.
    tracker = nullptr;
    session.tell();
    EXPECT_FALSE(pill->load());
}

TEST_F(StationControlsTest, TheNarrowTopBarReachesBlocksAndDevicesAndTheWideOneLeavesThemOut)
{
    const l10n::AppLocalizations &texts = l10n::l10n(window.get());
    int blocks = 0;
    int devices = 0;
    int helps = 0;
    // Built in the narrow form, which the false stands for; each callback only counts, so a click
    // that ran twice would show.
    auto *bar = new StationTopBar(
        &signal,
        StationParts{.devicesStrings = DesktopDevicesStrings(texts),
                     .onShowDevices = [&devices] { ++devices; },
                     .onHelp = [&helps] { ++helps; }},
        false, [&blocks] { ++blocks; }, {}, window.get());
    bar->resize(800, StationTopBar::barHeight);
    showWindow();
    QTest::mouseClick(part(stationBlocksButtonKey), Qt::LeftButton);
    QTest::mouseClick(part(stationDevicesButtonKey), Qt::LeftButton);
    QTest::mouseClick(part(stationHelpKey), Qt::LeftButton);
    EXPECT_EQ(blocks, 1);
    EXPECT_EQ(devices, 1);
    EXPECT_EQ(helps, 1);
    EXPECT_EQ(part<DeskButton>(stationDevicesButtonKey)->label(), u"Devices"_s);
    EXPECT_EQ(part<DeskButton>(stationBlocksButtonKey)->label(), u"Chapters"_s);
    EXPECT_EQ(part(stationHelpKey)->accessibleName(), u"Station"_s);

    // The wide form hides the two buttons but keeps them in the window: part() still has to find
    // them for the checks below.
    bar->setWide(true);
    EXPECT_FALSE(part(stationBlocksButtonKey)->isVisible());
    EXPECT_FALSE(part(stationDevicesButtonKey)->isVisible());
    EXPECT_TRUE(part(stationHelpKey)->isVisible());
    EXPECT_TRUE(part(stationPillKey)->isVisible());
}

TEST_F(StationControlsTest, TheUndoChipOffersTheWayBackAfterAJumpAndGoesWithIt)
{
    auto *chip = new StationUndoChip(&signal, window.get());
    showWindow();
    EXPECT_FALSE(chip->isVisible());
    // Word 25 lies in the third paragraph, which starts at 20, so the label names §3. The tell()
    // lets the signal learn the place before the jump leaves it.
    session.word = 25;
    session.tell();
    signal.toTop();
    ASSERT_TRUE(chip->isVisible());
    EXPECT_EQ(chip->button()->label(), u"Back to §3"_s);
    QTest::mouseClick(chip->button(), Qt::LeftButton);
    // The undo returns to the exact word, not to the start of its paragraph at 20.
    EXPECT_EQ(session.word, 25);
    EXPECT_FALSE(chip->isVisible());

    // The way back is kept for eight seconds only.
    signal.stepBlock(1);
    ASSERT_TRUE(chip->isVisible());
    // The clock is virtual: this runs the full lifetime out at once, with no real waiting.
    clock->advance(LiveReadingSignal::undoLifetime);
    EXPECT_FALSE(chip->isVisible());
}

} // namespace

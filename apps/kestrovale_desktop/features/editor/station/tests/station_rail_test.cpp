// The block rail and its sheet over a real live reading signal: rows of the
// non-empty paragraphs, the current row following the read, version marks
// over a real show model, and picks that never move the read.
#include "station_controls_fixture.h"

#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/design/tokens/tween.h"
#include "kestrovale/desk/components/desk_modal.h"
#include "kestrovale/devices/testing/show_model_fixture.h"
#include "kestrovale/domain/script_versions.h"
#include "kestrovale/editor_station/station_block_rail.h"
#include "kestrovale/editor_station/station_blocks_sheet.h"
#include "kestrovale/editor_station/station_keys.h"
#include "kestrovale/editor_model/station_blocks.h"

#include <QLabel>

#include <optional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Empty paragraphs and one of cue marks only get no row.
const QString rawText = u"First block\nspans two lines\n\n\n\nSecond block\n\n   \n\nThird block\n\nFourth"_s;

class StationRailTest : public StationControlsTest
{
protected:
    // Builds a rail owned by the window that notes each pick in picks and does nothing else, so
    // any movement of the read would have to come from the rail itself. The default null show
    // leaves out the version marks.
    StationBlockRail *makeRail(DesktopShowModel *show = nullptr)
    {
        auto *rail = new StationBlockRail(
            rawText, &signal, show, [this](int block) { picks.append(block); }, window.get());
        rail->resize(StationBlockRail::paneWidth, 400);
        return rail;
    }
    QList<int> picks;
};

TEST_F(StationRailTest, RowsStandForTheNonEmptyParagraphsAndTheCurrentOneFollowsTheRead)
{
    StationBlockRail *rail = makeRail();
    showWindow();
    // The numbers run on without gaps: the blank stretches in rawText use up none, so "Second
    // block" is 2 and "Fourth" is 4.
    EXPECT_EQ(rail->rowNumbers(), (QList<int>{1, 2, 3, 4}));
    ASSERT_TRUE(part(stationRailItemKey(1)));
    // The line break inside the first block becomes a space in the name.
    EXPECT_EQ(part(stationRailItemKey(1))->accessibleName(), u"First block spans two lines"_s);
    EXPECT_FALSE(part(stationRailItemKey(5)));
    EXPECT_EQ(rail->currentBlock(), 1);

    // Word 22 falls in the paragraph that starts at word 20, the third one.
    session.word = 22;
    session.tell();
    EXPECT_EQ(rail->currentBlock(), 3);
    // Binding no session ends the read for the rail, and the current block becomes empty, not 0.
    signal.bind(0, nullptr);
    EXPECT_EQ(rail->currentBlock(), std::nullopt);
}

TEST_F(StationRailTest, AClickPicksTheBlockWithoutMovingTheRead)
{
    makeRail();
    showWindow();
    QTest::mouseClick(part(stationRailItemKey(3)), Qt::LeftButton);
    EXPECT_EQ(picks, QList<int>{3});
    EXPECT_TRUE(session.seeks.empty());
    EXPECT_EQ(session.word, 0);
}

TEST_F(StationRailTest, ATextOfEmptyParagraphsGivesOnlyTheHeader)
{
    // The rail accepts a null show and an empty pick callback; the label found below is the
    // header.
    auto *rail = new StationBlockRail(u"\n\n  \n\n"_s, &signal, nullptr, {}, window.get());
    showWindow();
    EXPECT_TRUE(rail->rowNumbers().isEmpty());
    EXPECT_TRUE(rail->findChild<QLabel *>());
}

TEST_F(StationRailTest, ABlockThatAShownLanguageLacksCarriesTheMissingMark)
{
    ShowModelFixture show;
    show.hub.hosting = true;
    show.hub.addPaired(u"tab"_s, u"Tablet"_s, DeviceKind::tablet, false, {});
    show.hub.addMember(u"tab"_s, SessionRole::display);
    // Ticking the tablet and giving it the version "de" is what makes German a shown language
    // here.
    show.ticks->set(u"tab"_s, true);
    show.ticks->setVersion(u"tab"_s, u"de"_s);
    // German has the first block only.
    Script script = ScriptVersions::withBlocks(
        Script({.id = u"s1"_s, .languageCode = u"en"_s, .text = rawText, .coverColor = 0xFF000000}));
    script = ScriptVersions::withVersionBlock(script, u"de"_s, script.blockIds()->first(), u"Erster Block"_s);
    show.build();
    session.readScript = script;
    session.tell();

    makeRail(show.model.get());
    showWindow();
    // The marks may come after the rail is built. Waiting for block 2 first gives the next check
    // its meaning: an absent mark on block 1 would prove nothing while no marks were there yet.
    ASSERT_TRUE(waitUntil([&] { return part(stationRailMarkKey(2)) != nullptr; }));
    EXPECT_FALSE(part(stationRailMarkKey(1)));
    for (int block : {2, 3, 4}) {
        auto *mark = part<QLabel>(stationRailMarkKey(block));
        ASSERT_TRUE(mark) << block;
        EXPECT_EQ(mark->toolTip(), u"No translation"_s);
    }
    // Once the read is over there is no script to mark.
    signal.bind(0, nullptr);
    EXPECT_FALSE(part(stationRailMarkKey(2)));
}

// Checks the order inside the sheet: it has to be closing or gone by the time the pick callback
// runs. The callback therefore records the sheet's state itself, since looking after the click
// would be too late.
TEST_F(StationRailTest, TheSheetClosesBeforeThePickRuns)
{
    showWindow();
    std::optional<int> picked;
    bool sheetGoneAtPick = false;
    bool done = false;
    // Everything comes in as a parameter, because the coroutine may outlive the closure it was
    // started from. The references point to locals of this test.
    auto running = [](QWidget *over, LiveReadingSignal *read, std::optional<int> &pick, bool &goneAtPick,
                      bool &closed) -> QCoro::Task<void> {
        auto showing = showStationBlocks(
            over, read,
            [over, &pick, &goneAtPick](int block) {
                pick = block;
                auto *overlay = over->findChild<QWidget *>(stationRailKey.toString())->parentWidget();
                goneAtPick = !overlay || !overlay->isVisible()
                    || static_cast<DeskModalOverlay *>(overlay->parentWidget())->isClosing();
            },
            nullptr, rawText);
        co_await showing;
        closed = true;
    }(window.get(), &signal, picked, sheetGoneAtPick, done);

    auto *rail = part<StationBlockRail>(stationRailKey);
    ASSERT_TRUE(rail);
    QWidget *card = rail;
    // Climbs from the rail to the card around it, however many widgets lie between; without a card
    // the loop ends on null and the check below fails.
    while (card && !dynamic_cast<DeskModalCard *>(card))
        card = card->parentWidget();
    ASSERT_TRUE(card);
    EXPECT_EQ(card->size(), QSize(360, 520));
    QTest::mouseClick(part(stationRailItemKey(2)), Qt::LeftButton);
    EXPECT_EQ(picked, 2);
    EXPECT_TRUE(sheetGoneAtPick);
    EXPECT_TRUE(session.seeks.empty());
    // The coroutine still has to write to done, a local of this test, so the test must not return
    // before that.
    EXPECT_TRUE(waitUntil([&] { return done; }));
}

} // namespace

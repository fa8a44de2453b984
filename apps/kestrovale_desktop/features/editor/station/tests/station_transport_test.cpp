// The station's transport over a real live reading signal and a fake read:
// every control reaches the read, the arrows and the stepper follow the
// read's place and speed, and the commands change form at 860 pixels.
#include "station_controls_fixture.h"

#include "kestrovale/desk/components/desk_button.h"
#include "kestrovale/desk/components/desk_icon_button.h"
#include "kestrovale/desk/components/desk_segmented.h"
#include "kestrovale/desk/components/desk_stepper.h"
#include "kestrovale/editor_station/station_keys.h"
#include "kestrovale/editor_station/station_play_disc.h"
#include "kestrovale/editor_station/station_transport.h"

#include <QVBoxLayout>

#include <vector>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class StationTransportTest : public StationControlsTest
{
protected:
    // The zero margins give the transport the full width of the window, which the test at 860
    // pixels counts on; the stretch keeps it at the bottom.
    StationTransportTest()
    {
        auto *column = new QVBoxLayout(window.get());
        column->setContentsMargins(0, 0, 0, 0);
        column->addStretch(1);
        transport = new StationTransport(
            &signal, [this] { ++readHeres; }, [this] { ++ends; }, window.get());
        column->addWidget(transport);
        showWindow();
    }
    // Finds the control anew on each call, since a change of form can replace it, and names the
    // key if it is missing or hidden. A failed ASSERT leaves only this helper; the calling test
    // goes on.
    void click(QStringView key)
    {
        QWidget *target = part(key);
        ASSERT_TRUE(target) << key.toString().toStdString();
        ASSERT_TRUE(target->isVisible()) << key.toString().toStdString();
        QTest::mouseClick(target, Qt::LeftButton);
    }
    DeskIconButton *arrow(QStringView key) const { return part<DeskIconButton>(key); }
    DeskStepper *stepper() const { return part<DeskStepper>(stationSpeedKey); }
    /// Clicks a segment of the mode switch: 0 voice, 1 auto-scroll.
    void chooseMode(int index)
    {
        // The switch is one widget that holds both segments, so the click is aimed at the middle
        // of the chosen segment's rectangle. The base class is enough, as the value's type plays
        // no part here.
        auto *mode = part<DeskSegmentedBase>(stationModeKey);
        ASSERT_TRUE(mode);
        QTest::mouseClick(mode, Qt::LeftButton, {}, mode->segmentRect(index).center().toPoint());
    }

    StationTransport *transport = nullptr;
    int readHeres = 0;
    int ends = 0;
};

TEST_F(StationTransportTest, EveryControlReachesTheRead)
{
    // Word 15 lies in the second paragraph, so the next block starts at 20. That seek moves the
    // fake read, so the step back starts from the third block and lands on 10, not 0.
    session.word = 15;
    session.tell();
    click(stationNextBlockKey);
    EXPECT_EQ(session.seeks, std::vector<int>{20});
    click(stationPreviousBlockKey);
    EXPECT_EQ(session.seeks, (std::vector<int>{20, 10}));
    click(stationToTopKey);
    EXPECT_EQ(session.word, 0);

    click(stationPlayKey);
    EXPECT_EQ(session.playToggles, 1);
    EXPECT_TRUE(session.isPlaying);

    click(stationLeadKey);
    EXPECT_TRUE(signal.leading());
    // The same control gives the lead back, so the read is no longer led when the following steps
    // run.
    click(stationLeadKey);
    EXPECT_FALSE(signal.leading());

    click(stationReadHereKey);
    EXPECT_EQ(readHeres, 1);
    click(stationEndKey);
    EXPECT_EQ(ends, 1);
    // End only asks its owner: the read goes on until the owner stops it.
    EXPECT_EQ(session.ends, 0);
}

TEST_F(StationTransportTest, TheModeSwitchTogglesOnlyForTheOtherOptionAndTheStepperSteps)
{
    ASSERT_EQ(session.modeValue, FollowMode::rirurOzari);
    // A click on the option already chosen has to leave the mode alone. The session only knows how
    // to toggle, so passing such a click on would switch to auto-scroll.
    chooseMode(0);
    EXPECT_EQ(session.modeValue, FollowMode::rirurOzari);
    chooseMode(1);
    EXPECT_EQ(session.modeValue, FollowMode::autoScroll);
    // The switch's value is true for following the voice and false for auto-scroll.
    EXPECT_FALSE(part<DeskSegmented<bool>>(stationModeKey)->value());

    ASSERT_TRUE(stepper() && stepper()->isVisible());
    EXPECT_EQ(stepper()->label(), u"1.0×"_s);
    QTest::mouseClick(stepper()->plusButton(), Qt::LeftButton);
    // One step is 0.1. The speeds are compared as doubles with a small tolerance, because sums of
    // tenths are not exact in binary.
    EXPECT_DOUBLE_EQ(session.speedValue, 1.1);
    EXPECT_EQ(stepper()->label(), u"1.1×"_s);
    QTest::mouseClick(stepper()->minusButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(session.speedValue, 1.0);
}

// A place in a read and whether each arrow should be enabled there; true means it can be clicked.
struct ArrowCase {
    const char *name;
    int word;
    QList<int> paragraphStarts;
    bool previous;
    bool next;
};

class StationArrowTest : public StationControlsTest, public ::testing::WithParamInterface<ArrowCase>
{};

TEST_P(StationArrowTest, ArrowsStepOnlyWhereThereIsABlockToGoTo)
{
    // A read of its own replaces the fixture's session, so each case can choose its paragraphs, or
    // have none. It is bound before the transport is built.
    FakeLiveReadSession read(40, GetParam().paragraphStarts);
    read.word = GetParam().word;
    signal.bind(1, &read);
    auto *transport = new StationTransport(&signal, {}, {}, window.get());
    // The width stays above 860 so that the commands keep their text form; in the compact form the
    // lookup of a DeskButton below would find nothing.
    transport->resize(1000, StationTransport::barHeight);
    showWindow();
    EXPECT_EQ(!part<DeskIconButton>(stationPreviousBlockKey)->options().disabled, GetParam().previous);
    EXPECT_EQ(!part<DeskIconButton>(stationNextBlockKey)->options().disabled, GetParam().next);
    // Without a Read here callback its command is there but does nothing.
    auto *readHere = part<DeskButton>(stationReadHereKey);
    ASSERT_TRUE(readHere);
    EXPECT_TRUE(readHere->isDisabledState());
}

// In the first block, word 3 is past the block's start, yet the back arrow stays off: going back
// means an earlier block, not the start of this one. Without paragraphs both arrows are off.
INSTANTIATE_TEST_SUITE_P(StationTransport, StationArrowTest,
                         ::testing::Values(ArrowCase{"FirstBlock", 3, {0, 10, 20, 30}, false, true},
                                           ArrowCase{"MiddleBlock", 15, {0, 10, 20, 30}, true, true},
                                           ArrowCase{"LastBlock", 35, {0, 10, 20, 30}, true, false},
                                           ArrowCase{"NoParagraphs", 5, {}, false, false}),
                         [](const auto &row) { return std::string(row.param.name); });

// A speed, its label, and whether the minus and plus buttons should be enabled at it.
struct StepperCase {
    const char *name;
    double speed;
    QString label;
    bool minus;
    bool plus;
};

class StationStepperTest : public StationControlsTest, public ::testing::WithParamInterface<StepperCase>
{};

TEST_P(StationStepperTest, TheStepperStopsAtTheSpeedLimits)
{
    // Auto-scroll has to be set first, since the stepper is hidden while the read follows the
    // voice.
    session.modeValue = FollowMode::autoScroll;
    session.speedValue = GetParam().speed;
    session.tell();
    new StationTransport(&signal, {}, {}, window.get());
    showWindow();
    auto *stepper = part<DeskStepper>(stationSpeedKey);
    ASSERT_TRUE(stepper && stepper->isVisible());
    EXPECT_EQ(stepper->label(), GetParam().label);
    EXPECT_EQ(!stepper->minusButton()->options().disabled, GetParam().minus);
    EXPECT_EQ(!stepper->plusButton()->options().disabled, GetParam().plus);
}

// The outer cases sit exactly on the limits, 0.5 and 3.0, where only the button leading back into
// the range stays on.
INSTANTIATE_TEST_SUITE_P(StationTransport, StationStepperTest,
                         ::testing::Values(StepperCase{"Slowest", 0.5, u"0.5×"_s, false, true},
                                           StepperCase{"Between", 1.5, u"1.5×"_s, true, true},
                                           StepperCase{"Fastest", 3.0, u"3.0×"_s, true, false}),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(StationTransportTest, TheStepperIsAbsentWhileFollowingTheVoiceAndComesWithAutoScroll)
{
    ASSERT_EQ(session.modeValue, FollowMode::rirurOzari);
    EXPECT_FALSE(stepper()->isVisible());
    // toggleMode() notifies on its own, unlike a direct write to a field, so no tell() follows.
    session.toggleMode();
    EXPECT_TRUE(stepper()->isVisible());
}

TEST_F(StationTransportTest, StepperPressThatReachesTheLimitDisablesItsOwnButton)
{
    session.modeValue = FollowMode::autoScroll;
    // One step above the lower limit, so the first click lands on 0.5 and the second meets a
    // disabled button and changes nothing.
    session.speedValue = 0.6;
    session.tell();
    QTest::mouseClick(stepper()->minusButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(session.speedValue, 0.5);
    EXPECT_TRUE(stepper()->minusButton()->options().disabled);
    QTest::mouseClick(stepper()->minusButton(), Qt::LeftButton);
    EXPECT_DOUBLE_EQ(session.speedValue, 0.5);
}

TEST_F(StationTransportTest, ThePlayDiscShowsWhatAClickWillDo)
{
    auto *disc = part<StationPlayDisc>(stationPlayKey);
    ASSERT_TRUE(disc);
    // The disc names the action a click would bring, not the present state: "Play" while the read
    // stands still, "Pause" while it plays.
    EXPECT_EQ(disc->toolTip(), u"Play  Ctrl+Enter"_s);
    EXPECT_EQ(disc->accessibleName(), u"Play"_s);
    session.isPlaying = true;
    session.tell();
    EXPECT_TRUE(disc->playing());
    EXPECT_EQ(disc->toolTip(), u"Pause  Ctrl+Enter"_s);
}

TEST_F(StationTransportTest, BelowEightHundredSixtyTheCommandsBecomeIconButtonsWithTheirHints)
{
    window->resize(860, 300);
    // Lets the layout pass the window's new width on to the transport; the assert then makes sure
    // the form is tested at exactly that width.
    QCoreApplication::processEvents();
    ASSERT_EQ(transport->width(), 860);
    EXPECT_FALSE(transport->compact());
    auto *lead = part<DeskButton>(stationLeadKey);
    // 860 itself still belongs to the wide form; the compact one starts at 859.
    ASSERT_TRUE(lead);
    EXPECT_EQ(lead->options().kbd, u"Space"_s);
    EXPECT_EQ(lead->label(), u"Lead"_s);

    window->resize(859, 300);
    QCoreApplication::processEvents();
    ASSERT_EQ(transport->width(), 859);
    EXPECT_TRUE(transport->compact());
    // Both forms carry the same key, so the type decides the lookup: the text button is gone from
    // the window and an icon button stands in its place. The shortcut that was shown on the button
    // moves into the tooltip.
    EXPECT_FALSE(part<DeskButton>(stationLeadKey));
    auto *compactLead = part<DeskIconButton>(stationLeadKey);
    ASSERT_TRUE(compactLead);
    EXPECT_EQ(compactLead->options().tooltip, u"Lead  Space"_s);
    EXPECT_EQ(part<DeskIconButton>(stationToTopKey)->options().tooltip, u"To top"_s);

    // The remade commands still reach the read, and show the lead as on.
    click(stationLeadKey);
    EXPECT_TRUE(signal.leading());
    EXPECT_TRUE(part<DeskIconButton>(stationLeadKey)->options().on);
}

} // namespace

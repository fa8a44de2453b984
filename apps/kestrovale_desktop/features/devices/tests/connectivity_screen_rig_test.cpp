// The rig adapter over a hub whose reports the test sets: what one screen's
// report lets the dialog show, which change each step asks for, and that
// listening follows the hub.
#include "kestrovale/connectivity/testing/fake_library_hub.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/devices/connectivity_screen_rig.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <ostream>
#include <string>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString screen = u"screen-1"_s;

// One case: the scale a screen reports and what must follow from it. An empty reportedScale means
// the hub holds no report for the screen at all. An empty minusSends or plusSends is checked
// twice, once as a button that cannot step and once as a step that sends no order.
struct StepRow {
    std::string name;
    std::optional<double> reportedScale;
    QString shown;
    /// The scale each button sends; none where it is disabled.
    std::optional<double> minusSends;
    std::optional<double> plusSends;
};

// GoogleTest uses this to print a failing parameter by its name.
std::ostream &operator<<(std::ostream &out, const StepRow &row)
{
    return out << row.name;
}

class ScreenRigSteps : public ::testing::TestWithParam<StepRow>
{};

// Takes one step and returns the scale of the order the hub recorded, or nothing when no order
// arrived. The checks are EXPECT and not ASSERT because a fatal assertion returns without a value
// and so does not compile in a function that returns one.
std::optional<double> sentScale(FakeLibraryHub &hub, const ConnectivityScreenRig &rig, RigStep step)
{
    // Minus and plus run against the same hub, so without this the order left by the first step
    // would break the count of one in the second, or pass for an order where none was sent.
    hub.rigOrders.clear();
    rig.stepTextSize(screen, step);
    if (hub.rigOrders.isEmpty())
        return std::nullopt;
    EXPECT_EQ(hub.rigOrders.size(), 1);
    const auto &[to, order] = hub.rigOrders.first();
    EXPECT_EQ(to, screen);
    EXPECT_FALSE(order.mirrorH.has_value()) << "a step sends the text scale alone";
    EXPECT_FALSE(order.mirrorV.has_value()) << "a step sends the text scale alone";
    EXPECT_TRUE(order.textScale.has_value());
    return order.textScale;
}

// Checks the label, both buttons and both orders of a row against the same expected values. A
// button that reads as enabled but sends nothing fails, and so does a disabled one whose step
// still sends.
TEST_P(ScreenRigSteps, ShowTheReportedPercentAndStepInsideTheRange)
{
    const StepRow &row = GetParam();
    FakeLibraryHub hub;
    // The horizontal mirror is on in the report, so a step that copied the reported flags into its
    // order would fail the mirror checks in sentScale.
    if (row.reportedScale)
        hub.rigs.insert(screen, ScreenRigState{.mirrorHorizontal = true, .textScale = *row.reportedScale});
    const ConnectivityScreenRig rig(hub);

    const ScreenRigReading reading = rig.readingOf(screen);
    EXPECT_EQ(reading.textSizeLabel(), row.shown);
    EXPECT_EQ(reading.canStep(RigStep::minus), row.minusSends.has_value());
    EXPECT_EQ(reading.canStep(RigStep::plus), row.plusSends.has_value());

    const std::optional<double> minus = sentScale(hub, rig, RigStep::minus);
    // Plus has to start from the reported scale and not from what minus has just sent: a report of
    // 1.0 expects 0.9 and then 1.1, not 1.0 again. The table relies on a recorded order leaving
    // the report in the hub as it was.
    const std::optional<double> plus = sentScale(hub, rig, RigStep::plus);
    // These two are fatal because the comparisons below read the row's optional after testing only
    // the sent one. Once both agree on having a value, neither read can hit an empty optional.
    ASSERT_EQ(minus.has_value(), row.minusSends.has_value());
    ASSERT_EQ(plus.has_value(), row.plusSends.has_value());
    if (minus) {
        // Tenths such as 0.9 have no exact binary form, so the comparison allows the few units of
        // rounding that an equality check would reject.
        EXPECT_DOUBLE_EQ(*minus, *row.minusSends);
    }
    if (plus) {
        EXPECT_DOUBLE_EQ(*plus, *row.plusSends);
    }
}

// A step is 0.1 and its result is held within 0.8 to 3.0. From 0.85 minus would give 0.75 and so
// sends 0.8; from 2.95 plus would give 3.05 and so sends 3.0. A button is closed when the scale is
// already at or beyond its end, so 0.7 has no minus while its plus gives 0.8. The step starts from
// the rounded percent: 1.004 reads as 100% and sends 0.9, not 0.904. The huge scale times 100 is
// exactly 2 to the power of 32, which would become 0 in 32 bits; its label stops at 1000000%.
INSTANTIATE_TEST_SUITE_P(Scales, ScreenRigSteps,
                         ::testing::Values(StepRow{.name = "the screen's own size",
                                                   .reportedScale = 1.0,
                                                   .shown = u"100%"_s,
                                                   .minusSends = 0.9,
                                                   .plusSends = 1.1},
                                           StepRow{.name = "a size between steps reaches the floor",
                                                   .reportedScale = 0.85,
                                                   .shown = u"85%"_s,
                                                   .minusSends = 0.8,
                                                   .plusSends = 0.95},
                                           StepRow{.name = "at the floor only plus is open",
                                                   .reportedScale = 0.8,
                                                   .shown = u"80%"_s,
                                                   .minusSends = std::nullopt,
                                                   .plusSends = 0.9},
                                           StepRow{.name = "below the range plus climbs to the floor",
                                                   .reportedScale = 0.7,
                                                   .shown = u"70%"_s,
                                                   .minusSends = std::nullopt,
                                                   .plusSends = 0.8},
                                           StepRow{.name = "above the range minus comes back to the ceiling",
                                                   .reportedScale = 3.1,
                                                   .shown = u"310%"_s,
                                                   .minusSends = 3.0,
                                                   .plusSends = std::nullopt},
                                           StepRow{.name = "next to the ceiling plus stops at it",
                                                   .reportedScale = 2.95,
                                                   .shown = u"295%"_s,
                                                   .minusSends = 2.85,
                                                   .plusSends = 3.0},
                                           StepRow{.name = "at the ceiling only minus is open",
                                                   .reportedScale = 3.0,
                                                   .shown = u"300%"_s,
                                                   .minusSends = 2.9,
                                                   .plusSends = std::nullopt},
                                           StepRow{.name = "a scale off the whole percent is rounded",
                                                   .reportedScale = 1.004,
                                                   .shown = u"100%"_s,
                                                   .minusSends = 0.9,
                                                   .plusSends = 1.1},
                                           // A screen's report is outside input: a wild scale
                                           // reads as the far end it lies beyond, not as
                                           // a percent wrapped into the range.
                                           StepRow{.name = "a huge scale comes back to the ceiling",
                                                   .reportedScale = 4.294967296e7,
                                                   .shown = u"1000000%"_s,
                                                   .minusSends = 3.0,
                                                   .plusSends = std::nullopt},
                                           StepRow{.name = "a hugely negative scale climbs to the floor",
                                                   .reportedScale = -1e12,
                                                   .shown = u"-1000000%"_s,
                                                   .minusSends = std::nullopt,
                                                   .plusSends = 0.8},
                                           StepRow{.name = "without a report nothing is shown or sent",
                                                   .reportedScale = std::nullopt,
                                                   .shown = u"—"_s,
                                                   .minusSends = std::nullopt,
                                                   .plusSends = std::nullopt}),
                         RowName());

// The rig is built before any report exists and tellChanged is never called here. A rig that
// copied the reports when built, or refreshed a copy only on a notification, would fail.
TEST(ConnectivityScreenRig, ReadsTheReportAfreshOnEveryAsk)
{
    FakeLibraryHub hub;
    const ConnectivityScreenRig rig(hub);
    // With no report the reading still answers: it says it is unreported and gives the mirror flag
    // as off, so a caller need not test for a report before asking for a flag.
    EXPECT_FALSE(rig.readingOf(screen).reported());
    EXPECT_FALSE(rig.readingOf(screen).mirrorH());

    hub.rigs.insert(screen,
                    ScreenRigState{.mirrorHorizontal = false, .mirrorVertical = true, .textScale = 1.5});
    ScreenRigReading reading = rig.readingOf(screen);
    EXPECT_TRUE(reading.reported());
    EXPECT_FALSE(reading.mirrorH());
    EXPECT_TRUE(reading.mirrorV());
    EXPECT_EQ(reading.percent(), 150);

    hub.rigs.remove(screen);
    // The reading has to be asked for again after the hub changes, and this one must not carry
    // over the vertical mirror that was on a moment ago.
    reading = rig.readingOf(screen);
    EXPECT_FALSE(reading.reported());
    EXPECT_FALSE(reading.mirrorV()) << "a screen that left shows its flags off";
    // An id that never reported has no percent at all, which differs from a percent of 0 or 100.
    EXPECT_EQ(rig.readingOf(u"other"_s).percent(), std::nullopt);
}

// The connection's lifetime is the subscription: it lives in the inner block, and its end there
// must detach the listener. The counter is declared outside because the callback holds it by
// reference and it is read after the block.
TEST(ConnectivityScreenRig, ListenersFollowTheHubUntilTheirConnectionEnds)
{
    FakeLibraryHub hub;
    const ConnectivityScreenRig rig(hub);
    int heard = 0;
    {
        const ScopedConnection listening = rig.observe([&heard] { ++heard; });
        hub.tellChanged();
        hub.tellChanged();
        EXPECT_EQ(heard, 2);
    }
    hub.tellChanged();
    EXPECT_EQ(heard, 2) << "an ended connection hears nothing more";
}

// The rig outlives its hub here, so each call after the reset has to notice that the hub is gone
// instead of reaching through a dangling reference. The hub sits in a unique_ptr so that it can be
// destroyed while the rig stays in scope.
TEST(ConnectivityScreenRig, AHubThatWentAwayReportsAndSendsNothing)
{
    auto hub = std::make_unique<FakeLibraryHub>();
    hub->rigs.insert(screen, ScreenRigState{});
    const ConnectivityScreenRig rig(*hub);
    // Shows that the screen did report while the hub lived, so the unreported reading below can
    // only come from the hub's end.
    ASSERT_TRUE(rig.readingOf(screen).reported());
    hub.reset();

    EXPECT_FALSE(rig.readingOf(screen).reported());
    // No hub is left to record orders, so this step and the direct order after it are checked just
    // by returning without a crash.
    rig.stepTextSize(screen, RigStep::plus);
    rig.setScreenRig(screen, true, std::nullopt, std::nullopt);
    // Observing a hub that is gone yields a connection that says it is not connected, so a caller
    // can tell that no news will come.
    EXPECT_FALSE(rig.observe([] {}).connected());
}

} // namespace

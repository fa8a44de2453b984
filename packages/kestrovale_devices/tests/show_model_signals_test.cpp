/*
 * Checks when the show model tells its listeners that something changed, using a fixture of fakes
 * whose inputs are fired by hand. The pattern is to build the model, fire inputs, expect no
 * notification yet, then drain the event loop and count. Inputs changed within one turn are folded
 * into one settle and one notification, and a disposed or destroyed model gives none. Settings
 * have to be changed before build, and the counters in the fixture add up over a whole test unless
 * it resets them.
 */
#include "kestrovale/devices/testing/show_model_fixture.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <functional>
#include <ostream>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class ShowModelSignalsTest : public TestFixture
{
protected:
    ShowModelFixture show;
};

/// One of the inputs whose change the model follows.
struct Source {
    const char *name;
    // Takes the fixture as an argument because the table is built once, before any test's fixture
    // exists.
    std::function<void(ShowModelFixture &)> fire;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of the
// type; without it a failing row would be printed as raw bytes.
void PrintTo(const Source &source, std::ostream *out)
{
    *out << source.name;
}

const Source everySource[] = {
    {"Hub", [](ShowModelFixture &f) { f.hub.touch(); }},
    // Not a tick: the settle drops ticks of devices nobody knows, a change of its own.
    {"Ticks", [](ShowModelFixture &f) { f.ticks->setStartsAtOnce(!f.ticks->startsAtOnce()); }},
    {"Aliases", [](ShowModelFixture &f) { Q_EMIT f.aliasChanges.changed(); }},
    {"Prompter", [](ShowModelFixture &f) { f.prompter.touch(); }},
    {"Screens", [](ShowModelFixture &f) { f.screens.touch(); }},
    {"VoiceSource", [](ShowModelFixture &f) { f.voice.touch(); }},
    {"Microphones", [](ShowModelFixture &f) { f.microphones.touch(); }},
    {"MainWindowRead", [](ShowModelFixture &f) { Q_EMIT f.mainWindowReadChanges.changed(); }},
};

class ShowModelSourceTest : public ShowModelSignalsTest, public ::testing::WithParamInterface<Source>
{};

TEST_P(ShowModelSourceTest, ChangeIsToldOnTheNextTurnOfTheLoop)
{
    show.build();
    GetParam().fire(show);
    EXPECT_EQ(show.notifications, 0) << "not from inside the change";
    drainEvents();
    EXPECT_EQ(show.notifications, 1);
}

INSTANTIATE_TEST_SUITE_P(ShowModelSignals, ShowModelSourceTest, ::testing::ValuesIn(everySource),
                         [](const auto &row) { return std::string(row.param.name); });

TEST_F(ShowModelSignalsTest, ChangesOfOneTurnGiveOneSettleAndOneNotification)
{
    show.build();
    show.hub.touch();
    show.ticks->setStartsAtOnce(true);
    show.voice.touch();
    EXPECT_EQ(show.notifications, 0);

    drainEvents();
    EXPECT_EQ(show.notifications, 1);

    // The next change is a turn of its own.
    show.hub.touch();
    drainEvents();
    EXPECT_EQ(show.notifications, 2);
}

TEST_F(ShowModelSignalsTest, OptionalInputsMayBeMissing)
{
    // The inputs themselves still exist in the fixture and two of them are fired below, so a count
    // of zero shows that the model does not listen to those left out.
    show.settings.aliases = nullptr;
    show.settings.screens = nullptr;
    show.settings.microphones = nullptr;
    show.settings.mainWindowRead = nullptr;
    show.build();
    Q_EMIT show.aliasChanges.changed();
    show.screens.touch();
    drainEvents();
    EXPECT_EQ(show.notifications, 0);

    show.hub.touch();
    drainEvents();
    EXPECT_EQ(show.notifications, 1);
}

TEST_F(ShowModelSignalsTest, DisposedModelStaysSilent)
{
    const struct {
        const char *name;
        bool changeBeforeDispose;
    } rows[] = {{"a settle already queued", true}, {"changes after disposal", false}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        show.build();
        show.notifications = 0;
        // A touch here leaves a settle queued, so this row checks that dispose also silences work
        // waiting from before it.
        if (row.changeBeforeDispose)
            show.hub.touch();
        show.model->dispose();
        for (const Source &source : everySource)
            source.fire(show);
        show.screens.closeHere(u"this-computer:window"_s);
        drainEvents();
        EXPECT_EQ(show.notifications, 0);
    }
}

TEST_F(ShowModelSignalsTest, DestroyedModelLeavesItsQueuedSettleBehind)
{
    show.build();
    show.hub.touch();
    show.model.reset();
    drainEvents();
    EXPECT_EQ(show.notifications, 0);
}

TEST_F(ShowModelSignalsTest, OpeningTheListReadsTheDisplaysAgain)
{
    show.build().listOpened();
    drainEvents();
    EXPECT_EQ(show.screens.refreshes, 1);

    show.settings.screens = nullptr;
    // The count runs on from the first build, so staying at 1 means this second model asked for no
    // refresh.
    show.build().listOpened();
    drainEvents();
    EXPECT_EQ(show.screens.refreshes, 1);
}

TEST_F(ShowModelSignalsTest, ShellFlowsRunWhenAsked)
{
    DesktopShowModel &model = show.build();
    model.addDevice();
    model.showVoiceHelp();
    EXPECT_EQ(show.addDeviceFlows, 1);
    EXPECT_EQ(show.voiceHelps, 1);

    model.dispose();
    model.addDevice();
    model.showVoiceHelp();
    EXPECT_EQ(show.addDeviceFlows, 1);
    EXPECT_EQ(show.voiceHelps, 1);
}

} // namespace

/*
 * Checks how ticks on phones and on this computer's window steer a show, and what showing a device
 * again does when it can't be reached. A test sets the fakes, calls build() and acts on the model;
 * liveShowOn() adds a running read where the show must be live. Results are read back from the
 * fakes: the read's target lists, the hub's reconnect requests, the screens' wanted and reopened
 * lists, and the notification count.
 */
#include "kestrovale/devices/testing/show_model_fixture.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString window = u"this-computer:window"_s;

/// Ticking, showing again and screens closed on their own display, with
/// two phones the hub knows and this computer's separate window.
class ShowModelTicksTest : public TestFixture
{
protected:
    ShowModelFixture show;
    Script talk = ShowModelFixture::script(u"s1"_s);

    // Leaves build() to the tests, so that each can first set aliases, ticks or the hub's answers.
    ShowModelTicksTest()
    {
        for (const QString &id : {u"phone-1"_s, u"phone-2"_s})
            show.hub.registry.append(
                KnownDevice{.id = id, .name = id, .kind = DeviceKind::phone, .paired = true});
        show.screens.screenList.append(
            ShowScreen{.id = window, .name = u"Separate window"_s, .present = true});
    }

    /// A running read of the text on the ticked devices.
    std::shared_ptr<FakeShowRead> liveShowOn(const QStringList &ticked)
    {
        // build() has to come first, since present() and start() below go through show.model. A
        // phone ticked here becomes a target of the read; a ticked window doesn't.
        for (const QString &id : ticked)
            show.ticks->set(id, true);
        const auto read = show.prompter.startRead(talk);
        show.model->present(talk);
        ShowModelFixture::finish(show.model->start());
        return read;
    }
};

TEST_F(ShowModelTicksTest, TogglingADeviceDuringALiveShowTakesItOffAndPutsItBackAtTheEnd)
{
    show.build();
    const auto read = liveShowOn({u"phone-1"_s});

    // Targets keep the order of joining: [1] becomes [1, 2], then [2], and phone-1 comes back
    // behind phone-2 as [2, 1].
    show.model->toggle(u"phone-2"_s);
    EXPECT_EQ(read->targets, (QStringList{u"phone-1"_s, u"phone-2"_s}));
    show.model->toggle(u"phone-1"_s);
    EXPECT_EQ(read->targets, QStringList{u"phone-2"_s});
    EXPECT_FALSE(show.ticks->isTicked(u"phone-1"_s));
    show.model->toggle(u"phone-1"_s);
    EXPECT_EQ(read->targets, (QStringList{u"phone-2"_s, u"phone-1"_s}));
    EXPECT_EQ(show.model->phase(), ShowPhase::live);
}

TEST_F(ShowModelTicksTest, TogglingALocalScreenChangesOnlyItsTick)
{
    show.build();
    const auto read = liveShowOn({u"phone-1"_s});
    const int before = show.notifications;

    show.model->toggle(window);

    EXPECT_TRUE(show.ticks->isTicked(window));
    EXPECT_EQ(read->targets, QStringList{u"phone-1"_s});
    EXPECT_EQ(show.notifications, before + 1);
    // The settle puts the newly ticked screen on.
    EXPECT_TRUE(waitUntil([&] { return show.screens.wanted == QStringList{window}; }));
}

TEST_F(ShowModelTicksTest, TogglingWithoutAShowOnlyTicks)
{
    DesktopShowModel &model = show.build();
    // The read runs, but present() and start() are left out, so there's no show whose targets a
    // tick could change.
    const auto read = show.prompter.startRead(talk);

    model.toggle(u"phone-1"_s);

    EXPECT_TRUE(show.ticks->isTicked(u"phone-1"_s));
    EXPECT_TRUE(read->targetHistory.isEmpty());
}

TEST_F(ShowModelTicksTest, ShowAgainReopensALocalScreenTheReadWants)
{
    show.build();
    const auto read = liveShowOn({u"phone-1"_s, window});
    // Puts the window in the state of a screen closed on its own display, while the read goes on.
    show.screens.states.insert(window, ShowScreenState::closedHere);
    show.ticks->set(window, false);

    show.model->showAgain(window);

    EXPECT_TRUE(show.ticks->isTicked(window));
    // Reopening may still be under way when showAgain() returns, so this waits; the tick is there
    // at once.
    EXPECT_TRUE(waitUntil([&] { return show.screens.reopened == QStringList{window}; }));
    EXPECT_TRUE(show.hub.reconnectAsks.isEmpty());
    EXPECT_EQ(read->targets, QStringList{u"phone-1"_s}) << "a screen is never a present target";
}

TEST_F(ShowModelTicksTest, ShowAgainOfALocalScreenWithoutAShowOnlyTicksIt)
{
    DesktopShowModel &model = show.build();
    model.showAgain(window);
    EXPECT_TRUE(show.ticks->isTicked(window));
    EXPECT_TRUE(show.screens.reopened.isEmpty());
}

TEST_F(ShowModelTicksTest, ShowAgainOfAnUnreachableDeviceTellsOnceByItsRowNameAndKeepsTheTick)
{
    show.aliases.insert(u"phone-2"_s, u"Kitchen phone"_s);
    show.hub.reconnectSucceeds = false;
    show.build();
    const auto read = liveShowOn({u"phone-1"_s});
    const int before = show.notifications;

    show.model->showAgain(u"phone-2"_s);

    EXPECT_EQ(show.hub.reconnectAsks, QStringList{u"phone-2"_s});
    // The alias wins over the registry's name, which is phone-2 here.
    EXPECT_EQ(show.unreachable, QStringList{u"Kitchen phone"_s});
    EXPECT_TRUE(show.ticks->isTicked(u"phone-2"_s));
    EXPECT_EQ(read->targets, (QStringList{u"phone-1"_s, u"phone-2"_s}));
    EXPECT_EQ(show.notifications, before + 2) << "at once, and when the answer came";
}

TEST_F(ShowModelTicksTest, ShowAgainOfADeviceWithoutARowNamesItById)
{
    show.hub.reconnectSucceeds = false;
    DesktopShowModel &model = show.build();
    // phone-9 is in neither the registry nor the aliases, so the id is all there is to name it by.
    model.showAgain(u"phone-9"_s);
    EXPECT_EQ(show.unreachable, QStringList{u"phone-9"_s});
}

TEST_F(ShowModelTicksTest, ShowAgainOfATargetAlreadyPresentDoesNotAddItTwice)
{
    show.build();
    const auto read = liveShowOn({u"phone-1"_s});
    const qsizetype lists = read->targetHistory.size();

    show.model->showAgain(u"phone-1"_s);

    EXPECT_EQ(read->targets, QStringList{u"phone-1"_s});
    // Sending an equal list again would leave targets unchanged, so the number of lists is
    // compared too.
    EXPECT_EQ(read->targetHistory.size(), lists);
    EXPECT_EQ(show.hub.reconnectAsks, QStringList{u"phone-1"_s});
    EXPECT_TRUE(show.unreachable.isEmpty());
}

TEST_F(ShowModelTicksTest, AReconnectThatAnswersAfterDisposalTellsNobody)
{
    // Holds back the reconnect's answer until open(), so the test decides what happens before it.
    TestGate answer;
    show.hub.reconnectGate = &answer;
    // A success would tell nobody anyway; with a failure, silence shows that disposal stopped the
    // report.
    show.hub.reconnectSucceeds = false;
    DesktopShowModel &model = show.build();
    model.showAgain(u"phone-1"_s);
    const int before = show.notifications;

    model.dispose();
    answer.open();

    EXPECT_TRUE(show.unreachable.isEmpty());
    EXPECT_EQ(show.notifications, before);
}

TEST_F(ShowModelTicksTest, AReconnectThatAnswersAfterTheModelIsGoneIsHarmless)
{
    TestGate answer;
    show.hub.reconnectGate = &answer;
    show.hub.reconnectSucceeds = false;
    show.build().showAgain(u"phone-1"_s);

    // Destroys the model while its request still waits, so the answer must not reach back into it.
    show.model.reset();
    answer.open();

    EXPECT_TRUE(show.unreachable.isEmpty());
}

TEST_F(ShowModelTicksTest, AScreenClosedHereIsUntickedAndTheModelTells)
{
    show.ticks->set(window, true);
    show.build();
    const int before = show.notifications;

    show.screens.closeHere(window);

    EXPECT_FALSE(show.ticks->isTicked(window));
    EXPECT_EQ(show.notifications, before + 1);
}

TEST_F(ShowModelTicksTest, AnUntickedScreenClosedHereChangesNothing)
{
    show.ticks->set(u"phone-1"_s, true);
    show.build();
    const QStringList ticked = show.ticks->ticked();

    show.screens.closeHere(window);

    EXPECT_EQ(show.ticks->ticked(), ticked);
    // Compared with zero rather than an earlier count, so ticking before build() and building must
    // stay silent too.
    EXPECT_EQ(show.notifications, 0);
}

} // namespace

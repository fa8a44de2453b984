/*
 * Drives the show model through whole runs over fakes: starting, failing to start, stopping,
 * playing, starting at once and handing the read to the editor. A test puts devices, windows and
 * ticks in the fixture, builds the model, presents a text and runs the returned task to its end,
 * then reads what the fakes recorded. Changes made on the fakes reach the model through a queued
 * settle, so those tests wait for a notification before they check. The parameterised suites share
 * one body per table, with the expected outcome in the row.
 */
#include "kestrovale/devices/testing/show_model_fixture.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <ostream>
#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Used both for the screen in the list and for its tick, which have to match. A start passes this
// id to the screens and keeps it out of the read's targets.
const QString window = u"this-computer:window"_s;

/// Starting and stopping a show over the fakes: a phone and a television
/// the hub knows, this computer's separate window, and one text.
class ShowModelStartTest : public TestFixture
{
protected:
    ShowModelFixture show;
    // Its id, s1, ties a read to the presented text: tests that build another script with that id
    // mean this text, and s2 stands for a different one.
    Script talk = ShowModelFixture::script(u"s1"_s);

    // Only enters the phone in the registry; it is no member of the session until a test adds it
    // there.
    void knowPhone(const QString &id, const QString &name = u"Phone"_s)
    {
        show.hub.registry.append(
            KnownDevice{.id = id, .name = name, .kind = DeviceKind::phone, .paired = true});
    }
    /// A television in the hosted session as a display member, with the
    /// library source the hub keeps for every connected member.
    void joinTelevision(const QString &id)
    {
        show.hub.hosting = true;
        show.hub.addMember(id, SessionRole::display, u"TV"_s);
        show.hub.sourceList.append(
            MountedSource{.deviceId = id, .name = u"TV"_s, .kind = DeviceKind::tv, .online = true});
    }
    // Lists the window as present but does not tick it; a test has to tick the id before a start
    // uses it.
    void haveWindow()
    {
        show.screens.screenList.append(
            ShowScreen{.id = window, .name = u"Separate window"_s, .present = true});
    }
    /// The screens' windows count as windows of the read they show.
    void windowsHoldTheirRead()
    {
        // The cast is unchecked and relies on the reads here coming from the fake prompter.
        show.screens.onShow = [](const std::shared_ptr<ShowRead> &read) {
            std::static_pointer_cast<FakeShowRead>(read)->detachedWindow = true;
        };
    }
    /// The launch plan starts a read led from the editor for the selection.
    void launchStartsARead()
    {
        // Without this hook a launch is recorded but brings no read, which is how the play table
        // gets a start that does not go live. A missing selection becomes an empty target list.
        show.prompter.onLaunch = [this](const FakeShowPrompter::Launch &launch) {
            const auto read = show.prompter.startRead(talk);
            read->led = true;
            read->targets = launch.selection.value_or(QStringList{});
        };
    }
    void run(QCoro::Task<void> task) { ShowModelFixture::finish(std::move(task)); }
    // Runs the task to its end and hands no result back; tests that look at a failure pass the
    // task to failureOf instead.
    void run(QCoro::Task<ShowStartResult> task) { ShowModelFixture::finish(std::move(task)); }
    /// Waits for the settle and notification that changed inputs queue.
    void settled()
    {
        // The count is taken on entry, so call this straight after the change: if the notification
        // has already been delivered, the wait looks for another one. A failed assertion leaves
        // only this helper, and the test goes on.
        const int before = show.notifications;
        ASSERT_TRUE(waitUntil([&] { return show.notifications > before; }));
    }
    /// A read of the text on `targets` whose show the model started.
    std::shared_ptr<FakeShowRead> liveShowOn(const QStringList &ticked)
    {
        // The read is begun before start, so that start finds the text already running and adds
        // the targets to it instead of launching. The model has to be built beforehand, and
        // nothing here checks that the show went live.
        for (const QString &id : ticked)
            show.ticks->set(id, true);
        const auto read = show.prompter.startRead(talk);
        show.model->present(talk);
        run(show.model->start());
        return read;
    }
};

// Starting.

TEST_F(ShowModelStartTest, OnlyLocalScreensTickedOpenAReadThatTheirWindowsHoldWithoutALaunch)
{
    haveWindow();
    windowsHoldTheirRead();
    show.ticks->set(window, true);
    DesktopShowModel &model = show.build();
    model.present(talk);

    run(model.start());

    ASSERT_EQ(show.prompter.screensStarts.size(), 1);
    EXPECT_TRUE(show.prompter.screensStarts[0].ledFromEditor);
    EXPECT_TRUE(show.prompter.launches.isEmpty());
    ASSERT_TRUE(show.prompter.read);
    // The start asks the read to end unless something holds it. The hook from windowsHoldTheirRead
    // marked the read when the screens showed it, so the call that would drop an unused read
    // leaves this one running.
    EXPECT_EQ(show.prompter.read->endUnlessHeldCalls, 1);
    EXPECT_FALSE(show.prompter.read->ended()) << "its window holds it";
    EXPECT_EQ(show.screens.wanted, QStringList{window});
    EXPECT_EQ(show.prompter.read->surfaces, 1) << "the model holds what the screens show";
    EXPECT_EQ(model.phase(), ShowPhase::live);
}

TEST_F(ShowModelStartTest, WithoutNativeWindowsTheScreensAreLeftOutAndTheLaunchHoldsNoWindow)
{
    haveWindow();
    show.ticks->set(window, true);
    // A read for the screens is still asked for, but with no window to hold it the ticked window
    // is not enough, and the start goes on to the launch.
    show.prompter.noWindows = true;
    DesktopShowModel &model = show.build();
    model.present(talk);

    run(model.start());

    EXPECT_EQ(show.prompter.screensStarts.size(), 1);
    EXPECT_TRUE(show.screens.shows.isEmpty());
    ASSERT_EQ(show.prompter.launches.size(), 1);
    EXPECT_FALSE(show.prompter.launches[0].windowHeld);
}

TEST_F(ShowModelStartTest, TheRunningReadOfTheTextGainsTheTargetsWithoutANewRead)
{
    knowPhone(u"phone-1"_s);
    haveWindow();
    show.build();
    const auto read = liveShowOn({u"phone-1"_s, window});

    // The two ticks take separate paths: phone-1 needs a hosted session and becomes a target of
    // the read, while the window goes to the screens in one call and is not among the targets.
    EXPECT_EQ(show.hub.hostingStarts, 1);
    EXPECT_EQ(read->targets, QStringList{u"phone-1"_s});
    EXPECT_EQ(show.screens.shows, QList<QStringList>{{window}});
    EXPECT_TRUE(show.prompter.screensStarts.isEmpty());
    EXPECT_TRUE(show.prompter.launches.isEmpty());
    EXPECT_EQ(show.prompter.read, read);
    EXPECT_EQ(show.model->phase(), ShowPhase::live);
}

TEST_F(ShowModelStartTest, NothingTickedWithTheStripOnAndNoReadingHereStartsAStripAloneRead)
{
    // Compare the test with no known device below, where these two choices are left alone and the
    // same empty tick list leads to a launch.
    show.ticks->setThisDeviceReads(false);
    show.ticks->setStrip(true);
    DesktopShowModel &model = show.build();
    model.present(talk);

    run(model.start());

    EXPECT_EQ(show.prompter.screensStarts.size(), 1);
    EXPECT_TRUE(show.prompter.launches.isEmpty());
    EXPECT_EQ(model.phase(), ShowPhase::live);
    EXPECT_EQ(show.prompter.read->surfaces, 1);

    // Zero ticks at the start: the settle leaves the show on.
    show.hub.touch();
    // A show that began with ticks stops once its last one is gone; here none was lost, so the
    // settle must change nothing.
    settled();
    EXPECT_EQ(model.phase(), ShowPhase::live);
    EXPECT_FALSE(show.prompter.read->isWithdrawn);
    EXPECT_EQ(show.stoppedNotices, 0);
}

TEST_F(ShowModelStartTest, WithNoKnownDeviceAndNoWindowTheLaunchIsLeftToOpenThePromptWindow)
{
    DesktopShowModel &model = show.build();
    model.present(talk, 3);

    run(model.start());

    ASSERT_EQ(show.prompter.launches.size(), 1);
    const FakeShowPrompter::Launch &launch = show.prompter.launches[0];
    EXPECT_EQ(launch.deviceCount, 0);
    EXPECT_FALSE(launch.windowHeld);
    // The check is for no value at all: an optional holding an empty list would fail it, because
    // that would mean a picker with nothing chosen.
    EXPECT_FALSE(launch.selection) << "no picker: the plan opens the prompt window";
    EXPECT_EQ(launch.scriptId, u"s1"_s);
    EXPECT_EQ(launch.startParagraph, 3);
}

TEST_F(ShowModelStartTest, TheLaunchSelectsTheTickedDevicesInRowOrderAndLeavesScreensOut)
{
    knowPhone(u"phone-b"_s, u"beta"_s);
    knowPhone(u"phone-a"_s, u"Alpha"_s);
    knowPhone(u"phone-c"_s, u"gamma"_s);
    haveWindow();
    show.screens.holdsWindow = false;
    // Ticked in the order beta, window, Alpha, and entered in the registry with beta first, so
    // neither order can give the expected Alpha then beta by chance. The unticked gamma counts
    // towards the three devices but is not selected.
    show.ticks->set(u"phone-b"_s, true);
    show.ticks->set(window, true);
    show.ticks->set(u"phone-a"_s, true);
    std::shared_ptr<FakeShowRead> forScreens;
    show.prompter.onLaunch = [&](const FakeShowPrompter::Launch &launch) {
        // Has to be taken before startRead puts a new read in the prompter; at this moment the
        // current one is still the read made for the screens.
        forScreens = show.prompter.read;
        show.prompter.startRead(talk)->targets = launch.selection.value_or(QStringList{});
    };
    DesktopShowModel &model = show.build();
    model.present(talk);

    run(model.start());

    ASSERT_EQ(show.prompter.launches.size(), 1);
    EXPECT_EQ(show.prompter.launches[0].deviceCount, 3);
    EXPECT_EQ(show.prompter.launches[0].selection, (QStringList{u"phone-a"_s, u"phone-b"_s}));
    EXPECT_FALSE(show.prompter.launches[0].windowHeld);
    // The screens follow the read the plan started; the one made for them ends.
    EXPECT_EQ(show.screens.shownRead, show.prompter.read->readId());
    ASSERT_TRUE(forScreens);
    EXPECT_NE(forScreens, show.prompter.read);
    EXPECT_TRUE(forScreens->ended());
    EXPECT_EQ(model.phase(), ShowPhase::live);
}

TEST_F(ShowModelStartTest, AStartEndingLiveWhileThisComputerReadsShowsTheEditorLedReadHere)
{
    knowPhone(u"phone-1"_s);
    show.ticks->set(u"phone-1"_s, true);
    launchStartsARead();
    DesktopShowModel &model = show.build();
    model.present(talk);

    run(model.start());

    // The choice to read on this computer is left at its default, and the hook marks the read as
    // led from the editor; the start still has it shown here, exactly once.
    EXPECT_EQ(show.prompter.readHereCalls, QList<bool>{true});
}

TEST_F(ShowModelStartTest, AStartWithNothingPresentedOrDuringAnotherStartDoesNothing)
{
    haveWindow();
    show.ticks->set(window, true);
    DesktopShowModel &model = show.build();
    // Nothing has been presented yet, so a ticked window alone starts nothing and listeners hear
    // nothing.
    run(model.start());
    EXPECT_TRUE(show.prompter.screensStarts.isEmpty());
    EXPECT_EQ(show.notifications, 0);

    TestGate screensOpen;
    // Holds the first start inside its call to the screens, which keeps the phase at starting
    // while a second start and a settle are tried. The gate must outlive that start, because the
    // fake is given only its address.
    show.screens.showGate = &screensOpen;
    windowsHoldTheirRead();
    model.present(talk);
    auto first = model.start();
    ASSERT_EQ(model.phase(), ShowPhase::starting);
    // Runs to its end with the gate still shut, so a second start returns without queuing behind
    // the first.
    run(model.start());
    EXPECT_EQ(show.prompter.screensStarts.size(), 1);

    // Meanwhile a settle leaves the screens to the start.
    show.hub.touch();
    settled();
    // Still the one call of the waiting start; a settle that showed the screens as well would make
    // it 2.
    EXPECT_EQ(show.screens.shows.size(), 1);

    screensOpen.open();
    run(std::move(first));
    EXPECT_EQ(model.phase(), ShowPhase::live);
}

struct StartFailureCase {
    std::string name;
    /// Sets the fault up on the fixture.
    std::function<void(ShowModelFixture &)> arrange;
    /// The read of the text runs on, led from the editor, as a show.
    bool staysLive = false;
};

void PrintTo(const StartFailureCase &row, std::ostream *out)
{
    *out << row.name;
}

class ShowModelStartFailure : public ShowModelStartTest,
                              public ::testing::WithParamInterface<StartFailureCase>
{};

TEST_P(ShowModelStartFailure, LeavesTheModelNotStartingTellsListenersAndGivesTheFailureBack)
{
    knowPhone(u"phone-1"_s);
    haveWindow();
    show.ticks->set(u"phone-1"_s, true);
    show.ticks->set(window, true);
    // Runs before build and present, so a read started by a row is already current when the model
    // is made. The phone and the window are ticked for all rows, which lets one setup reach each
    // of the faults.
    GetParam().arrange(show);
    DesktopShowModel &model = show.build();
    model.present(talk);
    // Counted after present, which notifies too, so that the two expected below come from the
    // start.
    const int before = show.notifications;

    const std::optional<ShowStartFailure> failure = ShowModelFixture::failureOf(model.start());
    ASSERT_TRUE(failure) << "the error was lost";
    EXPECT_EQ(failure->reason, u"refused"_s);

    const bool live = GetParam().staysLive;
    EXPECT_EQ(model.phase(), live ? ShowPhase::live : ShowPhase::idle);
    EXPECT_GE(show.notifications, before + 2) << "told of the start and of its end";
    const auto read = show.prompter.read;
    ASSERT_TRUE(read);
    // There are three endings. A row that stays live keeps its read held once, and a read made by
    // the failed start is ended. A read that ran before the start, as in the hosting row, only has
    // to be left without a hold.
    if (live)
        EXPECT_EQ(read->surfaces, 1) << "the show holds its read";
    else if (!show.prompter.screensStarts.isEmpty())
        EXPECT_TRUE(read->ended()) << "a read made for the start does not linger";
    else
        EXPECT_EQ(read->surfaces, 0);
    EXPECT_EQ(model.canStart(), !live) << "the user can try again";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, ShowModelStartFailure,
    ::testing::Values(
        StartFailureCase{"hosting",
                         [](ShowModelFixture &show) {
                             // A read of the same text already runs, so none is made for the
                             // start. The fault is met because phone-1 needs the session to be
                             // hosted.
                             show.prompter.startRead(ShowModelFixture::script(u"s1"_s));
                             show.hub.hostingFailure = std::make_exception_ptr(std::runtime_error("refused"));
                         }},
        StartFailureCase{"launchPlan",
                         [](ShowModelFixture &show) {
                             // With no window holding the read, the start goes on to the launch,
                             // which is where this fault sits.
                             show.screens.holdsWindow = false;
                             show.prompter.launchFailure = std::make_exception_ptr(
                                 std::runtime_error("refused"));
                         }},
        StartFailureCase{"localScreens",
                         [](ShowModelFixture &show) {
                             show.screens.showFailure = std::make_exception_ptr(
                                 std::runtime_error("refused"));
                         }},
        StartFailureCase{"localScreensOfTheRunningRead",
                         [](ShowModelFixture &show) {
                             // The read is already running and led from the editor when the
                             // screens refuse. The failure is given back, yet the show goes on:
                             // phase live, one hold and no new start possible.
                             show.prompter.startRead(ShowModelFixture::script(u"s1"_s))->led = true;
                             show.screens.showFailure = std::make_exception_ptr(
                                 std::runtime_error("refused"));
                         },
                         true}),
    RowName{});

TEST_F(ShowModelStartTest, AReadMadeForScreensThatFailedToShowIsNotLeftRunning)
{
    // Ticks the window alone, where the table above ticks a phone as well: the read has to end
    // even when no device was to be reached.
    haveWindow();
    show.ticks->set(window, true);
    show.screens.showFailure = std::make_exception_ptr(std::runtime_error("refused"));
    DesktopShowModel &model = show.build();
    model.present(talk);

    EXPECT_TRUE(ShowModelFixture::failureOf(model.start()));

    ASSERT_TRUE(show.prompter.read);
    EXPECT_TRUE(show.prompter.read->ended());
}

// Stopping.

TEST_F(ShowModelStartTest, StopTakesEveryTargetOffDisconnectsTickedScreensWithdrawsAndSaysSo)
{
    // Three kinds of target: a phone that is only known, a television that has joined as a
    // display, and a window of this computer.
    knowPhone(u"phone-1"_s);
    joinTelevision(u"tv-1"_s);
    haveWindow();
    show.build();
    const auto read = liveShowOn({u"phone-1"_s, u"tv-1"_s, window});
    ASSERT_EQ(read->targets, (QStringList{u"phone-1"_s, u"tv-1"_s}));

    run(show.model->stop());

    EXPECT_TRUE(read->targets.isEmpty());
    // Only the television is hung up. The phone never joined the session, and the window is
    // stopped through the screens.
    EXPECT_EQ(show.hub.disconnected, QStringList{u"tv-1"_s});
    EXPECT_TRUE(read->isWithdrawn);
    EXPECT_EQ(show.screens.stops, 1);
    EXPECT_EQ(show.stoppedNotices, 1);
    EXPECT_EQ(show.model->phase(), ShowPhase::idle);
    EXPECT_EQ(read->surfaces, 0) << "the hold goes with the show";
}

TEST_F(ShowModelStartTest, StopWithoutAReadOnlyCancelsTheTimer)
{
    // No show has been started either, so there is nothing to take down and no stop to announce.
    DesktopShowModel &model = show.build();
    run(model.stop());
    EXPECT_EQ(show.screens.stops, 0);
    EXPECT_EQ(show.stoppedNotices, 0);
}

struct LastTickCase {
    std::string name;
    /// Unticks the phone, the show's only tick.
    std::function<void(ShowModelFixture &)> untick;
};

void PrintTo(const LastTickCase &row, std::ostream *out)
{
    *out << row.name;
}

class ShowModelLastTick : public ShowModelStartTest, public ::testing::WithParamInterface<LastTickCase>
{};

TEST_P(ShowModelLastTick, RemovingTheLastTickDuringALiveShowStopsIt)
{
    knowPhone(u"phone-1"_s);
    show.build();
    const auto read = liveShowOn({u"phone-1"_s});
    ASSERT_EQ(show.model->phase(), ShowPhase::live);

    GetParam().untick(show);

    // The test has no task to run here, so the stop finishes later on the event loop and its
    // notice is the sign to wait for.
    ASSERT_TRUE(waitUntil([&] { return show.stoppedNotices == 1; }));
    EXPECT_TRUE(read->targets.isEmpty());
    EXPECT_TRUE(read->isWithdrawn);
    EXPECT_EQ(show.model->phase(), ShowPhase::idle);
}

// One row goes through the model; the other goes past it to the stored ticks, where the settle has
// to notice that the last one is gone.
INSTANTIATE_TEST_SUITE_P(
    Ways, ShowModelLastTick,
    ::testing::Values(LastTickCase{"theRowsTick",
                                   [](ShowModelFixture &show) { show.model->toggle(u"phone-1"_s); }},
                      LastTickCase{"theStandingChoices",
                                   [](ShowModelFixture &show) { show.ticks->set(u"phone-1"_s, false); }}),
    RowName{});

TEST_F(ShowModelStartTest, ForgottenDevicesLoseTheirTicksOnceTheStoreHasLoaded)
{
    knowPhone(u"phone-1"_s);
    haveWindow();
    show.ticks->set(u"gone"_s, true);
    show.ticks->set(u"phone-1"_s, true);
    show.ticks->set(u"this-computer:display:old"_s, true);
    show.ticks->set(window, true);
    show.hub.storeLoaded = false;
    show.build();

    show.hub.touch();
    settled();
    // Two of the four ticks belong to ids that are in neither the registry nor the screen list.
    // They stay for now, because until the store has loaded a missing entry does not mean a
    // forgotten device.
    EXPECT_EQ(show.ticks->ticked().size(), 4) << "nothing is known before the store has read";

    show.hub.storeLoaded = true;
    show.hub.touch();
    settled();
    // The registry has no entry for gone and the screen list none for this-computer:display:old,
    // so those two ticks go. The phone and the window keep the order in which they were ticked.
    EXPECT_EQ(show.ticks->ticked(), (QStringList{u"phone-1"_s, window}));
}

// Screens that join the hosted session.

TEST_F(ShowModelStartTest, ADisplayThatJoinsByItselfIsTickedOnceWhenFirstSeen)
{
    show.build();
    joinTelevision(u"tv-1"_s);
    show.hub.touch();
    settled();
    ASSERT_TRUE(show.ticks->isTicked(u"tv-1"_s));
    EXPECT_EQ(show.ticks->latest(), std::nullopt) << "not the user's latest choice";

    show.model->toggle(u"tv-1"_s);
    // This settle sees the same member again; if being in the session were enough to be ticked,
    // the display would get its tick back here.
    show.hub.touch();
    settled();
    EXPECT_FALSE(show.ticks->isTicked(u"tv-1"_s)) << "the user's untick stands";
    EXPECT_TRUE(show.hub.disconnected.isEmpty()) << "no read: nothing to leave";
}

TEST_F(ShowModelStartTest, UntickingAJoinedDisplayDuringAShowDisconnectsIt)
{
    knowPhone(u"phone-1"_s);
    joinTelevision(u"tv-1"_s);
    show.build();
    const auto read = liveShowOn({u"phone-1"_s, u"tv-1"_s});

    show.model->toggle(u"tv-1"_s);

    // No settle is waited for: a toggle through the model takes the display off and hangs it up
    // before it returns. The phone is still ticked, so the show goes on.
    EXPECT_EQ(show.hub.disconnected, QStringList{u"tv-1"_s});
    EXPECT_EQ(read->targets, QStringList{u"phone-1"_s});
    EXPECT_EQ(show.model->phase(), ShowPhase::live);
}

TEST_F(ShowModelStartTest, AJoinedDisplayTheUserUntickedLeavesALiveShowWhenTheSettleSeesIt)
{
    knowPhone(u"phone-1"_s);
    show.build();
    const auto read = liveShowOn({u"phone-1"_s});
    joinTelevision(u"tv-1"_s);
    show.hub.touch();
    settled();
    ASSERT_TRUE(show.ticks->isTicked(u"tv-1"_s)) << "first seen: ticked";

    // Set past the model, unlike a toggle, so it takes the next settle to notice that a joined
    // display has lost its tick.
    show.ticks->set(u"tv-1"_s, false);
    settled();
    EXPECT_EQ(show.hub.disconnected, QStringList{u"tv-1"_s});
    EXPECT_FALSE(read->isWithdrawn);
}

TEST_F(ShowModelStartTest, TakingOffOneOfThisComputersDisplayWindowsNeverHangsItUp)
{
    knowPhone(u"phone-1"_s);
    show.hub.hosting = true;
    // Set up like a joined television, as a display member with a source, except that its id is in
    // ownScreenIds and the source is marked localDisplay. Such a window must be spared the
    // disconnect that a stop gives a television.
    show.hub.addMember(u"display:w1"_s, SessionRole::display);
    show.hub.ownScreenIds.insert(u"display:w1"_s);
    show.hub.sourceList.append(MountedSource{.deviceId = u"display:w1"_s, .localDisplay = true});
    show.build();
    const auto read = liveShowOn({u"phone-1"_s});
    // Puts the window among the targets beside the phone, so that the empty list after the stop
    // shows it was taken off although it was not hung up.
    read->setPresentTargets({u"phone-1"_s, u"display:w1"_s});

    run(show.model->stop());

    EXPECT_TRUE(read->targets.isEmpty());
    EXPECT_TRUE(show.hub.disconnected.isEmpty());
}

// Holding the read.

TEST_F(ShowModelStartTest, TheHeldReadIsLetGoWhenAnotherReadBecomesCurrent)
{
    haveWindow();
    windowsHoldTheirRead();
    show.ticks->set(window, true);
    DesktopShowModel &model = show.build();
    model.present(talk);
    run(model.start());
    const auto first = show.prompter.read;
    // The count of surfaces stands for holds on the read. The show raises it to 1, and whatever
    // ends the show's claim has to bring it back to 0.
    ASSERT_EQ(first->surfaces, 1);

    // Another text's read becomes current without a start by the model, so the change is noticed
    // by the settle.
    show.prompter.startRead(ShowModelFixture::script(u"s2"_s));
    settled();

    EXPECT_EQ(first->surfaces, 0);
    EXPECT_EQ(show.prompter.read->surfaces, 0) << "the new read shows nowhere yet";
}

TEST_F(ShowModelStartTest, DisposalLetsGoOfTheHeldRead)
{
    haveWindow();
    windowsHoldTheirRead();
    show.ticks->set(window, true);
    DesktopShowModel &model = show.build();
    model.present(talk);
    run(model.start());
    ASSERT_EQ(show.prompter.read->surfaces, 1);

    // Disposal gives the hold back before it returns, with no settle to wait for, so a read that
    // outlives the model is not kept by it.
    model.dispose();

    EXPECT_EQ(show.prompter.read->surfaces, 0);
}

// Playing from the prompter launch.

struct PlayCase {
    std::string name;
    // This field and the next three set the scene; the last three say what must come of it.
    bool thisComputerReads;
    bool pickerForced;
    bool phoneTicked;
    bool launchStartsARead;
    bool opensPromptWindow;
    bool launches;
    bool opensList;
};

void PrintTo(const PlayCase &row, std::ostream *out)
{
    *out << row.name;
}

class ShowModelPlay : public ShowModelStartTest, public ::testing::WithParamInterface<PlayCase>
{};

TEST_P(ShowModelPlay, ChoosesBetweenThePromptWindowAShowAndTheList)
{
    const PlayCase &row = GetParam();
    knowPhone(u"phone-1"_s);
    show.ticks->setThisDeviceReads(row.thisComputerReads);
    if (row.phoneTicked)
        show.ticks->set(u"phone-1"_s, true);
    if (row.launchStartsARead)
        launchStartsARead();
    DesktopShowModel &model = show.build();

    // The model is not given the text beforehand: play presents it itself, and does so whichever
    // way it then chooses.
    run(model.play(talk, row.pickerForced, 2));

    ASSERT_TRUE(model.presented());
    EXPECT_EQ(model.presented()->id(), u"s1"_s);
    EXPECT_EQ(show.prompter.promptWindows.size(), row.opensPromptWindow ? 1 : 0);
    EXPECT_EQ(show.prompter.launches.size(), row.launches ? 1 : 0);
    EXPECT_EQ(show.listOpens, row.opensList ? 1 : 0);
}

// Fields left out of a row are false. When this computer reads, the prompt window opens and the
// ticked phone is not launched, but a forced picker leads to the list instead. Otherwise a ticked
// phone launches, and if no read comes of that the list opens too, giving one launch and one list.
// With nothing ticked the list opens without a launch.
INSTANTIATE_TEST_SUITE_P(
    Launches, ShowModelPlay,
    ::testing::Values(
        PlayCase{.name = "thisComputerReads",
                 .thisComputerReads = true,
                 .phoneTicked = true,
                 .opensPromptWindow = true},
        PlayCase{.name = "thisComputerReadsPickerForced",
                 .thisComputerReads = true,
                 .pickerForced = true,
                 .phoneTicked = true,
                 .opensList = true},
        PlayCase{.name = "aTickedPhoneGoesLive",
                 .phoneTicked = true,
                 .launchStartsARead = true,
                 .launches = true},
        PlayCase{.name = "aStartThatDoesNotGoLive", .phoneTicked = true, .launches = true, .opensList = true},
        PlayCase{.name = "nothingToStart", .opensList = true},
        PlayCase{.name = "pickerForced", .pickerForced = true, .phoneTicked = true, .opensList = true}),
    RowName{});

// The start at once of the title bar's cast icon.

struct AtOnceCase {
    std::string name;
    /// The phone has joined and shows the read by the time of the check.
    bool phoneShowing;
    bool opensList;
};

void PrintTo(const AtOnceCase &row, std::ostream *out)
{
    *out << row.name;
}

class ShowModelAtOnce : public ShowModelStartTest, public ::testing::WithParamInterface<AtOnceCase>
{};

TEST_P(ShowModelAtOnce, TheCheckFourSecondsLaterOpensTheListOnlyForATickedDeviceNotShowing)
{
    knowPhone(u"phone-1"_s);
    show.ticks->set(u"phone-1"_s, true);
    show.ticks->setStartsAtOnce(true);
    launchStartsARead();
    // Showing takes both parts: the launch hook puts the phone among the read's targets in both
    // rows, but only here is it a member of the session as well.
    if (GetParam().phoneShowing) {
        show.hub.hosting = true;
        show.hub.addMember(u"phone-1"_s, SessionRole::controller);
    }
    DesktopShowModel &model = show.build();
    model.present(talk);

    run(model.startAtOnceOrOpen());
    ASSERT_EQ(show.prompter.launches.size(), 1);
    // The check is due 4000 ms after the start: at 3999 nothing may have opened, and one more
    // millisecond must run it. No timer is pending afterwards, so it does not repeat.
    show.clock->advance(3999ms);
    EXPECT_EQ(show.listOpens, 0);
    show.clock->advance(1ms);
    EXPECT_EQ(show.listOpens, GetParam().opensList ? 1 : 0);
    EXPECT_EQ(show.clock->pendingTimerCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Checks, ShowModelAtOnce,
    ::testing::Values(AtOnceCase{"showing", true, false}, AtOnceCase{"notShowing", false, true}), RowName{});

TEST_F(ShowModelStartTest, StopAndDisposalCancelTheCheckAfterAStartAtOnce)
{
    knowPhone(u"phone-1"_s);
    show.ticks->set(u"phone-1"_s, true);
    show.ticks->setStartsAtOnce(true);
    launchStartsARead();
    DesktopShowModel &model = show.build();
    model.present(talk);

    run(model.startAtOnceOrOpen());
    // The start at once has left its check waiting. Stop has to cancel it, or the list could open
    // seconds later for a show that the user has ended.
    run(model.stop());
    EXPECT_EQ(show.clock->pendingTimerCount(), 0);

    // Drops the stopped read, so that the second start at once begins with no current read, as the
    // first did.
    show.prompter.read.reset();
    run(model.startAtOnceOrOpen());
    // Makes sure a check is waiting before the disposal; otherwise the closed list after 5 s,
    // which is past the 4 s limit, would prove nothing.
    ASSERT_EQ(show.clock->pendingTimerCount(), 1);
    model.dispose();
    show.clock->advance(5s);
    EXPECT_EQ(show.listOpens, 0);
}

TEST_F(ShowModelStartTest, WithoutStartAtOnceTheCastIconOpensTheList)
{
    knowPhone(u"phone-1"_s);
    show.ticks->set(u"phone-1"_s, true);
    DesktopShowModel &model = show.build();
    model.present(talk);

    // Starting at once is left at its default, so even a ticked phone is not started and the user
    // gets the list to choose from.
    run(model.startAtOnceOrOpen());

    EXPECT_EQ(show.listOpens, 1);
    EXPECT_TRUE(show.prompter.launches.isEmpty());
}

// Presenting, leading from the editor and reading here.

TEST_F(ShowModelStartTest, PresentingTellsOnlyOfAnotherTextOrStart)
{
    DesktopShowModel &model = show.build();
    // The count goes 1, 1, 2, 3: the same text with the same start is silent, while a new start or
    // a new text is told. The event loop is not run in between, so present notifies directly.
    model.present(talk);
    model.present(talk);
    EXPECT_EQ(show.notifications, 1);
    model.present(talk, 4);
    EXPECT_EQ(show.notifications, 2);
    model.present(ShowModelFixture::script(u"s2"_s), 4);
    EXPECT_EQ(show.notifications, 3);
    EXPECT_EQ(model.presented()->id(), u"s2"_s);
}

// A read can be handed over when it is a live show, or when the strip is on and its overlay window
// is there. Either half of that pair alone is not enough.
struct OperateCase {
    std::string name;
    bool live;
    bool strip;
    bool overlayWindow;
    bool operates;
};

void PrintTo(const OperateCase &row, std::ostream *out)
{
    *out << row.name;
}

class ShowModelOperate : public ShowModelStartTest, public ::testing::WithParamInterface<OperateCase>
{};

TEST_P(ShowModelOperate, HandsTheReadToTheEditorWhileItShowsSomewhere)
{
    const OperateCase &row = GetParam();
    knowPhone(u"phone-1"_s);
    show.ticks->setStrip(row.strip);
    DesktopShowModel &model = show.build();
    // The two ways leave the read in different standing: after liveShowOn the model holds it as a
    // show, while a bare startRead only makes it current.
    const auto read = row.live ? liveShowOn({u"phone-1"_s}) : show.prompter.startRead(talk);
    read->overlayWindow = row.overlayWindow;
    // Taken after the start, whose own notifications would otherwise be counted as coming from
    // operate.
    const int before = show.notifications;

    EXPECT_EQ(model.canOperate(), row.operates);
    model.operate();

    EXPECT_EQ(read->led, row.operates);
    // The live show was held before operate ran, so 1 also means that handing the read over adds
    // no second hold.
    EXPECT_EQ(read->surfaces, row.operates ? 1 : 0);
    EXPECT_EQ(show.prompter.readHereCalls, row.operates ? QList<bool>{false} : QList<bool>{});
    EXPECT_EQ(show.notifications, before + (row.operates ? 1 : 0));
    EXPECT_EQ(model.phase(), row.operates ? ShowPhase::live : ShowPhase::idle);
}

INSTANTIATE_TEST_SUITE_P(Reads, ShowModelOperate,
                         ::testing::Values(OperateCase{"liveShow", true, false, false, true},
                                           OperateCase{"stripWithItsWindow", false, true, true, true},
                                           OperateCase{"stripWithoutItsWindow", false, true, false, false},
                                           OperateCase{"windowWithoutTheStrip", false, false, true, false}),
                         RowName{});

TEST_F(ShowModelStartTest, OperateWithoutAReadDoesNothing)
{
    DesktopShowModel &model = show.build();
    EXPECT_FALSE(model.canOperate());
    model.operate();
    EXPECT_TRUE(show.prompter.readHereCalls.isEmpty());
    EXPECT_EQ(show.notifications, 0);
}

TEST_F(ShowModelStartTest, NotReadingHereTurnsTheStripOffAndHandsAReadShownHereToTheEditor)
{
    knowPhone(u"phone-1"_s);
    show.ticks->setStrip(true);
    show.build();
    const auto read = liveShowOn({u"phone-1"_s});
    show.prompter.showsHere = true;
    // Forgets what the start itself asked for, so that the single false expected below comes from
    // the choice made next.
    show.prompter.readHereCalls.clear();

    show.model->setThisDeviceReads(false);

    EXPECT_FALSE(show.ticks->thisDeviceReads());
    EXPECT_FALSE(show.ticks->stripOf(u"this-computer"_s));
    EXPECT_TRUE(read->led) << "the editor leads the read";
    EXPECT_EQ(show.prompter.readHereCalls, QList<bool>{false});
}

TEST_F(ShowModelStartTest, NotReadingHereClosesAReadThatCannotBeHandedOn)
{
    DesktopShowModel &model = show.build();
    // A bare read with no show around it and no strip set up, so the editor does not take the
    // lead. The prompter is still told to stop reading here.
    const auto read = show.prompter.startRead(talk);
    show.prompter.showsHere = true;

    model.setThisDeviceReads(false);

    EXPECT_FALSE(read->led);
    EXPECT_EQ(show.prompter.readHereCalls, QList<bool>{false});
}

TEST_F(ShowModelStartTest, ReadingHereAgainShowsALiveReadHereAndOnlyThen)
{
    knowPhone(u"phone-1"_s);
    show.ticks->setThisDeviceReads(false);
    DesktopShowModel &model = show.build();
    // Without a read only the choice is stored.
    model.setThisDeviceReads(true);
    EXPECT_TRUE(show.ticks->thisDeviceReads());
    EXPECT_TRUE(show.prompter.readHereCalls.isEmpty()) << "no read";

    liveShowOn({u"phone-1"_s});
    show.prompter.readHereCalls.clear();
    const int before = show.notifications;
    // The choice is already true from the call above, yet the live read is shown here and
    // listeners are told once, so the call must not be skipped for an unchanged value.
    model.setThisDeviceReads(true);
    EXPECT_EQ(show.prompter.readHereCalls, QList<bool>{true});
    EXPECT_EQ(show.notifications, before + 1);
}

} // namespace

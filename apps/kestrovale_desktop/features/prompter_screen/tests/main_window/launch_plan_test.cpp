/*
 * Checks the way from a launch choice to a running read. resolveLaunchPlan turns the device count,
 * a read in progress and the picker's answer into a plan, and runLaunchPlan carries it out by
 * starting hosting, then reusing, starting or showing a read. The later tests cover
 * showPromptWindow, whose task lasts as long as the read is shown. Plans run against fake windows
 * and a hub, with a plain widget in place of the real read surface.
 */
#include "read_fixture.h"

#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/prompter_screen/main_window/launch_plan.h"
#include "kestrovale/prompter_screen/main_window/main_window_read.h"
#include "kestrovale/prompter_screen/main_window/prompt_window.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// A selection of nullopt means that no answer came from a picker, while an empty list means that
// one was given with nothing chosen. With 0 devices the first opens the read here and the second
// cancels.
struct PlanRow {
    const char *name;
    int devices;
    bool readingHere;
    std::optional<QStringList> selection;
    LaunchPlan plan;
};

// With devices present, a missing answer cancels even if a read runs here. A chosen list always
// starts hosting, and the running read decides between reusing it and starting one led from the
// editor. The last row shows that a chosen target counts even when no device is known.
TEST(LaunchPlanResolution, EachChoiceGivesItsPlan)
{
    const QStringList two{u"phone"_s, u"tablet"_s};
    // clang-format off
    const PlanRow rows[] = {
        {"nothing to pick: read here",          0, false, std::nullopt, {.openHere = true}},
        {"nothing to pick, read running here",  0, true,  std::nullopt, {.startHosting = true, .reuseRead = true}},
        {"picker dismissed",                    2, false, std::nullopt, {.cancel = true}},
        {"picker dismissed, running here",      2, true,  std::nullopt, {.cancel = true}},
        {"nothing chosen",                      2, false, QStringList{}, {.cancel = true}},
        {"nothing chosen, no devices",          0, false, QStringList{}, {.cancel = true}},
        {"two chosen, running here",            2, true,  two, {.startHosting = true, .targets = two, .reuseRead = true}},
        {"two chosen",                          2, false, two, {.startHosting = true, .targets = two, .ledFromEditor = true}},
        {"forced picker without devices",       0, false, QStringList{u"phone"_s},
                                                           {.startHosting = true, .targets = {u"phone"_s}, .ledFromEditor = true}},
    };
    // clang-format on
    for (const PlanRow &row : rows) {
        std::optional<LaunchTargetSelection> selection;
        if (row.selection)
            selection = LaunchTargetSelection{*row.selection};
        EXPECT_EQ(resolveLaunchPlan(row.devices, row.readingHere, selection), row.plan) << row.name;
    }
}

// Other keys held at the same time do not matter, as long as one of the Alt keys is among them.
TEST(LaunchPickerForced, EitherAltKeyForcesThePicker)
{
    EXPECT_TRUE(launchPickerForced({Qt::Key_Alt}));
    EXPECT_TRUE(launchPickerForced({Qt::Key_AltGr}));
    EXPECT_TRUE(launchPickerForced({Qt::Key_Shift, Qt::Key_Alt}));
    EXPECT_FALSE(launchPickerForced({Qt::Key_Control}));
    EXPECT_FALSE(launchPickerForced({Qt::Key_Meta, Qt::Key_Shift}));
    EXPECT_FALSE(launchPickerForced({}));
}

/// A hub whose hosting starts only when the test opens the gate.
class GatedHub final : public DesktopConnectivity
{
public:
    TestGate gate;
    int starts = 0;
    bool hosting = false;

    bool isHosting() const override { return hosting; }
    // The start is counted before the wait, so a test can see that hosting was requested while the
    // gate is still closed and hosting is still false.
    QCoro::Task<void> startHosting() override
    {
        ++starts;
        co_await gate.wait();
        hosting = true;
    }
    QCoro::Task<void> stopHosting() override
    {
        hosting = false;
        co_return;
    }
    void publish(const SessionSnapshot &) override {}
    void setScript(const SessionScriptMessage &) override {}
    void withdrawScript() override {}
    std::optional<int> hostPort() const override { return std::nullopt; }
    QString hostSecret() const override { return {}; }
};

// Gives each test a page inside the engine's window and makes the main window able to show a read
// without building the real surface.
class RunLaunchPlanTest : public ReadFixture
{
protected:
    RunLaunchPlanTest()
    {
        // The fake is a member of the fixture, so the shared pointer gets a deleter that does
        // nothing; a normal one would delete the member.
        engine.services().addAs<DesktopWindows>(std::shared_ptr<FakeWindows>(&windows, [](FakeWindows *) {}));
        MainWindowRead::of(engine).setSurfaceFactory([](const MainWindowReadSurfaceInputs &, QWidget *host) {
            return new QWidget(host);
        });
    }

    // The main window lets go of its read first, then whatever still runs is ended. The current
    // read is fetched anew on each pass, because the pointer from the pass before belongs to a
    // read that has ended.
    ~RunLaunchPlanTest() override
    {
        MainWindowRead::of(engine).close();
        for (PrompterSession *read = PrompterSession::current(engine); read;
             read = PrompterSession::current(engine))
            resultOf(read->end());
        drainEvents();
    }

    PrompterSession *current() const { return PrompterSession::current(engine); }

    // The window owns the page. The QPointer turns null when a test deletes the page early.
    QPointer<QWidget> page = new QWidget(window.get());
};

// Cancel wins over the other flags: hosting and opening here are also set, yet neither happens.
TEST_F(RunLaunchPlanTest, ACancelledPlanDoesNothing)
{
    resultOf(runLaunchPlan(page, &hub, nullptr, {.cancel = true, .startHosting = true, .openHere = true},
                           scriptOf(thirtyWords()), 0));
    EXPECT_EQ(hub.starts, 0);
    EXPECT_EQ(current(), nullptr);
}

// The running read starts out paused, so the final check shows that the plan itself made it play.
TEST_F(RunLaunchPlanTest, ReusingTheReadPresentsItOnTheTargetsAndPlaysIt)
{
    const auto running = startPaused(scriptOf(thirtyWords()));
    const QStringList two{u"phone"_s, u"tablet"_s};
    resultOf(runLaunchPlan(page, &hub, running, resolveLaunchPlan(2, true, LaunchTargetSelection{two}),
                           scriptOf(thirtyWords()), 0));
    EXPECT_EQ(hub.starts, 1);
    EXPECT_EQ(running->windows().presentTargets(), two);
    EXPECT_TRUE(running->playing());
}

// Paragraph index 1 begins at word 10, since each paragraph has ten words. The main window stays
// without a session: this read appears only on its targets.
TEST_F(RunLaunchPlanTest, AReadLedFromTheEditorStartsPausedInAutoScrollOnTheTargets)
{
    resultOf(runLaunchPlan(page, &hub, nullptr,
                           resolveLaunchPlan(1, false, LaunchTargetSelection{{u"phone"_s}}),
                           scriptOf(thirtyWords()), 1));
    PrompterSession *read = current();
    ASSERT_NE(read, nullptr);
    EXPECT_TRUE(read->ledFromEditor());
    EXPECT_EQ(read->mode(), FollowMode::autoScroll);
    EXPECT_FALSE(read->playing());
    EXPECT_EQ(read->windows().presentTargets(), QStringList{u"phone"_s});
    EXPECT_EQ(read->position(), 10);
    EXPECT_EQ(hub.starts, 1);
    EXPECT_EQ(MainWindowRead::of(engine).session(), nullptr);
}

// The task finishes once the read is on screen and does not wait for it to be closed. Paragraph
// index 2 gives position 20, and hosting is not started because the plan has no targets.
TEST_F(RunLaunchPlanTest, OpeningHereEndsOnceTheReadIsShownAndItStaysShown)
{
    auto running = runLaunchPlan(page, &hub, nullptr, resolveLaunchPlan(0, false, std::nullopt),
                                 scriptOf(thirtyWords()), 2);
    ASSERT_TRUE(waitUntil([&] { return running.isReady(); }));
    MainWindowRead &read = MainWindowRead::of(engine);
    ASSERT_NE(read.session(), nullptr);
    EXPECT_EQ(read.session(), current());
    EXPECT_FALSE(read.session()->playing());
    EXPECT_EQ(read.session()->position(), 20);
    EXPECT_NE(read.fullScreenSwitch(), nullptr);
    EXPECT_EQ(hub.starts, 0);
}

TEST_F(RunLaunchPlanTest, OpeningHereEndsWhenTheOpeningEndsWithoutShowing)
{
    // A page of no engine: nothing can be shown, and the plan must not wait for a frame.
    QWidget stray;
    auto running = runLaunchPlan(&stray, &hub, nullptr, {.openHere = true}, scriptOf(thirtyWords()), 0);
    ASSERT_TRUE(waitUntil([&] { return running.isReady(); }));
    EXPECT_EQ(current(), nullptr);
    EXPECT_EQ(MainWindowRead::of(engine).session(), nullptr);
}

// The plan is suspended inside startHosting when the page is deleted. Once the gate opens it
// resumes, has to notice that the page is gone, and must end without starting a read.
TEST_F(RunLaunchPlanTest, APageGoneWhileHostingStartsStopsThePlan)
{
    GatedHub gated;
    auto running = runLaunchPlan(page, &gated, nullptr,
                                 resolveLaunchPlan(1, false, LaunchTargetSelection{{u"phone"_s}}),
                                 scriptOf(thirtyWords()), 0);
    // Confirms that the plan has reached the gate; otherwise the page would be deleted before the
    // wait under test.
    EXPECT_EQ(gated.starts, 1);
    delete page.data();
    gated.gate.open();
    ASSERT_TRUE(waitUntil([&] { return running.isReady(); }));
    EXPECT_EQ(current(), nullptr);
}

// Uses the same page, surface and clean-up, under a name of its own for the showPromptWindow
// tests.
class PromptWindowTest : public RunLaunchPlanTest
{};

// The task is still pending after the read is shown and finishes only when the main window closes
// it.
TEST_F(PromptWindowTest, TheReadIsShownPausedAndTheCallEndsWhenItIsLetGo)
{
    int shown = 0;
    auto showing = showPromptWindow(page, scriptOf(thirtyWords()),
                                    {.onShown = [&] { ++shown; }, .presentTargets = {u"phone"_s}});
    ASSERT_TRUE(waitUntil([&] { return shown == 1; }));
    MainWindowRead &read = MainWindowRead::of(engine);
    const std::shared_ptr<PrompterSession> session = read.sharedSession();
    ASSERT_NE(session, nullptr);
    EXPECT_FALSE(session->playing());
    EXPECT_EQ(session->windows().presentTargets(), QStringList{u"phone"_s});
    EXPECT_EQ(session->voice().follow().mode(), FollowMode::rirurOzari);
    // Runs queued events first, so that a task about to finish too early would be caught by the
    // next check.
    drainEvents();
    EXPECT_FALSE(showing.isReady());

    read.close();
    ASSERT_TRUE(waitUntil([&] { return showing.isReady(); }));
    EXPECT_TRUE(session->ended()); // nothing else held it
}

// Showing the script that is already being read brings back the same session at word 17 and does
// not start over at the beginning. Only the presentation targets are replaced.
TEST_F(PromptWindowTest, TheScriptBeingReadComesBackWithoutARestart)
{
    const auto running = startPaused(scriptOf(thirtyWords()));
    running->seekTo(17);
    auto showing = showPromptWindow(page, scriptOf(thirtyWords()), {.presentTargets = {u"tablet"_s}});
    ASSERT_TRUE(waitUntil([&] { return MainWindowRead::of(engine).session() != nullptr; }));
    EXPECT_EQ(MainWindowRead::of(engine).session(), running.get());
    EXPECT_EQ(running->position(), 17);
    EXPECT_EQ(running->windows().presentTargets(), QStringList{u"tablet"_s});
}

// A null page ends the call at once, and no session is left behind.
TEST_F(PromptWindowTest, WithoutAPageNothingStarts)
{
    resultOf(showPromptWindow(nullptr, scriptOf(thirtyWords())));
    EXPECT_EQ(current(), nullptr);
}

} // namespace

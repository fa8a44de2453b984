/*
 * Checks how PrompterFullScreen switches: toggle() flips its state and tells its observers at
 * once, then awaits the window call it was built with, and a refusal or an exception puts the
 * state back. GatedWindow holds each call at its own gate, so a test can look at the state between
 * asking and answering, and Seen logs the state at each notification. The later tests build the
 * call over window management, a real widget or the window host.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/fake_window_management.h"
#include "kestrovale/engine/window_management.h"
#include "kestrovale/prompter_screen/main_window/prompter_full_screen.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

/// A window whose switch waits at a gate per call and then answers as told.
struct GatedWindow {
    struct Call {
        bool on;
        std::unique_ptr<TestGate> gate = std::make_unique<TestGate>();
        // Read after the gate opens, so a test may set it, and throws below, between toggle() and
        // open().
        bool accept = true;
        bool throws = false;
    };
    // Held by pointer so that a Call stays where it is when a second one is added while the first
    // still waits.
    std::vector<std::unique_ptr<Call>> calls;

    FullScreenCall call()
    {
        return [this](bool on) -> QCoro::Task<bool> {
            calls.push_back(std::make_unique<Call>(Call{.on = on}));
            Call *made = calls.back().get();
            // After this wait just the local pointer is used. The closure lives with the switch,
            // and one test destroys the switch while the call is suspended.
            co_await made->gate->wait();
            if (made->throws)
                throw std::runtime_error("window gone");
            co_return made->accept;
        };
    }
};

/// The states the switch reported, one per notification.
struct Seen {
    explicit Seen(PrompterFullScreen &fullScreen)
        : watch(fullScreen.observe([this, &fullScreen] { states.append(fullScreen.isFullScreen()); }))
    {
    }
    // Declared before watch, whose callback appends here, so the list outlives the subscription.
    QList<bool> states;
    ScopedConnection watch;
};

class PrompterFullScreenTest : public TestFixture
{};

TEST_F(PrompterFullScreenTest, TheStateChangesBeforeTheWindowHasSwitched)
{
    GatedWindow window;
    PrompterFullScreen fullScreen(window.call());
    Seen seen(fullScreen);
    auto toggling = fullScreen.toggle();
    EXPECT_TRUE(fullScreen.isFullScreen());
    EXPECT_EQ(seen.states, QList<bool>{true});
    ASSERT_EQ(window.calls.size(), 1u);
    EXPECT_TRUE(window.calls[0]->on);
    EXPECT_FALSE(toggling.isReady());

    window.calls[0]->gate->open();
    EXPECT_TRUE(toggling.isReady());
    EXPECT_TRUE(fullScreen.isFullScreen());
    // Still one entry: an accepted switch sends no second notification, because the state was
    // already right.
    EXPECT_EQ(seen.states, QList<bool>{true});
}

TEST_F(PrompterFullScreenTest, ARefusalOrAFailurePutsTheStateBackAndSaysSo)
{
    for (const bool throws : {false, true}) {
        GatedWindow window;
        PrompterFullScreen fullScreen(window.call());
        Seen seen(fullScreen);
        auto toggling = fullScreen.toggle();
        window.calls[0]->accept = false;
        window.calls[0]->throws = throws;
        window.calls[0]->gate->open();
        EXPECT_TRUE(toggling.isReady()) << throws; // the failure goes no further
        EXPECT_FALSE(fullScreen.isFullScreen()) << throws;
        EXPECT_EQ(seen.states, (QList<bool>{true, false})) << throws;
    }
}

TEST_F(PrompterFullScreenTest, ASecondToggleWhilePendingFlipsAgainAndCallsAgain)
{
    GatedWindow window;
    PrompterFullScreen fullScreen(window.call());
    Seen seen(fullScreen);
    auto first = fullScreen.toggle();
    auto second = fullScreen.toggle();
    EXPECT_FALSE(fullScreen.isFullScreen());
    ASSERT_EQ(window.calls.size(), 2u);
    EXPECT_TRUE(window.calls[0]->on);
    EXPECT_FALSE(window.calls[1]->on);

    // The first is refused late: the state goes to the opposite of what it asked.
    window.calls[0]->accept = false;
    window.calls[0]->gate->open();
    window.calls[1]->gate->open();
    EXPECT_FALSE(fullScreen.isFullScreen());
    // The calls asked for on, then off. The first refusal sets the state to the opposite of on,
    // which it already is, and still notifies: that is the third entry. The second call is
    // accepted and adds none.
    EXPECT_EQ(seen.states, (QList<bool>{true, false, false}));
}

TEST_F(PrompterFullScreenTest, LeaveActsOnlyInFullScreen)
{
    GatedWindow window;
    PrompterFullScreen fullScreen(window.call());
    // Not in full screen yet, so leave() finishes without asking the window.
    resultOf(fullScreen.leave());
    EXPECT_TRUE(window.calls.empty());

    auto entering = fullScreen.toggle();
    window.calls[0]->gate->open();
    auto leaving = fullScreen.leave();
    ASSERT_EQ(window.calls.size(), 2u);
    EXPECT_FALSE(window.calls[1]->on);
    window.calls[1]->gate->open();
    EXPECT_FALSE(fullScreen.isFullScreen());
}

TEST_F(PrompterFullScreenTest, ASwitchGoneWhileTheWindowSwitchesIsLeftAlone)
{
    GatedWindow window;
    auto fullScreen = std::make_unique<PrompterFullScreen>(window.call());
    auto toggling = fullScreen->toggle();
    // A refusal is the answer that would write the state back, so it is the one that shows a
    // switch already gone is not touched.
    window.calls[0]->accept = false;
    fullScreen.reset();
    window.calls[0]->gate->open();
    EXPECT_TRUE(toggling.isReady());
}

TEST_F(PrompterFullScreenTest, WithoutACallEverySwitchIsRefused)
{
    PrompterFullScreen fullScreen(FullScreenCall{});
    Seen seen(fullScreen);
    resultOf(fullScreen.toggle());
    EXPECT_FALSE(fullScreen.isFullScreen());
    // A missing call counts as a refusal: the state still goes on and comes back, which makes two
    // notifications.
    EXPECT_EQ(seen.states, (QList<bool>{true, false}));
}

TEST_F(PrompterFullScreenTest, TheWindowManagementCallTakesTheStateTheWindowReports)
{
    FakeWindowManagement management;
    PrompterFullScreen fullScreen(windowManagementFullScreen(&management));
    resultOf(fullScreen.toggle());
    EXPECT_TRUE(fullScreen.isFullScreen());
    EXPECT_TRUE(management.fullScreen);
    resultOf(fullScreen.toggle());
    EXPECT_FALSE(management.fullScreen);

    // A facility that cannot tell refuses: the glyph goes back to inactive.
    management.failing = true;
    // The window is out of full screen here, so toggle() asks for on, gets no usable answer and
    // reverts to off.
    resultOf(fullScreen.toggle());
    EXPECT_FALSE(fullScreen.isFullScreen());

    PrompterFullScreen none(windowManagementFullScreen(nullptr));
    resultOf(none.toggle());
    EXPECT_FALSE(none.isFullScreen());
}

TEST_F(PrompterFullScreenTest, ARealWindowGoesFullScreenAndBack)
{
    QWidget window;
    window.resize(320, 200);
    window.show();
    const auto management = WindowManagement::overWidget(&window);
    PrompterFullScreen fullScreen(windowManagementFullScreen(management.get()));
    resultOf(fullScreen.toggle());
    EXPECT_TRUE(fullScreen.isFullScreen());
    EXPECT_TRUE(window.isFullScreen());
    resultOf(fullScreen.leave());
    EXPECT_FALSE(window.isFullScreen());
}

TEST_F(PrompterFullScreenTest, ASecondaryWindowAsksTheHostAndRevertsOnEveryFailure)
{
    const QString windowHost = u"kestrovale/windowhost"_s;
    enum class HostDoes { serve, lack, fail };
    for (const HostDoes does : {HostDoes::serve, HostDoes::lack, HostDoes::fail}) {
        FakeHost host;
        // With lack neither branch runs: the host gets no entry for the method, and the call has
        // to treat that like a refusal.
        if (does == HostDoes::serve)
            host.accept(windowHost, u"setFullScreen"_s);
        else if (does == HostDoes::fail)
            host.fail(windowHost, u"setFullScreen"_s, u"E"_s, u"refused"_s);
        PrompterFullScreen fullScreen(windowHostFullScreen(host.engineEnd()));
        resultOf(fullScreen.toggle());
        EXPECT_EQ(fullScreen.isFullScreen(), does == HostDoes::serve) << int(does);
        if (does == HostDoes::serve) {
            ASSERT_EQ(host.calls(windowHost).size(), 1);
            EXPECT_EQ(host.calls(windowHost)[0].arguments, Value::map({{u"on"_s, Value(true)}}));
        }
    }
}

} // namespace

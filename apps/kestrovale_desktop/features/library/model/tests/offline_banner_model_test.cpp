/*
 * Drives the offline banner through reconnect attempts with a scripted Dialer instead of a hub and
 * a VirtualClock instead of real time. Two things put the banner into its reconnecting case: the
 * reconnecting flag in its inputs, and an attempt of its own started by reconnect(). While at
 * least one of them holds, a single 15 second count runs, after which the banner counts as
 * stalled. When its own attempt ends, the outcome picks the next case. The pending timer count is
 * checked in many tests to show that no timer outlives the reconnect it measures.
 */
#include "kestrovale/library_model/offline_banner_model.h"

#include "english_catalog.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// The hub's reconnect as the banner sees it: each call held at a gate of
/// its own until the test lets it answer, or failing.
struct Dialer {
    // atOnce throws out of the reconnect call itself, before there is a task to wait for; later
    // throws inside the task once its gate opens. The banner has to handle both paths.
    enum class Failure { none, atOnce, later };
    // A deque, because adding a gate at the end leaves references to the earlier ones valid, and
    // each waiting dial holds a pointer to its gate.
    std::deque<TestGate> gates;
    bool openAtOnce = false;
    // Read when a gate opens, not when the call is made, so a test can choose the answer just
    // before answerNext().
    ReverseDialOutcome answer = ReverseDialOutcome::unreachable;
    Failure failure = Failure::none;
    int calls = 0;

    // The pointers are copied into the coroutine's frame, so they remain usable after the lambda
    // that started it has returned. The dialer and the gate must outlive the task.
    static QCoro::Task<ReverseDialOutcome> dial(Dialer *dialer, TestGate *gate)
    {
        co_await gate->wait();
        if (dialer->failure == Failure::later)
            throw std::runtime_error("the channel closed");
        co_return dialer->answer;
    }

    /// Lets the oldest waiting call answer.
    void answerNext()
    {
        // Gates stand in the order of the calls, so the first closed one belongs to the oldest
        // waiting call. If none is closed, nothing happens.
        for (TestGate &gate : gates)
            if (!gate.isOpen()) {
                gate.open();
                return;
            }
    }

    std::function<QCoro::Task<ReverseDialOutcome>()> reconnect()
    {
        return [this] {
            // Counted before a possible throw, so a call that fails at once is counted too.
            ++calls;
            // This lambda is not a coroutine, so the exception goes straight to the caller instead
            // of into a task.
            if (failure == Failure::atOnce)
                throw std::runtime_error("no hub");
            TestGate &gate = gates.emplace_back();
            if (openAtOnce)
                gate.open();
            return dial(this, &gate);
        };
    }
};

class OfflineBanner : public ::testing::Test
{
protected:
    // Every set of inputs shares the fixture's one dialer and pairing counter, so calls and gates
    // carry over when a test replaces the inputs.
    OfflineBannerInputs inputs(bool reconnecting = false)
    {
        return {.deviceName = u"Pixel"_s,
                .reconnecting = reconnecting,
                .onReconnect = dialer.reconnect(),
                .onPairAgain = [this] { ++pairings; },
                .note = std::nullopt};
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    Dialer dialer;
    int pairings = 0;
};

// The answer plays no part when the failure is later: that row says connected and still expects
// unreachable.
struct OutcomeCase {
    std::string name;
    ReverseDialOutcome answer;
    Dialer::Failure failure;
    OfflineBannerCase shown;
    QString icon;
    bool reconnectButton;
    bool pairAgainButton;
};

class OfflineBannerOutcome : public OfflineBanner, public ::testing::WithParamInterface<OutcomeCase>
{};

TEST_P(OfflineBannerOutcome, ShownAfterTheAttempt)
{
    const OutcomeCase &c = GetParam();
    dialer.answer = c.answer;
    dialer.failure = c.failure;
    OfflineBannerModel banner(inputs(), clock);
    banner.reconnect();
    EXPECT_EQ(banner.bannerCase(), OfflineBannerCase::reconnecting);
    // Opening the gate resumes the attempt and runs it to its end before this call returns, so the
    // results can be checked without an event loop.
    dialer.answerNext();

    EXPECT_FALSE(banner.busy());
    const OfflineBannerLook look = banner.look(english());
    EXPECT_EQ(look.bannerCase, c.shown);
    EXPECT_EQ(look.icon, c.icon);
    EXPECT_EQ(look.reconnectButton, c.reconnectButton);
    EXPECT_EQ(look.pairAgainButton, c.pairAgainButton);
    EXPECT_FALSE(look.accentTone);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

// Being connected leads back to the plain offline case, since the inputs still describe an offline
// device. relayDown has a case of its own without the pair button; the other four answers all end
// as unreachable with both buttons.
INSTANTIATE_TEST_SUITE_P(
    Outcomes, OfflineBannerOutcome,
    ::testing::Values(
        OutcomeCase{"connected returns to the plain text", ReverseDialOutcome::connected,
                    Dialer::Failure::none, OfflineBannerCase::offline, u"wifiOff"_s, true, false},
        OutcomeCase{"relay down offers only reconnect", ReverseDialOutcome::relayDown, Dialer::Failure::none,
                    OfflineBannerCase::serverDown, u"globe"_s, true, false},
        OutcomeCase{"rejected offers both", ReverseDialOutcome::rejected, Dialer::Failure::none,
                    OfflineBannerCase::unreachable, u"wifiOff"_s, true, true},
        OutcomeCase{"not paired", ReverseDialOutcome::notPaired, Dialer::Failure::none,
                    OfflineBannerCase::unreachable, u"wifiOff"_s, true, true},
        OutcomeCase{"not hosting", ReverseDialOutcome::notHosting, Dialer::Failure::none,
                    OfflineBannerCase::unreachable, u"wifiOff"_s, true, true},
        OutcomeCase{"unreachable", ReverseDialOutcome::unreachable, Dialer::Failure::none,
                    OfflineBannerCase::unreachable, u"wifiOff"_s, true, true},
        OutcomeCase{"a failure while waiting counts as unreachable", ReverseDialOutcome::connected,
                    Dialer::Failure::later, OfflineBannerCase::unreachable, u"wifiOff"_s, true, true}),
    RowName());

// The exception must stay inside reconnect(), and the banner must not remain busy after it, or
// later attempts would be blocked.
TEST_F(OfflineBanner, AReconnectThatThrowsAtOnceCountsAsUnreachable)
{
    dialer.failure = Dialer::Failure::atOnce;
    OfflineBannerModel banner(inputs(), clock);
    banner.reconnect();
    EXPECT_FALSE(banner.busy());
    EXPECT_EQ(banner.outcome(), ReverseDialOutcome::unreachable);
    EXPECT_EQ(
        banner.look(english()).text,
        u"Can't reach Pixel. Check that it's switched on and Kestrovale is open on it, or pair again."_s);
}

// A note replaces the plain offline text; once inputs without a note are set, the standard text
// returns.
TEST_F(OfflineBanner, TheTextsOfTheCases)
{
    OfflineBannerInputs noted = inputs();
    noted.note = u"Offline — reconnect to browse this device's media."_s;
    OfflineBannerModel banner(noted, clock);
    EXPECT_EQ(banner.look(english()).text, *noted.note);
    banner.setInputs(inputs());
    EXPECT_EQ(banner.look(english()).text,
              u"Offline — showing the last snapshot, read-only. Reconnect to edit and sync again."_s);

    banner.setInputs(inputs(true));
    const OfflineBannerLook reconnecting = banner.look(english());
    EXPECT_EQ(reconnecting.text, u"Reconnecting to Pixel…"_s);
    EXPECT_TRUE(reconnecting.accentTone);
    EXPECT_TRUE(reconnecting.icon.isEmpty()); // the spinning ring
    EXPECT_FALSE(reconnecting.reconnectButton || reconnecting.pairAgainButton);
}

// The limit is exact: at 14,999 ms the case is still reconnecting, and one more millisecond makes
// it stalled. The listener sees one change, the one made by the timer.
TEST_F(OfflineBanner, AHubThatKeepsReconnectingFor15SecondsStallsAndClearsAtOnceWhenItEnds)
{
    OfflineBannerModel banner(inputs(true), clock);
    int changes = 0;
    QObject::connect(&banner, &OfflineBannerModel::changed, [&changes] { ++changes; });

    clock->advance(14999ms);
    EXPECT_EQ(banner.bannerCase(), OfflineBannerCase::reconnecting);
    clock->advance(1ms);
    EXPECT_EQ(changes, 1);
    const OfflineBannerLook stalled = banner.look(english());
    EXPECT_EQ(stalled.bannerCase, OfflineBannerCase::stalled);
    EXPECT_EQ(stalled.text,
              u"Still trying to reach Pixel. If it's open on the device, you can pair again."_s);
    // A reconnect is already under way, so pairing again is the one thing offered.
    EXPECT_TRUE(stalled.pairAgainButton);
    EXPECT_FALSE(stalled.reconnectButton);

    banner.setInputs(inputs(false));
    // The stall is gone as soon as the new inputs arrive, without the clock moving.
    EXPECT_FALSE(banner.stalled());
    EXPECT_EQ(banner.bannerCase(), OfflineBannerCase::offline);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

// The hub's reconnect and the banner's own overlap, so there is no gap between them and the count
// is not restarted: 10 s before plus 5 s after makes 15.
TEST_F(OfflineBanner, FifteenSecondsCountFromTheFirstReconnectWhileOneStaysUnderWay)
{
    OfflineBannerModel banner(inputs(true), clock);
    clock->advance(10s);
    // Its own attempt joins the hub's, then the hub gives up: still under way.
    banner.reconnect();
    banner.setInputs(inputs(false));
    clock->advance(5s);
    EXPECT_TRUE(banner.stalled());
    EXPECT_EQ(banner.bannerCase(), OfflineBannerCase::stalled);

    dialer.answer = ReverseDialOutcome::relayDown;
    dialer.answerNext();
    EXPECT_FALSE(banner.stalled());
    EXPECT_EQ(banner.bannerCase(), OfflineBannerCase::serverDown);
}

// The counterpart to the overlap: for a moment nothing reconnects, so the first 10 s are lost.
// After another 10 s only those count, and 5 more reach the limit.
TEST_F(OfflineBanner, ABreakInTheReconnectStartsTheCountAgain)
{
    OfflineBannerModel banner(inputs(true), clock);
    clock->advance(10s);
    banner.setInputs(inputs(false));
    banner.setInputs(inputs(true));
    clock->advance(10s);
    EXPECT_FALSE(banner.stalled());
    clock->advance(5s);
    EXPECT_TRUE(banner.stalled());
}

// The outcome is dropped, not just covered: when the hub stops again the case is offline, not the
// earlier unreachable.
TEST_F(OfflineBanner, TheHubStartingToReconnectForgetsTheLastOutcome)
{
    // With the gate already open, the attempt is over by the time reconnect() returns.
    dialer.openAtOnce = true;
    dialer.answer = ReverseDialOutcome::rejected;
    OfflineBannerModel banner(inputs(), clock);
    banner.reconnect();
    EXPECT_EQ(banner.bannerCase(), OfflineBannerCase::unreachable);

    banner.setInputs(inputs(true));
    EXPECT_EQ(banner.bannerCase(), OfflineBannerCase::reconnecting);
    banner.setInputs(inputs(false));
    EXPECT_EQ(banner.bannerCase(), OfflineBannerCase::offline);
}

// With an empty onReconnect, reconnect() calls onPairAgain instead and starts neither an attempt
// nor a timer.
TEST_F(OfflineBanner, WithoutAWayToReconnectTheButtonPairsAgain)
{
    OfflineBannerInputs given = inputs();
    given.onReconnect = nullptr;
    OfflineBannerModel banner(given, clock);
    banner.reconnect();
    EXPECT_EQ(pairings, 1);
    EXPECT_FALSE(banner.busy());
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(OfflineBanner, OneAttemptAtATime)
{
    OfflineBannerModel banner(inputs(), clock);
    banner.reconnect();
    banner.reconnect();
    EXPECT_EQ(dialer.calls, 1);
    // Lets the held task run to its end before the test finishes.
    dialer.answerNext();
}

// When the hub takes over, the banner gives up its own attempt, which is why a second one may
// start while the first still waits. The late answer of the first must then be ignored.
TEST_F(OfflineBanner, AnAttemptForgottenWhenTheHubTookOverDoesNotEndALaterOne)
{
    OfflineBannerModel banner(inputs(), clock);
    banner.reconnect();
    banner.setInputs(inputs(true));
    banner.setInputs(inputs(false));
    banner.reconnect();
    ASSERT_EQ(dialer.calls, 2);

    dialer.answer = ReverseDialOutcome::rejected;
    // Opens the older gate, that of the forgotten attempt; the second attempt and its timer must
    // go on untouched.
    dialer.answerNext();
    EXPECT_TRUE(banner.busy());
    EXPECT_EQ(banner.bannerCase(), OfflineBannerCase::reconnecting);
    EXPECT_EQ(clock->pendingTimerCount(), 1);

    dialer.answer = ReverseDialOutcome::relayDown;
    dialer.answerNext();
    EXPECT_EQ(banner.bannerCase(), OfflineBannerCase::serverDown);
}

// The task is still waiting when the banner is destroyed, and its gate lives on in the fixture.
// Resuming it must not reach into the dead banner or start a timer again.
TEST_F(OfflineBanner, AnAttemptThatEndsAfterTheBannerWentTouchesNothing)
{
    auto banner = std::make_unique<OfflineBannerModel>(inputs(), clock);
    banner->reconnect();
    EXPECT_EQ(clock->pendingTimerCount(), 1);
    banner.reset();
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    dialer.answerNext();
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

} // namespace

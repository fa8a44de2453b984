#include "kestrovale/session/relay_backoff.h"
#include "kestrovale/session/relay_verdict.h"

#include "kestrovale/core/testing/virtual_clock.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

using std::chrono::milliseconds;
using std::chrono::seconds;

TEST(RelayBackoffTest, DelaysDoubleWithinTheirJitterUpToTheCeiling)
{
    for (const double unit : {0.0, 0.5, 0.999999}) {
        auto clock = std::make_shared<testing::VirtualClock>();
        RelayBackoff backoff(clock, [unit] { return unit; });
        EXPECT_EQ(backoff.next(), milliseconds(500));
        for (int step = 1; step < 20; ++step) {
            const qint64 base = std::min<qint64>(500LL << std::min(step, 10), 90'000);
            const milliseconds delay = backoff.next();
            EXPECT_GE(delay.count(), std::max<qint64>(base / 2, 500)) << step;
            EXPECT_LE(delay.count(), base) << step;
        }
        EXPECT_EQ(backoff.attempts(), RelayBackoff::maxAttempts);
    }
}

TEST(RelayBackoffTest, OnlyAConnectionThatLastsThirtySecondsStartsTheDelaysOver)
{
    auto clock = std::make_shared<testing::VirtualClock>();
    RelayBackoff backoff(clock, [] { return 0.5; });
    // Every connection drops within 30 s: the sixth delay is 8 to 16 s.
    milliseconds delay{};
    for (int i = 0; i < 6; ++i) {
        backoff.connected();
        clock->advance(seconds(29));
        backoff.dropped();
        delay = backoff.next();
    }
    EXPECT_GE(delay, seconds(8));
    EXPECT_LE(delay, seconds(16));

    backoff.connected();
    clock->advance(seconds(30));
    backoff.dropped();
    EXPECT_EQ(backoff.next(), milliseconds(500));
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST(RelayBackoffTest, OnlyTheFourRelayCodesAreTerminal)
{
    EXPECT_EQ(relayVerdictOf(4001), RelayVerdict::superseded);
    EXPECT_EQ(relayVerdictOf(4002), RelayVerdict::expired);
    EXPECT_EQ(relayVerdictOf(4003), RelayVerdict::refused);
    EXPECT_EQ(relayVerdictOf(4004), RelayVerdict::outdated);
    for (const int code : {1000, 1001, 1006, 4000, 4005})
        EXPECT_FALSE(isTerminalRelayClose(code)) << code;
}

} // namespace
} // namespace kestrovale

// The cost of one LAN pairing proof on each side, without the network: a
// host makes three SPAKE2 parties and completes one at the challenge, and
// the other two when the confirmations come; a joiner makes one party and
// completes one share.
#include "kestrovale/session/lan_host_auth.h"
#include "kestrovale/session/lan_join_auth.h"

#include <benchmark/benchmark.h>

using namespace kestrovale;

namespace {

const QString binding = QStringLiteral("9f2c4e1a7b3d5f60718293a4b5c6d7e8f90a1b2c3d4e5f60718293a4b5c6d7e8");
const QString token = QStringLiteral("0123456789abcdef0123456789abcdef0123456789abcdef");
const QString deviceId = QStringLiteral("phone-1");
const LanHostCredentials credentials{QStringLiteral("4821"), token};

void BM_HostChallenge(benchmark::State &state)
{
    const auto joiner = LanJoinAuth::start(binding, QStringLiteral("4821"), LanCredentialPlace::pin,
                                           deviceId);
    const QString share = joiner->share();
    for (auto _ : state)
        benchmark::DoNotOptimize(LanHostAuth::challenge(binding, credentials, share, deviceId));
}
BENCHMARK(BM_HostChallenge)->Unit(benchmark::kMicrosecond);

void BM_WholeProofBothSides(benchmark::State &state)
{
    for (auto _ : state) {
        auto joiner = LanJoinAuth::start(binding, QStringLiteral("4821"), LanCredentialPlace::pin, deviceId);
        auto challenge = LanHostAuth::challenge(binding, credentials, joiner->share(), deviceId);
        const auto confirmations = joiner->confirm(challenge->shares());
        const auto verified = challenge->verify(*confirmations);
        if (!verified || !joiner->hostConfirmed(verified->mac))
            state.SkipWithError("the proof did not match");
    }
}
BENCHMARK(BM_WholeProofBothSides)->Unit(benchmark::kMicrosecond);

} // namespace

// The connectivity hub hosting on the LAN leg at 127.0.0.1 with 20 real
// member sessions, each on its own sealed WebSocket connection: one
// `publish` must reach every member's channel and arrive at all 20. Reports
// the median and the 95th percentile, in milliseconds, of the time from the
// publish to the last member's receipt.
#include "kestrovale/bench/event_loop_wait.h"
#include "kestrovale/bench/show_member.h"
#include "kestrovale/connectivity/connectivity_hub.h"
#include "loopback_hub.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace kestrovale;
using namespace kestrovale::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr int memberCount = 20;

// Qt keeps references to `argc` and `argv`, so they are static like the application itself. Debug
// and info logging is switched off to keep its cost out of the samples.
QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "kestrovale_hub_fan_out_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"kestrovale.*.debug=false\nkestrovale.*.info=false"_s);
    return app;
}

void BM_PublishToTwentyMembers(benchmark::State &state)
{
    application();
    const auto knownDevices = knownDevicesInMemory();
    ConnectivityHub hub(loopbackHubSettings(knownDevices));
    finish(hub.startHosting());
    if (!hub.isHosting()) {
        state.SkipWithError("the hub did not host");
        return;
    }
    std::vector<std::unique_ptr<TransportMemberSession>> members;
    for (int i = 0; i < memberCount; ++i) {
        members.push_back(valueOf(joinAsDisplay(QUrl(u"ws://127.0.0.1:%1"_s.arg(*hub.hostPort())), hub.pin(),
                                                i)));
        if (!members.back()) {
            state.SkipWithError("a dial failed");
            return;
        }
    }
    // A finished join does not yet mean that the hub has a channel for the member. Publishing
    // earlier could miss some members and spoil the first rounds.
    if (!spinUntil([&] { return hub.channelKeys().size() == memberCount; })) {
        state.SkipWithError("the members did not all get a channel");
        return;
    }
    qint64 position = 0;
    std::vector<double> samples;
    for (auto _ : state) {
        // Each round has its own position, starting at 1, so a snapshot left from the round before
        // cannot pass for the new one.
        ++position;
        QElapsedTimer clock;
        clock.start();
        hub.publish(SessionSnapshot{.scriptId = u"s"_s, .playing = true, .position = position});
        // The hub and the members share this thread's event loop, so the wait itself has to run
        // the events that deliver the snapshot.
        const bool reached = spinUntil([&] {
            return std::ranges::all_of(members, [&](const auto &each) {
                const std::optional<SessionSnapshot> last = each->lastSnapshot();
                return last && last->position == position;
            });
        });
        // Nanoseconds become milliseconds: 2,500,000 ns is recorded as 2.5. The time is taken
        // before the check on `reached`, so a round that failed also leaves a sample.
        samples.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!reached) {
            state.SkipWithError("a member missed the snapshot");
            break;
        }
    }
    // A failed round leaves the loop with `break` and still gets here, so the members are closed
    // before the hub stops hosting.
    reportPercentiles(state, std::move(samples));
    for (auto &each : members)
        finish(each->close());
    finish(hub.stopHosting());
}
// The fixed count gives 300 samples, so about 15 of them lie above the 95th percentile.
BENCHMARK(BM_PublishToTwentyMembers)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();

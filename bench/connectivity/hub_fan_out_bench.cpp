// The connectivity hub hosting on the LAN leg at 127.0.0.1 with 20 real
// member sessions, each on its own sealed WebSocket connection: one
// `publish` must reach every member's channel and arrive at all 20. Reports
// the median and the 95th percentile, in milliseconds, of the time from the
// publish to the last member's receipt.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/engine/testing/memory_secret_store.h"
#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/session/transport_member_session.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <vector>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

constexpr int memberCount = 20;

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "kestrovale_hub_fan_out_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"kestrovale.*.debug=false\nkestrovale.*.info=false"_s);
    return app;
}

/// Runs the event loop until `condition` holds; false after 20 s.
bool spinUntil(const std::function<bool()> &condition)
{
    QElapsedTimer waited;
    waited.start();
    while (!condition()) {
        if (waited.elapsed() > 20'000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

template <typename T>
T valueOf(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto keep = [](QCoro::Task<T> running, std::optional<T> &into) -> QCoro::Task<void> {
        T value = co_await running;
        into.emplace(std::move(value));
    };
    auto waiting = keep(std::move(task), result);
    spinUntil([&] { return result.has_value(); });
    return std::move(*result);
}

void finish(QCoro::Task<> task)
{
    bool done = false;
    auto keep = [](QCoro::Task<> running, bool &flag) -> QCoro::Task<void> {
        co_await running;
        flag = true;
    };
    auto waiting = keep(std::move(task), done);
    spinUntil([&] { return done; });
}

QCoro::Task<std::unique_ptr<TransportMemberSession>> join(int port, QString pin, int number)
{
    auto dialing = ReconnectingClientTransport::connect(QUrl(u"ws://127.0.0.1:%1"_s.arg(port)));
    auto dialed = co_await dialing;
    if (!dialed.ok())
        co_return std::unique_ptr<TransportMemberSession>();
    co_return std::make_unique<TransportMemberSession>(
        std::move(dialed).value(),
        MemberSessionSettings{.deviceId = u"bench-member-%1"_s.arg(number),
                              .deviceName = u"Member %1"_s.arg(number),
                              .role = SessionRole::display,
                              .credential = pin});
}

void BM_PublishToTwentyMembers(benchmark::State &state)
{
    application();
    const auto knownDevices = std::make_shared<SecureKnownDevicesStore>(
        std::make_shared<testing::MemorySecretStore>(), [](const QString &) { return false; });
    ConnectivityHub hub(ConnectivityHubSettings{
        .identity = DeviceIdentity{.id = u"bench-host"_s, .name = u"Bench"_s, .kind = DeviceKind::desktop},
        .knownDevices = knownDevices,
        .interfaces =
            [] {
                return std::optional(QList<AddressCandidate>{{u"bench0"_s, u"127.0.0.1"_s}});
            },
        .bindLan = webSocketLanHost(QHostAddress::LocalHost)});
    finish(hub.startHosting());
    if (!hub.isHosting()) {
        state.SkipWithError("the hub did not host");
        return;
    }
    std::vector<std::unique_ptr<TransportMemberSession>> members;
    for (int i = 0; i < memberCount; ++i) {
        members.push_back(valueOf(join(*hub.hostPort(), hub.pin(), i)));
        if (!members.back()) {
            state.SkipWithError("a dial failed");
            return;
        }
    }
    if (!spinUntil([&] { return hub.channelKeys().size() == memberCount; })) {
        state.SkipWithError("the members did not all get a channel");
        return;
    }
    qint64 position = 0;
    std::vector<double> samples;
    for (auto _ : state) {
        ++position;
        QElapsedTimer clock;
        clock.start();
        hub.publish(SessionSnapshot{.scriptId = u"s"_s, .playing = true, .position = position});
        const bool reached = spinUntil([&] {
            return std::ranges::all_of(members, [&](const auto &each) {
                const std::optional<SessionSnapshot> last = each->lastSnapshot();
                return last && last->position == position;
            });
        });
        samples.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!reached) {
            state.SkipWithError("a member missed the snapshot");
            break;
        }
    }
    std::sort(samples.begin(), samples.end());
    if (!samples.empty()) {
        state.counters["median_ms"] = samples[samples.size() / 2];
        state.counters["p95_ms"] = samples[std::min(samples.size() - 1, samples.size() * 95 / 100)];
    }
    for (auto &each : members)
        finish(each->close());
    finish(hub.stopHosting());
}
BENCHMARK(BM_PublishToTwentyMembers)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();

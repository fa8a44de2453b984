// What one tracked event costs the event loop with a full queue (500
// records): the record is built and queued, and the state file's write is
// handed to a background job, so the loop never waits for the disk.
#include "kestrovale/analytics/amplitude_analytics.h"
#include "kestrovale/analytics/voice_start_event.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QTemporaryDir>

using namespace kestrovale;

namespace {

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "kestrovale_analytics_track_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

void waitUntilIdle(const AmplitudeAnalytics &client)
{
    while (!client.isIdle())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

void BM_TrackWithAFullQueue(benchmark::State &state)
{
    application();
    QTemporaryDir root;
    const auto clock = std::make_shared<testing::VirtualClock>();
    int serial = 0;
    AmplitudeAnalytics client(
        {.store = std::make_shared<FileAnalyticsStore>(FileAnalyticsStoreSettings{
             .path = root.path() + QStringLiteral("/state.json")}),
         .appVersion = QStringLiteral("1.0.0"),
         .personKey = std::nullopt,
         .installContext = {},
         .mintIdentifier =
             [&serial] { return QStringLiteral("BenchIdentifier%1").arg(++serial, 7, 10, QLatin1Char('0')); },
         .endpoint = {},
         .apiKey = {},
         .wallClock = clock,
         .monotonicClock = clock,
         .timers = clock});
    QCoro::waitFor(client.start());
    const AnalyticsEvent event = voiceStartEvent(QStringLiteral("t-one"), VoiceStartOutcome::listening);
    for (int index = 0; index < 500; ++index)
        client.track(event);
    waitUntilIdle(client);
    for (auto _ : state) {
        client.track(event);
        state.PauseTiming();
        waitUntilIdle(client);
        state.ResumeTiming();
    }
    state.counters["queued"] = double(client.queuedCount());
}
BENCHMARK(BM_TrackWithAFullQueue)->Unit(benchmark::kMicrosecond);

} // namespace

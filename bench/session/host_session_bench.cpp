// A host session on the LAN server at 127.0.0.1 with real member sessions:
// the time from a member's hello to its welcome (the SPAKE2 proof of the
// PIN both ways, a pairing token issued), and a show of 20 members, where a
// published position must reach all of them. Each reports the median and
// the 95th percentile of its samples in milliseconds.
#include "kestrovale/bench/event_loop_wait.h"
#include "kestrovale/bench/show_member.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/session/composite_host_transport.h"
#include "kestrovale/session/host_session.h"
#include "kestrovale/session/testing/fake_pairing_store.h"
#include "kestrovale/session/testing/fake_version_memory.h"
#include "kestrovale/session/websocket_host_transport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QLoggingCategory>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <vector>

using namespace kestrovale;
using namespace kestrovale::bench;

namespace {

const QString pin = QStringLiteral("4821");

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "kestrovale_host_session_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("kestrovale.session.info=false"));
    return app;
}

struct Show {
    std::unique_ptr<HostSession> session;
    quint16 port = 0;

    Show()
    {
        auto lan = WebSocketHostTransport::bind(QHostAddress::LocalHost);
        port = lan.value()->port();
        auto composite = std::make_unique<CompositeHostTransport>(std::vector<CompositeHostTransport::Leg>{
            std::shared_ptr<SessionTransport>(std::move(lan).value())});
        session = std::make_unique<HostSession>(
            std::move(composite),
            HostSessionSettings{.decisions = {.pairingDecision = [](SessionRole,
                                                                    const QString &) { return true; }},
                                .hostId = QStringLiteral("bench-host"),
                                .hostName = QStringLiteral("Bench"),
                                .pairing = std::make_shared<testing::FakePairingStore>(),
                                .pin = pin,
                                .sessionId = QStringLiteral("benchsession"),
                                .versions = std::make_shared<testing::FakeVersionMemory>()});
    }
    ~Show() { finish(session->close()); }

    QUrl url() const { return QUrl(QStringLiteral("ws://127.0.0.1:%1").arg(port)); }
};

void BM_HelloToWelcome(benchmark::State &state)
{
    application();
    // The LAN server takes 30 connections a minute from one address: a new
    // show every 20 joins.
    std::unique_ptr<Show> show;
    std::vector<double> samples;
    int number = 0;
    for (auto _ : state) {
        state.PauseTiming();
        if (number % 20 == 0) {
            show.reset();
            show = std::make_unique<Show>();
        }
        // From the hello (sent as the host comes up) to the welcome.
        QElapsedTimer clock;
        bool welcomed = false;
        const auto watch = [&](TransportMemberSession &session) {
            QObject::connect(&session, &MemberSession::connectionChanged, [&](SessionConnectionState now) {
                if (now == SessionConnectionState::connecting)
                    clock.start();
                if (now == SessionConnectionState::connected && clock.isValid()) {
                    samples.push_back(double(clock.nsecsElapsed()) / 1e6);
                    welcomed = true;
                }
            });
        };
        std::unique_ptr<TransportMemberSession> joined = valueOf(joinAsDisplay(show->url(), pin, ++number,
                                                                               watch));
        if (!joined) {
            state.SkipWithError("the dial failed");
            break;
        }
        state.ResumeTiming();
        spinUntil([&] { return welcomed || joined->connectionState() == SessionConnectionState::rejected; });
        state.PauseTiming();
        const SessionConnectionState reached = joined->connectionState();
        finish(joined->close());
        if (!welcomed) {
            state.SkipWithError(("not welcomed: " + enumName(reached).toStdString()).c_str());
            break;
        }
        state.ResumeTiming();
    }
    reportPercentiles(state, std::move(samples));
}
BENCHMARK(BM_HelloToWelcome)->Unit(benchmark::kMillisecond)->Iterations(100);

void BM_PositionToTwentyMembers(benchmark::State &state)
{
    application();
    Show show;
    constexpr int memberCount = 20;
    std::vector<std::unique_ptr<TransportMemberSession>> members;
    for (int i = 0; i < memberCount; ++i)
        members.push_back(valueOf(joinAsDisplay(show.url(), pin, i)));
    if (!spinUntil([&] { return show.session->currentMembers().size() == memberCount; })) {
        state.SkipWithError("the members were not all admitted");
        return;
    }
    qint64 position = 0;
    std::vector<double> samples;
    for (auto _ : state) {
        ++position;
        QElapsedTimer clock;
        clock.start();
        show.session->publish(
            SessionSnapshot{.scriptId = QStringLiteral("s"), .playing = true, .position = position});
        const bool reached = spinUntil([&] {
            return std::ranges::all_of(members, [&](const auto &each) {
                const std::optional<SessionSnapshot> last = each->lastSnapshot();
                return last && last->position == position;
            });
        });
        samples.push_back(double(clock.nsecsElapsed()) / 1e6);
        if (!reached) {
            state.SkipWithError("a member missed the position");
            break;
        }
    }
    reportPercentiles(state, std::move(samples));
    for (auto &each : members)
        finish(each->close());
}
BENCHMARK(BM_PositionToTwentyMembers)->Unit(benchmark::kMillisecond)->Iterations(300);

} // namespace

BENCHMARK_MAIN();

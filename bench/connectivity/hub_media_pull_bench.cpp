// A 200 MB media pull from a member over the loopback LAN server: the hub
// hosts, a member on the same event loop serves the item through the real
// media sender (128 KiB chunks, base64 in sealed WebSocket frames, one
// piece a turn of the loop), and the hub pulls it into a file, checking
// every chunk and the digest. Reports the throughput in MB/s and the
// longest gap between two ticks of a 10 ms timer on that loop while the
// pull runs.
#include "kestrovale/bench/event_loop_wait.h"
#include "kestrovale/bench/show_member.h"
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/engine/detach.h"
#include "loopback_hub.h"
#include "kestrovale/session/services/media_transfer_sender.h"
#include "kestrovale/session/services/session_media_source.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <QTimer>

#include <QCoroTimer>

#include <benchmark/benchmark.h>

using namespace kestrovale;
using namespace kestrovale::bench;
using namespace Qt::StringLiterals;

namespace {

constexpr qint64 itemBytes = 200'000'000;
constexpr qint64 pieceBytes = 131'072;

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "kestrovale_hub_media_pull_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    QLoggingCategory::setFilterRules(u"kestrovale.*.debug=false\nkestrovale.*.info=false"_s);
    return app;
}

/// One item of `itemBytes` made up on the fly, handed out a piece per turn
/// of the loop so that the member's socket drains as it goes.
class GeneratedClip final : public SessionMediaSource
{
public:
    QCoro::Task<QList<SessionMediaItem>> list() override { co_return QList<SessionMediaItem>{item()}; }
    QCoro::Task<Result<void, SessionMediaReadFailure>> read(QString itemId, qint64 offset,
                                                            PieceSink piece) override
    {
        Q_UNUSED(itemId);
        const QByteArray block(pieceBytes, 'm');
        for (qint64 at = offset; at < itemBytes; at += pieceBytes) {
            if (!piece(block.left(qMin(pieceBytes, itemBytes - at))))
                co_return Result<void, SessionMediaReadFailure>{};
            QCoro::Task<> turning = QCoro::sleepFor(std::chrono::milliseconds(0));
            co_await turning;
        }
        co_return Result<void, SessionMediaReadFailure>{};
    }
    static SessionMediaItem item()
    {
        return SessionMediaItem{.id = u"clip"_s,
                                .name = u"Clip.mp4"_s,
                                .size = itemBytes,
                                .kind = u"video"_s};
    }
};

void BM_PullTwoHundredMegabytesOverLoopback(benchmark::State &state)
{
    application();
    const auto knownDevices = knownDevicesInMemory();
    ConnectivityHub hub(loopbackHubSettings(knownDevices));
    finish(hub.startHosting());
    if (!hub.isHosting()) {
        state.SkipWithError("the hub did not host");
        return;
    }
    // The member serves on the same loop: its work counts against the
    // ticks too, so the gap measured is an upper bound for the hub's own.
    std::unique_ptr<TransportMemberSession> member = valueOf(
        joinAsDisplay(QUrl(u"ws://127.0.0.1:%1"_s.arg(*hub.hostPort())), hub.pin(), 0));
    const QString memberId = u"bench-member-0"_s;
    if (!member || !spinUntil([&] { return hub.channelOf(memberId) != nullptr; })) {
        state.SkipWithError("the member did not join");
        return;
    }
    MediaTransferSender sender([&](const SessionMessage &message) { member->sendMedia(message); },
                               std::make_shared<GeneratedClip>());
    QObject::connect(member.get(), &MemberSession::messageReceived, member.get(),
                     [&sender](const SessionMessage &message) {
                         detach(sender.handle(message), u"serve"_s);
                     });
    QTemporaryDir folder;
    double worstGapMs = 0;
    double seconds = 0;
    int pulls = 0;
    for (auto _ : state) {
        const QString file = folder.filePath(u"Clip-%1.mp4"_s.arg(pulls));
        std::optional<MediaTransferEvent> ended;
        QElapsedTimer sinceTick;
        QTimer ticks;
        ticks.setInterval(10);
        QObject::connect(&ticks, &QTimer::timeout, [&] {
            worstGapMs = std::max(worstGapMs, double(sinceTick.nsecsElapsed()) / 1e6);
            sinceTick.restart();
        });
        QElapsedTimer took;
        took.start();
        sinceTick.start();
        ticks.start();
        hub.pull(memberId, GeneratedClip::item(), file, [&](const MediaTransferEvent &event) {
            if (endsTransfer(event))
                ended = event;
        });
        const bool done = spinUntil([&] { return ended.has_value(); }, std::chrono::minutes(5));
        ticks.stop();
        seconds += double(took.nsecsElapsed()) / 1e9;
        ++pulls;
        if (!done || !std::holds_alternative<MediaTransferDone>(*ended) || QFile(file).size() != itemBytes) {
            state.SkipWithError("the pull did not end whole");
            return;
        }
        QFile::remove(file);
    }
    state.counters["MB_per_s"] = double(itemBytes) * pulls / 1e6 / seconds;
    // The 10 ms interval is part of every gap: a loop that never stalls
    // reports about 10.
    state.counters["worst_tick_gap_ms"] = worstGapMs;
    sender.close();
    finish(member->close());
    finish(hub.stopHosting());
}

BENCHMARK(BM_PullTwoHundredMegabytesOverLoopback)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

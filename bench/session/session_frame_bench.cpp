// One session message through a LAN channel and back: encoded, sealed to
// its "enc" wire text, that text read by the codec, opened and decoded, as
// a frame travels from one end to the other. 1 KiB stands for commands and
// snapshots (sealed and opened on the event loop); 64 KiB and 1 MiB for
// scripts and media chunks, which go to a worker each way.
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/lan_channel.h"
#include "kestrovale/session/lan_key_exchange.h"
#include "kestrovale/session/session_handshake_messages.h"

#include <QCoreApplication>
#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <optional>

using namespace kestrovale;

namespace {

QCoreApplication &application()
{
    static int argc = 1;
    static char name[] = "kestrovale_session_frame_bench";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    return app;
}

// The task's value: at once when it finished inline, else after the event
// loop has run until it did.
template <typename T>
T valueOf(QCoro::Task<T> task)
{
    std::optional<T> result;
    auto keep = [](QCoro::Task<T> running, std::optional<T> &into) -> QCoro::Task<void> {
        T value = co_await running;
        into.emplace(std::move(value));
    };
    auto waiting = keep(std::move(task), result);
    if (!waiting.isReady())
        QCoro::waitFor(waiting);
    return std::move(*result);
}

// A message whose plaintext is `bytes` long.
SessionMessage messageOfSize(qsizetype bytes)
{
    const qsizetype frame = plaintextOfMessage(SessionBye{QString()}).size();
    return SessionBye{QString(bytes - frame, u'w')};
}

void BM_SealAndOpenFrame(benchmark::State &state)
{
    application();
    const auto host = LanKeyExchange::generate();
    const auto dialer = LanKeyExchange::generate();
    LanChannel sending = *host->accept(dialer->publicKeyText(), true);
    LanChannel receiving = *dialer->accept(host->publicKeyText(), false);
    const SessionMessage message = messageOfSize(state.range(0));
    for (auto _ : state) {
        const std::optional<QString> wire = valueOf(sending.seal(message));
        const std::optional<SessionMessage> frame = SessionCodec::decode(*wire);
        const std::optional<SessionMessage> opened
            = valueOf(receiving.open(std::get<SessionEncryptedFrame>(*frame)));
        if (!opened)
            state.SkipWithError("a frame did not open");
        benchmark::DoNotOptimize(opened);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SealAndOpenFrame)->Arg(1024)->Arg(65536)->Arg(1 << 20)->Unit(benchmark::kMicrosecond);

void BM_KeyExchange(benchmark::State &state)
{
    for (auto _ : state) {
        const auto host = LanKeyExchange::generate();
        const auto dialer = LanKeyExchange::generate();
        benchmark::DoNotOptimize(host->accept(dialer->publicKeyText(), true));
        benchmark::DoNotOptimize(dialer->accept(host->publicKeyText(), false));
    }
}
BENCHMARK(BM_KeyExchange)->Unit(benchmark::kMicrosecond);

} // namespace

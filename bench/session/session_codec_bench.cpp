// Writing and reading the two session messages that matter for speed: the
// snapshot a leader sends many times a second, and the script message of
// the longest text a script holds; and reading the texts of about 1 MB a
// hostile peer would send to cost the reader most.
#include "kestrovale/session/session_hash.h"
#include "kestrovale/session/session_message.h"

#include <QStringList>

#include <benchmark/benchmark.h>

using namespace kestrovale;

namespace {

SessionMessage busySnapshot()
{
    SessionSnapshot snapshot;
    snapshot.rev = 48211;
    snapshot.scriptId = QStringLiteral("script-2f7c1d");
    snapshot.contentHash = QStringLiteral("0f1e2d3c4b5a6978");
    snapshot.mode = SessionMode::autoScroll;
    snapshot.phase = SessionPhase::running;
    snapshot.playing = true;
    snapshot.speed = 1.25;
    snapshot.fontScale = 1.4230769230769231;
    snapshot.position = 18342;
    snapshot.resetNonce = 3;
    snapshot.readingMode = QStringLiteral("karaoke");
    snapshot.highlightLead = 2;
    snapshot.theme = QStringLiteral("night");
    snapshot.presentTo = {QStringLiteral("device-a1"), QStringLiteral("device-b2")};
    snapshot.voiceCause = QStringLiteral("microphone_busy");
    return SessionSnapshotMessage{snapshot};
}

// 500,000 UTF-16 units in about 2,000 paragraphs, with accents and quotes
// the writer escapes or encodes.
SessionMessage longScript()
{
    QString text;
    for (int p = 0; text.size() < 500'000; ++p) {
        QString paragraph = QStringLiteral("Paragraph %1 ").arg(p);
        while (paragraph.size() < 248)
            paragraph += QStringLiteral("spoken \"words\" \u00E9t\u00E9 ");
        text += paragraph.trimmed() + QStringLiteral("\n\n");
    }
    text.truncate(500'000);
    SessionScriptMessage script;
    script.id = QStringLiteral("script-2f7c1d");
    script.title = QStringLiteral("Bench");
    script.lang = QStringLiteral("en");
    script.text = text;
    script.readers = {QStringLiteral("Ana"), QStringLiteral("Ben")};
    script.hash = sessionScriptHash(text, std::nullopt);
    return script;
}

void BM_EncodeSnapshot(benchmark::State &state)
{
    const SessionMessage message = busySnapshot();
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionCodec::encode(message));
}
BENCHMARK(BM_EncodeSnapshot)->Unit(benchmark::kMicrosecond);

void BM_DecodeSnapshot(benchmark::State &state)
{
    const QString text = SessionCodec::encode(busySnapshot());
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionCodec::decode(text));
    state.counters["textUnits"] = double(text.size());
}
BENCHMARK(BM_DecodeSnapshot)->Unit(benchmark::kMicrosecond);

void BM_EncodeScript(benchmark::State &state)
{
    const SessionMessage message = longScript();
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionCodec::encode(message));
}
BENCHMARK(BM_EncodeScript)->Unit(benchmark::kMillisecond);

void BM_DecodeScript(benchmark::State &state)
{
    const QString text = SessionCodec::encode(longScript());
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionCodec::decode(text));
    state.counters["textUnits"] = double(text.size());
}
BENCHMARK(BM_DecodeScript)->Unit(benchmark::kMillisecond);

// A peer's text of about 1 MB that costs the reader most per byte: a
// snapshot of 90,000 unknown keys, or of 170,000 colours written as reals.
QString hostileSnapshot(bool keys)
{
    QStringList items;
    for (int i = 0; i < (keys ? 90'000 : 170'000); ++i)
        items.append(keys ? QStringLiteral("\"k%1\":1").arg(i) : QStringLiteral("1.5e3"));
    const QString body = keys ? items.join(u',') : QStringLiteral("\"themeC\":[") + items.join(u',') + u']';
    return QStringLiteral("{\"t\":\"snap\",\"snapshot\":{") + body + QStringLiteral("}}");
}

void BM_DecodeHostileSnapshot(benchmark::State &state, bool keys)
{
    const QString text = hostileSnapshot(keys);
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionCodec::decode(text));
    state.counters["textUnits"] = double(text.size());
}
BENCHMARK_CAPTURE(BM_DecodeHostileSnapshot, manyKeys, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_DecodeHostileSnapshot, manyColours, false)->Unit(benchmark::kMillisecond);

} // namespace

// Writing and reading the two session messages that matter for speed: the
// snapshot a leader sends many times a second, and the script message of
// the longest text a script holds; and the texts of about 1 MB a hostile
// peer would send to cost the reader most, read alone and through the fuzz
// target's round trip.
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

// A peer's text of about 1 MB that costs the reader most per byte: unknown
// keys or values it must read past, and long lists of the smallest items a
// message keeps, which the fuzz target decodes and encodes twice.
enum class Hostile {
    manyKeys,
    manyColours,
    manyEmptyArrays,
    deepArrays,
    manySmallColours,
    manyEmptyDeviceIds,
    manyLibraryEntries,
    manyMediaItems,
    manyEditors,
};

constexpr qsizetype hostileUnits = 1'000'000;

// The items joined by commas between the head and the tail, as many as
// fit in about 1 MB.
QString filled(const QString &head, const QString &item, const QString &tail)
{
    QStringList items;
    for (qsizetype size = head.size() + tail.size(); size + item.size() + 1 <= hostileUnits;
         size += item.size() + 1)
        items.append(item);
    return head + items.join(u',') + tail;
}

// Unique keys "<prefix><n>" with the value, as many as fit in about 1 MB.
QString keyed(const QString &head, const QString &prefix, const QString &value, const QString &tail)
{
    QStringList items;
    for (qsizetype size = head.size() + tail.size(); size < hostileUnits;) {
        items.append(u'"' + prefix + QString::number(items.size()) + QStringLiteral("\":") + value);
        size += items.last().size() + 1;
    }
    return head + items.join(u',') + tail;
}

QString hostileText(Hostile kind)
{
    const QString snap = QStringLiteral("{\"t\":\"snap\",\"snapshot\":{");
    switch (kind) {
    case Hostile::manyKeys:
        return keyed(snap, QStringLiteral("k"), QStringLiteral("1"), QStringLiteral("}}"));
    case Hostile::manyColours:
        return filled(snap + QStringLiteral("\"themeC\":["), QStringLiteral("1.5e3"), QStringLiteral("]}}"));
    case Hostile::manyEmptyArrays:
        return filled(snap + QStringLiteral("\"x\":["), QStringLiteral("[]"), QStringLiteral("]}}"));
    case Hostile::deepArrays:
        // Nested as deep as a message may be: the snapshot, "x" and 58 more.
        return filled(snap + QStringLiteral("\"x\":["), QString(58, u'[') + QString(58, u']'),
                      QStringLiteral("]}}"));
    case Hostile::manySmallColours:
        return filled(snap + QStringLiteral("\"themeC\":["), QStringLiteral("0"), QStringLiteral("]}}"));
    case Hostile::manyEmptyDeviceIds:
        return filled(snap + QStringLiteral("\"present\":["), QStringLiteral("\"\""), QStringLiteral("]}}"));
    case Hostile::manyLibraryEntries:
        return filled(QStringLiteral("{\"t\":\"libSnap\",\"entries\":["),
                      QStringLiteral("{\"id\":\"\",\"rev\":0,\"json\":\"\"}"), QStringLiteral("]}"));
    case Hostile::manyMediaItems:
        return filled(QStringLiteral("{\"t\":\"mediaItems\",\"req\":\"\",\"items\":["),
                      QStringLiteral("{\"id\":\"\",\"name\":\"\",\"size\":0,\"kind\":\"\"}"),
                      QStringLiteral("]}"));
    case Hostile::manyEditors:
        return keyed(QStringLiteral("{\"t\":\"leaseEditors\",\"editors\":{"), QStringLiteral("s"),
                     QStringLiteral("\"e\""), QStringLiteral("}}"));
    }
    return {};
}

void BM_DecodeHostile(benchmark::State &state, Hostile kind)
{
    const QString text = hostileText(kind);
    for (auto _ : state)
        benchmark::DoNotOptimize(SessionCodec::decode(text));
    state.counters["textUnits"] = double(text.size());
}

// What the fuzz target does with each input: decode, encode, decode and
// encode again.
void BM_RoundTripHostile(benchmark::State &state, Hostile kind)
{
    const QString text = hostileText(kind);
    for (auto _ : state) {
        const auto decoded = SessionCodec::decode(text);
        if (!decoded) {
            state.SkipWithError("the hostile text reads as no message");
            break;
        }
        const auto again = SessionCodec::decode(SessionCodec::encode(*decoded));
        benchmark::DoNotOptimize(SessionCodec::encode(*again));
    }
    state.counters["textUnits"] = double(text.size());
}

#define KESTROVALE_HOSTILE(kind)                                                             \
    BENCHMARK_CAPTURE(BM_DecodeHostile, kind, Hostile::kind)->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_RoundTripHostile, kind, Hostile::kind)->Unit(benchmark::kMillisecond)

KESTROVALE_HOSTILE(manyKeys);
KESTROVALE_HOSTILE(manyColours);
KESTROVALE_HOSTILE(manyEmptyArrays);
KESTROVALE_HOSTILE(deepArrays);
KESTROVALE_HOSTILE(manySmallColours);
KESTROVALE_HOSTILE(manyEmptyDeviceIds);
KESTROVALE_HOSTILE(manyLibraryEntries);
KESTROVALE_HOSTILE(manyMediaItems);
KESTROVALE_HOSTILE(manyEditors);

} // namespace

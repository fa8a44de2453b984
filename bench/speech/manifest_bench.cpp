// Checks a signed manifest of 256 KiB, the largest the gate accepts: one
// ECDSA verification, then every release and file of the payload against
// the rules. Also merges its overlay with the catalog.

#include "kestrovale/core/json.h"
#include "kestrovale/speech/model_manifest.h"
#include "kestrovale/speech/testing/manifest_signer.h"

#include <benchmark/benchmark.h>

namespace {

using namespace kestrovale;

constexpr qsizetype envelopeLimit = 262144;

QString digest(int seed)
{
    return QString::number(seed, 16).rightJustified(64, u'0');
}

SpeechModelSpec benchPack()
{
    return SpeechModelSpec{
        .id = QStringLiteral("ctc"),
        .displayName = QStringLiteral("ctc"),
        .family = SpeechModelFamily::nemoOfflineCtc,
        .languages = {QStringLiteral("de")},
        .releases = {
            ModelRelease{.version = QStringLiteral("2020-01-01"),
                         .files = {RemoteModelFile{.name = QStringLiteral("model.onnx"), .bytes = 1}}}}};
}

OrderedJson release(int index)
{
    const auto file = [&](const char *name, int seed) {
        return OrderedJson{{"name", name},
                           {"url", "https://models.kestrovale.app/ctc/" + std::to_string(index) + "/" + name},
                           {"bytes", 1000 + index},
                           {"sha256", toJsonString(digest(seed))}};
    };
    return {{"version", "2025-01-01-" + std::to_string(index)},
            {"family", "nemoOfflineCtc"},
            {"minAppBuild", 1},
            {"residentMb", 100},
            {"loadPeakMb", 200},
            {"files",
             OrderedJson::array({file("model.onnx", 2 * index), file("tokens.txt", 2 * index + 1)})}};
}

/// The largest envelope of whole releases within the limit.
QString largestEnvelope(const testing::ManifestSigner &signer)
{
    QString best;
    OrderedJson releases = OrderedJson::array();
    for (int index = 1;; ++index) {
        releases.push_back(release(index));
        const OrderedJson payload = {{"schemaVersion", 1},
                                     {"sequence", 1},
                                     {"publishedAt", "2025-06-02T10:00:00Z"},
                                     {"packs", {{"ctc", {{"releases", releases}}}}}};
        const QString envelope = signer.envelope(fromJsonString(payload.dump()));
        if (envelope.size() > envelopeLimit)
            return best;
        best = envelope;
    }
}

void BM_ParseAndVerify256KiB(benchmark::State &state)
{
    const testing::ManifestSigner signer;
    const QString envelope = largestEnvelope(signer);
    const ManifestTrust trust = signer.trust();
    const QList<SpeechModelSpec> catalog{benchPack()};
    qsizetype releases = 0;
    for (auto _ : state) {
        const auto manifest = ModelManifest::parseAndVerify(envelope, catalog, 10, trust);
        if (!manifest)
            state.SkipWithError("the manifest did not verify");
        releases = manifest ? manifest->overlays.value(QStringLiteral("ctc")).releases.size() : 0;
        benchmark::DoNotOptimize(releases);
    }
    state.counters["envelope_bytes"] = double(envelope.size());
    state.counters["releases"] = double(releases);
}
BENCHMARK(BM_ParseAndVerify256KiB)->Unit(benchmark::kMillisecond);

void BM_BuildOverlay256KiB(benchmark::State &state)
{
    const testing::ManifestSigner signer;
    const QList<SpeechModelSpec> catalog{benchPack()};
    const auto manifest = ModelManifest::parseAndVerify(largestEnvelope(signer), catalog, 10, signer.trust());
    for (auto _ : state)
        benchmark::DoNotOptimize(manifest->buildOverlay(catalog));
}
BENCHMARK(BM_BuildOverlay256KiB)->Unit(benchmark::kMillisecond);

} // namespace

// The manifest check on any payload: the input is signed at run time with a
// key made for this process, so the fuzzer reaches the payload rules behind
// the signature. Whatever it accepts keeps the rules: only catalog packs,
// only releases inside the build window with the pack's family, allowed
// addresses, unique safe names and pinned digests; and the merged pack has a
// current release in front and the rest newest first. The same bytes as an
// unsigned envelope are checked too, and must never crash.
#include "fuzz_check.h"
#include "kestrovale/core/file_system.h"
#include "kestrovale/core/json.h"
#include "kestrovale/speech/model_manifest.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/testing/manifest_signer.h"

#include <QHash>
#include <QSet>
#include <QString>

#include <cstddef>
#include <cstdint>

using namespace kestrovale;

namespace {

constexpr qint64 build = 50;

const QList<SpeechModelSpec> &catalog()
{
    static const QList<SpeechModelSpec> packs = [] {
        QList<SpeechModelSpec> list = SpeechModelCatalog::desktopCatalog();
        list.append(SpeechModelSpec{
            .id = QStringLiteral("ctc"),
            .displayName = QStringLiteral("ctc"),
            .family = SpeechModelFamily::nemoOfflineCtc,
            .languages = {QStringLiteral("de")},
            .releases = {ModelRelease{.version = QStringLiteral("2025-01-01"),
                                      .files = {RemoteModelFile{.name = QStringLiteral("model.onnx"),
                                                                .bytes = 1000,
                                                                .sha256 = QString(64, u'a')},
                                                RemoteModelFile{.name = QStringLiteral("tokens.txt"),
                                                                .bytes = 10,
                                                                .sha256 = QString(64, u'b')}}}}});
        return list;
    }();
    return packs;
}

const testing::ManifestSigner &signer()
{
    static const testing::ManifestSigner instance;
    return instance;
}

void checkRelease(const SpeechModelSpec &pack, const ModelRelease &release, const ManifestUrlRule &urls)
{
    KESTROVALE_FUZZ_CHECK(isValidModelVersion(release.version), release.version);
    KESTROVALE_FUZZ_CHECK(release.family == pack.family, release.version);
    KESTROVALE_FUZZ_CHECK(!release.files.isEmpty(), release.version);
    QSet<QString> names;
    for (const RemoteModelFile &file : release.files) {
        KESTROVALE_FUZZ_CHECK(!names.contains(file.name), file.name);
        names.insert(file.name);
        KESTROVALE_FUZZ_CHECK(isSafeFileName(file.name) && !file.name.endsWith(u".tmp"), file.name);
        KESTROVALE_FUZZ_CHECK(isAllowedFileUrl(file.url, urls), file.url);
        KESTROVALE_FUZZ_CHECK(file.bytes >= 1 && file.bytes <= 4294967296 && file.exactBytes == file.bytes,
                              file.name);
        KESTROVALE_FUZZ_CHECK(file.sha256 && file.sha256->size() == 64, file.name);
    }
    if (release.residentMb)
        KESTROVALE_FUZZ_CHECK(*release.residentMb >= 16 && *release.residentMb <= 8192, release.version);
    if (release.loadPeakMb)
        KESTROVALE_FUZZ_CHECK(*release.loadPeakMb >= release.residentMb.value_or(16)
                                  && *release.loadPeakMb <= 16384,
                              release.version);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const ManifestTrust trust = signer().trust();
    // As an envelope of its own: nothing fuzzed carries a valid signature.
    (void)ModelManifest::parseAndVerify(text, catalog(), build, trust);

    const auto manifest = ModelManifest::parseAndVerify(signer().envelope(text), catalog(), build, trust);
    if (!manifest)
        return 0;
    KESTROVALE_FUZZ_CHECK(manifest->sequence >= 1 && manifest->payload == text, text);

    QHash<QString, SpeechModelSpec> byId;
    for (const SpeechModelSpec &pack : catalog())
        byId.insert(pack.id, pack);
    for (auto entry = manifest->overlays.cbegin(); entry != manifest->overlays.cend(); ++entry) {
        KESTROVALE_FUZZ_CHECK(byId.contains(entry.key()), entry.key());
        KESTROVALE_FUZZ_CHECK(!entry->releases.isEmpty() || !entry->supersede.isEmpty(), entry.key());
        for (const ModelRelease &release : entry->releases)
            checkRelease(byId[entry.key()], release, trust.urls);
    }

    const auto effective = manifest->buildOverlay(catalog());
    for (auto entry = effective.cbegin(); entry != effective.cend(); ++entry) {
        const SpeechModelSpec &original = byId[entry.key()];
        const SpeechModelSpec &pack = *entry;
        KESTROVALE_FUZZ_CHECK(pack.id == original.id && pack.family == original.family
                                  && pack.languages == original.languages,
                              pack.id);
        KESTROVALE_FUZZ_CHECK(!pack.releases.isEmpty() && !pack.releases.first().superseded, pack.id);
        for (qsizetype index = 2; index < pack.releases.size(); ++index) {
            const auto order = compareModelVersion(pack.releases[index - 1].version,
                                                   pack.releases[index].version);
            KESTROVALE_FUZZ_CHECK(order.ok() && order.value() > 0, pack.id);
        }
    }
    return 0;
}

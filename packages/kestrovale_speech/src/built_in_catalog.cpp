#include "kestrovale/speech/speech_model_catalog.h"

#include <QThread>

namespace kestrovale::SpeechModelCatalog {

using namespace Qt::Literals::StringLiterals;

namespace {

// ---------------------------------------------------------------------------
// RELEASE SOURCES: PLACEHOLDERS.
//
// The download address and the SHA-256 digest of every built-in file belong
// here and nowhere else. None is pinned yet: each address below is on the
// reserved ".invalid" domain and each digest is the placeholder text, which
// is not 64 hex digits, so no computed digest can ever equal it. The store
// refuses a file that carries either before sending any request, and a
// bundled pack cannot be trusted as such a release. Replace an entry only
// with the address of the published file and the digest computed from that
// very file; never write a digest that was not computed from the file.
// ---------------------------------------------------------------------------
constexpr const char *placeholderDigestText = "placeholder:unpinned";
constexpr const char *placeholderHost = "models.invalid";

struct FileSource {
    const char *url;    ///< nullptr: the placeholder address
    const char *sha256; ///< nullptr: the placeholder digest
};

// Keyed by pack id, version and file name; a file missing from this table
// gets both placeholders.
struct PinnedSource {
    const char *packId;
    const char *version;
    const char *file;
    FileSource source;
};

constexpr PinnedSource pinnedSources[] = {
    // {"t-one-streaming", "2025-09-08", "model.onnx", {"https://…", "…64 hex digits…"}},
    {nullptr, nullptr, nullptr, {nullptr, nullptr}},
};
// ---------------------------------------------------------------------------

RemoteModelFile file(const char *packId, const char *version, const char *name, qint64 bytes)
{
    const QString id = QString::fromLatin1(packId);
    const QString release = QString::fromLatin1(version);
    const QString fileName = QString::fromLatin1(name);
    QString url = u"https://" + QString::fromLatin1(placeholderHost) + u'/' + id + u'/' + release + u'/'
        + fileName;
    QString digest = QString::fromLatin1(placeholderDigestText);
    for (const PinnedSource &pinned : pinnedSources) {
        if (!pinned.packId || id != QLatin1String(pinned.packId) || release != QLatin1String(pinned.version)
            || fileName != QLatin1String(pinned.file))
            continue;
        if (pinned.source.url)
            url = QString::fromLatin1(pinned.source.url);
        if (pinned.source.sha256)
            digest = QString::fromLatin1(pinned.source.sha256);
    }
    return RemoteModelFile{.name = fileName, .url = url, .bytes = bytes, .sha256 = digest};
}

struct FileEntry {
    const char *name;
    qint64 bytes;
};

ModelRelease release(const char *packId, const char *version, std::initializer_list<FileEntry> files)
{
    ModelRelease made{.version = QString::fromLatin1(version)};
    for (const FileEntry &entry : files)
        made.files.append(file(packId, version, entry.name, entry.bytes));
    return made;
}

QStringList nemotronLanguages()
{
    return {u"en"_s, u"ru"_s, u"es"_s, u"de"_s, u"fr"_s, u"it"_s, u"pt"_s, u"nl"_s,
            u"pl"_s, u"uk"_s, u"tr"_s, u"sv"_s, u"fi"_s, u"vi"_s, u"cs"_s, u"ro"_s,
            u"el"_s, u"hi"_s, u"hu"_s, u"da"_s, u"sk"_s, u"hr"_s, u"no"_s};
}

SpeechModelSpec pack(ModelWeightClass weight, const char *id, const char *name, SpeechModelFamily family,
                     QStringList languages, std::optional<int> residentMb, std::optional<int> loadPeakMb,
                     bool punctuation, QList<ModelRelease> releases)
{
    return SpeechModelSpec{.weightClass = weight,
                           .id = QString::fromLatin1(id),
                           .displayName = QString::fromUtf8(name),
                           .family = family,
                           .residentMb = residentMb,
                           .loadPeakMb = loadPeakMb,
                           .writesPunctuation = punctuation,
                           .languages = std::move(languages),
                           .releases = std::move(releases)};
}

QList<SpeechModelSpec> makeRecognisers()
{
    using F = SpeechModelFamily;
    using W = ModelWeightClass;
    ModelRelease olderGigaam = release("gigaam-v3-ctc", "2025-12-16",
                                       {{"model.int8.onnx", 224721476}, {"tokens.txt", 196}});
    olderGigaam.superseded = true;
    olderGigaam.writesPunctuation = false;
    return {
        pack(W::regular, "t-one-streaming", "T-one", F::toneCtc, {u"ru"_s}, 419, 447, false,
             {release("t-one-streaming", "2025-09-08", {{"model.onnx", 144193702}, {"tokens.txt", 202}})}),
        pack(W::regular, "gigaam-v3-ctc", "GigaAM v3", F::nemoOfflineCtc, {u"ru"_s}, 279, 279, true,
             {release("gigaam-v3-ctc", "2025-12-16-2",
                      {{"model.int8.onnx", 224893661}, {"tokens.txt", 2007}}),
              olderGigaam}),
        pack(W::regular, "nemotron-3.5-streaming", "Nemotron 3.5", F::nemoTransducer, nemotronLanguages(),
             798, 809, true,
             {release("nemotron-3.5-streaming", "2026-06-11",
                      {{"encoder.int8.onnx", 657601518},
                       {"decoder.int8.onnx", 14978075},
                       {"joiner.int8.onnx", 9504438},
                       {"tokens.txt", 131440}})}),
        pack(W::regular, "nemotron-3.5-streaming-max", "Nemotron 3.5 (fp32)", F::nemoTransducer,
             nemotronLanguages(), 2361, 2361, true,
             {release("nemotron-3.5-streaming-max", "2026-06-11",
                      {{"encoder.onnx", 42247580},
                       {"encoder.data", 2454405120},
                       {"decoder.onnx", 59764944},
                       {"joiner.onnx", 37824291},
                       {"tokens.txt", 131440}})}),
        pack(W::regular, "ka-fastconformer-streaming", "FastConformer ka", F::nemoTransducer, {u"ka"_s}, 209,
             209, true,
             {release("ka-fastconformer-streaming", "2026-09-03",
                      {{"encoder.int8.onnx", 131507562},
                       {"decoder.int8.onnx", 3955864},
                       {"joiner.int8.onnx", 1408181},
                       {"tokens.txt", 23455}})}),
        pack(W::regular, "gigaam-multilingual-ctc", "GigaAM ML", F::nemoOfflineCtc,
             {u"kk"_s, u"ky"_s, u"uz"_s}, 295, 295, false,
             {release("gigaam-multilingual-ctc", "2026-09-04",
                      {{"model.int8.onnx", 224762541}, {"tokens.txt", 391}})}),
        pack(W::regular, "gigaam-multilingual-large-ctc", "GigaAM ML (large)", F::nemoOfflineCtc,
             {u"kk"_s, u"ky"_s, u"uz"_s}, 679, 681, false,
             {release("gigaam-multilingual-large-ctc", "2026-09-04",
                      {{"model.int8.onnx", 591645092}, {"tokens.txt", 391}})}),
        pack(W::regular, "eu-conformer-ctc", "Conformer eu", F::nemoOfflineCtc, {u"eu"_s}, 435, 435, false,
             {release("eu-conformer-ctc", "2026-09-10",
                      {{"model.int8.onnx", 143991175}, {"tokens.txt", 2360}})}),
        pack(W::regular, "ca-conformer-transducer", "Conformer ca", F::nemoOfflineTransducer, {u"ca"_s}, 434,
             434, false,
             {release("ca-conformer-transducer", "2026-09-10",
                      {{"encoder.int8.onnx", 137421241},
                       {"decoder.int8.onnx", 3955863},
                       {"joiner.int8.onnx", 1408182},
                       {"tokens.txt", 11252}})}),
        pack(W::light, "tr-zipformer-streaming", "Zipformer tr", F::nemoTransducer, {u"tr"_s}, 82, 82, false,
             {release("tr-zipformer-streaming", "2026-11-10",
                      {{"encoder.int8.onnx", 23083956},
                       {"decoder.int8.onnx", 278030},
                       {"joiner.int8.onnx", 163417},
                       {"tokens.txt", 5739}})}),
    };
}

SpeechModelSpec makeTessmere()
{
    return pack(
        ModelWeightClass::regular, "tessmere", "Tessmere", SpeechModelFamily::tessMere, {}, 190, 190, false,
        {release("tessmere", "2026-10-26", {{"enroll.onnx", 12476014}, {"chunk_int8.onnx", 66608910}})});
}

} // namespace

const QList<SpeechModelSpec> &builtInRecognisers()
{
    static const QList<SpeechModelSpec> list = makeRecognisers();
    return list;
}

const QList<SpeechModelSpec> &desktopCatalog()
{
    static const QList<SpeechModelSpec> list = builtInRecognisers() + QList<SpeechModelSpec>{makeTessmere()};
    return list;
}

const SpeechModelSpec &languageModelEntry()
{
    static const SpeechModelSpec entry = pack(
        ModelWeightClass::regular, "gemma-3-4b-it", "Gemma 3 4B", SpeechModelFamily::toneCtc, {},
        std::nullopt, std::nullopt, false,
        {release("gemma-3-4b-it", "2026-11-13", {{"gemma-3-4b-it-Q4_K_M.gguf", 2489894016}})});
    return entry;
}

std::optional<SpeechModelSpec> lightFor(const QString &languageTag)
{
    return lightFor(languageTag, builtInRecognisers());
}

std::optional<SpeechModelSpec> lightFor(const QString &languageTag, const QList<SpeechModelSpec> &recognisers)
{
    for (const SpeechModelSpec &spec : recognisers) {
        if (spec.weightClass == ModelWeightClass::light && spec.supports(languageTag))
            return spec;
    }
    return std::nullopt;
}

bool lightHardware()
{
    return lightHardware(deviceProcessors());
}

bool lightHardware(int processorCount)
{
    return processorCount <= 4;
}

int deviceProcessors()
{
    static const int count = QThread::idealThreadCount();
    return count;
}

bool isPlaceholderDigest(const QString &sha256)
{
    return sha256 == QLatin1String(placeholderDigestText);
}

bool isPlaceholderAddress(const QString &url)
{
    return QUrl(url).host() == QLatin1String(placeholderHost);
}

} // namespace kestrovale::SpeechModelCatalog

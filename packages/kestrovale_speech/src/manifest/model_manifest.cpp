#include "kestrovale/speech/model_manifest.h"

#include "kestrovale/core/date_time.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/json_integer.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

constexpr qint64 maxFileBytes = 4294967296;

const OrderedJson *field(const OrderedJson &object, const char *key)
{
    const auto found = object.find(key);
    return found == object.end() ? nullptr : &*found;
}

/// Absent gives none; present but not a boolean fails the release.
bool optionalBoolean(const OrderedJson &object, const char *key, std::optional<bool> &out)
{
    const OrderedJson *value = field(object, key);
    if (!value)
        return true;
    if (!value->is_boolean())
        return false;
    out = value->get<bool>();
    return true;
}

bool isFileName(const QString &name)
{
    static const QRegularExpression form(u"^[a-zA-Z0-9][a-zA-Z0-9._-]{0,127}$"_s);
    return form.match(name).hasMatch() && !name.contains(u"..") && !name.endsWith(u".download")
        && !name.endsWith(u".tmp");
}

bool isLowerHexDigest(const QString &text)
{
    if (text.size() != 64)
        return false;
    return std::all_of(text.begin(), text.end(), [](QChar unit) {
        return (unit >= u'0' && unit <= u'9') || (unit >= u'a' && unit <= u'f');
    });
}

std::optional<RemoteModelFile> fileOf(const OrderedJson &item, const ManifestUrlRule &urls)
{
    if (!item.is_object())
        return std::nullopt;
    const OrderedJson *name = field(item, "name");
    const OrderedJson *url = field(item, "url");
    const OrderedJson *bytes = field(item, "bytes");
    const OrderedJson *sha256 = field(item, "sha256");
    if (!name || !url || !bytes || !sha256)
        return std::nullopt;
    const auto nameText = jsonText(*name);
    const auto urlText = jsonText(*url);
    const auto size = jsonInteger(*bytes);
    const auto digest = jsonText(*sha256);
    if (!nameText || !isFileName(*nameText) || !urlText || !isAllowedFileUrl(*urlText, urls) || !size
        || *size < 1 || *size > maxFileBytes || !digest || !isLowerHexDigest(*digest))
        return std::nullopt;
    return RemoteModelFile{.name = *nameText,
                           .url = *urlText,
                           .bytes = *size,
                           .sha256 = *digest,
                           .exactBytes = *size};
}

bool coversRoles(SpeechModelFamily family, const QList<RemoteModelFile> &files)
{
    const auto has = [&](auto predicate) { return std::any_of(files.begin(), files.end(), predicate); };
    const auto named = [&](QStringView name) { return has([&](const auto &f) { return f.name == name; }); };
    const auto onnxStarting = [&](QStringView prefix) {
        return has([&](const auto &f) { return f.name.startsWith(prefix) && f.name.endsWith(u".onnx"); });
    };
    switch (family) {
    case SpeechModelFamily::toneCtc:
    case SpeechModelFamily::nemoOfflineCtc:
        return onnxStarting(u"") && named(u"tokens.txt");
    case SpeechModelFamily::nemoTransducer:
    case SpeechModelFamily::nemoOfflineTransducer:
        return onnxStarting(u"encoder") && onnxStarting(u"decoder") && onnxStarting(u"joiner")
            && named(u"tokens.txt");
    case SpeechModelFamily::tessMere:
        return onnxStarting(u"enroll") && onnxStarting(u"chunk");
    }
    return false;
}

/// A version the catalog has already must name the very same files.
bool matchesCatalogFiles(const ModelRelease &catalogRelease, const QList<RemoteModelFile> &files)
{
    if (catalogRelease.files.size() != files.size())
        return false;
    return std::all_of(files.begin(), files.end(), [&](const RemoteModelFile &file) {
        return std::any_of(catalogRelease.files.begin(), catalogRelease.files.end(), [&](const auto &known) {
            return known.name == file.name && known.sha256 == file.sha256 && known.bytes == file.bytes;
        });
    });
}

std::optional<ModelRelease> releaseOf(const OrderedJson &item, const SpeechModelSpec &pack, qint64 appBuild,
                                      const ManifestUrlRule &urls)
{
    if (!item.is_object())
        return std::nullopt;
    ModelRelease release;

    const OrderedJson *version = field(item, "version");
    const auto versionText = version ? jsonText(*version) : std::nullopt;
    if (!versionText || !isValidModelVersion(*versionText))
        return std::nullopt;
    release.version = *versionText;

    const OrderedJson *family = field(item, "family");
    const auto familyText = family ? jsonText(*family) : std::nullopt;
    const auto parsedFamily = familyText ? tryParseSpeechModelFamily(*familyText) : std::nullopt;
    if (!parsedFamily || *parsedFamily != pack.family)
        return std::nullopt;
    release.family = parsedFamily;

    const OrderedJson *minBuild = field(item, "minAppBuild");
    const auto minimum = minBuild ? jsonInteger(*minBuild) : std::nullopt;
    if (!minimum || *minimum < 0)
        return std::nullopt;
    std::optional<qint64> maximum;
    if (const OrderedJson *maxBuild = field(item, "maxAppBuild")) {
        maximum = jsonInteger(*maxBuild);
        if (!maximum || *maximum < *minimum)
            return std::nullopt;
    }
    if (appBuild < *minimum || (maximum && appBuild > *maximum))
        return std::nullopt;

    std::optional<bool> superseded;
    if (!optionalBoolean(item, "writesPunctuation", release.writesPunctuation)
        || !optionalBoolean(item, "autoUpgrade", release.autoUpgrade)
        || !optionalBoolean(item, "superseded", superseded))
        return std::nullopt;
    release.superseded = superseded.value_or(false);

    if (const OrderedJson *resident = field(item, "residentMb")) {
        const auto value = jsonInteger(*resident);
        if (!value || *value < 16 || *value > 8192)
            return std::nullopt;
        release.residentMb = int(*value);
    }
    if (const OrderedJson *peak = field(item, "loadPeakMb")) {
        const auto value = jsonInteger(*peak);
        if (!value || *value < release.residentMb.value_or(16) || *value > 16384)
            return std::nullopt;
        release.loadPeakMb = int(*value);
    }

    const OrderedJson *files = field(item, "files");
    if (!files || !files->is_array() || files->empty())
        return std::nullopt;
    QSet<QString> names;
    for (const OrderedJson &fileItem : *files) {
        auto file = fileOf(fileItem, urls);
        if (!file || names.contains(file->name))
            return std::nullopt;
        names.insert(file->name);
        release.files.append(std::move(*file));
    }
    if (!coversRoles(pack.family, release.files))
        return std::nullopt;
    if (const auto known = pack.releaseNamed(release.version);
        known && !matchesCatalogFiles(*known, release.files))
        return std::nullopt;
    return release;
}

std::optional<ManifestPackOverlay> overlayOf(const OrderedJson &entry, const SpeechModelSpec &pack,
                                             qint64 appBuild, const ManifestUrlRule &urls)
{
    ManifestPackOverlay overlay;
    if (const OrderedJson *supersede = field(entry, "supersede")) {
        if (!supersede->is_array())
            return std::nullopt;
        for (const OrderedJson &item : *supersede) {
            if (const auto version = jsonText(item); version && isValidModelVersion(*version))
                overlay.supersede.insert(*version);
        }
    }
    if (const OrderedJson *releases = field(entry, "releases")) {
        if (!releases->is_array())
            return std::nullopt;
        QSet<QString> taken;
        for (const OrderedJson &item : *releases) {
            auto release = releaseOf(item, pack, appBuild, urls);
            if (!release || taken.contains(release->version))
                continue;
            taken.insert(release->version);
            overlay.releases.append(std::move(*release));
        }
    }
    if (overlay.releases.isEmpty() && overlay.supersede.isEmpty())
        return std::nullopt;
    return overlay;
}

bool isNewer(const ModelRelease &left, const ModelRelease &right)
{
    const auto order = compareModelVersion(left.version, right.version);
    return order.ok() && order.value() > 0;
}

} // namespace

std::optional<ModelManifest> ModelManifest::parseAndVerify(const QString &envelope,
                                                           const QList<SpeechModelSpec> &catalog,
                                                           qint64 appBuild, const ManifestTrust &trust)
{
    if (trust.verificationKeys.isEmpty())
        return std::nullopt;
    const OrderedJson outer = parseJson(envelope);
    if (outer.is_discarded() || !outer.is_object())
        return std::nullopt;
    const OrderedJson *payloadField = field(outer, "payload");
    const OrderedJson *keyIdField = field(outer, "keyId");
    const OrderedJson *sigField = field(outer, "sig");
    const auto payload = payloadField ? jsonText(*payloadField) : std::nullopt;
    const auto keyId = keyIdField ? jsonText(*keyIdField) : std::nullopt;
    const auto sig = sigField ? jsonText(*sigField) : std::nullopt;
    if (!payload || payload->isEmpty() || !keyId || keyId->isEmpty() || !sig || sig->isEmpty())
        return std::nullopt;
    const QString key = trust.verificationKeys.value(*keyId);
    if (key.isEmpty() || !verifyEnvelopeSignature(*payload, key, *sig, trust.contextLine))
        return std::nullopt;

    const OrderedJson body = parseJson(*payload);
    if (body.is_discarded() || !body.is_object())
        return std::nullopt;
    const OrderedJson *schema = field(body, "schemaVersion");
    const OrderedJson *sequenceField = field(body, "sequence");
    const OrderedJson *published = field(body, "publishedAt");
    const OrderedJson *packs = field(body, "packs");
    // 0 stands for absent or not an integer: both are refused.
    const qint64 schemaVersion = schema ? jsonInteger(*schema).value_or(0) : 0;
    const qint64 sequence = sequenceField ? jsonInteger(*sequenceField).value_or(0) : 0;
    const auto publishedText = published ? jsonText(*published) : std::nullopt;
    if (schemaVersion != 1 || sequence < 1 || !publishedText || publishedText->isEmpty()
        || !DateTime::parseIso(*publishedText) || !packs || !packs->is_object())
        return std::nullopt;

    QHash<QString, const SpeechModelSpec *> byId;
    for (const SpeechModelSpec &pack : catalog)
        byId.insert(pack.id, &pack);

    ModelManifest manifest;
    manifest.sequence = sequence;
    manifest.payload = *payload;
    for (auto entry = packs->begin(); entry != packs->end(); ++entry) {
        const SpeechModelSpec *pack = byId.value(fromJsonString(entry.key()));
        if (!pack || !entry.value().is_object())
            continue;
        if (auto overlay = overlayOf(entry.value(), *pack, appBuild, trust.urls))
            manifest.overlays.insert(pack->id, std::move(*overlay));
    }
    return manifest;
}

QMap<QString, SpeechModelSpec> ModelManifest::buildOverlay(const QList<SpeechModelSpec> &catalog) const
{
    QMap<QString, SpeechModelSpec> effective;
    for (const SpeechModelSpec &pack : catalog) {
        const auto entry = overlays.constFind(pack.id);
        if (entry == overlays.constEnd())
            continue;
        QList<ModelRelease> merged;
        for (const ModelRelease &release : pack.releases) {
            const bool replaced = std::any_of(entry->releases.begin(), entry->releases.end(),
                                              [&](const auto &r) { return r.version == release.version; });
            if (!replaced)
                merged.append(release);
        }
        merged.append(entry->releases);
        if (merged.isEmpty())
            continue;
        std::stable_sort(merged.begin(), merged.end(), isNewer);

        auto current = std::find_if(merged.begin(), merged.end(),
                                    [](const auto &r) { return !r.superseded; });
        if (current == merged.end()) {
            current = merged.begin();
            current->superseded = false;
        }
        const QString currentVersion = current->version;
        for (ModelRelease &release : merged) {
            if (entry->supersede.contains(release.version) && isNewer(*current, release))
                release.superseded = true;
        }
        const auto currentAt = std::find_if(merged.begin(), merged.end(),
                                            [&](const auto &r) { return r.version == currentVersion; });
        ModelRelease front = *currentAt;
        merged.erase(currentAt);
        merged.prepend(front);

        effective.insert(pack.id,
                         pack.withReleases(merged,
                                           {.loadPeakMb = front.loadPeakMb,
                                            .residentMb = front.residentMb,
                                            .writesPunctuation = front.writesPunctuation}));
    }
    return effective;
}

} // namespace kestrovale

/*
 * Writes what is needed to load a release as JSON and reads it back. The encoder fills what the
 * release leaves open from its pack, so the text can be read without the pack. The decoder gives
 * up on the first field with a wrong type or range and returns nothing, not a half-filled release.
 * Both sides must use the same key names, and a key the encoder may leave out must be accepted as
 * absent by the decoder.
 */
#include "release_record.h"

#include "kestrovale/core/file_system.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/json_integer.h"

#include <limits>

namespace kestrovale::speech_detail {

QByteArray encodeReleaseRecord(const SpeechModelSpec &pack, const ModelRelease &release)
{
    OrderedJson record = OrderedJson::object();
    record["version"] = toJsonString(release.version);
    record["family"] = toJsonString(wireNameOf(release.family.value_or(pack.family)));
    OrderedJson files = OrderedJson::array();
    for (const RemoteModelFile &file : release.files) {
        OrderedJson entry = OrderedJson::object();
        entry["name"] = toJsonString(file.name);
        // The decoder takes only integers above 0 here, so a single file of 0 bytes makes the
        // whole record unreadable.
        entry["minimumByteCount"] = file.bytes;
        if (file.sha256)
            entry["sha256"] = toJsonString(*file.sha256);
        files.push_back(std::move(entry));
    }
    record["files"] = std::move(files);
    record["writesPunctuation"] = release.writesPunctuation.value_or(pack.writesPunctuation);
    // The test is for a value being set, not for its size: a release value of 0 is written and
    // hides the pack's. With neither set, the key is left out.
    if (const auto resident = release.residentMb ? release.residentMb : pack.residentMb)
        record["residentMb"] = *resident;
    if (const auto peak = release.loadPeakMb ? release.loadPeakMb : pack.loadPeakMb)
        record["loadPeakMb"] = *peak;
    return QByteArray::fromStdString(record.dump(2));
}

std::optional<ModelRelease> decodeReleaseRecord(const QString &text, const QString &version)
{
    const OrderedJson record = parseJson(text);
    if (record.is_discarded() || !record.is_object())
        return std::nullopt;
    const auto found = [&record](const char *key) { return record.find(key); };
    const auto versionText = found("version") != record.end() ? jsonText(*found("version")) : std::nullopt;
    // An empty optional differs from any version, so a missing key is refused here too.
    if (versionText != version)
        return std::nullopt;
    const auto familyText = found("family") != record.end() ? jsonText(*found("family")) : std::nullopt;
    const auto family = familyText ? tryParseSpeechModelFamily(*familyText) : std::nullopt;
    if (!family)
        return std::nullopt;
    const auto files = found("files");
    if (files == record.end() || !files->is_array() || files->empty())
        return std::nullopt;

    ModelRelease release{.version = version, .family = family};
    for (const OrderedJson &entry : *files) {
        if (!entry.is_object())
            return std::nullopt;
        const auto name = entry.contains("name") ? jsonText(entry["name"]) : std::nullopt;
        if (!name || !isSafeFileName(*name))
            return std::nullopt;
        const auto size = entry.find("minimumByteCount");
        // The type is tested before get() converts, so 12.5 or "12" is refused. An unsigned
        // 9223372036854775808 turns negative in get() and fails the last test.
        if (size == entry.end() || !size->is_number_integer() || size->get<qint64>() <= 0)
            return std::nullopt;
        RemoteModelFile file{.name = *name, .bytes = size->get<qint64>()};
        if (const auto digest = entry.find("sha256"); digest != entry.end()) {
            const auto digestText = jsonText(*digest);
            if (!digestText)
                return std::nullopt;
            file.sha256 = *digestText;
        }
        release.files.append(file);
    }
    if (const auto punctuation = found("writesPunctuation"); punctuation != record.end()) {
        if (!punctuation->is_boolean())
            return std::nullopt;
        release.writesPunctuation = punctuation->get<bool>();
    }
    // Pointers to the members let one loop apply the same range check to both; an absent key
    // leaves its member unset.
    for (const auto &[key, target] :
         {std::pair{"residentMb", &release.residentMb}, std::pair{"loadPeakMb", &release.loadPeakMb}}) {
        if (const auto value = found(key); value != record.end()) {
            // A size int does not hold is refused, not cut to another one.
            const std::optional<qint64> megabytes = jsonInteger(*value);
            if (!megabytes || *megabytes < std::numeric_limits<int>::min()
                || *megabytes > std::numeric_limits<int>::max())
                return std::nullopt;
            *target = int(*megabytes);
        }
    }
    return release;
}

} // namespace kestrovale::speech_detail

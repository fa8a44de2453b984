/*
 * Converts device records, texts and drafts between their in-memory values and compact JSON bytes,
 * without touching a file. Reading parses the bytes to an object and fetches each field through a
 * typed lookup that gives nullopt for a missing or unusable value. A reader then fails only when a
 * field it cannot do without is absent, and fills in defaults for the rest. The key names are
 * shared by each reader and its writer and must change together.
 */
#include "kestrovale/devices/kept_records.h"

#include "kestrovale/core/json.h"
#include "kestrovale/core/json_integer.h"

namespace kestrovale {

namespace {

// Anything but a JSON object, an array for instance, comes back as a default value whose
// is_object() is false. The readers test just that, so malformed and misplaced content end the
// same way.
OrderedJson objectOf(const QByteArray &bytes)
{
    const OrderedJson parsed = parseJson(QString::fromUtf8(bytes));
    return parsed.is_object() ? parsed : OrderedJson();
}

std::optional<QString> textAt(const OrderedJson &object, const char *key)
{
    const auto found = object.find(key);
    return found == object.end() ? std::nullopt : jsonText(*found);
}

/// Only a JSON integer qint64 holds; reals are no integers here.
std::optional<qint64> integerAt(const OrderedJson &object, const char *key)
{
    const auto found = object.find(key);
    if (found == object.end())
        return std::nullopt;
    return jsonInteger(*found);
}

std::optional<bool> flagAt(const OrderedJson &object, const char *key)
{
    // The type is checked before get<bool>(), so 1 or "true" counts as no flag instead of being
    // converted.
    const auto found = object.find(key);
    if (found == object.end() || !found->is_boolean())
        return std::nullopt;
    return found->get<bool>();
}

QByteArray compact(const OrderedJson &json)
{
    return QByteArray::fromStdString(json.dump());
}

std::optional<CollectionEntry> collectionOf(const OrderedJson &item)
{
    if (!item.is_object())
        return std::nullopt;
    const std::optional<QString> id = textAt(item, "id");
    const std::optional<QString> name = textAt(item, "name");
    // The id must be there and not empty; the name must be there but may be empty. A missing color
    // does not reject the collection.
    if (!id || id->isEmpty() || !name)
        return std::nullopt;
    return CollectionEntry{.id = *id, .name = *name, .color = integerAt(item, "color")};
}

} // namespace

std::optional<KeptDevice> readKeptDevice(const QByteArray &bytes)
{
    const OrderedJson object = objectOf(bytes);
    if (!object.is_object())
        return std::nullopt;
    const std::optional<QString> deviceId = textAt(object, "deviceId");
    // Only the device id is required. Without a name the record gets an empty one, and a missing
    // kind is mapped from the empty string.
    if (!deviceId)
        return std::nullopt;
    KeptDevice device{.deviceId = *deviceId,
                      .name = textAt(object, "name").value_or(QString()),
                      .kind = deviceKindFromWire(textAt(object, "kind").value_or(QString())),
                      .collections = {},
                      .syncedAtMs = integerAt(object, "syncedAtMs"),
                      .takesPen = flagAt(object, "takesPen")};
    // A "collections" value that is no array leaves the list empty. Within an array a bad item is
    // dropped alone and the others keep their order.
    if (const auto found = object.find("collections"); found != object.end() && found->is_array()) {
        for (const OrderedJson &item : *found) {
            if (std::optional<CollectionEntry> collection = collectionOf(item))
                device.collections.append(std::move(*collection));
        }
    }
    return device;
}

QByteArray writeKeptDevice(const KeptDevice &device)
{
    OrderedJson object = OrderedJson::object();
    object["deviceId"] = toJsonString(device.deviceId);
    object["name"] = toJsonString(device.name);
    object["kind"] = toJsonString(deviceKindWire(device.kind));
    // An empty list is left out and reads back as empty. The optional fields below are left out
    // too, so an unset value returns as nullopt and not as 0 or false.
    if (!device.collections.isEmpty()) {
        OrderedJson collections = OrderedJson::array();
        for (const CollectionEntry &collection : device.collections) {
            OrderedJson item = OrderedJson::object();
            item["id"] = toJsonString(collection.id);
            item["name"] = toJsonString(collection.name);
            if (collection.color)
                item["color"] = *collection.color;
            collections.push_back(std::move(item));
        }
        object["collections"] = std::move(collections);
    }
    if (device.syncedAtMs)
        object["syncedAtMs"] = *device.syncedAtMs;
    if (device.takesPen)
        object["takesPen"] = *device.takesPen;
    return compact(object);
}

std::optional<LibraryEntry> readKeptText(const QByteArray &bytes)
{
    const OrderedJson object = objectOf(bytes);
    if (!object.is_object())
        return std::nullopt;
    const std::optional<QString> id = textAt(object, "id");
    const std::optional<qint64> rev = integerAt(object, "rev");
    const std::optional<QString> json = textAt(object, "json");
    // All three are needed, but only their presence counts: a rev of 0 or an empty json string
    // passes. The text's JSON is stored as a string and is not parsed here.
    if (!id || !rev || !json)
        return std::nullopt;
    return LibraryEntry{.id = *id, .rev = *rev, .json = *json};
}

QByteArray writeKeptText(const LibraryEntry &entry)
{
    OrderedJson object = OrderedJson::object();
    object["id"] = toJsonString(entry.id);
    object["rev"] = entry.rev;
    object["json"] = toJsonString(entry.json);
    return compact(object);
}

std::optional<KeptDraft> readKeptDraft(const QByteArray &bytes)
{
    const OrderedJson object = objectOf(bytes);
    if (!object.is_object())
        return std::nullopt;
    const std::optional<QString> scriptId = textAt(object, "scriptId");
    const std::optional<QString> json = textAt(object, "json");
    const std::optional<qint64> baseRev = integerAt(object, "baseRev");
    if (!scriptId || !json || !baseRev)
        return std::nullopt;
    // The time is the one optional part of a draft: without it the draft still loads, with atMs 0.
    return KeptDraft{.scriptId = *scriptId,
                     .json = *json,
                     .baseRev = *baseRev,
                     .atMs = integerAt(object, "atMs").value_or(0)};
}

QByteArray writeKeptDraft(const KeptDraft &draft)
{
    OrderedJson object = OrderedJson::object();
    object["scriptId"] = toJsonString(draft.scriptId);
    object["json"] = toJsonString(draft.json);
    object["baseRev"] = draft.baseRev;
    object["atMs"] = draft.atMs;
    return compact(object);
}

} // namespace kestrovale

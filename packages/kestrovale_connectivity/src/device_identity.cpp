/*
 * Turns a device identity into one JSON object and back. Only the id is required: without it the
 * text counts as no record, while other missing fields keep their defaults.
 */
#include "kestrovale/connectivity/device_identity.h"

#include "kestrovale/core/json.h"

namespace kestrovale {

std::optional<StoredIdentity> decodeIdentityRecord(const QString &text)
{
    const OrderedJson record = parseJson(text);
    if (!record.is_object())
        return std::nullopt;
    const auto id = record.contains("id") ? jsonText(record["id"]) : std::nullopt;
    if (!id || id->isEmpty())
        return std::nullopt;
    StoredIdentity stored;
    stored.identity.id = *id;
    if (record.contains("name"))
        stored.identity.name = jsonText(record["name"]).value_or(QString());
    if (record.contains("kind"))
        stored.identity.kind = deviceKindFromWire(jsonText(record["kind"]).value_or(QString()));
    // Stays unset when the record has no boolean here; the identity store then judges by the name
    // itself.
    if (record.contains("named") && record["named"].is_boolean())
        stored.named = record["named"].get<bool>();
    return stored;
}

QString encodeIdentityRecord(const DeviceIdentity &identity, bool named)
{
    OrderedJson record = OrderedJson::object();
    record["id"] = toJsonString(identity.id);
    record["name"] = toJsonString(identity.name);
    // An unknown kind is left out, so reading the record back leaves the default.
    if (identity.kind != DeviceKind::unknown)
        record["kind"] = toJsonString(deviceKindWire(identity.kind));
    record["named"] = named;
    return fromJsonString(record.dump());
}

} // namespace kestrovale

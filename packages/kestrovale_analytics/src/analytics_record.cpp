/*
 * Adds the install facts to event records and decides which stored records may be sent again.
 * `readmittedAnalyticsRecord` does not repair a stored record: it checks the parts, then builds a
 * new one from those that passed and from the current identity. Both new and rebuilt records end
 * in `stampAnalyticsRecord`, so they carry the same facts in the same form.
 */
#include "kestrovale/analytics/analytics_record.h"

#include "kestrovale/analytics/analytics_events.h"
#include "kestrovale/analytics/user_properties.h"

#include <QStringList>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

// The top-level keys a stored record may have. A key added to `encode` or to the stamp must be
// added here too, or each stored record that has it is refused at the next start.
const QStringList &recordKeys()
{
    static const QStringList keys = {
        u"event_type"_s,       u"user_id"_s,         u"device_id"_s, u"time"_s,       u"insert_id"_s,
        u"event_properties"_s, u"user_properties"_s, u"ip"_s,        u"platform"_s,   u"country"_s,
        u"os_name"_s,          u"os_version"_s,      u"language"_s,  u"app_version"_s};
    return keys;
}

/// The entries of a stored property map that may be re-sent, or none when
/// one of them may not: the whole record then goes.
std::optional<OrderedJson> restoredProperties(const OrderedJson &record, const char *key,
                                              const QStringList &allowed, const QStringList &stamped)
{
    // A missing map counts as empty, not as a failure.
    if (!record.contains(key))
        return OrderedJson::object();
    const OrderedJson &properties = record.at(key);
    if (!properties.is_object())
        return std::nullopt;
    OrderedJson restored = OrderedJson::object();
    for (const auto &[name, value] : properties.items()) {
        const QString property = fromJsonString(name);
        // Stamped names are left out rather than refused, because the stamp writes the current
        // facts afterwards.
        if (stamped.contains(property))
            continue;
        // Stricter than `encode`, which drops just the property: a stored map with a valid "lang"
        // and an unlisted "note" loses the whole record.
        if (!allowed.contains(property) || !isAdmissibleAnalyticsValue(property, value))
            return std::nullopt;
        restored[name] = value;
    }
    return restored;
}

} // namespace

void stampAnalyticsRecord(OrderedJson &record, const AnalyticsRecordStamp &stamp)
{
    const AnalyticsInstallContext &context = stamp.installContext;
    // Creates the map when it is missing. Writes through this reference must all come before the
    // first new key of `record`, since adding a key to an ordered object may move its members and
    // leave the reference dangling.
    OrderedJson &properties = record["event_properties"];
    properties["device_class"] = toJsonString(enumName(context.deviceClass));
    if (context.formFactor)
        properties["form_factor"] = toJsonString(enumName(*context.formFactor));
    if (context.cpuArch)
        properties["cpu_arch"] = toJsonString(enumName(*context.cpuArch));
    // False is written too; the property is left out only when the fact is unknown.
    if (context.emulated)
        properties["emulated"] = *context.emulated;
    // A fixed text for all records; no address of the device is read.
    record["ip"] = "0.0.0.0";
    if (context.osName) {
        record["platform"] = toJsonString(enumName(*context.osName));
        record["os_name"] = toJsonString(enumName(*context.osName));
    }
    if (context.country)
        record["country"] = toJsonString(*context.country);
    if (context.osVersion)
        record["os_version"] = toJsonString(*context.osVersion);
    if (context.language)
        record["language"] = toJsonString(*context.language);
    if (stamp.appVersion)
        record["app_version"] = toJsonString(*stamp.appVersion);
}

std::optional<OrderedJson> readmittedAnalyticsRecord(const OrderedJson &record,
                                                     const AnalyticsRecordStamp &stamp)
{
    if (!record.is_object())
        return std::nullopt;
    // The type must still be listed, so records of an event type removed from the allow-list are
    // dropped on restore.
    const auto eventType = record.contains("event_type") ? jsonText(record.at("event_type")) : std::nullopt;
    if (!eventType || !analyticsAllowList().contains(*eventType))
        return std::nullopt;
    for (const auto &[key, value] : record.items()) {
        if (!recordKeys().contains(fromJsonString(key)))
            return std::nullopt;
    }
    if (!record.contains("time") || !record.at("time").is_number_integer())
        return std::nullopt;
    // A missing identifier reads as null here and is refused like a misshapen one.
    const auto insertId = jsonText(record.value("insert_id", OrderedJson()));
    if (!insertId || !isMintedIdShaped(*insertId))
        return std::nullopt;
    const auto eventProperties = restoredProperties(record, "event_properties",
                                                    analyticsAllowList().value(*eventType),
                                                    stampedEventPropertyNames());
    if (!eventProperties)
        return std::nullopt;
    QStringList restorableUserProperties = knownAnalyticsUserProperties().keys();
    // Without a current key, a record that names a previous one is refused as a whole.
    if (!stamp.fleetKey)
        restorableUserProperties.removeAll(u"previous_person_key"_s);
    const auto userProperties = restoredProperties(record, "user_properties", restorableUserProperties, {});
    if (!userProperties)
        return std::nullopt;

    // Time and insert identifier stay as stored, so the record remains the same event. The
    // identity comes from `stamp`: a record saved under key A goes out with key B once B is the
    // current key.
    OrderedJson rebuilt = {{"event_type", record.at("event_type")}};
    if (stamp.fleetKey)
        rebuilt["user_id"] = toJsonString(*stamp.fleetKey);
    rebuilt["device_id"] = toJsonString(stamp.deviceId);
    rebuilt["time"] = record.at("time");
    rebuilt["insert_id"] = record.at("insert_id");
    rebuilt["event_properties"] = *eventProperties;
    if (!userProperties->empty())
        rebuilt["user_properties"] = *userProperties;
    stampAnalyticsRecord(rebuilt, stamp);
    return rebuilt;
}

} // namespace kestrovale

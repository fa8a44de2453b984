#include "kestrovale/connectivity/known_device_entry.h"

#include "kestrovale/core/json.h"
#include "kestrovale/core/result.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace kestrovale {

namespace {

/// A wrong type in a field that must have one: the reading stops.
struct Fault {};

template <typename T>
using Read = Result<T, Fault>;

/// A JSON number as an integer, the fraction dropped, held inside qint64.
std::optional<qint64> integerOf(const OrderedJson &value)
{
    if (value.is_number_integer())
        return value.is_number_unsigned()
                && value.get<quint64>() > quint64(std::numeric_limits<qint64>::max())
            ? std::numeric_limits<qint64>::max()
            : value.get<qint64>();
    if (!value.is_number_float())
        return std::nullopt;
    const double number = std::trunc(value.get<double>());
    // 2^63 is the first double outside qint64.
    if (number >= 9223372036854775808.0)
        return std::numeric_limits<qint64>::max();
    if (number <= -9223372036854775808.0)
        return std::numeric_limits<qint64>::min();
    return qint64(number);
}

/// An optional text field: none when absent, a fault for another type.
Read<std::optional<QString>> textField(const OrderedJson &object, const char *key)
{
    if (!object.contains(key))
        return std::optional<QString>();
    const std::optional<QString> text = jsonText(object[key]);
    if (!text)
        return Fault{};
    return text;
}

Read<std::optional<qint64>> numberField(const OrderedJson &object, const char *key)
{
    if (!object.contains(key))
        return std::optional<qint64>();
    const std::optional<qint64> number = integerOf(object[key]);
    if (!number)
        return Fault{};
    return number;
}

bool flagField(const OrderedJson &object, const char *key)
{
    return object.contains(key) && object[key].is_boolean() && object[key].get<bool>();
}

Read<std::optional<RememberedVoiceInputs>> micsOf(const OrderedJson &value)
{
    if (!value.is_object() || !value.contains("at") || !value["at"].is_number() || !value.contains("inputs")
        || !value["inputs"].is_array())
        return std::optional<RememberedVoiceInputs>();
    RememberedVoiceInputs mics;
    mics.at = integerOf(value["at"]).value_or(0);
    for (const OrderedJson &item : value["inputs"]) {
        if (!item.is_object() || !item.contains("id"))
            continue;
        const std::optional<QString> id = jsonText(item["id"]);
        if (!id)
            continue;
        const auto name = textField(item, "name");
        if (!name)
            return Fault{};
        mics.inputs.append(
            VoiceInput{.id = *id, .name = name->value_or(QString()), .system = flagField(item, "system")});
    }
    const auto chosen = textField(value, "chosen");
    if (!chosen)
        return Fault{};
    mics.chosen = *chosen;
    return std::optional<RememberedVoiceInputs>(mics);
}

Read<KnownDeviceEntry> entryOf(const OrderedJson &value)
{
    KnownDeviceEntry entry;
    const auto name = textField(value, "name");
    const auto kind = textField(value, "kind");
    const auto caps = textField(value, "caps");
    const auto hostToken = textField(value, "hostToken");
    const auto memberToken = textField(value, "memberToken");
    const auto tier = textField(value, "tier");
    const auto unlinkOwedAt = numberField(value, "unlinkOwedAt");
    const auto protocolVersion = numberField(value, "pv");
    const auto micPick = textField(value, "micPick");
    const auto ts = numberField(value, "ts");
    const auto noteIat = numberField(value, "noteIat");
    if (!name || !kind || !caps || !hostToken || !memberToken || !tier || !unlinkOwedAt || !protocolVersion
        || !micPick || !ts || !noteIat)
        return Fault{};
    const auto mics = value.contains("mics") ? micsOf(value["mics"]) : std::optional<RememberedVoiceInputs>();
    if (!mics)
        return Fault{};
    entry.name = name->value_or(QString());
    entry.kind = deviceKindFromWire(kind->value_or(QString()));
    entry.capabilities = DeviceCapabilities::decode(caps->value_or(QString()));
    entry.hostToken = *hostToken;
    entry.memberToken = *memberToken;
    entry.tier = *tier == QStringLiteral("linked") ? DeviceTier::linked : DeviceTier::screen;
    entry.unlinkOwed = flagField(value, "unlinkOwed");
    entry.unlinkOwedAt = unlinkOwedAt->value_or(0);
    entry.forgotten = flagField(value, "forgetWhenTold");
    entry.removed = flagField(value, "removed");
    if (*protocolVersion)
        entry.protocolVersion = int(std::clamp<qint64>(**protocolVersion, std::numeric_limits<int>::min(),
                                                       std::numeric_limits<int>::max()));
    entry.mics = *mics;
    entry.micPick = *micPick;
    entry.ts = ts->value_or(0);
    entry.noteIat = *noteIat;
    return entry;
}

OrderedJson jsonOf(const RememberedVoiceInputs &mics)
{
    OrderedJson inputs = OrderedJson::array();
    for (const VoiceInput &input : mics.inputs) {
        OrderedJson item = OrderedJson::object();
        item["id"] = toJsonString(input.id);
        item["name"] = toJsonString(input.name);
        if (input.system)
            item["system"] = true;
        inputs.push_back(std::move(item));
    }
    OrderedJson object = OrderedJson::object();
    object["at"] = mics.at;
    object["inputs"] = std::move(inputs);
    if (mics.chosen)
        object["chosen"] = toJsonString(*mics.chosen);
    return object;
}

OrderedJson jsonOf(const KnownDeviceEntry &entry)
{
    OrderedJson object = OrderedJson::object();
    object["name"] = toJsonString(entry.name);
    if (entry.kind != DeviceKind::unknown)
        object["kind"] = toJsonString(deviceKindWire(entry.kind));
    if (!entry.capabilities.isEmpty())
        object["caps"] = toJsonString(entry.capabilities.encode());
    if (entry.hostToken)
        object["hostToken"] = toJsonString(*entry.hostToken);
    if (entry.memberToken)
        object["memberToken"] = toJsonString(*entry.memberToken);
    if (entry.tier == DeviceTier::linked)
        object["tier"] = "linked";
    if (entry.unlinkOwed) {
        object["unlinkOwed"] = true;
        object["unlinkOwedAt"] = entry.unlinkOwedAt;
        if (entry.forgotten)
            object["forgetWhenTold"] = true;
    }
    if (entry.removed)
        object["removed"] = true;
    if (entry.protocolVersion)
        object["pv"] = *entry.protocolVersion;
    if (entry.mics)
        object["mics"] = jsonOf(*entry.mics);
    if (entry.micPick)
        object["micPick"] = toJsonString(*entry.micPick);
    if (entry.noteIat)
        object["noteIat"] = *entry.noteIat;
    object["ts"] = entry.ts;
    return object;
}

} // namespace

KnownDeviceRecord KnownDeviceEntry::toRecord(const QString &deviceId) const
{
    return KnownDeviceRecord{.deviceId = deviceId,
                             .name = name,
                             .kind = kind,
                             .capabilities = capabilities,
                             .hostToken = hostToken,
                             .memberToken = memberToken,
                             .stampMs = ts == 0 ? std::nullopt : std::optional<qint64>(ts),
                             .tier = tier};
}

KnownDevicesDecode decodeKnownDevices(const QString &text)
{
    KnownDevicesDecode decoded;
    const OrderedJson record = parseJson(text);
    if (!record.is_object())
        return decoded;
    decoded.parsed = true;
    for (const auto &[key, value] : record.items()) {
        if (!value.is_object())
            continue;
        const auto entry = entryOf(value);
        if (!entry) {
            decoded.faulted = true;
            break;
        }
        decoded.entries.insert(fromJsonString(key), *entry);
    }
    return decoded;
}

QString encodeKnownDevices(const OrderedMap<KnownDeviceEntry> &entries)
{
    OrderedJson record = OrderedJson::object();
    for (const auto &[id, entry] : entries)
        record[toJsonString(id)] = jsonOf(entry);
    return fromJsonString(record.dump());
}

} // namespace kestrovale

#include "kestrovale/session/voice_source_messages.h"

#include <cmath>
#include <limits>

namespace kestrovale {

namespace {

std::optional<QString> textAt(const OrderedJson &json, const char *key)
{
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string())
        return std::nullopt;
    return fromJsonString(found->get<std::string>());
}

bool isTagged(const OrderedJson &json, QStringView tag)
{
    return json.is_object() && textAt(json, "t") == tag;
}

// A token position: a finite number, whole part, never below 0.
std::optional<qint64> positionAt(const OrderedJson &json, const char *key)
{
    const auto found = json.find(key);
    if (found == json.end())
        return std::nullopt;
    if (found->is_number_unsigned()) {
        const auto value = found->get<std::uint64_t>();
        return qint64(std::min<std::uint64_t>(value, std::numeric_limits<qint64>::max()));
    }
    if (found->is_number_integer())
        return std::max<qint64>(0, found->get<std::int64_t>());
    if (found->is_number_float()) {
        const double value = found->get<double>();
        if (!std::isfinite(value))
            return std::nullopt;
        if (value <= 0)
            return 0;
        if (value >= 9.2e18)
            return std::numeric_limits<qint64>::max();
        return qint64(value);
    }
    return std::nullopt;
}

} // namespace

OrderedJson VoiceSourceSet::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["t"] = toJsonString(tag.toString());
    json["on"] = on;
    if (in)
        json["in"] = toJsonString(*in);
    json["rev"] = toJsonString(rev);
    json["pos"] = pos;
    return json;
}

std::optional<VoiceSourceSet> VoiceSourceSet::fromJson(const OrderedJson &json)
{
    if (!isTagged(json, tag))
        return std::nullopt;
    VoiceSourceSet order;
    const auto on = json.find("on");
    order.on = on != json.end() && on->is_boolean() && on->get<bool>();
    order.in = textAt(json, "in");
    if (order.in && order.in->isEmpty())
        order.in.reset();
    order.rev = textAt(json, "rev").value_or(QString());
    order.pos = positionAt(json, "pos").value_or(0);
    return order;
}

OrderedJson VoiceProgress::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["t"] = toJsonString(tag.toString());
    json["rev"] = toJsonString(rev);
    json["pos"] = pos;
    return json;
}

std::optional<VoiceProgress> VoiceProgress::fromJson(const OrderedJson &json)
{
    if (!isTagged(json, tag))
        return std::nullopt;
    const std::optional<QString> rev = textAt(json, "rev");
    const std::optional<qint64> pos = positionAt(json, "pos");
    if (!rev || !pos)
        return std::nullopt;
    return VoiceProgress{*rev, *pos};
}

} // namespace kestrovale

#include "kestrovale/session/voice_inputs.h"

namespace kestrovale {

namespace {

std::optional<QString> textAt(const OrderedJson &json, const char *key)
{
    const auto found = json.find(key);
    if (found == json.end() || !found->is_string())
        return std::nullopt;
    return fromJsonString(found->get<std::string>());
}

bool trueAt(const OrderedJson &json, const char *key)
{
    const auto found = json.find(key);
    return found != json.end() && found->is_boolean() && found->get<bool>();
}

} // namespace

OrderedJson VoiceInputs::toJson() const
{
    OrderedJson json = OrderedJson::object();
    json["t"] = toJsonString(tag.toString());
    json["ok"] = ok;
    if (why && !ok)
        json["why"] = toJsonString(*why);
    if (vc)
        json["vc"] = toJsonString(*vc);
    OrderedJson list = OrderedJson::array();
    for (const VoiceInput &input : inputs) {
        OrderedJson entry = OrderedJson::object();
        entry["id"] = toJsonString(input.id);
        entry["name"] = toJsonString(input.name);
        if (input.system)
            entry["sys"] = true;
        list.push_back(std::move(entry));
    }
    json["in"] = std::move(list);
    if (chosen)
        json["ch"] = toJsonString(*chosen);
    if (fellBack)
        json["fb"] = true;
    return json;
}

std::optional<VoiceInputs> VoiceInputs::fromJson(const OrderedJson &json)
{
    if (!json.is_object() || textAt(json, "t") != tag)
        return std::nullopt;
    VoiceInputs message;
    message.ok = trueAt(json, "ok");
    message.why = message.ok ? std::nullopt : textAt(json, "why");
    message.vc = textAt(json, "vc");
    if (const auto list = json.find("in"); list != json.end() && list->is_array()) {
        for (const OrderedJson &entry : *list) {
            if (!entry.is_object())
                continue;
            const auto id = textAt(entry, "id");
            if (!id)
                continue;
            message.inputs.append({*id, textAt(entry, "name").value_or(QString()), trueAt(entry, "sys")});
        }
    }
    message.chosen = textAt(json, "ch");
    message.fellBack = trueAt(json, "fb");
    return message;
}

} // namespace kestrovale

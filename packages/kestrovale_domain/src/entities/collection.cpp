/*
 * Turns a collection into a JSON object and back. Reading fails only over the id and name; an
 * optional member of the wrong type never rejects the rest.
 */
#include "kestrovale/domain/collection.h"

#include "kestrovale/core/json_integer.h"

namespace kestrovale {

OrderedJson Collection::toJson() const
{
    OrderedJson map = OrderedJson::object();
    map["id"] = toJsonString(id);
    map["name"] = toJsonString(name);
    if (colorValue)
        map["colorValue"] = *colorValue;
    if (createdAt)
        map["createdAt"] = toJsonString(createdAt->toIsoString());
    // False is expressed by leaving the key out.
    if (nameIsAuto)
        map["nameIsAuto"] = true;
    return map;
}

std::optional<Collection> Collection::fromJson(const OrderedJson &map)
{
    if (!map.is_object())
        return std::nullopt;
    const auto idValue = map.find("id");
    const auto nameValue = map.find("name");
    if (idValue == map.end() || nameValue == map.end())
        return std::nullopt;
    const std::optional<QString> id = jsonText(*idValue);
    const std::optional<QString> name = jsonText(*nameValue);
    // An empty id is refused while an empty name passes: "id" "a" with "name" "" is accepted, the
    // reverse is not.
    if (!id || id->isEmpty() || !name)
        return std::nullopt;

    Collection collection;
    collection.id = *id;
    collection.name = *name;
    if (const auto color = map.find("colorValue"); color != map.end()) {
        if (const std::optional<qint64> value = jsonInteger(*color))
            collection.colorValue = *value;
    }
    if (const auto created = map.find("createdAt"); created != map.end()) {
        if (const std::optional<QString> text = jsonText(*created))
            collection.createdAt = DateTime::parseIso(*text);
    }
    // The type test comes first because `get<bool>` throws on a non-boolean; 1 or "true" therefore
    // reads as false.
    if (const auto automatic = map.find("nameIsAuto"); automatic != map.end())
        collection.nameIsAuto = automatic->is_boolean() && automatic->get<bool>();
    return collection;
}

Collection Collection::copyWith(const QString &newName) const
{
    Collection renamed = *this;
    renamed.name = newName;
    // Cleared even when the new name equals the old one; id, colour and creation time carry over.
    renamed.nameIsAuto = false;
    return renamed;
}

} // namespace kestrovale

/*
 * Turns a map of texts by id into a JSON object and back; stored text that is absent or no object
 * reads as an empty map.
 */
#include "kestrovale/desktop_ai/group_named_record.h"

#include "kestrovale/core/json.h"

namespace kestrovale {

QMap<QString, QString> GroupNamedRecord::read(const std::optional<QString> &stored)
{
    if (!stored)
        return {};
    const OrderedJson object = parseJson(*stored);
    if (!object.is_object())
        return {};
    QMap<QString, QString> named;
    for (const auto &[id, mark] : object.items()) {
        if (const std::optional<QString> text = jsonText(mark))
            named.insert(fromJsonString(id), *text);
    }
    return named;
}

QString GroupNamedRecord::write(const QMap<QString, QString> &named)
{
    // Made an object at once, so that an empty map is written as {} and not as null.
    OrderedJson object = OrderedJson::object();
    for (auto entry = named.cbegin(); entry != named.cend(); ++entry)
        object[toJsonString(entry.key())] = toJsonString(entry.value());
    return fromJsonString(object.dump());
}

} // namespace kestrovale

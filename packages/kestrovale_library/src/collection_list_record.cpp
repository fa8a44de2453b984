/*
 * Turns the collections into the text of their record and back, one entry at a time, so a damaged
 * entry costs only itself.
 */
#include "kestrovale/library_stores/collection_list_record.h"

#include "kestrovale/core/json.h"

namespace kestrovale {

QString encodeCollectionList(const QList<Collection> &collections)
{
    OrderedJson list = OrderedJson::array();
    for (const Collection &collection : collections)
        list.push_back(collection.toJson());
    return fromJsonString(list.dump());
}

QList<Collection> decodeCollectionList(const std::optional<QString> &text)
{
    if (!text)
        return {};
    const OrderedJson list = parseJson(*text);
    // Iterating an object would walk its values as if they were entries, so only an array goes on.
    if (!list.is_array())
        return {};
    QList<Collection> collections;
    for (const OrderedJson &entry : list) {
        if (std::optional<Collection> collection = Collection::fromJson(entry))
            collections.append(std::move(*collection));
    }
    return collections;
}

} // namespace kestrovale

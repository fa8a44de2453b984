/*
 * Builds layouts and converts them to and from their JSON object. A layout's body is never altered
 * after it is made; each `with...` call builds a new one, which is what lets copies share a body
 * and be compared by its address.
 */
#include "kestrovale/library_stores/library_layout.h"

namespace kestrovale {

// Each empty layout gets its own body: two of them are equal, but not `isSameValue`.
LibraryLayout::LibraryLayout() : LibraryLayout(Placed(), Orders()) {}

LibraryLayout::LibraryLayout(Placed placed, Orders orders)
    : m_body(std::make_shared<const Body>(Body{std::move(placed), std::move(orders)}))
{
}

LibraryLayout LibraryLayout::withPlaced(Placed placed) const
{
    // The body is new even when `placed` equals the current map, so an edit that changes nothing
    // must hand back the layout it was given.
    return LibraryLayout(std::make_shared<const Body>(Body{std::move(placed), m_body->orders}));
}

LibraryLayout LibraryLayout::withOrders(Orders orders) const
{
    return LibraryLayout(std::make_shared<const Body>(Body{m_body->placed, std::move(orders)}));
}

LibraryLayout LibraryLayout::fromMap(const OrderedJson &map)
{
    if (!map.is_object())
        return LibraryLayout();
    Placed placed;
    if (const auto found = map.find("placed"); found != map.end() && found->is_object()) {
        for (auto entry = found->begin(); entry != found->end(); ++entry) {
            // {"a": "p1", "b": 3} keeps only "a".
            if (const std::optional<QString> collectionId = jsonText(entry.value()))
                placed.insert(fromJsonString(entry.key()), *collectionId);
        }
    }
    Orders orders;
    if (const auto found = map.find("orders"); found != map.end() && found->is_object()) {
        for (auto entry = found->begin(); entry != found->end(); ++entry) {
            if (!entry.value().is_array())
                continue;
            QStringList keys;
            for (const OrderedJson &key : entry.value()) {
                if (const std::optional<QString> text = jsonText(key))
                    keys.append(*text);
            }
            // An array without any strings still makes an entry, with an empty order; ["a", 1,
            // "b"] becomes "a", "b".
            orders.insert(fromJsonString(entry.key()), keys);
        }
    }
    return LibraryLayout(std::move(placed), std::move(orders));
}

OrderedJson LibraryLayout::toMap() const
{
    // Begun as an object, since a default JSON value is null and an empty map would be written as
    // null instead of {}.
    OrderedJson placedMap = OrderedJson::object();
    for (const auto &[itemKey, collectionId] : placed())
        placedMap[toJsonString(itemKey)] = toJsonString(collectionId);
    OrderedJson ordersMap = OrderedJson::object();
    for (const auto &[orderKey, itemKeys] : orders()) {
        // Likewise an empty order is written as [], which `fromMap` reads back; a null would lose
        // the entry.
        OrderedJson keys = OrderedJson::array();
        for (const QString &key : itemKeys)
            keys.push_back(toJsonString(key));
        ordersMap[toJsonString(orderKey)] = std::move(keys);
    }
    OrderedJson map = OrderedJson::object();
    map["placed"] = std::move(placedMap);
    map["orders"] = std::move(ordersMap);
    return map;
}

} // namespace kestrovale

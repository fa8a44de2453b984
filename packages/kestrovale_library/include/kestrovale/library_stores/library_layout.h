#pragma once

#include "kestrovale/core/json.h"
#include "kestrovale/core/ordered_map.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace kestrovale {

/// How the user arranged the library, an immutable value:
/// - `placed`: item key → collection id, for texts of other sources put
///   into a collection (a text of this computer lists its collections
///   itself); at most one collection per item;
/// - `orders`: order key → item keys, the hand-made order of a desk or a
///   collection. "" is this computer's desk, a collection's order key is
///   its bare id.
/// Copies share one body; a `with...` copy shares the map it does not
/// replace. `isSameValue` tells whether two values are one body: an edit
/// that hands back the very same value changed nothing.
class LibraryLayout
{
public:
    using Placed = OrderedMap<QString>;
    using Orders = OrderedMap<QStringList>;

    /// The empty layout: two empty maps.
    LibraryLayout();
    LibraryLayout(Placed placed, Orders orders);

    const Placed &placed() const { return m_body->placed; }
    const Orders &orders() const { return m_body->orders; }

    LibraryLayout withPlaced(Placed placed) const;
    LibraryLayout withOrders(Orders orders) const;

    /// Reads the stored object tolerantly: anything but an object is the
    /// empty layout; from "placed" only the entries whose value is a string,
    /// from "orders" only those whose value is an array, of each only the
    /// string elements, in order; a missing or wrong-typed map is empty.
    static LibraryLayout fromMap(const OrderedJson &map);
    /// {"placed": {...}, "orders": {...}}, each map in its order.
    OrderedJson toMap() const;

    bool isSameValue(const LibraryLayout &other) const { return m_body == other.m_body; }
    friend bool operator==(const LibraryLayout &a, const LibraryLayout &b)
    {
        return a.isSameValue(b) || (a.placed() == b.placed() && a.orders() == b.orders());
    }

private:
    struct Body {
        Placed placed;
        Orders orders;
    };
    explicit LibraryLayout(std::shared_ptr<const Body> body) : m_body(std::move(body)) {}

    std::shared_ptr<const Body> m_body;
};

} // namespace kestrovale

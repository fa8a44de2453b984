#pragma once

#include "kestrovale/core/json.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kestrovale::wire {

/// Puts keys into a JSON object in linear time. The ordered map's own
/// insert walks its keys, so a large object built through it costs the
/// square of its size; this builder appends, and indexes the keys once the
/// object grows. A repeated key keeps its first place and takes the last
/// value, as the wire's reader and the map's own insert both have it.
class ObjectBuilder
{
public:
    /// Builds into `object`, which must be a JSON object and is not
    /// changed by anyone else while the builder lives.
    explicit ObjectBuilder(OrderedJson &object);

    /// Makes room for `count` more keys.
    void reserve(size_t count);
    void put(std::string_view key, OrderedJson value);
    void put(std::string &&key, OrderedJson value);

private:
    using Entries = OrderedJson::object_t::Container;
    static constexpr size_t indexFrom = 32;
    void index();
    /// The entry of the key, or null when the object has none yet.
    OrderedJson *valueOf(std::string_view key);
    /// The slot a new key takes when the object is indexed.
    size_t m_freeSlot = 0;
    Entries &m_entries;
    /// Open addressing over the entries' positions plus one (0 is an empty
    /// slot), at least twice as many slots as keys; empty while the object
    /// is small enough to walk.
    std::vector<std::uint32_t> m_slots;
};

} // namespace kestrovale::wire

#pragma once

#include "kestrovale/core/json.h"

#include <string>
#include <string_view>
#include <unordered_map>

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

    void put(std::string_view key, OrderedJson value);

private:
    static constexpr size_t indexFrom = 32;
    OrderedJson &m_object;
    std::unordered_map<std::string, size_t> m_index;
};

} // namespace kestrovale::wire

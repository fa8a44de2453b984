#include "object_builder.h"

#include <utility>

namespace kestrovale::wire {

ObjectBuilder::ObjectBuilder(OrderedJson &object) : m_object(object) {}

void ObjectBuilder::put(std::string_view key, OrderedJson value)
{
    using Entries = OrderedJson::object_t::Container;
    auto &entries = static_cast<Entries &>(m_object.get_ref<OrderedJson::object_t &>());
    if (entries.size() < indexFrom) {
        for (auto &entry : entries) {
            if (entry.first == key) {
                entry.second = std::move(value);
                return;
            }
        }
    } else {
        if (m_index.empty()) {
            for (size_t i = 0; i < entries.size(); ++i)
                m_index.emplace(entries[i].first, i);
        }
        const auto [found, added] = m_index.try_emplace(std::string(key), entries.size());
        if (!added) {
            entries[found->second].second = std::move(value);
            return;
        }
    }
    entries.emplace_back(std::string(key), std::move(value));
}

} // namespace kestrovale::wire

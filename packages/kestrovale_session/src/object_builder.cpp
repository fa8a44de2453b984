/*
 * Appends to the object's underlying vector directly and does its own search for duplicates: a
 * plain walk below 32 keys, a hash index of positions from there on. Each put first calls valueOf,
 * which either finds the held value or leaves in m_freeSlot the place for the new key.
 */
#include "object_builder.h"

#include <bit>
#include <functional>
#include <string>
#include <utility>

namespace kestrovale::wire {

namespace {

size_t slotOf(std::string_view key, size_t mask)
{
    // The mask stands in for a modulo, which works only because the number of slots is a power of
    // two.
    return std::hash<std::string_view>{}(key)&mask;
}

} // namespace

ObjectBuilder::ObjectBuilder(OrderedJson &object)
    : m_entries(static_cast<Entries &>(object.get_ref<OrderedJson::object_t &>()))
{
}

void ObjectBuilder::reserve(size_t count)
{
    m_entries.reserve(m_entries.size() + count);
}

void ObjectBuilder::index()
{
    // Four slots a key, rounded up: 32 keys get 128 slots, 100 keys get 512.
    m_slots.assign(std::bit_ceil(4 * m_entries.size()), 0);
    const size_t mask = m_slots.size() - 1;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        size_t slot = slotOf(m_entries[i].first, mask);
        while (m_slots[slot])
            slot = (slot + 1) & mask;
        m_slots[slot] = std::uint32_t(i + 1);
    }
}

OrderedJson *ObjectBuilder::valueOf(std::string_view key)
{
    if (m_entries.size() < indexFrom) {
        for (auto &entry : m_entries) {
            if (entry.first == key)
                return &entry.second;
        }
        return nullptr;
    }
    // Rebuilding at half full keeps empty slots, without which the probe below would not end. With
    // 128 slots this happens at 64 keys.
    if (m_slots.empty() || 2 * m_entries.size() >= m_slots.size())
        index();
    const size_t mask = m_slots.size() - 1;
    size_t slot = slotOf(key, mask);
    for (; m_slots[slot]; slot = (slot + 1) & mask) {
        auto &entry = m_entries[m_slots[slot] - 1];
        if (entry.first == key)
            return &entry.second;
    }
    // Valid only until the next append or rebuild, so put uses it at once.
    m_freeSlot = slot;
    return nullptr;
}

void ObjectBuilder::put(std::string_view key, OrderedJson value)
{
    put(std::string(key), std::move(value));
}

void ObjectBuilder::put(std::string &&key, OrderedJson value)
{
    if (OrderedJson *held = valueOf(key)) {
        *held = std::move(value);
        return;
    }
    // Must come before the append: the old size plus one is the new entry's position counted from
    // one.
    if (!m_slots.empty())
        m_slots[m_freeSlot] = std::uint32_t(m_entries.size() + 1);
    m_entries.emplace_back(std::move(key), std::move(value));
}

} // namespace kestrovale::wire

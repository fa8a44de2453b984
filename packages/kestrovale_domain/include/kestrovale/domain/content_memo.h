#pragma once

#include <QHashFunctions> // std::hash of Qt types
#include <QtGlobal>

#include <algorithm>
#include <functional>
#include <iterator>
#include <list>
#include <unordered_map>
#include <utility>

namespace kestrovale {

/// Values computed from content, keyed by that content. The memo is bounded
/// by the total weight of its entries (for text, its length) rather than by
/// their number, so the memory it holds follows the amount of content it
/// covers; the least recently used entry is evicted first.
///
/// A memo belongs to one thread and takes no locks. Values move between
/// threads as copies: one side lists its `entries`, the other `remember`s them
/// in that order, which keeps their recency order.
template <typename Key, typename Value, typename Hash = std::hash<Key>,
          typename KeyEqual = std::equal_to<Key>>
class ContentMemo
{
public:
    struct Entry {
        Key key;
        qsizetype weight = 1;
        Value value;
    };
    /// From the least to the most recently used.
    using Entries = std::list<Entry>;

    explicit ContentMemo(qsizetype capacity) : m_capacity(capacity) {}
    // The index holds positions in this memo's own list.
    ContentMemo(const ContentMemo &) = delete;
    ContentMemo &operator=(const ContentMemo &) = delete;

    /// The largest total weight the memo holds.
    qsizetype capacity() const { return m_capacity; }
    /// The sum of the weights of the entries held.
    qsizetype totalWeight() const { return m_total; }
    qsizetype size() const { return qsizetype(m_byKey.size()); }

    /// The value held for the key, which becomes the most recently used;
    /// without one, the result of `compute()`, remembered under the key and
    /// weight when it fits.
    template <typename Compute>
    Value recall(const Key &key, qsizetype weight, Compute &&compute)
    {
        if (const auto found = m_byKey.find(key); found != m_byKey.end()) {
            makeNewest(found->second);
            return found->second->value;
        }
        Value value = std::forward<Compute>(compute)();
        remember(key, weight, value);
        return value;
    }

    /// Stores or replaces the value of the key as the most recently used,
    /// then evicts the oldest entries until the total fits. A weight below 1
    /// counts as 1; a value heavier than the capacity is not stored, and a
    /// value held earlier for the key stays as it was.
    void remember(const Key &key, qsizetype weight, Value value)
    {
        weight = std::max<qsizetype>(weight, 1);
        if (weight > m_capacity)
            return;
        const auto [slot, isNew] = m_byKey.try_emplace(key);
        if (isNew) {
            m_entries.push_back(Entry{key, weight, std::move(value)});
            slot->second = std::prev(m_entries.end());
        } else {
            m_total -= slot->second->weight;
            slot->second->weight = weight;
            slot->second->value = std::move(value);
            makeNewest(slot->second);
        }
        m_total += weight;
        // The newest entry fits by itself, so eviction stops before it.
        while (m_total > m_capacity) {
            const Entry &oldest = m_entries.front();
            m_total -= oldest.weight;
            m_byKey.erase(oldest.key);
            m_entries.pop_front();
        }
    }

    /// True when a value is held for the key; the recency order is unchanged.
    bool knows(const Key &key) const { return m_byKey.contains(key); }

    /// The entries held, from the least to the most recently used.
    const Entries &entries() const { return m_entries; }

private:
    using Position = typename Entries::iterator;

    void makeNewest(Position position) { m_entries.splice(m_entries.end(), m_entries, position); }

    qsizetype m_capacity;
    qsizetype m_total = 0;
    Entries m_entries;
    std::unordered_map<Key, Position, Hash, KeyEqual> m_byKey;
};

} // namespace kestrovale

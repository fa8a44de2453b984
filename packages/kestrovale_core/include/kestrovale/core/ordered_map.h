#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace kestrovale {

/// A map from text keys that remembers the order in which keys were first
/// inserted, as stored records need (their keys are written in that order).
/// Lookups are hashed; equality ignores the order, as two maps with the same
/// entries mean the same thing. Copies share their data until changed.
template <typename Value>
class OrderedMap
{
public:
    using Entry = std::pair<QString, Value>;

    OrderedMap() = default;
    OrderedMap(std::initializer_list<Entry> entries)
    {
        for (const Entry &entry : entries)
            insert(entry.first, entry.second);
    }

    /// Replaces the value in place when the key exists, else appends it.
    void insert(const QString &key, const Value &value)
    {
        const auto found = m_index.constFind(key);
        if (found != m_index.constEnd()) {
            m_entries[*found].second = value;
            return;
        }
        m_index.insert(key, m_entries.size());
        m_entries.append(Entry{key, value});
    }

    bool remove(const QString &key)
    {
        const auto found = m_index.constFind(key);
        if (found == m_index.constEnd())
            return false;
        m_entries.removeAt(*found);
        m_index.clear();
        for (qsizetype i = 0; i < m_entries.size(); ++i)
            m_index.insert(m_entries[i].first, i);
        return true;
    }

    bool contains(const QString &key) const { return m_index.contains(key); }
    const Value *find(const QString &key) const
    {
        const auto found = m_index.constFind(key);
        return found == m_index.constEnd() ? nullptr : &m_entries[*found].second;
    }
    std::optional<Value> value(const QString &key) const
    {
        const Value *found = find(key);
        return found ? std::optional<Value>(*found) : std::nullopt;
    }

    qsizetype size() const { return m_entries.size(); }
    bool isEmpty() const { return m_entries.isEmpty(); }
    const QList<Entry> &entries() const { return m_entries; }
    QList<QString> keys() const
    {
        QList<QString> result;
        result.reserve(m_entries.size());
        for (const Entry &entry : m_entries)
            result.append(entry.first);
        return result;
    }
    auto begin() const { return m_entries.cbegin(); }
    auto end() const { return m_entries.cend(); }

    friend bool operator==(const OrderedMap &a, const OrderedMap &b)
    {
        if (a.size() != b.size())
            return false;
        for (const Entry &entry : a.m_entries) {
            const Value *other = b.find(entry.first);
            if (!other || !(*other == entry.second))
                return false;
        }
        return true;
    }

private:
    QList<Entry> m_entries;
    QHash<QString, qsizetype> m_index;
};

} // namespace kestrovale

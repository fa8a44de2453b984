#pragma once

#include "kestrovale/domain/script.h"

#include <QMutex>
#include <QMutexLocker>

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace kestrovale {

/// Derived data kept per `Script` value without keeping the value alive: an
/// entry whose value is gone is neither used nor kept for long.
template <typename T>
class ScriptValueCache
{
public:
    template <typename Make>
    T get(const Script &script, Make make)
    {
        const std::weak_ptr<const void> identity = script.valueIdentity();
        const void *key = identity.lock().get();
        {
            const QMutexLocker lock(&m_mutex);
            const auto found = m_entries.find(key);
            // A dead entry may sit under an address a new value now has.
            if (found != m_entries.end() && !found->second.owner.owner_before(identity)
                && !identity.owner_before(found->second.owner))
                return found->second.value;
        }
        T value = make(script);
        const QMutexLocker lock(&m_mutex);
        if (m_entries.size() >= m_sweepAt) {
            std::erase_if(m_entries, [](const auto &entry) { return entry.second.owner.expired(); });
            m_sweepAt = std::max<std::size_t>(64, m_entries.size() * 2);
        }
        m_entries.insert_or_assign(key, Entry{identity, value});
        return value;
    }

private:
    struct Entry {
        std::weak_ptr<const void> owner;
        T value;
    };
    QMutex m_mutex;
    std::unordered_map<const void *, Entry> m_entries;
    std::size_t m_sweepAt = 64;
};

} // namespace kestrovale

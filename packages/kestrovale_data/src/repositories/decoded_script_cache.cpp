/*
 * Remembers one decode per file name, behind a mutex because parallel readers share it; a listing
 * prunes it once they finish.
 */
#include "decoded_script_cache.h"

namespace kestrovale {

std::optional<DecodedScriptCache::Entry> DecodedScriptCache::find(const QString &fileName,
                                                                  const FileIdentity &identity) const
{
    const QMutexLocker lock(&m_mutex);
    const auto found = m_entries.constFind(fileName);
    // A changed file counts as a miss; its stale entry stays until `store` replaces it or
    // `keepOnly` drops it.
    if (found == m_entries.cend() || !(found->identity == identity))
        return std::nullopt;
    return *found;
}

void DecodedScriptCache::store(const QString &fileName, const FileIdentity &identity,
                               const std::optional<Script> &script)
{
    const QMutexLocker lock(&m_mutex);
    m_entries.insert(fileName, Entry{identity, script});
}

void DecodedScriptCache::keepOnly(const QSet<QString> &fileNames)
{
    // The dropped scripts are freed after the lock is let go.
    QHash<QString, Entry> dropped;
    {
        const QMutexLocker lock(&m_mutex);
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            if (fileNames.contains(it.key())) {
                ++it;
                continue;
            }
            // `dropped` takes the script over before the erase, which could otherwise free it
            // under the lock.
            dropped.insert(it.key(), std::move(it.value()));
            it = m_entries.erase(it);
        }
    }
}

} // namespace kestrovale

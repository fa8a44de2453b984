/*
 * Remembers the highest version seen per device; a lower one never replaces it.
 */
#include "kestrovale/session/testing/fake_version_memory.h"

#include <algorithm>

namespace kestrovale::testing {

std::optional<int> FakeVersionMemory::highestSeenFrom(const QString &deviceId) const
{
    const auto found = m_versions.find(deviceId);
    if (found == m_versions.end())
        return std::nullopt;
    return found->second;
}

void FakeVersionMemory::rememberVersion(const QString &deviceId, int version)
{
    ++m_rememberCalls;
    // The call is already counted, but an empty id or a version below 1 stores nothing, so
    // highestSeenFrom doesn't change.
    if (deviceId.isEmpty() || version <= 0)
        return;
    auto &recorded = m_versions[deviceId];
    recorded = std::max(recorded, version);
}

} // namespace kestrovale::testing

/*
 * Keeps the newest note time per device in memory: an older time never moves a stored one back,
 * and an unknown device reads as nullopt, not as zero.
 */
#include "kestrovale/session/testing/fake_link_note_memory.h"

#include <algorithm>

namespace kestrovale::testing {

std::optional<qint64> FakeLinkNoteMemory::latestNoteTimeFrom(const QString &deviceId) const
{
    const auto found = m_latest.find(deviceId);
    if (found == m_latest.end())
        return std::nullopt;
    return found->second;
}

void FakeLinkNoteMemory::rememberNoteTime(const QString &deviceId, qint64 issuedAtMs)
{
    const auto [found, inserted] = m_latest.try_emplace(deviceId, issuedAtMs);
    if (!inserted)
        found->second = std::max(found->second, issuedAtMs);
}

} // namespace kestrovale::testing

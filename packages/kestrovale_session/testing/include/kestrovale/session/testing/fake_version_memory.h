#pragma once

#include "kestrovale/session/version_memory.h"

#include <QString>

#include <map>
#include <optional>

namespace kestrovale::testing {

/// Highest protocol versions in memory, with the same rules as the hub's
/// store: nothing for an empty id or a version below 1, and only rises.
class FakeVersionMemory final : public VersionMemory
{
public:
    std::optional<int> highestSeenFrom(const QString &deviceId) const override;
    void rememberVersion(const QString &deviceId, int version) override;

    /// How many `rememberVersion` calls were made, counting ignored ones.
    int rememberCalls() const { return m_rememberCalls; }

private:
    std::map<QString, int> m_versions;
    int m_rememberCalls = 0;
};

} // namespace kestrovale::testing

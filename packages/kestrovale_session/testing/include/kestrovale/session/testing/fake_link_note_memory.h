#pragma once

#include "kestrovale/session/link_note_memory.h"

#include <QString>

#include <map>
#include <optional>

namespace kestrovale::testing {

/// The latest note times in memory, with the known-devices store's rule:
/// they only rise.
class FakeLinkNoteMemory final : public LinkNoteMemory
{
public:
    std::optional<qint64> latestNoteTimeFrom(const QString &deviceId) const override;
    void rememberNoteTime(const QString &deviceId, qint64 issuedAtMs) override;

private:
    std::map<QString, qint64> m_latest;
};

} // namespace kestrovale::testing

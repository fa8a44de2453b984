/*
 * Keeps pairing tokens in memory behind two coroutines that first note the call, then await a Hold
 * and only then read or change the entries. An entry changed while a call waits is therefore seen
 * by that call. releaseCalls resumes the waiting ones.
 */
#include "kestrovale/session/testing/fake_pairing_store.h"

#include <utility>

namespace kestrovale::testing {

QCoro::Task<std::optional<QString>> FakePairingStore::tokenFor(QString deviceId)
{
    ++m_lookups;
    Hold hold{this};
    co_await hold;
    co_return storedToken(deviceId);
}

QCoro::Task<std::optional<QString>> FakePairingStore::remember(QString deviceId, QString name,
                                                               std::optional<QString> provenToken)
{
    m_rememberCalls.append(deviceId);
    Hold hold{this};
    co_await hold;
    if (m_failRemember)
        co_return std::nullopt;
    auto &entry = m_entries[deviceId];
    // A proven token must match the stored one; without proof, a device that already has a token
    // is refused.
    if (provenToken ? entry.token != *provenToken : !entry.token.isEmpty())
        co_return std::nullopt;
    // The token is the counter in hex, padded to 48 digits: the tenth one issued ends in 0a.
    if (entry.token.isEmpty())
        entry.token = QStringLiteral("%1").arg(++m_issued, 48, 16, QLatin1Char('0'));
    if (!name.isEmpty())
        entry.name = name;
    // A copy: co_return moves from an lvalue.
    co_return QString(entry.token);
}

void FakePairingStore::releaseCalls()
{
    m_holding = false;
    // The list is swapped out first, so a resumed coroutine can't change it under the loop.
    for (const auto waiting : std::exchange(m_held, {}))
        waiting.resume();
}

void FakePairingStore::store(const QString &deviceId, const QString &token, const QString &name)
{
    m_entries[deviceId] = Entry{token, name};
}

void FakePairingStore::forget(const QString &deviceId)
{
    // The name stays; only the token is cleared.
    if (const auto found = m_entries.find(deviceId); found != m_entries.end())
        found->second.token.clear();
}

std::optional<QString> FakePairingStore::storedToken(const QString &deviceId) const
{
    const auto found = m_entries.find(deviceId);
    if (found == m_entries.end() || found->second.token.isEmpty())
        return std::nullopt;
    return found->second.token;
}

std::optional<QString> FakePairingStore::storedName(const QString &deviceId) const
{
    const auto found = m_entries.find(deviceId);
    if (found == m_entries.end())
        return std::nullopt;
    return found->second.name;
}

} // namespace kestrovale::testing

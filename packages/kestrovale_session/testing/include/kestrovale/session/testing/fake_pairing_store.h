#pragma once

#include "kestrovale/session/pairing_store.h"

#include <QString>
#include <QStringList>

#include <coroutine>
#include <map>
#include <optional>
#include <vector>

namespace kestrovale::testing {

/// Pairing tokens in memory. Tokens it issues are 48 lower-case hex digits
/// made from a counter, so each is new and a test can predict them.
class FakePairingStore final : public PairingStore
{
public:
    QCoro::Task<std::optional<QString>> tokenFor(QString deviceId) override;
    /// Hands out the stored token only to its proof, and a new one only to
    /// an id without one.
    QCoro::Task<std::optional<QString>> remember(QString deviceId, QString name,
                                                 std::optional<QString> provenToken) override;

    /// Stores `token` for `deviceId` as if it had been issued earlier.
    void store(const QString &deviceId, const QString &token, const QString &name = {});
    /// The device keeps its record but no longer has a token.
    void forget(const QString &deviceId);
    /// From now on `remember` issues nothing, as a store that cannot save.
    void failRemember(bool fail) { m_failRemember = fail; }
    /// From now on both calls wait, as while the store loads its trust
    /// data, until `releaseCalls`; a test sees what its caller does meanwhile.
    void holdCalls() { m_holding = true; }
    /// Lets every held call go on, in call order, and stops holding.
    void releaseCalls();
    /// How many calls are waiting now.
    int heldCalls() const { return int(m_held.size()); }

    std::optional<QString> storedToken(const QString &deviceId) const;
    std::optional<QString> storedName(const QString &deviceId) const;
    /// The device ids given to `remember`, in call order.
    const QStringList &rememberCalls() const { return m_rememberCalls; }
    /// How many `tokenFor` calls were made.
    int lookups() const { return m_lookups; }

private:
    struct Entry {
        QString token;
        QString name;
    };
    std::map<QString, Entry> m_entries;
    QStringList m_rememberCalls;
    struct Hold {
        FakePairingStore *store;
        bool await_ready() const noexcept { return !store->m_holding; }
        void await_suspend(std::coroutine_handle<> waiting) { store->m_held.push_back(waiting); }
        void await_resume() const noexcept {}
    };
    std::vector<std::coroutine_handle<>> m_held;
    bool m_holding = false;
    int m_issued = 0;
    int m_lookups = 0;
    bool m_failRemember = false;
};

} // namespace kestrovale::testing

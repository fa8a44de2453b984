/*
 * Loads the store of known devices only when a token is wanted or a device is to be remembered,
 * with a hook run before the first load. tokenFor() and remember() both await loaded() before they
 * touch the store.
 */
#include "kestrovale/connectivity/lazy_pairing.h"

namespace kestrovale {

LazyPairing::LazyPairing(std::shared_ptr<SecureKnownDevicesStore> store, std::function<void()> beforeLoad)
    : m_store(std::move(store)), m_beforeLoad(std::move(beforeLoad))
{
}

QCoro::Task<void> LazyPairing::loaded()
{
    if (!m_store->isLoaded() && m_beforeLoad)
        m_beforeLoad();
    auto loading = m_store->load();
    co_await loading;
}

QCoro::Task<std::optional<QString>> LazyPairing::tokenFor(QString deviceId)
{
    // An own reference to the store: after the co_await, this object may be gone.
    const std::shared_ptr<SecureKnownDevicesStore> store = m_store;
    auto loading = loaded();
    co_await loading;
    co_return store->tokenFor(deviceId);
}

QCoro::Task<std::optional<QString>> LazyPairing::remember(QString deviceId, QString name,
                                                          std::optional<QString> provenToken)
{
    const std::shared_ptr<SecureKnownDevicesStore> store = m_store;
    auto loading = loaded();
    co_await loading;
    if (provenToken) {
        // A proven token counts only if it equals the stored one; an entry that vanished or
        // changed meanwhile gives nullopt and nothing is remembered.
        const std::optional<QString> stored = store->tokenFor(deviceId);
        if (!stored || *stored != *provenToken)
            co_return std::nullopt;
        co_return store->remember(deviceId, name);
    }
    store->allowAgainByCode(deviceId);
    // A token that is already kept is left alone.
    if (store->keepsTokenFor(deviceId))
        co_return std::nullopt;
    co_return store->remember(deviceId, name);
}

} // namespace kestrovale

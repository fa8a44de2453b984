/*
 * Turns the records of a known-devices store into listed devices and passes on every change the
 * store reports as listingChanged. Nothing is cached here: a listing is built from the store at
 * each call, so a receiver of the signal asks again to read the new state. Without a store the
 * list stays empty and no change is signalled.
 */
#include "kestrovale/connectivity/known_devices_store_listing.h"

#include "kestrovale/connectivity/secure_known_devices_store.h"

namespace kestrovale {

KnownDevicesStoreListing::KnownDevicesStoreListing(SecureKnownDevicesStore *store, QObject *parent)
    : KnownDeviceListing(parent), m_store(store)
{
    if (m_store)
        m_following = m_store->observe([this] { Q_EMIT listingChanged(); });
}

KnownDevicesStoreListing::~KnownDevicesStoreListing() = default;

QList<ListedDevice> KnownDevicesStoreListing::listedDevices() const
{
    QList<ListedDevice> listed;
    if (!m_store)
        return listed;
    // The store's records are exactly its listed entries: not forgotten and
    // holding a token.
    for (const KnownDeviceRecord &record : m_store->records())
        listed.append(ListedDevice{.id = record.deviceId,
                                   .name = record.name,
                                   .kind = record.kind,
                                   .capabilities = record.capabilities,
                                   .lastSeenMs = record.stampMs,
                                   .tier = record.tier});
    return listed;
}

} // namespace kestrovale

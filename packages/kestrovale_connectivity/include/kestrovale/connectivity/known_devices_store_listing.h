#pragma once

#include "kestrovale/engine/observable.h"
#include "kestrovale/session/known_device_listing.h"

#include <QList>

namespace kestrovale {

class SecureKnownDevicesStore;

/// The paired devices of the known-devices store as the device registry
/// reads them: its records in the store's order, each with the time of its
/// last pairing, link or note as its last-seen time. Tells of every change
/// the store tells of, so the registry rebuilds after a pairing, a link, a
/// forget and the store's first load.
class KnownDevicesStoreListing final : public KnownDeviceListing
{
    Q_OBJECT

public:
    /// The store may be null (nothing is listed); it must outlive the listing.
    explicit KnownDevicesStoreListing(SecureKnownDevicesStore *store, QObject *parent = nullptr);
    ~KnownDevicesStoreListing() override;

    QList<ListedDevice> listedDevices() const override;

private:
    SecureKnownDevicesStore *m_store;
    ScopedConnection m_following;
};

} // namespace kestrovale

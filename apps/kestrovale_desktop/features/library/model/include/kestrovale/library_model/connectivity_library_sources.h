#pragma once

#include "kestrovale/connectivity/desktop_connectivity.h"
#include "kestrovale/connectivity/mounted_source.h"
#include "kestrovale/data/script_stream.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/library_model/library_source.h"
#include "kestrovale/session/known_device.h"

#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace kestrovale {

/// The library's narrow view of the connectivity hub: the known devices,
/// the mounted libraries of devices and the hub's change notification.
/// Everything is read from the hub when asked; nothing is kept.
class ConnectivityLibrarySources
{
public:
    explicit ConnectivityLibrarySources(std::shared_ptr<DesktopConnectivity> hub) : m_hub(std::move(hub)) {}

    /// A listener of the hub itself: it hears every change the hub tells.
    ScopedConnection observe(std::function<void()> listener) const;

    /// The devices of the hub's registry, in its order, without this
    /// device's own entry and without those the user removed, unless they
    /// are paired.
    QList<KnownDevice> knownDevices() const;
    /// The mounted libraries of devices, live or kept, in the hub's order.
    QList<MountedSource> sources() const { return m_hub->sources(); }
    /// The device's list of texts, each new list replacing the last.
    std::unique_ptr<ScriptStream> mountedLibrary(const QString &deviceId) const
    {
        return m_hub->mountedLibrary(deviceId);
    }

    /// The device sources the library lists, made afresh on each call:
    /// every device with a library first (this computer's own display
    /// windows left out), in the hub's order, then the known devices without
    /// one; neither this computer nor the external sources.
    QList<LibrarySource> devices() const;
    /// The ids of those of the device's texts whose edit pen this computer
    /// holds on its channel to the device.
    QSet<QString> editingIdsFor(const QString &deviceId, const QList<Script> &scripts) const;

    const std::shared_ptr<DesktopConnectivity> &hub() const { return m_hub; }

private:
    std::shared_ptr<DesktopConnectivity> m_hub;
};

} // namespace kestrovale

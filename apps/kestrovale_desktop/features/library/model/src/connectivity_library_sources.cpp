/*
 * Lists the other devices by asking the connectivity hub anew on each call. Devices with a mounted
 * library come first, then the known ones that are not mounted, so a device that is both appears
 * once, with its library. A listener given to observe hears the hub's change signal and can then
 * read the lists again.
 */
#include "kestrovale/library_model/connectivity_library_sources.h"

namespace kestrovale {

ScopedConnection ConnectivityLibrarySources::observe(std::function<void()> listener) const
{
    // The hub is also the context object, so the connection ends with the hub even when the
    // returned handle outlives it.
    return QObject::connect(m_hub.get(), &DesktopConnectivity::changed, m_hub.get(), std::move(listener));
}

QList<KnownDevice> ConnectivityLibrarySources::knownDevices() const
{
    const QString self = m_hub->thisDeviceId();
    QList<KnownDevice> devices;
    for (const KnownDevice &device : m_hub->knownDevices()) {
        if (device.id == self)
            continue;
        // The user's removal hides a device only while it is unpaired; a paired one is listed in
        // spite of it.
        if (m_hub->removedByUser(device.id) && !device.paired)
            continue;
        devices.append(device);
    }
    return devices;
}

QList<LibrarySource> ConnectivityLibrarySources::devices() const
{
    QList<LibrarySource> listed;
    QSet<QString> mountedIds;
    for (const MountedSource &mounted : m_hub->sources()) {
        // Skipped before its id is noted, so a local display does not keep a known device with the
        // same id out of the second loop.
        if (mounted.localDisplay)
            continue;
        const QString &id = mounted.deviceId;
        mountedIds.insert(id);
        listed.append(LibrarySource::device(mounted,
                                            {.alias = m_hub->aliasFor(id),
                                             .linkPending = m_hub->isLinkPending(id),
                                             .reconnecting = m_hub->isReconnecting(id),
                                             .rig = m_hub->screenRigOf(id),
                                             .standingBy = m_hub->isStandingBy(id),
                                             .editingScriptIds = editingIdsFor(id, mounted.scripts)}));
    }
    for (const KnownDevice &device : knownDevices()) {
        if (mountedIds.contains(device.id))
            continue;
        listed.append(LibrarySource::known(device, m_hub->aliasFor(device.id),
                                           m_hub->isReconnecting(device.id), m_hub->isStandingBy(device.id)));
    }
    return listed;
}

QSet<QString> ConnectivityLibrarySources::editingIdsFor(const QString &deviceId,
                                                        const QList<Script> &scripts) const
{
    QSet<QString> holding;
    for (const Script &script : scripts) {
        // Only a held lease marks a text as edited from here; every other pen state leaves it out.
        if (std::holds_alternative<EditLeaseHolding>(m_hub->penState(deviceId, script.id())))
            holding.insert(script.id());
    }
    return holding;
}

} // namespace kestrovale

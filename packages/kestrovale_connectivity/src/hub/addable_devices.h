#pragma once

// Which devices of the registry the add-device sheet may offer, and the
// session each one hosts now. Pure values, so that every exclusion can be
// shown as a table.

#include "kestrovale/connectivity/addable_device.h"
#include "kestrovale/session/discovered_host.h"
#include "kestrovale/session/known_device.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace kestrovale {

/// What decides whether a registry device can be added.
struct AddableContext {
    QString ownId;
    /// Member keys of the hosted session.
    QSet<QString> members;
    /// The device whose cast this computer joined; none when it joined none.
    std::optional<QString> castHost;
    /// Whether the known-devices store has loaded and holds a pairing token
    /// for the device; unset: none is held.
    std::function<bool(const QString &deviceId)> holdsToken;
    /// The services sighted on this network now.
    QList<DiscoveredHost> sighted;
    /// Per device, its sessions that already ended for this computer.
    QHash<QString, QSet<QString>> endedSessions;
};

/// The first session service the device advertises that this computer may
/// join: a desktop's always, another device's only while that session has
/// not ended for this computer. Mesh services and inboxes never count.
std::optional<StandbySession> standbyOf(const QString &deviceId, const QList<DiscoveredHost> &sighted,
                                        const QSet<QString> &endedSessions);

/// The registry's devices, in its order, that are reachable on the LAN now
/// and not already here: never this computer, a member, the cast host, or
/// a television that was never paired.
QList<AddableDevice> addableDevicesOf(const QList<KnownDevice> &registry, const AddableContext &context);

} // namespace kestrovale

#pragma once

#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/device_identity.h"
#include "kestrovale/session/relay_config.h"

#include <QString>

#include <functional>
#include <memory>

namespace kestrovale {

class KeptTextsStore;
class MdnsDiscovery;
class ScriptRepository;
class TimerSource;
class SealedDialReplayGuard;
class SecureKnownDevicesStore;
class UnlinkNotices;

/// What start-up hands the desktop's hub.
struct DesktopHubInputs {
    DeviceIdentity identity;
    /// The host's mDNS plug-in; null: nothing is advertised or sighted. It
    /// must outlive the hub.
    MdnsDiscovery *mdns = nullptr;
    std::shared_ptr<SecureKnownDevicesStore> knownDevices;
    /// Loaded before the hub is made; null: nothing is kept.
    std::shared_ptr<KeptTextsStore> keptTexts;
    /// The library; linked members read it (while network folders are
    /// shared) and edit it under the pen.
    std::shared_ptr<ScriptRepository> scripts;
    /// The devices owed an unlink notice; null: none is sent.
    std::shared_ptr<UnlinkNotices> unlinkNotices;
    /// The cast inbox's presence credential; never logged.
    QString presenceKey;
    /// The engine's one guard against replayed sealed dials; null: one in
    /// memory for the hub's life.
    std::shared_ptr<SealedDialReplayGuard> dialGuard;
    RelayConfig relay;
    QString proxyCache;
    std::function<bool()> lanOnly;
    std::function<bool()> networkFolders;
    /// A linked device's verified objection to usage measurement, by the
    /// time it was issued; unset: none is obeyed.
    std::function<void(qint64 issuedAtMs)> adoptObjection;
    /// Unset: the WebSocket server on every IPv4 address.
    LanHostBinder bindLan;
    /// The timers of the adverts, the browser and the hub; null: the system's.
    std::shared_ptr<TimerSource> timers;
};

/// The connectivity hub of the main engine: the session's and the cast
/// inbox's adverts and the browser over the host's mDNS plug-in, the
/// device registry over that browser and the known-devices store (started
/// by `startDesktopDiscovery`), and the LAN leg on every IPv4 address
/// (unless told otherwise) so devices of the network can join.
std::shared_ptr<ConnectivityHub> makeDesktopHub(DesktopHubInputs inputs);

} // namespace kestrovale

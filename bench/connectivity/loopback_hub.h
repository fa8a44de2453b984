#pragma once

// The hub the connectivity benchmarks time: this computer hosting on its LAN
// leg at 127.0.0.1 (the real WebSocket server, every frame sealed), with its
// known devices in memory.
#include "kestrovale/connectivity/connectivity_hub_settings.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/engine/testing/memory_secret_store.h"

#include <QHostAddress>
#include <QList>

#include <memory>
#include <optional>

namespace kestrovale::bench {

inline std::shared_ptr<SecureKnownDevicesStore> knownDevicesInMemory()
{
    return std::make_shared<SecureKnownDevicesStore>(std::make_shared<testing::MemorySecretStore>(),
                                                     [](const QString &) { return false; });
}

inline ConnectivityHubSettings loopbackHubSettings(std::shared_ptr<SecureKnownDevicesStore> knownDevices)
{
    return ConnectivityHubSettings{.identity = DeviceIdentity{.id = QStringLiteral("bench-host"),
                                                              .name = QStringLiteral("Bench"),
                                                              .kind = DeviceKind::desktop},
                                   .knownDevices = std::move(knownDevices),
                                   .interfaces =
                                       [] {
                                           return std::optional(QList<AddressCandidate>{
                                               {QStringLiteral("bench0"), QStringLiteral("127.0.0.1")}});
                                       },
                                   .bindLan = webSocketLanHost(QHostAddress::LocalHost)};
}

} // namespace kestrovale::bench

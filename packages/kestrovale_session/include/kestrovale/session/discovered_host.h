#pragma once

#include "kestrovale/session/discovery_records.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kestrovale {

/// One resolved service of the system's type as the browser sees it.
struct DiscoveredHost {
    /// The service's instance name, unique on the network.
    QString instanceName;
    /// The TXT "name" when present (even when empty), else the instance name.
    QString displayName;
    /// The first address in dial order.
    QString primaryAddress;
    int port = 0;
    TxtAttributes txt;
    /// Every address in dial order, the primary first, none repeated.
    QStringList addresses;

    /// The host of a resolved service; none when no address is usable.
    static std::optional<DiscoveredHost> resolved(const QString &instanceName, int port,
                                                  const TxtAttributes &txt, const QStringList &addresses);

    /// The TXT "hid" when it is not empty.
    std::optional<QString> deviceId() const;
    /// The device id, "/" and the service kind ("d1/session"); without a
    /// device id "instance:" and the instance name. The session service and
    /// the inbox of one device are two keys.
    QString sightingKey() const;
    AdvertisedService service() const { return advertisedServiceOf(txt); }

    friend bool operator==(const DiscoveredHost &, const DiscoveredHost &) = default;
};

} // namespace kestrovale

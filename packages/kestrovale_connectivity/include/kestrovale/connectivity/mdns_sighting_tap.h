#pragma once

#include "kestrovale/engine/mdns_discovery.h"
#include "kestrovale/session/discovery_device_provider.h"
#include "kestrovale/session/sighting_table.h"

#include <QList>

namespace kestrovale {

/// The sighting source of the device registry over the host's mDNS
/// browser: every resolved service of the system's type goes through a
/// `SightingTable`, and the visible list is published after every change
/// of it. Without the host's plug-in, or where it is unavailable, `start`
/// fails and nothing is ever sighted.
class MdnsSightingTap final : public SightingSource
{
    Q_OBJECT

public:
    /// The plug-in may be null; it must outlive the tap.
    explicit MdnsSightingTap(MdnsDiscovery *mdns, QObject *parent = nullptr);
    ~MdnsSightingTap() override;

    QCoro::Task<Result<void, DeviceProviderFailure>> start() override;
    /// Stops browsing and forgets every sighting.
    void stop();

    /// The visible services now.
    QList<DiscoveredHost> hosts() const;

private:
    void found(const MdnsService &service);
    void lost(const QString &instanceName);

    MdnsDiscovery *m_mdns;
    SightingTable m_table;
    bool m_browsing = false;
};

} // namespace kestrovale

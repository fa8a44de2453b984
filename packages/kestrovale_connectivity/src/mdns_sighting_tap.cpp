#include "kestrovale/connectivity/mdns_sighting_tap.h"

#include "kestrovale/core/enum_names.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

MdnsSightingTap::MdnsSightingTap(MdnsDiscovery *mdns, QObject *parent) : SightingSource(parent), m_mdns(mdns)
{
    if (!m_mdns)
        return;
    connect(m_mdns, &MdnsDiscovery::serviceFound, this, &MdnsSightingTap::found);
    connect(m_mdns, &MdnsDiscovery::serviceLost, this, &MdnsSightingTap::lost);
    connect(m_mdns, &MdnsDiscovery::browsingFailed, this, [this] {
        // The browser stopped: what it showed can no longer be lost.
        m_browsing = false;
        m_table.clear();
        Q_EMIT hostsChanged(m_table.hosts());
    });
}

MdnsSightingTap::~MdnsSightingTap()
{
    stop();
}

QCoro::Task<Result<void, DeviceProviderFailure>> MdnsSightingTap::start()
{
    if (!m_mdns)
        co_return Result<void, DeviceProviderFailure>(DeviceProviderFailure{u"no mDNS plug-in"_s});
    // A new browse forgets what the old one showed without a word: the
    // plug-in reports none of it as lost, and reports anew what is there.
    m_table.clear();
    const Result<void, MdnsFailure> browsing = m_mdns->startBrowsing(kDiscoveryServiceType.toString());
    if (!browsing) {
        co_return Result<void, DeviceProviderFailure>(DeviceProviderFailure{
            enumName(browsing.error().kind) + u": "_s + browsing.error().message});
    }
    m_browsing = true;
    co_return Result<void, DeviceProviderFailure>();
}

void MdnsSightingTap::stop()
{
    if (!m_browsing)
        return;
    m_browsing = false;
    if (m_mdns)
        m_mdns->stopBrowsing();
    m_table.clear();
}

QList<DiscoveredHost> MdnsSightingTap::hosts() const
{
    return m_table.hosts();
}

void MdnsSightingTap::found(const MdnsService &service)
{
    if (!m_browsing)
        return;
    TxtAttributes txt;
    txt.reserve(service.txt.size());
    for (const MdnsTxtEntry &entry : service.txt)
        txt.append({entry.key, entry.value});
    const std::optional<DiscoveredHost> host = DiscoveredHost::resolved(service.instanceName, service.port,
                                                                        txt, service.addresses);
    // A service left with no usable address is gone for the table.
    const bool changed = host ? m_table.sighted(*host) : m_table.lost(service.instanceName);
    if (changed)
        Q_EMIT hostsChanged(m_table.hosts());
}

void MdnsSightingTap::lost(const QString &instanceName)
{
    if (m_browsing && m_table.lost(instanceName))
        Q_EMIT hostsChanged(m_table.hosts());
}

} // namespace kestrovale

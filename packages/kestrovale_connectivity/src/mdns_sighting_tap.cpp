/*
 * Passes the hosts of an mDNS browser on as a sighting source. The browser may be null: then
 * start() fails, hosts() is empty and nothing is connected, so callers need no check of their own.
 */
#include "kestrovale/connectivity/mdns_sighting_tap.h"

#include "kestrovale/core/enum_names.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

MdnsSightingTap::MdnsSightingTap(MdnsSessionBrowser *browser, QObject *parent)
    : SightingSource(parent), m_browser(browser)
{
    // Signal to signal: listeners get no list with it and read hosts() again.
    if (m_browser)
        connect(m_browser, &MdnsSessionBrowser::hostsChanged, this, &SightingSource::hostsChanged);
}

MdnsSightingTap::~MdnsSightingTap() = default;

QCoro::Task<Result<void, DeviceProviderFailure>> MdnsSightingTap::start()
{
    if (!m_browser)
        co_return Result<void, DeviceProviderFailure>(DeviceProviderFailure{u"no mDNS plug-in"_s});
    const Result<void, MdnsFailure> browsing = co_await m_browser->start();
    if (!browsing) {
        // The kind goes in front of the message, as "kind: message", because the failure built
        // here has a single text.
        co_return Result<void, DeviceProviderFailure>(DeviceProviderFailure{
            enumName(browsing.error().kind) + u": "_s + browsing.error().message});
    }
    co_return Result<void, DeviceProviderFailure>();
}

QList<DiscoveredHost> MdnsSightingTap::hosts() const
{
    return m_browser ? m_browser->hosts() : QList<DiscoveredHost>{};
}

} // namespace kestrovale

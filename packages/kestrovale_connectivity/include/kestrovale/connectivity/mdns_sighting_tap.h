#pragma once

#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/session/discovery_device_provider.h"

#include <QList>

namespace kestrovale {

/// The sighting source of the device registry over the session browser:
/// `start` starts the browser, and every list the browser publishes passes
/// through. Without a working plug-in `start` fails and nothing is ever
/// sighted.
class MdnsSightingTap final : public SightingSource
{
    Q_OBJECT

public:
    /// The browser may be null; it must outlive the tap.
    explicit MdnsSightingTap(MdnsSessionBrowser *browser, QObject *parent = nullptr);
    ~MdnsSightingTap() override;

    QCoro::Task<Result<void, DeviceProviderFailure>> start() override;

    /// The visible services now, which the hub reads.
    QList<DiscoveredHost> hosts() const;

private:
    MdnsSessionBrowser *m_browser;
};

} // namespace kestrovale

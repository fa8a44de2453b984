// Proxies of linked devices' videos: the hub's pulls, over the media path
// to the device.
#include "hub_state.h"

namespace kestrovale {

// Created on the first call and kept, so the four methods below share one set of pulls. The pathTo
// callback uses this without a liveness flag, which relies on State owning the ProxyPulls that
// holds it.
ProxyPulls &ConnectivityHub::State::proxies()
{
    if (!proxyPulls)
        proxyPulls = std::make_unique<ProxyPulls>(ProxyPullsSettings{
            .cacheFolder = settings.proxyCache,
            .pathTo = [this](const QString &deviceId) { return mediaPathTo(deviceId); },
            .timers = settings.timers,
            .server = {.timers = settings.timers},
        });
    return *proxyPulls;
}

// The returned subscription is the handle cancelProxyListening takes, so a caller that wants to
// stop listening has to keep it.
ProxyPulls::Subscription ConnectivityHub::ensureProxy(const QString &deviceId, const SessionMediaItem &item,
                                                      ProxyPulls::PullSink events)
{
    return d->proxies().ensureProxy(deviceId, item, std::move(events));
}

ProxyPulls::Subscription ConnectivityHub::ensureProxyPlayable(const QString &deviceId,
                                                              const SessionMediaItem &item,
                                                              ProxyPulls::PlayableSink events)
{
    return d->proxies().ensureProxyPlayable(deviceId, item, std::move(events));
}

void ConnectivityHub::cancelProxyListening(ProxyPulls::Subscription subscription)
{
    d->proxies().cancel(subscription);
}

// Names the proxy by device and item, not by subscription; pass the same pair that was given to
// ensureProxyPlayable.
void ConnectivityHub::releasePlayableProxy(const QString &deviceId, const SessionMediaItem &item)
{
    d->proxies().releasePlayableProxy(deviceId, item);
}

} // namespace kestrovale

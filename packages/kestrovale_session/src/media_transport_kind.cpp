/*
 * Tells from the remote address whether a peer is reached directly on the local network; whatever
 * is not loopback or private IPv4 stays unknown, other IPv6 addresses included.
 */
#include "kestrovale/session/media_transport_kind.h"

namespace kestrovale {

MediaTransportKind mediaTransportKindFromRemoteAddress(const std::optional<QHostAddress> &address)
{
    if (!address || address->isNull())
        return MediaTransportKind::unknown;
    if (address->isLoopback())
        return MediaTransportKind::lanDirect;
    // An IPv4 peer of a dual-stack socket arrives as "::ffff:a.b.c.d".
    bool isIpv4 = false;
    const quint32 ipv4 = address->toIPv4Address(&isIpv4);
    if (!isIpv4)
        return MediaTransportKind::unknown;
    const bool tenSlash8 = (ipv4 >> 24) == 10;
    // 172.16 to 172.31 share their top 12 bits, (172 << 4) | 1 = 2753; 172.32 gives 2754 and falls
    // outside.
    const bool oneSevenTwo = (ipv4 >> 20) == ((172u << 4) | 1u); // 172.16.0.0/12
    const bool oneNineTwo = (ipv4 >> 16) == ((192u << 8) | 168u);
    return tenSlash8 || oneSevenTwo || oneNineTwo ? MediaTransportKind::lanDirect
                                                  : MediaTransportKind::unknown;
}

} // namespace kestrovale

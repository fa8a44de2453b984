#include "kestrovale/connectivity/member_channel_services.h"

namespace kestrovale {

void MemberChannelServices::fillEmpty()
{
    if (!receiver)
        receiver = std::make_unique<ChannelReceiver>();
    if (!proxyReceiver)
        proxyReceiver = std::make_unique<ChannelProxyReceiver>();
    if (!offers)
        offers = std::make_unique<ChannelOffers>();
    if (!mirror)
        mirror = std::make_unique<ChannelMirror>();
    if (!publisher)
        publisher = std::make_unique<ChannelPublisher>();
    if (!leaseClient)
        leaseClient = std::make_unique<ChannelLeaseClient>();
    if (!leaseHost)
        leaseHost = std::make_unique<ChannelLeaseHost>();
}

} // namespace kestrovale

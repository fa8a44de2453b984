/*
 * Builds a host entry from a resolved announcement, and derives the device id and the key that
 * tell entries apart.
 */
#include "kestrovale/session/discovered_host.h"

#include "kestrovale/session/dial_order.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<DiscoveredHost> DiscoveredHost::resolved(const QString &instanceName, int port,
                                                       const TxtAttributes &txt, const QStringList &addresses)
{
    // Trimmed, without blanks or repeats, and best first: a routable IPv4 address becomes the
    // primary one even when a link-local address was listed before it.
    const QStringList ordered = orderDialAddresses(addresses);
    if (ordered.isEmpty())
        return std::nullopt;
    return DiscoveredHost{.instanceName = instanceName,
                          .displayName = txtValue(txt, u"name").value_or(instanceName),
                          .primaryAddress = ordered.first(),
                          .port = port,
                          .txt = txt,
                          .addresses = ordered};
}

std::optional<QString> DiscoveredHost::deviceId() const
{
    // An empty id counts as none.
    const std::optional<QString> hid = txtValue(txt, u"hid");
    if (!hid || hid->isEmpty())
        return std::nullopt;
    return hid;
}

QString DiscoveredHost::sightingKey() const
{
    // One device may announce several services, so the service name keeps their keys apart.
    if (const std::optional<QString> id = deviceId())
        return *id + u'/' + enumName(service());
    return u"instance:"_s + instanceName;
}

} // namespace kestrovale

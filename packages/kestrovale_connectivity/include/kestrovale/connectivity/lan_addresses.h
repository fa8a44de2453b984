#pragma once

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringView>

#include <functional>
#include <optional>

namespace kestrovale {

/// One IPv4 address of one network interface, in the order the system
/// lists interfaces and, within one, its addresses.
struct AddressCandidate {
    QString interfaceName;
    QString address;

    friend bool operator==(const AddressCandidate &, const AddressCandidate &) = default;
};

/// The computer's candidates now, or none when the system could not list
/// its interfaces.
using InterfaceLister = std::function<std::optional<QList<AddressCandidate>>()>;

/// The address this computer offers in its invite: the first private
/// address of a physical adapter; failing that the first public address of
/// a physical adapter, then the first private and then the first public
/// address of a virtual one. Link-local addresses are never offered.
std::optional<QString> pickLanAddress(const QList<AddressCandidate> &candidates);

/// The adapters of virtual machines, containers, tunnels and bridges
/// ("vEthernet (WSL)", "docker0", "br-1a2b3c", "veth12", "wg0"), whose
/// addresses other devices of the network mostly cannot reach. A name that
/// holds "External" (a Hyper-V switch bound to a real adapter) is physical.
bool isVirtualAdapter(QStringView interfaceName);
/// "10.", "192.168." and 172.16.0.0/12.
bool isPrivateAddress(QStringView address);
/// "169.254.".
bool isLinkLocalAddress(QStringView address);

/// A peer's address as the private-range and loopback tests read it: a
/// dual-stack socket shows an IPv4 peer as "::ffff:a.b.c.d", which is
/// turned back into its IPv4 form; every other address is left as it is.
QHostAddress normalizedPeerAddress(const QHostAddress &address);

/// The system's IPv4 interface addresses through `QNetworkInterface`: only
/// interfaces that are up and running, loopback and link-local left out.
std::optional<QList<AddressCandidate>> systemAddressCandidates();

/// `pickLanAddress` of what the lister gives; none when listing failed.
std::optional<QString> localIpAddress(const InterfaceLister &lister);

} // namespace kestrovale

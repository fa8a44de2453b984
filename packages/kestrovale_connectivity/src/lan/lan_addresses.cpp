/*
 * Finds the address under which other devices on the local network can reach this computer. An
 * interface lister supplies candidates, systemAddressCandidates being the one that asks the
 * system, and pickLanAddress ranks them by adapter kind and address range. The small classifiers
 * work on names and text alone, so the ranking needs no real network interface.
 */
#include "kestrovale/connectivity/lan_addresses.h"

#include <QNetworkInterface>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

// Windows and macOS names anywhere in the name; the Linux kernel's names of
// container bridges, veth pairs, tunnels and overlay networks at its start,
// where no physical adapter's name ("eth0", "enp3s0", "wlan0") has them.
const QRegularExpression &virtualAdapterPattern()
{
    static const QRegularExpression pattern(
        u"vEthernet|Hyper-V|WSL|VirtualBox|VMware|VMnet|docker|virbr|vboxnet|bridge\\d|utun|Npcap|Loopback|"
        "Bluetooth|TAP-|Tailscale|ZeroTier|"
        "^(?:br-[0-9a-f]+$|veth|lxcbr|lxdbr|podman|cni|tun|tap|wg|zt)"_s,
        QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// "vEthernet (External Switch)" matches the virtual pattern too, but this one overrules it: an
// external Hyper-V switch is bound to a physical adapter and carries the computer's own LAN
// address.
const QRegularExpression &externalSwitchPattern()
{
    static const QRegularExpression pattern(u"External"_s, QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

} // namespace

bool isVirtualAdapter(QStringView interfaceName)
{
    return virtualAdapterPattern().match(interfaceName).hasMatch()
        && !externalSwitchPattern().match(interfaceName).hasMatch();
}

bool isPrivateAddress(QStringView address)
{
    // The second number runs from 16 to 31, so "172.20." matches and "172.32." does not. The
    // closing dot keeps "172.160." from passing as 16.
    static const QRegularExpression range172(u"^172\\.(1[6-9]|2\\d|3[01])\\."_s);
    return address.startsWith(u"192.168."_s) || address.startsWith(u"10."_s)
        || range172.match(address).hasMatch();
}

bool isLinkLocalAddress(QStringView address)
{
    return address.startsWith(u"169.254."_s);
}

// The order of preference is physical private, physical public, virtual private, virtual public.
// With a container bridge on "172.17." listed before a Wi-Fi adapter on "192.168.", the bridge
// only fills virtualPrivate and the Wi-Fi address is returned. Link-local addresses are never
// picked, so a list of nothing else gives no address.
std::optional<QString> pickLanAddress(const QList<AddressCandidate> &candidates)
{
    std::optional<QString> physicalPublic;
    std::optional<QString> virtualPrivate;
    std::optional<QString> virtualPublic;
    for (const AddressCandidate &candidate : candidates) {
        if (isLinkLocalAddress(candidate.address))
            continue;
        const bool isVirtual = isVirtualAdapter(candidate.interfaceName);
        const bool isPrivate = isPrivateAddress(candidate.address);
        if (!isVirtual && isPrivate)
            return candidate.address;
        std::optional<QString> &slot = isVirtual ? (isPrivate ? virtualPrivate : virtualPublic)
                                                 : physicalPublic;
        // The first candidate of a rank keeps its slot, so the lister's order decides between
        // equals.
        if (!slot)
            slot = candidate.address;
    }
    if (physicalPublic)
        return physicalPublic;
    if (virtualPrivate)
        return virtualPrivate;
    return virtualPublic;
}

QHostAddress normalizedPeerAddress(const QHostAddress &address)
{
    bool isMapped = false;
    const quint32 ipv4 = address.toIPv4Address(&isMapped);
    if (isMapped && address.protocol() == QAbstractSocket::IPv6Protocol)
        return QHostAddress(ipv4);
    return address;
}

std::optional<QList<AddressCandidate>> systemAddressCandidates()
{
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    if (interfaces.isEmpty())
        return std::nullopt; // every computer has at least its loopback
    QList<AddressCandidate> candidates;
    for (const QNetworkInterface &interface : interfaces) {
        const QNetworkInterface::InterfaceFlags flags = interface.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning)
            || flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        for (const QNetworkAddressEntry &entry : interface.addressEntries()) {
            const QHostAddress address = entry.ip();
            if (address.protocol() != QAbstractSocket::IPv4Protocol || address.isLoopback()
                || address.isLinkLocal())
                continue;
            const QString name = interface.humanReadableName();
            candidates.append({name.isEmpty() ? interface.name() : name, address.toString()});
        }
    }
    return candidates;
}

std::optional<QString> localIpAddress(const InterfaceLister &lister)
{
    if (!lister)
        return std::nullopt;
    const std::optional<QList<AddressCandidate>> candidates = lister();
    // No value here means the interfaces could not be listed. An empty list goes on to
    // pickLanAddress and gives no address either, so the caller can't tell the two apart.
    if (!candidates)
        return std::nullopt;
    return pickLanAddress(*candidates);
}

} // namespace kestrovale

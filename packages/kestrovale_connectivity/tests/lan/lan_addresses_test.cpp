/*
 * Checks how one LAN address is picked from a list of adapters, which adapter names count as
 * virtual, and how a peer's address is normalized. The pick is a table test: a row's candidates go
 * through pickLanAddress, and the optional result is compared with the row's answer.
 * localIpAddress gets its candidates from a lister passed in, so its result does not depend on the
 * machine. The last test reads the real adapters and therefore checks properties of the entries
 * instead of fixed values.
 */
#include "kestrovale/connectivity/lan_addresses.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

struct PickRow {
    std::string name;
    QList<AddressCandidate> candidates;
    // std::nullopt is an expected answer of its own: no candidate is worth offering to other
    // devices.
    std::optional<QString> chosen;
};

class PickLanAddress : public kestrovale::testing::TestFixture, public ::testing::WithParamInterface<PickRow>
{};

TEST_P(PickLanAddress, ChoosesTheAddressOtherDevicesReach)
{
    EXPECT_EQ(pickLanAddress(GetParam().candidates), GetParam().chosen);
}

// Taken together the rows rank the candidates: physical private first, then physical public, then
// virtual private. A virtual public address is still taken when it stands alone, while a
// link-local one is refused even then. Several rows list the weaker candidate first, so taking the
// first usable entry would fail them; in later_physical_private_beats_both the winner is the third
// of three.
INSTANTIATE_TEST_SUITE_P(
    Candidates, PickLanAddress,
    ::testing::Values(
        PickRow{"ethernet_before_wsl",
                {{u"Ethernet"_s, u"192.168.1.20"_s}, {u"vEthernet (WSL)"_s, u"172.20.0.1"_s}},
                u"192.168.1.20"_s},
        PickRow{"an_external_switch_is_physical",
                {{u"vEthernet (External Switch)"_s, u"192.168.0.5"_s}},
                u"192.168.0.5"_s},
        PickRow{"link_local_skipped_then_virtual_private",
                {{u"Wi-Fi"_s, u"169.254.3.3"_s}, {u"VMware Network Adapter VMnet8"_s, u"192.168.56.1"_s}},
                u"192.168.56.1"_s},
        PickRow{"physical_public_beats_virtual_private",
                {{u"VirtualBox Host-Only"_s, u"192.168.56.1"_s}, {u"Ethernet"_s, u"81.2.69.160"_s}},
                u"81.2.69.160"_s},
        PickRow{"later_physical_private_beats_both",
                {{u"VirtualBox Host-Only"_s, u"192.168.56.1"_s},
                 {u"Ethernet"_s, u"81.2.69.160"_s},
                 {u"Wi-Fi"_s, u"10.0.0.7"_s}},
                u"10.0.0.7"_s},
        PickRow{"virtual_public_last", {{u"Tailscale"_s, u"100.64.0.3"_s}}, u"100.64.0.3"_s},
        PickRow{"only_link_local_gives_none", {{u"Wi-Fi"_s, u"169.254.3.3"_s}}, std::nullopt},
        PickRow{"nothing_gives_none", {}, std::nullopt},
        PickRow{"docker_bridge_behind_ethernet",
                {{u"docker0"_s, u"172.17.0.1"_s}, {u"enp3s0"_s, u"192.168.1.30"_s}},
                u"192.168.1.30"_s},
        PickRow{"veth_behind_wifi",
                {{u"veth1a2b3c"_s, u"10.200.0.1"_s}, {u"wlan0"_s, u"10.0.0.8"_s}},
                u"10.0.0.8"_s},
        PickRow{"wireguard_behind_wifi",
                {{u"wg0"_s, u"10.8.0.2"_s}, {u"wlp2s0"_s, u"192.168.178.4"_s}},
                u"192.168.178.4"_s},
        PickRow{"container_bridge_beside_wlan",
                {{u"br-3f9a1c2d7e4b"_s, u"172.18.0.1"_s}, {u"wlan0"_s, u"192.168.1.5"_s}},
                u"192.168.1.5"_s},
        PickRow{"a_172_address_outside_the_private_range_is_public",
                {{u"docker0"_s, u"172.17.0.1"_s}, {u"eth0"_s, u"172.32.0.9"_s}},
                u"172.32.0.9"_s}),
    kestrovale::testing::RowName());

struct AdapterRow {
    const char16_t *name;
    bool isVirtual;
};

// Near misses matter more here than the plain names. A bridge named br- plus a hexadecimal id is
// virtual but br-lan is not, and the external switch is physical although it shares the vEthernet
// prefix with the WSL adapter. A change that tests bare prefixes would break one of these pairs.
TEST(VirtualAdapters, LinuxAndWindowsNamesOfVirtualAdapters)
{
    const AdapterRow rows[] = {
        {u"vEthernet (WSL)", true},
        {u"vEthernet (External Switch)", false},
        {u"docker0", true},
        {u"br-3f9a1c2d7e4b", true},
        {u"veth1a2b3c", true},
        {u"lxcbr0", true},
        {u"lxdbr0", true},
        {u"podman0", true},
        {u"cni0", true},
        {u"tun0", true},
        {u"tap0", true},
        {u"wg0", true},
        {u"ztabcdef12", true},
        {u"virbr0", true},
        {u"eth0", false},
        {u"enp3s0", false},
        {u"wlan0", false},
        {u"wlp2s0", false},
        {u"Ethernet", false},
        {u"Wi-Fi", false},
        {u"bridge0", true},
        {u"br-lan", false},
        {u"eno1", false},
    };
    // The name is streamed into the failure message because all rows share one assertion, which
    // alone would not tell which adapter was misjudged.
    for (const AdapterRow &row : rows)
        EXPECT_EQ(isVirtualAdapter(QStringView(row.name)), row.isVirtual)
            << QStringView(row.name).toString().toStdString();
}

TEST(PeerAddresses, ADualStackPeerIsReadAsItsIpv4Address)
{
    // This is the IPv4-mapped IPv6 form, in which a dual-stack socket reports an IPv4 peer.
    // Normalizing has to come before the private and loopback checks, so that they judge the plain
    // IPv4 address.
    const QHostAddress mapped(u"::ffff:192.168.1.5"_s);
    EXPECT_EQ(normalizedPeerAddress(mapped), QHostAddress(u"192.168.1.5"_s));
    EXPECT_TRUE(isPrivateAddress(normalizedPeerAddress(mapped).toString()));
    EXPECT_TRUE(normalizedPeerAddress(QHostAddress(u"::ffff:127.0.0.1"_s)).isLoopback());
    // Real IPv6 addresses and plain IPv4 addresses must come through unchanged.
    EXPECT_EQ(normalizedPeerAddress(QHostAddress(u"fe80::1"_s)), QHostAddress(u"fe80::1"_s));
    EXPECT_EQ(normalizedPeerAddress(QHostAddress(u"10.0.0.2"_s)), QHostAddress(u"10.0.0.2"_s));
}

TEST(LocalIpAddress, ListsThroughTheInjectedListerAndGivesNoneWhenItFails)
{
    // docker0 is listed first and eth0 still wins, so the lister's result goes through the same
    // ranking as the table above.
    EXPECT_EQ(localIpAddress([] {
                  return std::optional<QList<AddressCandidate>>({{u"docker0"_s, u"172.17.0.1"_s},
                                                                 {u"eth0"_s, u"192.168.1.9"_s}});
              }),
              u"192.168.1.9"_s);
    // A lister that fails and a lister that is not set both end in no address, not in a crash or
    // an empty string.
    EXPECT_EQ(localIpAddress([] { return std::optional<QList<AddressCandidate>>(); }), std::nullopt);
    EXPECT_EQ(localIpAddress({}), std::nullopt);
}

TEST(LocalIpAddress, TheSystemListingHoldsOnlyUsableIpv4Addresses)
{
    const std::optional<QList<AddressCandidate>> candidates = systemAddressCandidates();
    // The fatal assertion must precede the loop, which dereferences the optional. An empty list
    // passes as well, since the loop then has nothing to check.
    ASSERT_TRUE(candidates.has_value());
    for (const AddressCandidate &candidate : *candidates) {
        const QHostAddress address(candidate.address);
        EXPECT_EQ(address.protocol(), QAbstractSocket::IPv4Protocol) << candidate.address.toStdString();
        EXPECT_FALSE(address.isLoopback()) << candidate.address.toStdString();
        EXPECT_FALSE(isLinkLocalAddress(candidate.address)) << candidate.address.toStdString();
    }
}

} // namespace

/*
 * Checks how a remote address is sorted into lanDirect or unknown, with rows on both sides of the
 * private IPv4 ranges and for the case of no address.
 */
#include "kestrovale/session/media_transport_kind.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

TEST(MediaTransportKind, OnlyLoopbackAndPrivateRangesAreDirect)
{
    using enum MediaTransportKind;
    const struct {
        QString address;
        MediaTransportKind kind;
    } cases[] = {
        {u"127.0.0.1"_s, lanDirect},
        {u"127.8.9.10"_s, lanDirect},
        {u"::1"_s, lanDirect},
        {u"10.0.0.7"_s, lanDirect},
        {u"172.16.0.1"_s, lanDirect},
        {u"172.31.255.255"_s, lanDirect},
        {u"172.15.255.255"_s, unknown},
        {u"172.32.0.1"_s, unknown},
        {u"192.168.1.20"_s, lanDirect},
        {u"192.169.1.20"_s, unknown},
        {u"::ffff:192.168.1.20"_s, lanDirect},
        {u"11.0.0.1"_s, unknown},
        {u"8.8.8.8"_s, unknown},
        {u"fe80::1"_s, unknown},
        {u"2001:db8::1"_s, unknown},
    };
    for (const auto &c : cases)
        EXPECT_EQ(mediaTransportKindFromRemoteAddress(QHostAddress(c.address)), c.kind)
            << c.address.toStdString();
}

TEST(MediaTransportKind, NoAddressIsUnknown)
{
    // An absent address and a null QHostAddress must both end in unknown.
    EXPECT_EQ(mediaTransportKindFromRemoteAddress(std::nullopt), MediaTransportKind::unknown);
    EXPECT_EQ(mediaTransportKindFromRemoteAddress(QHostAddress()), MediaTransportKind::unknown);
}

} // namespace

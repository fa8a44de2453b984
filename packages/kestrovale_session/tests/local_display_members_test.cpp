/*
 * Tests the rules that pick out the display windows running on this computer. An address text is
 * judged loopback or not; a member list is then filtered by role, by the "display:" prefix of the
 * device id and by the address looked up for the peer id. What follows the prefix is the window id
 * expected back.
 */
#include "kestrovale/session/local_display_members.h"

#include <QHash>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

TEST(LocalDisplayMembersTest, LoopbackAddressesAreTold)
{
    const struct {
        QString address;
        bool loopback;
    } cases[] = {
        {u"127.0.0.1"_s, true},     {u"127.4.5.6"_s, true},
        {u"::1"_s, true},           {u"::ffff:127.0.0.1"_s, true},
        {u"192.168.1.20"_s, false}, {u"::ffff:10.0.0.2"_s, false},
        {u"fe80::1"_s, false},      {u""_s, false},
        {u"localhost"_s, false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(isLoopbackAddress(c.address), c.loopback) << c.address.toStdString();
}

TEST(LocalDisplayMembersTest, OnlyLoopbackDisplayMembersCountAsThisComputersWindows)
{
    // Peers 1 and 5 pass. Peer 8 repeats w1, which must be listed once, and peer 7 has nothing
    // after the prefix and so names no window.
    const QList<HostMember> members{
        {.peerId = u"peer-1"_s,
         .deviceId = u"display:w1"_s,
         .name = u"Screen"_s,
         .role = SessionRole::display},
        // A device on the network claiming a window's id is not one of ours.
        {.peerId = u"peer-2"_s,
         .deviceId = u"display:w2"_s,
         .name = u"Screen"_s,
         .role = SessionRole::display},
        {.peerId = u"peer-3"_s,
         .deviceId = u"display:w3"_s,
         .name = u"Pad"_s,
         .role = SessionRole::controller},
        {.peerId = u"peer-4"_s, .deviceId = u"tablet-9"_s, .name = u"Tab"_s, .role = SessionRole::display},
        {.peerId = u"peer-5"_s,
         .deviceId = u"display:w5"_s,
         .name = u"Strip"_s,
         .role = SessionRole::display},
        // Its address is no longer known: not counted.
        {.peerId = u"peer-6"_s,
         .deviceId = u"display:w6"_s,
         .name = u"Screen"_s,
         .role = SessionRole::display},
        {.peerId = u"peer-7"_s, .deviceId = u"display:"_s, .name = u"Screen"_s, .role = SessionRole::display},
        {.peerId = u"peer-8"_s,
         .deviceId = u"display:w1"_s,
         .name = u"Screen"_s,
         .role = SessionRole::display},
    };
    const QHash<QString, QString> addresses{
        {u"peer-1"_s, u"127.0.0.1"_s}, {u"peer-2"_s, u"192.168.1.40"_s},     {u"peer-3"_s, u"127.0.0.1"_s},
        {u"peer-4"_s, u"127.0.0.1"_s}, {u"peer-5"_s, u"::ffff:127.0.0.1"_s}, {u"peer-7"_s, u"127.0.0.1"_s},
        {u"peer-8"_s, u"127.0.0.1"_s},
    };
    // A peer without an entry, here peer-6, gives nullopt rather than an empty address.
    const auto addressOf = [&](const QString &peer) -> std::optional<QString> {
        const auto found = addresses.constFind(peer);
        return found == addresses.cend() ? std::nullopt : std::optional(*found);
    };
    EXPECT_EQ(localDisplayWindowIds(members, addressOf), (QStringList{u"w1"_s, u"w5"_s}));
    // With an empty lookup no address is known, so even w1 and w5 drop out.
    EXPECT_TRUE(localDisplayWindowIds(members, {}).isEmpty());
}

} // namespace

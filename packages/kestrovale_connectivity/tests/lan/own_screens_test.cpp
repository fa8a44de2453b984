/*
 * Checks how this computer recognises its own display windows and its own invites. A screen is own
 * when three things hold together: the role is display, the device id starts with display:, and
 * the connection comes over loopback. The address is looked up through a RemoteAddressOf function,
 * which addressesOf builds from a table by way of lanRemoteAddressOf. The list functions apply
 * that judgement to a whole set of members. Invites are matched by session id or by host and port.
 */
#include "kestrovale/connectivity/own_screens.h"

#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

/// LAN peers by connection id; relay connections ("1:...") have none.
RemoteAddressOf addressesOf(QHash<QString, QString> lan)
{
    // lan is captured by copy because the returned function outlives the parameter. The inner
    // function may borrow it, as it is needed only during the call.
    return [lan](const QString &connectionId) {
        return lanRemoteAddressOf(connectionId, u"0:",
                                  [&lan](const QString &peerId) -> std::optional<QHostAddress> {
                                      // The table is keyed by the id without its prefix: 0:p1 is
                                      // looked up as p1. An unknown peer gives no address, which
                                      // must not be mistaken for loopback.
                                      const auto found = lan.constFind(peerId);
                                      if (found == lan.cend())
                                          return std::nullopt;
                                      return QHostAddress(*found);
                                  });
    };
}

// peerId is the full connection id, with its LAN or relay prefix.
HostMember member(const QString &peerId, const QString &deviceId, SessionRole role = SessionRole::display)
{
    return {.peerId = peerId, .deviceId = deviceId, .name = {}, .role = role};
}

TEST(OwnScreens, OnlyADisplayNamedDisplayOverLoopbackIsOwn)
{
    const RemoteAddressOf remote = addressesOf({{u"p1"_s, u"127.0.0.1"_s},
                                                {u"p2"_s, u"192.168.1.5"_s},
                                                {u"p3"_s, u"::ffff:127.0.0.1"_s},
                                                {u"p4"_s, u"127.0.0.1"_s},
                                                {u"p5"_s, u"127.0.0.1"_s}});
    // Most rows break one condition of the first row. The relay row reuses p1, whose LAN entry is
    // loopback: it would pass as own if the prefix were cut off without being checked.
    const struct {
        HostMember member;
        bool own;
        const char *why;
    } rows[] = {
        {member(u"0:p1"_s, u"display:w1"_s), true, "display:w1 over 127.0.0.1"},
        {member(u"0:p2"_s, u"display:w1"_s), false, "the same id from 192.168.1.5"},
        {member(u"0:p3"_s, u"display:w3"_s), true, "loopback on a dual-stack socket"},
        {member(u"0:p4"_s, u"phone-1"_s), false, "a display whose id is not display:"},
        {member(u"0:p5"_s, u"display:w5"_s, SessionRole::controller), false, "a controller"},
        {member(u"1:p1"_s, u"display:w1"_s), false, "over the relay"},
        {member(u"0:unknown"_s, u"display:w9"_s), false, "a LAN peer the host does not know"},
        {member(u"0:p1"_s, {}), false, "no device id: keyed by the connection id"},
    };
    for (const auto &row : rows)
        EXPECT_EQ(isOwnScreen(row.member, remote), row.own) << row.why;
}

TEST(OwnScreens, ListsTheWindowIdsOfOwnScreensInMemberOrder)
{
    const RemoteAddressOf remote = addressesOf(
        {{u"a"_s, u"127.0.0.1"_s}, {u"b"_s, u"192.168.1.5"_s}, {u"c"_s, u"127.0.0.1"_s}});
    const QList<HostMember> members{
        member(u"0:c"_s, u"display:right"_s), member(u"0:b"_s, u"display:fake"_s),
        member(u"0:a"_s, u"display:left"_s),
        // A window that reconnected is still one window; a bare prefix names none.
        member(u"0:a"_s, u"display:right"_s), member(u"0:c"_s, u"display:"_s)};
    // Of five members, b is remote, the second right is a repeat and the bare prefix holds no
    // window id. What remains keeps the order of first appearance, so right comes before left and
    // the result is not sorted.
    EXPECT_EQ(localDisplayWindowIds(members, remote), (QStringList{u"right"_s, u"left"_s}));
    EXPECT_TRUE(hasLocalDisplay(members, remote));
    EXPECT_FALSE(hasLocalDisplay({member(u"0:b"_s, u"display:fake"_s)}, remote));
    EXPECT_TRUE(localDisplayWindowIds({}, remote).isEmpty());
}

TEST(OwnScreens, WithoutALanPrefixEveryConnectionIsALanPeer)
{
    const auto peer = [](const QString &peerId) -> std::optional<QHostAddress> {
        return peerId == u"p1"_s ? std::optional(QHostAddress(QHostAddress::LocalHost)) : std::nullopt;
    };
    // An empty prefix fits any id and removes nothing, so the whole id is looked up.
    EXPECT_EQ(lanRemoteAddressOf(u"p1"_s, u"", peer), QHostAddress(QHostAddress::LocalHost));
    EXPECT_EQ(lanRemoteAddressOf(u"0:p1"_s, u"0:", peer), QHostAddress(QHostAddress::LocalHost));
    // p1 is a known peer, yet the prefix does not match, so the id gives no address.
    EXPECT_EQ(lanRemoteAddressOf(u"1:p1"_s, u"0:", peer), std::nullopt);
}

TEST(OwnInvite, TheSameSessionOrTheSameAddressIsThisComputersOwn)
{
    SessionInvite hub;
    hub.host = u"192.168.1.20"_s;
    hub.port = 4040;
    hub.sessionId = u"s1"_s;
    // Host and port both differ from the hub's, so only the session id can make this a match.
    // sameAddress is the reverse: it has no session id and matches by host and port.
    SessionInvite sameSession;
    sameSession.host = u"10.0.0.1"_s;
    sameSession.port = 1;
    sameSession.sessionId = u"s1"_s;
    SessionInvite sameAddress;
    sameAddress.host = u"192.168.1.20"_s;
    sameAddress.port = 4040;
    // The same host alone is not enough; both parts of the address must agree.
    SessionInvite otherPort = sameAddress;
    otherPort.port = 4041;
    SessionInvite otherSession = otherPort;
    otherSession.sessionId = u"s2"_s;

    EXPECT_TRUE(isOwnInvite(hub, sameSession));
    EXPECT_TRUE(isOwnInvite(hub, sameAddress));
    EXPECT_FALSE(isOwnInvite(hub, otherPort));
    EXPECT_FALSE(isOwnInvite(hub, otherSession));
    EXPECT_FALSE(isOwnInvite(std::nullopt, sameAddress)) << "not hosting";

    // An empty session id is no session id: it matches only by address.
    SessionInvite hubWithoutSession = hub;
    // Both ids are empty here and the ports differ. Comparing the ids without first checking for
    // empty would find them equal and call a foreign invite own.
    hubWithoutSession.sessionId = QString();
    SessionInvite elsewhereWithoutSession = otherPort;
    elsewhereWithoutSession.sessionId = QString();
    EXPECT_FALSE(isOwnInvite(hubWithoutSession, elsewhereWithoutSession));
}

} // namespace

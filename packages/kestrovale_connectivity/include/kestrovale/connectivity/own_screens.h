#pragma once

#include "kestrovale/session/host_session.h"
#include "kestrovale/session/session_invite.h"

#include <QHostAddress>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <functional>
#include <optional>

namespace kestrovale {

/// The prefix of the device id a display window of this computer joins its
/// own show with, followed by the window's id.
inline constexpr QStringView localDisplayIdPrefix = u"display:";

/// The internet address a connection of the hosted session comes from;
/// none for a relay connection or one whose LAN peer is unknown.
using RemoteAddressOf = std::function<std::optional<QHostAddress>(const QString &connectionId)>;

/// The LAN remote address of a connection id of the composite host
/// transport: with a LAN prefix ("0:") an id without it is a relay
/// connection and has none; the rest is the LAN host's peer id, whose
/// address `lanPeerAddress` reports.
std::optional<QHostAddress> lanRemoteAddressOf(
    const QString &connectionId, QStringView lanPrefix,
    const std::function<std::optional<QHostAddress>(const QString &peerId)> &lanPeerAddress);

/// This computer's own display windows join as display members named
/// "display:" + window id over loopback. All three must hold: a member
/// from another device may call itself "display:..." but cannot come from
/// this computer's loopback.
bool isLoopbackDisplay(SessionRole role, const std::optional<QHostAddress> &remoteAddress,
                       QStringView memberId);

/// The member's key: its device id, else its connection id.
QString memberKeyOf(const HostMember &member);

/// Whether the member is one of this computer's display windows.
bool isOwnScreen(const HostMember &member, const RemoteAddressOf &remoteAddressOf);
/// Some member is an own screen.
bool hasLocalDisplay(const QList<HostMember> &members, const RemoteAddressOf &remoteAddressOf);
/// The window ids of the own screens, in member order, each once; "display:"
/// with no window id names none.
QStringList localDisplayWindowIds(const QList<HostMember> &members, const RemoteAddressOf &remoteAddressOf);

/// Whether an invite leads to this computer's own hosted session (`hubInvite`,
/// none when not hosting): the same session id, else the same host and port.
bool isOwnInvite(const std::optional<SessionInvite> &hubInvite, const SessionInvite &invite);

} // namespace kestrovale

#pragma once

#include "kestrovale/session/host_session.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace kestrovale {

/// The prefix of the device id a display window of this computer joins its
/// own show with, followed by the window's id.
inline constexpr QStringView localDisplayIdPrefix = u"display:";

/// Whether a peer's remote address is this computer's loopback (127.0.0.0/8
/// or ::1, IPv4-mapped forms included).
bool isLoopbackAddress(const QString &address);

/// The window ids of this computer's display windows among the members of
/// its show: display members whose device id is "display:" + a window id and
/// whose connection comes from the loopback address. A device id is only
/// what the peer claims, so a member on the network that names itself
/// "display:..." is not counted; neither is a member whose address is
/// unknown. In member order, each id once.
QStringList localDisplayWindowIds(
    const QList<HostMember> &members,
    const std::function<std::optional<QString>(const QString &peerId)> &addressOf);

} // namespace kestrovale

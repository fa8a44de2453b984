#pragma once

#include "kestrovale/core/enum_names.h"

#include <QHostAddress>

#include <optional>

namespace kestrovale {

/// The path a peer's media would take: straight across the local network,
/// through the relay, or a path nobody can vouch for. Heavy transfers (full
/// videos, proxies) are offered only on a direct path.
enum class MediaTransportKind { lanDirect, relay, unknown };
constexpr auto enumNamesOf(MediaTransportKind)
{
    return enumNameList(u"MediaTransportKind", {u"lanDirect", u"relay", u"unknown"});
}

/// The kind of a connection by its remote address: loopback and the
/// private IPv4 ranges (10/8, 172.16/12, 192.168/16) are `lanDirect`,
/// anything else, and no address at all, `unknown`. Never `relay`: a relay
/// leg has no remote address of its own to judge.
MediaTransportKind mediaTransportKindFromRemoteAddress(const std::optional<QHostAddress> &address);

} // namespace kestrovale

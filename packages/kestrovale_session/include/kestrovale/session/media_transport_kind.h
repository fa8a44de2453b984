#pragma once

#include <QString>

#include <optional>

namespace kestrovale {

/// How a member's media travels: straight over the LAN, through the relay,
/// or not known.
enum class MediaTransportKind { lanDirect, relay, unknown };

/// The kind of a member's remote address: loopback and the private IPv4
/// ranges (10/8, 172.16/12, 192.168/16) and "::1" are `lanDirect`;
/// anything else, and no address, is `unknown`. A remote address never
/// tells `relay`.
MediaTransportKind fromRemoteAddress(const std::optional<QString> &address);

} // namespace kestrovale

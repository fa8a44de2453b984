#pragma once

#include <QString>

#include <optional>

namespace kestrovale {

/// The binding of a pairing proof made over a relay room: 64 lower-case
/// hex digits of SHA-256 over a label, the room's end-to-end key and its
/// room id. Everyone holding the invite can pose as the host in a room, so
/// the credential never travels there either; a SPAKE2 run bound to the
/// room gives such a host one guess and nothing to reuse in another room.
/// None when `roomKeyText` is no 32-byte base64url key.
std::optional<QString> relayChannelBinding(const QString &roomKeyText, const QString &roomId);

} // namespace kestrovale

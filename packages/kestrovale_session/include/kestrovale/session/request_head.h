#pragma once

#include <QByteArrayView>

namespace kestrovale {

/// What a LAN session server makes of the bytes a connection has sent so
/// far, before any WebSocket code sees them.
enum class RequestHeadVerdict {
    NeedMore, ///< the head has not ended yet and is still short enough
    Plain,    ///< answered 403: not a WebSocket upgrade, or a head too long
    Upgrade,  ///< a GET asking to upgrade to a WebSocket
};

/// The longest request head read; a connection whose head has not ended by
/// then is a plain request, so that a slow sender cannot make it grow.
inline constexpr qsizetype maxRequestHeadBytes = 8192;

/// Reads the head of an HTTP request (up to its empty line). An upgrade is
/// a GET whose "Upgrade" names "websocket" and whose "Connection" names
/// "upgrade", both case-insensitive token lists; the WebSocket layer checks
/// the rest of the handshake. Any request path is accepted.
RequestHeadVerdict readRequestHead(QByteArrayView received);

} // namespace kestrovale

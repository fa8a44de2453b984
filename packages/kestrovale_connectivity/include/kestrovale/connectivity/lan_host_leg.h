#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/session_transport.h"

#include <QHostAddress>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The LAN leg of one hosting run: the transport members dial, the port it
/// listens on, and the internet address each of its peers comes from.
struct LanHostLeg {
    std::shared_ptr<SessionTransport> transport;
    int port = 0;
    /// By the leg's own peer id; none for a peer it does not know.
    std::function<std::optional<QHostAddress>(const QString &peerId)> remoteAddressOf;
};

/// Opens a LAN leg for a new hosting run; the reason when it cannot.
using LanHostBinder = std::function<Result<LanHostLeg, QString>()>;

/// The WebSocket server on `address` (every IPv4 address in the program,
/// the loopback one in tests) with a port the system picks.
LanHostBinder webSocketLanHost(QHostAddress address,
                               std::shared_ptr<TimerSource> timers = TimerSource::system(),
                               std::shared_ptr<MonotonicClock> clock = MonotonicClock::system());

} // namespace kestrovale

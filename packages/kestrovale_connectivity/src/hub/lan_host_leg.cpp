#include "kestrovale/connectivity/lan_host_leg.h"

#include "kestrovale/session/websocket_host_transport.h"

namespace kestrovale {

LanHostBinder webSocketLanHost(QHostAddress address, std::shared_ptr<TimerSource> timers,
                               std::shared_ptr<MonotonicClock> clock)
{
    return [address, timers, clock]() -> Result<LanHostLeg, QString> {
        auto bound = WebSocketHostTransport::bind(
            address, WebSocketHostTransport::Options{.timers = timers, .clock = clock});
        if (!bound.ok())
            return bound.error();
        const std::shared_ptr<WebSocketHostTransport> server = std::move(bound).value();
        const std::weak_ptr<WebSocketHostTransport> watched = server;
        return LanHostLeg{
            .transport = server,
            .port = int(server->port()),
            .remoteAddressOf = [watched](const QString &peerId) -> std::optional<QHostAddress> {
                const std::shared_ptr<WebSocketHostTransport> held = watched.lock();
                if (!held)
                    return std::nullopt;
                const std::optional<QString> remote = held->remoteAddressOf(peerId);
                if (!remote)
                    return std::nullopt;
                return QHostAddress(*remote);
            },
        };
    };
}

} // namespace kestrovale

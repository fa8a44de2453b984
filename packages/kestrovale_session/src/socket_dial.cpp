#include "socket_dial.h"

#include "signal_wait.h"

namespace kestrovale {

QCoro::Task<Result<std::unique_ptr<QWebSocket>, QString>> dialSocket(QUrl url,
                                                                     std::shared_ptr<TimerSource> timers,
                                                                     std::chrono::milliseconds limit)
{
    auto socket = std::make_unique<QWebSocket>();
    SocketOpenWait opened(*socket, *timers, limit);
    socket->open(url);
    if (!co_await opened) {
        const QString reason = socket->error() == QAbstractSocket::UnknownSocketError
            ? QStringLiteral("the connection did not open in time")
            : socket->errorString();
        socket->abort();
        socket.release()->deleteLater();
        co_return reason;
    }
    co_return std::move(socket);
}

} // namespace kestrovale

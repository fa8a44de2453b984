#pragma once

// A display member of a show on the loopback LAN server, for the benchmarks
// of the host session and of the hub that hosts it.

#include "kestrovale/session/reconnecting_client_transport.h"
#include "kestrovale/session/transport_member_session.h"

#include <QCoroTask>
#include <QUrl>

#include <functional>
#include <memory>

namespace kestrovale::bench {

/// Dials `url` and joins with `pin` as "bench-member-<number>"; none when
/// the dial fails. `watch` sees the session the moment it is made, before
/// the loop can hear the host answer its hello.
inline QCoro::Task<std::unique_ptr<TransportMemberSession>> joinAsDisplay(
    QUrl url, QString pin, int number, std::function<void(TransportMemberSession &)> watch = {})
{
    auto dialing = ReconnectingClientTransport::connect(url);
    auto dialed = co_await dialing;
    if (!dialed.ok())
        co_return std::unique_ptr<TransportMemberSession>();
    auto joined = std::make_unique<TransportMemberSession>(
        std::move(dialed).value(),
        MemberSessionSettings{.deviceId = QStringLiteral("bench-member-%1").arg(number),
                              .deviceName = QStringLiteral("Member %1").arg(number),
                              .role = SessionRole::display,
                              .credential = pin});
    if (watch)
        watch(*joined);
    co_return joined;
}

} // namespace kestrovale::bench

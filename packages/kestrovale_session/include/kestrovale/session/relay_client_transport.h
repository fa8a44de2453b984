#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/session/relay_frame.h"
#include "kestrovale/session/relay_host_transport.h"
#include "kestrovale/session/session_transport.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace kestrovale {

class RelayConnection;

/// A member's leg in a relay room: its one peer is "host", present while
/// the relay says the host is in the room. Redials like the host leg.
class RelayClientTransport final : public SessionTransport
{
    Q_OBJECT
public:
    /// Dials the room with the member token; the reason when the first
    /// connection does not open within 6 seconds.
    static QCoro::Task<Result<std::unique_ptr<RelayClientTransport>, QString>> connect(
        QUrl room, QString memberToken, RelayLegOptions options = {});
    ~RelayClientTransport() override;

    QCoro::Task<> send(SessionMessage message) override;
    /// `send` for "host"; any other id gets nothing.
    QCoro::Task<> sendTo(QString peerId, SessionMessage message) override;
    QCoro::Task<> close() override;

    std::optional<RelayVerdict> verdict() const { return m_verdict; }

private:
    RelayClientTransport() = default;
    void take(const QString &text);
    void dropped(std::optional<RelayVerdict> verdict);

    std::unique_ptr<RelayConnection> m_connection;
    RelayMemberIntake m_intake;
    std::optional<RelayVerdict> m_verdict;
};

} // namespace kestrovale

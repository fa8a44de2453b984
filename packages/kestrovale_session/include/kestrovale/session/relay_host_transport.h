#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/relay_backoff.h"
#include "kestrovale/session/relay_frame.h"
#include "kestrovale/session/relay_verdict.h"
#include "kestrovale/session/session_transport.h"

#include <QUrl>

#include <memory>
#include <optional>

namespace kestrovale {

class RelayConnection;

/// What both relay legs are made with: time (virtual in tests) and the
/// jitter of their redial delays.
struct RelayLegOptions {
    std::shared_ptr<TimerSource> timers = TimerSource::system();
    std::shared_ptr<MonotonicClock> clock = MonotonicClock::system();
    RelayBackoff::UnitRandom random;
};

/// The host's leg in a relay room: its peers are the members the relay
/// announces, named by the relay's ids. The relay reads every frame, so
/// the leg is always wrapped in `EncryptedSessionTransport`. After the first
/// connection it never fails: it redials after each drop (everyone
/// reported gone) until closed or ended by a terminal close code.
class RelayHostTransport final : public SessionTransport, public PeerMulticast, public PeerDisconnectable
{
    Q_OBJECT
public:
    /// Dials the room (opening it at the relay) with both tokens; the
    /// reason when the first connection does not open within 6 seconds.
    static QCoro::Task<Result<std::unique_ptr<RelayHostTransport>, QString>> connect(
        QUrl room, QString hostToken, QString memberToken, RelayLegOptions options = {});
    ~RelayHostTransport() override;

    QCoro::Task<> send(SessionMessage message) override;
    QCoro::Task<> sendTo(QString peerId, SessionMessage message) override;
    /// One encoding, in batches of the relay's "to" limit; an id longer
    /// than 64 characters or a relay without batching gets its own frame.
    QCoro::Task<> sendToMany(QStringList peerIds, SessionMessage message) override;
    /// Forgets and kicks the member; 15 authentication failures within 300 s
    /// kick every member that joins until they age out.
    QCoro::Task<> disconnect(QString peerId, bool authFailure = false) override;
    QCoro::Task<> close() override;

    int multicastLimit() const { return m_intake.multicastLimit(); }
    /// The terminal close that ended the leg, if one did.
    std::optional<RelayVerdict> verdict() const { return m_verdict; }

private:
    explicit RelayHostTransport(RelayLegOptions options);
    qint64 nowMs() const;
    void take(const QString &text);
    void dropped(std::optional<RelayVerdict> verdict);

    RelayLegOptions m_options;
    std::unique_ptr<RelayConnection> m_connection;
    RelayHostIntake m_intake;
    std::optional<RelayVerdict> m_verdict;
};

} // namespace kestrovale

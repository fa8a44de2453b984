#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/session/relay_host_transport.h"
#include "kestrovale/session/relay_verdict.h"
#include "kestrovale/session/reverse_dial_receiver.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <memory>
#include <optional>

namespace kestrovale {

class RelayConnection;

/// The address of a device's mailbox on a presence service: the base's
/// path, "/" and the device id as one percent-encoded segment, the base's
/// query with "pv" set to "4". None when the base is no relay address
/// (wss, or ws to a loopback address: the owner's key rides in a header)
/// or the id is empty, "." or "..", which would name another path.
std::optional<QUrl> presenceUri(const QUrl &base, const QString &deviceId);

/// This device's mailbox on the relay's presence service: while it is
/// connected, any device may drop a sealed dial into it, and every one the
/// relay hands over is emitted as `dialReceived`, still sealed (a
/// `ReverseDialReceiver` opens it). After the first connection it redials
/// each drop with `RelayBackoff`, until it is closed or the relay ends it
/// with 4001 to 4004; then it stays silent. A frame it cannot read is
/// ignored, one over 64 KiB ends the socket (and the mailbox redials).
class PresenceMailbox final : public PresenceDialSource
{
    Q_OBJECT
public:
    /// A sealed dial is a few hundred bytes; the LAN inbox has the same bound.
    static constexpr qint64 maxFrameBytes = 64 * 1024;

    /// Claims the mailbox of `deviceId` with the presence key; the reason
    /// when the base or id names no mailbox, or when the first connection
    /// does not open within 6 seconds (Qt's text, which `relayHttpStatus`
    /// reads). The key is never part of a reason.
    static QCoro::Task<Result<std::unique_ptr<PresenceMailbox>, QString>> open(QUrl base, QString deviceId,
                                                                               QString presenceKey,
                                                                               RelayLegOptions options = {});
    ~PresenceMailbox() override;

    /// Ends the mailbox for good: no more dials, no redial.
    QCoro::Task<> close();

    bool isConnected() const;
    /// How the relay ended the mailbox, if it did.
    std::optional<RelayVerdict> verdict() const { return m_verdict; }

private:
    PresenceMailbox() = default;
    void take(const QString &text);

    std::unique_ptr<RelayConnection> m_connection;
    std::optional<RelayVerdict> m_verdict;
    bool m_closed = false;
};

} // namespace kestrovale

#pragma once

#include "kestrovale/session/session_handshake_messages.h"
#include "kestrovale/session/session_message.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale {

/// The sealed channel of one LAN connection after its key exchange: a key
/// for each direction and the channel id both ends share, which the pairing
/// exchange binds its proof to.
///
/// Every frame carries a counter that rises with each frame its side seals
/// (the last 8 bytes of its 12-byte nonce, big-endian, after 4 zero bytes),
/// so no nonce repeats under a key, and a frame whose counter does not rise
/// above the last frame opened is dropped like a forged one: a replayed or
/// reordered frame never reaches the session. Copies of a channel share its
/// counters; seal in the order frames are sent and open in the order they
/// arrive (each direction through its `FrameQueue`).
class LanChannel
{
public:
    /// 32-byte keys and the 64-hex-digit id, as `LanKeyExchange::accept`
    /// derives them.
    LanChannel(QByteArray sendKey, QByteArray receiveKey, QString channelId);

    /// Seals frames this side sends.
    const QByteArray &sendKey() const;
    /// Opens frames this side receives.
    const QByteArray &receiveKey() const;
    /// 64 lower-case hex digits, identical at both ends.
    const QString &channelId() const;

    /// The wire text of the "enc" message sealing `message`; none when the
    /// counter has run out (after 2^64 - 1 frames) or the key is unusable.
    /// The counter is taken when this is called, not when the task ends.
    QCoro::Task<std::optional<QString>> seal(const SessionMessage &message);
    /// The same for plaintext bytes already encoded (one encoding sealed for
    /// several peers).
    QCoro::Task<std::optional<QString>> sealBytes(QByteArray plaintext);

    /// The message of a frame from the peer; none when it does not open,
    /// its counter does not rise, its plaintext is not strict UTF-8 or not
    /// a session message. A frame that fails leaves the counter where it
    /// was.
    QCoro::Task<std::optional<SessionMessage>> open(SessionEncryptedFrame frame);

    struct Counters;

private:
    QByteArray m_sendKey;
    QByteArray m_receiveKey;
    QString m_channelId;
    std::shared_ptr<Counters> m_counters;
};

} // namespace kestrovale

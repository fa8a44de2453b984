#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/session/frame_queue.h"
#include "kestrovale/session/session_transport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <map>
#include <memory>
#include <utility>

namespace kestrovale {

/// Seals everything that crosses a relay leg, so that the relay sees only
/// "enc" frames, and opens what comes back; peer events pass through in
/// order with the frames.
///
/// Each direction has its own key, derived from the room key and a random
/// salt of the sending connection, and every frame carries a counter that
/// rises with each frame that connection seals. So no nonce repeats under
/// a key, however often a side reconnects, and the relay cannot replay,
/// reorder or reflect a frame: a frame whose counter does not rise for its
/// salt, that comes from another sender than the first its salt opened
/// for, or that was sealed for the other direction, is dropped like a
/// forged one. The salt rides in the body text before a ".".
/// Everyone in the room knows the room key, so this keeps the relay out,
/// not one member from posing as the host.
class EncryptedSessionTransport final : public SessionTransport,
                                        public PeerMulticast,
                                        public PeerDisconnectable
{
    Q_OBJECT
public:
    struct Options {
        std::shared_ptr<TimerSource> timers = TimerSource::system();
    };

    /// Wraps `inner` (a host leg when it can disconnect peers, else a
    /// member leg) with the room key text: 32 bytes of base64url, padded
    /// or not. The error "key: unexpected secret length" for any other key.
    static Result<std::unique_ptr<EncryptedSessionTransport>, QString> wrap(
        std::unique_ptr<SessionTransport> inner, const QString &keyText, Options options);
    static Result<std::unique_ptr<EncryptedSessionTransport>, QString> wrap(
        std::unique_ptr<SessionTransport> inner, const QString &keyText)
    {
        return wrap(std::move(inner), keyText, Options{});
    }
    ~EncryptedSessionTransport() override;

    QCoro::Task<> send(SessionMessage message) override;
    QCoro::Task<> sendTo(QString peerId, SessionMessage message) override;
    /// Sealed once: every member gets the same frame.
    QCoro::Task<> sendToMany(QStringList peerIds, SessionMessage message) override;
    /// After the frames already queued have gone (at most 3 s), on a host
    /// leg; nothing on a member leg.
    QCoro::Task<> disconnect(QString peerId, bool authFailure = false) override;
    QCoro::Task<> close() override;

    SessionTransport &inner() const { return *m_inner; }

private:
    struct Sealer;
    EncryptedSessionTransport(std::unique_ptr<SessionTransport> inner, QByteArray roomKey, bool hostSide,
                              Options options);
    template <typename Send>
    QCoro::Task<> sealThen(SessionMessage message, Send send);
    void take(const SessionEnvelope &envelope);
    QCoro::Task<> open(SessionEnvelope envelope);

    std::unique_ptr<SessionTransport> m_inner;
    QByteArray m_roomKey;
    bool m_hostSide;
    Options m_options;
    std::shared_ptr<Sealer> m_sealer;
    /// Who first sealed under a salt, the last counter opened from it, and
    /// the key it opens with.
    struct ReceivedStream {
        QString from;
        quint64 counter = 0;
        QByteArray key;
    };
    /// Keyed by salt alone: the relay assigns sender ids and can change them.
    /// Only salts a frame opened under are kept.
    std::map<QByteArray, ReceivedStream> m_received;
    FrameQueue m_sendQueue;
    FrameQueue m_receiveQueue;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

/// The room key both ends of a known device derive on their own from a
/// secret they share and the room's id: 43 characters of base64url.
QString deriveSessionKey(const QString &secret, const QString &roomId);

/// The room id of a room address: its last path segment, or the whole path
/// when it has none.
QString roomIdFromUri(const QUrl &room);

} // namespace kestrovale

/*
 * Wraps another transport so that messages leave it sealed and only frames that open correctly
 * come out. Sending goes through `sealThen`, which encodes the message, takes the next counter in
 * the send queue and passes the sealed frame to the inner transport. Receiving goes from `take`
 * through the receive queue to `open`, which checks sender, counter and content before `deliver`.
 * Each connection has its own random salt, and the two directions derive different keys from the
 * shared room key. Queued work can outlive the transport, so it holds `m_alive` and tests it
 * before touching `this`.
 */
#include "kestrovale/session/encrypted_session_transport.h"

#include "kestrovale/session/crypto/key_derivation.h"
#include "kestrovale/session/crypto/secure_random.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"

#include "signal_wait.h"

#include <QStringDecoder>
#include <QtEndian>

#include <limits>

namespace kestrovale {
namespace {

constexpr qsizetype saltBytes = 16;
/// Streams (salt, sender, counter, key) remembered for replay; past this,
/// one makes room for each new one.
constexpr std::size_t maxStreams = 1024;
// The longest `disconnect` lets queued sends hold up the dropping of a peer.
constexpr std::chrono::seconds disconnectWait{3};

// The label separates the two directions: host and member derive different keys from the same room
// key and salt, so equal counters on the two sides do not meet under one key.
std::optional<QByteArray> directionKey(const QByteArray &roomKey, const QByteArray &salt,
                                       std::string_view label)
{
    auto key = crypto::hkdfSha256(roomKey, salt, labelBytes(label), frameKeyBytes);
    if (!key)
        return std::nullopt;
    return std::move(key).value();
}

// Counter 1 becomes 4 zero bytes, 7 more zero bytes and a final 1. The write needs 12 bytes, so
// `frameNonceBytes` must not be smaller. `counterOf` reverses this layout.
QByteArray counterNonce(quint64 counter)
{
    QByteArray nonce(frameNonceBytes, '\0');
    qToBigEndian(counter, nonce.data() + 4);
    return nonce;
}

/// The counter of a nonce this layer wrote: 4 zero bytes, then 8.
std::optional<quint64> counterOf(const QString &nonceText)
{
    const auto nonce = decodeSealBytes(nonceText);
    // A nonce of another length or with a nonzero prefix cannot have come from `counterNonce` and
    // is refused, so one counter has exactly one accepted nonce.
    if (!nonce || nonce->size() != frameNonceBytes || nonce->left(4) != QByteArray(4, '\0'))
        return std::nullopt;
    return qFromBigEndian<quint64>(nonce->constData() + 4);
}

} // namespace

/// This connection's sending half: its salt, key and counter.
struct EncryptedSessionTransport::Sealer {
    // Held by shared pointer, so a queued send can finish sealing even after the transport is
    // gone.
    QByteArray salt;
    QByteArray key;
    // The last counter used, not the next. The first frame carries 1, because `open` refuses 0.
    quint64 sent = 0;
};

// Returns an error text instead of a transport when the key text does not decode to
// `frameKeyBytes` bytes or when no sending key could be made. The constructor cannot report the
// latter itself; it leaves `m_sealer` null, which is tested here.
Result<std::unique_ptr<EncryptedSessionTransport>, QString> EncryptedSessionTransport::wrap(
    std::unique_ptr<SessionTransport> inner, const QString &keyText, Options options)
{
    const auto key = decodeSealBytes(keyText);
    if (!key || key->size() != frameKeyBytes)
        return QStringLiteral("key: unexpected secret length");
    // A host leg is the one that can drop its peers.
    const bool hostSide = dynamic_cast<PeerDisconnectable *>(inner.get()) != nullptr;
    std::unique_ptr<EncryptedSessionTransport> made(
        new EncryptedSessionTransport(std::move(inner), *key, hostSide, std::move(options)));
    if (!made->m_sealer)
        return QStringLiteral("the secure random source failed");
    return made;
}

EncryptedSessionTransport::EncryptedSessionTransport(std::unique_ptr<SessionTransport> inner,
                                                     QByteArray roomKey, bool hostSide, Options options)
    : m_inner(std::move(inner)), m_roomKey(std::move(roomKey)), m_hostSide(hostSide),
      m_options(std::move(options))
{
    const auto salt = crypto::secureRandomBytes(saltBytes);
    const auto key = salt
        ? directionKey(m_roomKey, *salt,
                       m_hostSide ? protocol_labels::relayHostToMembers : protocol_labels::relayMemberToHost)
        : std::nullopt;
    if (salt && key)
        m_sealer = std::make_shared<Sealer>(Sealer{.salt = *salt, .key = *key});
    connect(m_inner.get(), &SessionTransport::incoming, this, &EncryptedSessionTransport::take);
    // Peer events take the same queue as frames, so a departure is not announced ahead of messages
    // received before it that are still being opened.
    connect(m_inner.get(), &SessionTransport::peerEvent, this, [this](const TransportPeerEvent &event) {
        m_receiveQueue.add([this, alive = m_alive, event]() -> QCoro::Task<> {
            if (*alive)
                announce(event);
            co_return;
        });
    });
}

EncryptedSessionTransport::~EncryptedSessionTransport()
{
    *m_alive = false;
}

template <typename Send>
QCoro::Task<> EncryptedSessionTransport::sealThen(SessionMessage message, Send send)
{
    if (streamsClosed() || !m_sealer)
        co_return;
    // Encoded before queuing, so the queued turn owns its bytes and no longer needs `message`.
    QByteArray plaintext = plaintextOfMessage(message);
    auto entry = m_sendQueue.add([this, alive = m_alive, sealer = m_sealer, plaintext = std::move(plaintext),
                                  send = std::move(send)]() mutable -> QCoro::Task<> {
        // The counter is taken in queue order, so frames leave rising.
        if (sealer->sent == std::numeric_limits<quint64>::max())
            co_return;
        const quint64 counter = ++sealer->sent;
        QCoro::Task<std::optional<SealedFrame>> sealing = sealFrameWithNonce(
            sealer->key, labelBytes(protocol_labels::relayFrame), counterNonce(counter),
            std::move(plaintext));
        const std::optional<SealedFrame> sealed = co_await sealing;
        // Sealing may have suspended and the transport may be gone. `*alive` must come before
        // `streamsClosed()`, which reads a member. The counter already taken is not given back;
        // the receiver accepts gaps.
        if (!sealed || !*alive || streamsClosed())
            co_return;
        // The salt travels in front of the first dot, so a receiver can derive the key from the
        // frame alone.
        SessionEncryptedFrame frame{.nonce = sealed->nonce,
                                    .body = encodeSealBytes(sealer->salt) + u'.' + sealed->body};
        QCoro::Task<> sending = send(SessionMessage(std::move(frame)));
        co_await sending;
    });
    co_await entry;
}

QCoro::Task<> EncryptedSessionTransport::send(SessionMessage message)
{
    QCoro::Task<> sealing = sealThen(std::move(message), [this](SessionMessage frame) {
        return m_inner->send(std::move(frame));
    });
    co_await sealing;
}

QCoro::Task<> EncryptedSessionTransport::sendTo(QString peerId, SessionMessage message)
{
    QCoro::Task<> sealing = sealThen(std::move(message), [this, peerId](SessionMessage frame) {
        return m_inner->sendTo(peerId, std::move(frame));
    });
    co_await sealing;
}

// The message is sealed once for all the peers: they get the same frame with the same counter, and
// the cipher runs a single time.
QCoro::Task<> EncryptedSessionTransport::sendToMany(QStringList peerIds, SessionMessage message)
{
    QCoro::Task<> sealing = sealThen(std::move(message), [this, peerIds](SessionMessage frame) {
        return sendToPeers(*m_inner, peerIds, std::move(frame));
    });
    co_await sealing;
}

// Does nothing if the inner transport cannot drop peers. Otherwise it queues an empty turn behind
// the pending sends, waits for it up to `disconnectWait`, and then drops the peer even if that
// turn has not run.
QCoro::Task<> EncryptedSessionTransport::disconnect(QString peerId, bool authFailure)
{
    auto *inner = dynamic_cast<PeerDisconnectable *>(m_inner.get());
    if (!inner || streamsClosed())
        co_return;
    // A farewell sent just before still leaves first. The wait ends also
    // when the queue is destroyed with this transport, so look before
    // touching it again.
    const std::shared_ptr<bool> alive = m_alive;
    QCoro::Task<> queued = m_sendQueue.add([]() -> QCoro::Task<> { co_return; });
    QCoro::Task<> waiting = awaitAtMost(std::move(queued), m_options.timers, disconnectWait);
    co_await waiting;
    if (!*alive || streamsClosed())
        co_return;
    QCoro::Task<> dropping = inner->disconnect(peerId, authFailure);
    co_await dropping;
}

void EncryptedSessionTransport::take(const SessionEnvelope &envelope)
{
    // Nobody who can write to the relay injects an unsealed message.
    if (!std::holds_alternative<SessionEncryptedFrame>(envelope.body))
        return;
    m_receiveQueue.add([this, alive = m_alive, envelope]() -> QCoro::Task<> {
        if (!*alive)
            co_return;
        QCoro::Task<> opening = open(envelope);
        co_await opening;
    });
}

// Takes the envelope by value because it suspends while `frame` still refers into it. A failed
// check drops the frame silently, with no answer to the sender.
QCoro::Task<> EncryptedSessionTransport::open(SessionEnvelope envelope)
{
    const auto &frame = std::get<SessionEncryptedFrame>(envelope.body);
    const qsizetype dot = frame.body.indexOf(u'.');
    const std::optional<quint64> counter = counterOf(frame.nonce);
    if (dot < 0 || !counter || *counter == 0)
        co_return;
    const auto salt = decodeSealBytes(QStringView(frame.body).left(dot));
    if (!salt || salt->size() != saltBytes)
        co_return;
    // The salt names the stream; the sender id is the relay's to choose, so
    // a salt stays bound to the first sender it opened for.
    const auto seen = m_received.find(*salt);
    // Counters must rise but may skip. After 5, a frame with 5 or 3 is dropped and 7 is taken,
    // after which 6 comes too late.
    if (seen != m_received.end() && (seen->second.from != envelope.from || *counter <= seen->second.counter))
        co_return;
    // A host opens what members sealed, a member what the host sealed. A
    // new salt's key is kept only once a frame opens under it, so junk with
    // random salts costs a derivation, never memory.
    QByteArray key;
    // The key is copied out, so nothing after the suspension below depends on the iterator `seen`.
    if (seen != m_received.end()) {
        key = seen->second.key;
    } else {
        auto derived = directionKey(m_roomKey, *salt,
                                    m_hostSide ? protocol_labels::relayMemberToHost
                                               : protocol_labels::relayHostToMembers);
        if (!derived)
            co_return;
        key = std::move(*derived);
    }
    const std::shared_ptr<bool> alive = m_alive;
    QCoro::Task<std::optional<QByteArray>> opening = openFrame(key, labelBytes(protocol_labels::relayFrame),
                                                               frame.nonce, frame.body.mid(dot + 1));
    const std::optional<QByteArray> plaintext = co_await opening;
    if (!*alive || !plaintext)
        co_return;
    // Invalid UTF-8 is refused rather than replaced, so the decoder below never sees altered text.
    QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString decoded = strict.decode(*plaintext);
    if (strict.hasError())
        co_return;
    std::optional<SessionMessage> message = SessionCodec::decode(decoded);
    // A sealed frame inside a sealed frame is dropped; handing it on would deliver a message
    // nobody has opened.
    if (!message || std::holds_alternative<SessionEncryptedFrame>(*message))
        co_return;
    // A stream and its key leave together.
    if (m_received.size() >= maxStreams && !m_received.contains(*salt))
        m_received.erase(m_received.begin());
    // The counter moves only after the frame has opened and decoded. A forged frame with a huge
    // counter therefore cannot make the genuine ones that follow look old.
    m_received.insert_or_assign(*salt,
                                ReceivedStream{.from = envelope.from, .counter = *counter, .key = key});
    deliver(SessionEnvelope{.from = envelope.from, .body = std::move(*message)});
}

QCoro::Task<> EncryptedSessionTransport::close()
{
    if (streamsClosed())
        co_return;
    // Signals are cut before the inner transport closes, so nothing it emits while closing reaches
    // this object.
    QObject::disconnect(m_inner.get(), nullptr, this, nullptr);
    closeStreams();
    QCoro::Task<> closing = m_inner->close();
    co_await closing;
}

// The room id is part of the salt, so one secret gives a different key in each room. The result is
// the text form that `wrap` takes as its key; an empty string means the derivation failed.
QString deriveSessionKey(const QString &secret, const QString &roomId)
{
    const QByteArray salt = labelBytes(protocol_labels::sessionKeySalt) + roomId.toUtf8();
    const auto key = crypto::hkdfSha256(secret.toUtf8(), salt, labelBytes(protocol_labels::sessionKeyInfo),
                                        frameKeyBytes);
    return key ? encodeSealBytes(*key) : QString();
}

// The last non-empty segment: "/rooms/abc/" gives "abc". A path without segments, such as "/", is
// returned unchanged.
QString roomIdFromUri(const QUrl &room)
{
    const QString path = room.path();
    const QStringList segments = path.split(u'/', Qt::SkipEmptyParts);
    return segments.isEmpty() ? path : segments.back();
}

} // namespace kestrovale

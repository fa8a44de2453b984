#include "kestrovale/session/lan_channel.h"

#include "frame_sealing_internal.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"

#include <QCoroFuture>
#include <QStringDecoder>
#include <QtConcurrent/QtConcurrentRun>
#include <QtEndian>

#include <limits>

namespace kestrovale {

/// The counter of the next frame this side seals (0 once all are used) and
/// of the last frame it opened (0 before the first: frames count from 1).
struct LanChannel::Counters {
    quint64 nextSealed = 1;
    quint64 lastOpened = 0;
};

namespace {

constexpr qsizetype counterOffset = frameNonceBytes - qsizetype(sizeof(quint64));

QByteArray nonceOfCounter(quint64 counter)
{
    QByteArray nonce(frameNonceBytes, '\0');
    qToBigEndian(counter, nonce.data() + counterOffset);
    return nonce;
}

/// The counter a nonce text carries, or none for a nonce this channel never
/// seals (not 12 bytes, or not zero before the counter).
std::optional<quint64> counterOfNonce(const QString &nonceText)
{
    const std::optional<QByteArray> nonce = decodeSealBytes(nonceText);
    if (!nonce || nonce->size() != frameNonceBytes)
        return std::nullopt;
    for (qsizetype i = 0; i < counterOffset; ++i)
        if (nonce->at(i) != '\0')
            return std::nullopt;
    return qFromBigEndian<quint64>(nonce->constData() + counterOffset);
}

std::optional<SessionMessage> messageOfPlaintext(const std::optional<QByteArray> &plaintext)
{
    if (!plaintext)
        return std::nullopt;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder.decode(*plaintext);
    if (decoder.hasError())
        return std::nullopt;
    return SessionCodec::decode(text);
}

std::optional<SessionMessage> openMessageNow(const QByteArray &key, const SessionEncryptedFrame &frame)
{
    return messageOfPlaintext(frames::openNow(key, labelBytes(protocol_labels::lanChannel), frame.nonce,
                                              frame.body));
}

QCoro::Task<std::optional<QString>> noWire()
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<SessionMessage>> noMessage()
{
    co_return std::nullopt;
}

QCoro::Task<std::optional<SessionMessage>> openCounted(std::shared_ptr<LanChannel::Counters> counters,
                                                       QByteArray key, SessionEncryptedFrame frame,
                                                       quint64 counter)
{
    std::optional<SessionMessage> message;
    if (frame.body.size() < frameWorkerThreshold) {
        message = openMessageNow(key, frame);
    } else {
        // The text is decoded on the worker too: a whole script is the
        // kind of frame that gets here.
        QFuture<std::optional<SessionMessage>> working = QtConcurrent::run([key, frame] {
            return openMessageNow(key, frame);
        });
        message = co_await working;
    }
    // Checked again: a later frame may have opened while this one was on
    // a worker.
    if (!message || counter <= counters->lastOpened)
        co_return std::nullopt;
    counters->lastOpened = counter;
    co_return message;
}

} // namespace

LanChannel::LanChannel(QByteArray sendKey, QByteArray receiveKey, QString channelId)
    : m_sendKey(std::move(sendKey)), m_receiveKey(std::move(receiveKey)), m_channelId(std::move(channelId)),
      m_counters(std::make_shared<Counters>())
{
}

const QByteArray &LanChannel::sendKey() const
{
    return m_sendKey;
}

const QByteArray &LanChannel::receiveKey() const
{
    return m_receiveKey;
}

const QString &LanChannel::channelId() const
{
    return m_channelId;
}

QCoro::Task<std::optional<QString>> LanChannel::seal(const SessionMessage &message)
{
    return sealBytes(plaintextOfMessage(message));
}

QCoro::Task<std::optional<QString>> LanChannel::sealBytes(QByteArray plaintext)
{
    // A counter past the last would repeat nonce 0 under this key.
    if (m_counters->nextSealed == 0)
        return noWire();
    const quint64 counter = m_counters->nextSealed;
    m_counters->nextSealed = counter == std::numeric_limits<quint64>::max() ? 0 : counter + 1;
    return frames::sealToWireWithNonce(m_sendKey, labelBytes(protocol_labels::lanChannel),
                                       nonceOfCounter(counter), std::move(plaintext));
}

QCoro::Task<std::optional<SessionMessage>> LanChannel::open(SessionEncryptedFrame frame)
{
    const std::optional<quint64> counter = counterOfNonce(frame.nonce);
    if (!counter || *counter <= m_counters->lastOpened)
        return noMessage();
    return openCounted(m_counters, m_receiveKey, std::move(frame), *counter);
}

} // namespace kestrovale

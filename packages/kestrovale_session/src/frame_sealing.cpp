/*
 * Seals and opens message frames with ChaCha20-Poly1305 and turns the bytes into text for the
 * wire. The steps in `frames` do the work synchronously; the coroutines around them decide where
 * it runs. Input below `frameWorkerThreshold` is handled at once on the calling thread, anything
 * from that size up on a worker through QtConcurrent. `sealFrame` and `sealFrameToWire` draw a
 * random nonce, while the `WithNonce` forms leave the nonce to the caller. Failures come back as
 * nullopt.
 */
#include "kestrovale/session/frame_sealing.h"

#include "frame_sealing_internal.h"
#include "kestrovale/session/crypto/aead.h"
#include "kestrovale/session/crypto/secure_random.h"
#include "kestrovale/session/seal_bytes.h"
#include "kestrovale/session/session_handshake_messages.h"

#include <QCoroFuture>
#include <QtConcurrent/QtConcurrentRun>

namespace kestrovale {

namespace frames {

// The label is passed as associated data: it is not part of the output, but the frame opens only
// under the same label.
std::optional<SealedFrame> sealNow(const QByteArray &key, const QByteArray &label, const QByteArray &nonce,
                                   const QByteArray &plaintext)
{
    const auto sealed = crypto::aeadSeal(crypto::AeadCipher::chaCha20Poly1305, key, nonce, label, plaintext);
    if (!sealed)
        return std::nullopt;
    return SealedFrame{.body = encodeSealBytes(*sealed), .nonce = encodeSealBytes(nonce)};
}

// Bad text, a wrong nonce length and a failed authentication all end in the same nullopt, so
// callers cannot tell them apart.
std::optional<QByteArray> openNow(const QByteArray &key, const QByteArray &label, const QString &nonceText,
                                  const QString &bodyText)
{
    // The nonce is checked first: a wrong one never reaches the cipher.
    const std::optional<QByteArray> nonce = decodeSealBytes(nonceText);
    if (!nonce || nonce->size() != frameNonceBytes)
        return std::nullopt;
    const std::optional<QByteArray> body = decodeSealBytes(bodyText);
    if (!body)
        return std::nullopt;
    auto opened = crypto::aeadOpen(crypto::AeadCipher::chaCha20Poly1305, key, *nonce, label, *body);
    if (!opened)
        return std::nullopt;
    return std::move(opened).value();
}

QString wireOf(const SealedFrame &frame)
{
    return SessionCodec::encode(SessionEncryptedFrame{.nonce = frame.nonce, .body = frame.body});
}

QCoro::Task<std::optional<QString>> sealToWireWithNonce(QByteArray key, QByteArray label, QByteArray nonce,
                                                        QByteArray plaintext)
{
    // Captures copies, since the same lambda may run on another thread and must not refer to this
    // coroutine's parameters.
    const auto sealToWire = [key, label, nonce, plaintext]() -> std::optional<QString> {
        const std::optional<SealedFrame> frame = sealNow(key, label, nonce, plaintext);
        return frame ? std::optional(wireOf(*frame)) : std::nullopt;
    };
    // A hop to a worker is made only from the threshold up, so a short message finishes without
    // suspending.
    if (plaintext.size() < frameWorkerThreshold)
        co_return sealToWire();
    // Named, not a temporary of the co_await: g++ 12 destroys those twice.
    QFuture<std::optional<QString>> working = QtConcurrent::run(sealToWire);
    co_return co_await working;
}

} // namespace frames

QByteArray labelBytes(std::string_view label)
{
    return QByteArray(label.data(), static_cast<qsizetype>(label.size()));
}

// Random, unlike the counter nonces that a caller may pass to `sealFrameWithNonce`. It gives
// nullopt if the random source fails, and then nothing is sealed.
std::optional<QByteArray> sealNonce()
{
    auto nonce = crypto::secureRandomBytes(frameNonceBytes);
    if (!nonce)
        return std::nullopt;
    return std::move(nonce).value();
}

QByteArray plaintextOfMessage(const SessionMessage &message)
{
    return SessionCodec::encode(message).toUtf8();
}

// The caller must never pass the same nonce twice under one key: ChaCha20-Poly1305 loses its
// protection when a nonce repeats. Parameters are taken by value because the coroutine may suspend
// after the caller's own variables are gone.
QCoro::Task<std::optional<SealedFrame>> sealFrameWithNonce(QByteArray key, QByteArray label, QByteArray nonce,
                                                           QByteArray plaintext)
{
    if (plaintext.size() < frameWorkerThreshold)
        co_return frames::sealNow(key, label, nonce, plaintext);
    QFuture<std::optional<SealedFrame>> working = QtConcurrent::run([key, label, nonce, plaintext] {
        return frames::sealNow(key, label, nonce, plaintext);
    });
    co_return co_await working;
}

QCoro::Task<std::optional<SealedFrame>> sealFrame(QByteArray key, QByteArray label, QByteArray plaintext)
{
    // Drawn here, on the caller's thread, never on a worker.
    const std::optional<QByteArray> nonce = sealNonce();
    if (!nonce)
        co_return std::nullopt;
    auto sealing = sealFrameWithNonce(std::move(key), std::move(label), *nonce, std::move(plaintext));
    co_return co_await sealing;
}

// Differs from `sealFrame` in its result: the complete message text, encoded in the same place as
// the cipher runs, so a large frame's encoding does not fall back on the calling thread.
QCoro::Task<std::optional<QString>> sealFrameToWire(QByteArray key, QByteArray label, QByteArray plaintext)
{
    const std::optional<QByteArray> nonce = sealNonce();
    if (!nonce)
        co_return std::nullopt;
    auto sealing = frames::sealToWireWithNonce(std::move(key), std::move(label), *nonce,
                                               std::move(plaintext));
    co_return co_await sealing;
}

QCoro::Task<std::optional<QByteArray>> openFrame(QByteArray key, QByteArray label, QString nonceText,
                                                 QString bodyText)
{
    // Measures characters of encoded text, where sealing measures plaintext bytes. Encoding and
    // the tag add length, so a frame just under the threshold when sealed here may still be opened
    // on a worker.
    if (bodyText.size() < frameWorkerThreshold)
        co_return frames::openNow(key, label, nonceText, bodyText);
    QFuture<std::optional<QByteArray>> working = QtConcurrent::run([key, label, nonceText, bodyText] {
        return frames::openNow(key, label, nonceText, bodyText);
    });
    co_return co_await working;
}

} // namespace kestrovale

#pragma once

#include "kestrovale/session/session_message.h"

#include <QByteArray>
#include <QString>

#include <QCoroTask>

#include <optional>
#include <string_view>

/// Sealing and opening of session frames with ChaCha20-Poly1305 (RFC 8439):
/// a 32-byte key, a 12-byte nonce and a label as the only additional data.
/// Every function is asynchronous for its caller; work on a plaintext
/// (sealing) or body text (opening) of `frameWorkerThreshold` or more runs
/// on a one-shot pool worker with copies of its inputs, shorter work runs
/// inline before the task returns. Random bytes are drawn on the calling
/// thread only. Nothing throws: a frame that cannot be sealed or opened is
/// none.
///
///     std::optional<QString> wire = co_await sealFrameToWire(key, labelBytes(protocol_labels::relayFrame), bytes);
namespace kestrovale {

/// From this size on (plaintext bytes when sealing, body characters when
/// opening) the cipher runs off the calling thread.
inline constexpr qsizetype frameWorkerThreshold = 65536;

/// Bytes of a sealing key and of a nonce.
inline constexpr qsizetype frameKeyBytes = 32;
inline constexpr qsizetype frameNonceBytes = 12;

/// One sealed frame in its wire text: the body (ciphertext then tag) and the
/// nonce, both base64url without padding.
struct SealedFrame {
    QString body;
    QString nonce;
    friend bool operator==(const SealedFrame &, const SealedFrame &) = default;
};

/// A protocol label (`protocol_labels`) as the additional data of a frame.
QByteArray labelBytes(std::string_view label);

/// 12 fresh bytes from the secure random source, or none when it fails.
std::optional<QByteArray> sealNonce();

/// The UTF-8 bytes of a message's JSON text, the plaintext of its frame.
QByteArray plaintextOfMessage(const SessionMessage &message);

/// Seals `plaintext` under `key` with a fresh random nonce. None when the
/// key is not 32 bytes or the random source fails.
QCoro::Task<std::optional<SealedFrame>> sealFrame(QByteArray key, QByteArray label, QByteArray plaintext);

/// Seals under a nonce the caller chose, for callers that number their
/// frames; the caller keeps every nonce unique under its key. None when key
/// or nonce have the wrong length.
QCoro::Task<std::optional<SealedFrame>> sealFrameWithNonce(QByteArray key, QByteArray label, QByteArray nonce,
                                                           QByteArray plaintext);

/// `sealFrame`, given as the JSON text of the "enc" message that carries it.
QCoro::Task<std::optional<QString>> sealFrameToWire(QByteArray key, QByteArray label, QByteArray plaintext);

/// The plaintext of a sealed frame, or none when the nonce text is not 12
/// bytes of base64url (then the cipher is not tried), the body text is not
/// base64url or is shorter than a tag, or the tag does not verify for this
/// key and label.
QCoro::Task<std::optional<QByteArray>> openFrame(QByteArray key, QByteArray label, QString nonceText,
                                                 QString bodyText);

} // namespace kestrovale

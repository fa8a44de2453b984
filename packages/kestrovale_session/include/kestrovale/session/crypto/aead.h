#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/session/crypto/crypto_error.h"

#include <QByteArray>
#include <QByteArrayView>

namespace kestrovale::crypto {

/// The two sealing ciphers of the protocol; both take a 32-byte key and a
/// 12-byte nonce and add a 16-byte tag.
enum class AeadCipher {
    /// RFC 8439: LAN, relay and rendezvous frames.
    chaCha20Poly1305,
    /// AES-256 in GCM mode.
    aes256Gcm,
};

inline constexpr qsizetype aeadKeyBytes = 32;
inline constexpr qsizetype aeadNonceBytes = 12;
inline constexpr qsizetype aeadTagBytes = 16;

/// The ciphertext of `plaintext` followed by its tag, which also covers
/// `additionalData`. A key or nonce of another length fails with
/// `badLength`. A nonce must never be used twice with one key.
Result<QByteArray, CryptoError> aeadSeal(AeadCipher cipher, QByteArrayView key, QByteArrayView nonce,
                                         QByteArrayView additionalData, QByteArrayView plaintext);

/// The plaintext of a sealed body (ciphertext then tag), or `notAuthentic`
/// when the body is shorter than a tag or the tag does not verify for this
/// key, nonce and additional data. Nothing of an unverified body is given
/// out.
Result<QByteArray, CryptoError> aeadOpen(AeadCipher cipher, QByteArrayView key, QByteArrayView nonce,
                                         QByteArrayView additionalData, QByteArrayView sealed);

} // namespace kestrovale::crypto

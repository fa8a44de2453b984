#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/session/crypto/crypto_error.h"

#include <QByteArray>
#include <QByteArrayView>

namespace kestrovale::crypto {

/// HKDF with SHA-256 (RFC 5869), extract then expand. An empty salt is the
/// RFC's default of 32 zero bytes. `outputLength` runs from 1 to 8160
/// (255 blocks); any other fails with `badLength`.
Result<QByteArray, CryptoError> hkdfSha256(QByteArrayView inputKeyMaterial, QByteArrayView salt,
                                           QByteArrayView info, qsizetype outputLength);

/// The cost of one scrypt stretch (RFC 7914).
struct ScryptCost {
    /// CPU and memory cost, a power of two above 1.
    quint64 n = 16384;
    /// Block size.
    quint32 r = 8;
    /// Parallelism.
    quint32 p = 1;
};

/// scrypt (RFC 7914) of `password` with `salt` to `outputLength` bytes. A
/// cost OpenSSL refuses, or one needing more memory than it allows, fails
/// with `libraryFailure`; a length below 1 with `badLength`.
Result<QByteArray, CryptoError> scrypt(QByteArrayView password, QByteArrayView salt, ScryptCost cost,
                                       qsizetype outputLength);

/// SHA-256 of `data`: 32 bytes.
Result<QByteArray, CryptoError> sha256(QByteArrayView data);

/// HMAC with SHA-256: 32 bytes.
Result<QByteArray, CryptoError> hmacSha256(QByteArrayView key, QByteArrayView data);

} // namespace kestrovale::crypto

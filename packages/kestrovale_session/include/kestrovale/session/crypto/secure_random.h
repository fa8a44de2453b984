#pragma once

#include "kestrovale/core/result.h"
#include "kestrovale/session/crypto/crypto_error.h"

#include <QByteArray>

namespace kestrovale::crypto {

/// `byteCount` bytes from OpenSSL's private generator (`RAND_priv_bytes`),
/// the one meant for keys and nonces. Fails with `noRandomness` when the
/// generator has none to give, and with `badLength` for a negative count.
Result<QByteArray, CryptoError> secureRandomBytes(qsizetype byteCount);

} // namespace kestrovale::crypto

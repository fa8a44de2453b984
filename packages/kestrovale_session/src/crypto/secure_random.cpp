/*
 * Draws bytes from OpenSSL's private generator, the one meant for values that stay secret.
 */
#include "kestrovale/session/crypto/secure_random.h"

#include "openssl_handles.h"

#include <openssl/rand.h>

#include <climits>

namespace kestrovale::crypto {

Result<QByteArray, CryptoError> secureRandomBytes(qsizetype byteCount)
{
    // RAND_priv_bytes counts in int. Zero is allowed and gives an empty array without a draw.
    if (byteCount < 0 || byteCount > INT_MAX)
        return CryptoError::badLength;
    QByteArray bytes(byteCount, Qt::Uninitialized);
    if (byteCount > 0 && RAND_priv_bytes(openssl::bytesOf(bytes), static_cast<int>(byteCount)) != 1)
        return CryptoError::noRandomness;
    return bytes;
}

} // namespace kestrovale::crypto

#include "kestrovale/session/trust_crypto.h"

#include "kestrovale/session/crypto/key_derivation.h"

namespace kestrovale {

QString hmacHex(const QString &key, const QString &message)
{
    const Result<QByteArray, crypto::CryptoError> mac = crypto::hmacSha256(key.toUtf8(), message.toUtf8());
    // An empty signature matches none, so a failure verifies nothing.
    return mac ? QString::fromLatin1(mac->toHex()) : QString();
}

} // namespace kestrovale

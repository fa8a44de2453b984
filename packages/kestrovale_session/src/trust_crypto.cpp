#include "kestrovale/session/trust_crypto.h"

#include "kestrovale/session/crypto/key_derivation.h"

namespace kestrovale {

QString hmacHex(const QString &key, const QString &message)
{
    const Result<QByteArray, crypto::CryptoError> mac = crypto::hmacSha256(key.toUtf8(), message.toUtf8());
    // Empty on a failure; callers that compare treat empty as no match.
    return mac ? QString::fromLatin1(mac->toHex()) : QString();
}

} // namespace kestrovale

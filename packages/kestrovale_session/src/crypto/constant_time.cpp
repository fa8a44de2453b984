#include "kestrovale/session/crypto/constant_time.h"

#include <openssl/crypto.h>

namespace kestrovale::crypto {

bool constantTimeEquals(QByteArrayView left, QByteArrayView right)
{
    // Lengths are not secret: credentials of one kind share a length.
    if (left.size() != right.size())
        return false;
    if (left.isEmpty())
        return true;
    return CRYPTO_memcmp(left.data(), right.data(), static_cast<size_t>(left.size())) == 0;
}

} // namespace kestrovale::crypto

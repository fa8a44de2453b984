/*
 * Makes a random secret as encoded text; callers must treat an empty result as failure, given for
 * a count below one or when no random bytes could be had.
 */
#include "kestrovale/session/random_url_secret.h"

#include "kestrovale/session/crypto/secure_random.h"
#include "kestrovale/session/seal_bytes.h"

namespace kestrovale {

QString randomUrlSecret(int byteCount)
{
    if (byteCount <= 0)
        return {};
    const auto bytes = crypto::secureRandomBytes(byteCount);
    if (!bytes)
        return {};
    return encodeSealBytes(*bytes);
}

} // namespace kestrovale

#include "kestrovale/gdocs/pkce_pair.h"

#include "kestrovale/session/random_url_secret.h"
#include "kestrovale/session/seal_bytes.h"

#include <QCryptographicHash>

namespace kestrovale {

std::optional<PkcePair> PkcePair::generate()
{
    const QString verifier = randomUrlSecret(32);
    if (verifier.isEmpty())
        return std::nullopt;
    return ofVerifier(verifier);
}

PkcePair PkcePair::ofVerifier(const QString &verifier)
{
    // The challenge hashes the verifier's text, not the random bytes behind it.
    const QByteArray digest = QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256);
    return PkcePair{.verifier = verifier, .challenge = encodeSealBytes(digest)};
}

} // namespace kestrovale

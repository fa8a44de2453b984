#include "kestrovale/session/lan_join_proof.h"

#include "kestrovale/session/crypto/constant_time.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/trust_crypto.h"

#include <algorithm>

namespace kestrovale {

namespace {

constexpr qsizetype pairingTokenDigits = 48;

} // namespace

QString lanJoinProof(const QString &credential, const QString &binding)
{
    const QString label = QString::fromLatin1(labelBytes(protocol_labels::lanJoinProof));
    return hmacHex(credential, label + u':' + binding);
}

bool lanJoinProofMatches(const QString &proof, const QStringList &storedTokens, const QString &binding)
{
    if (proof.isEmpty())
        return false;
    const QByteArray received = proof.toUtf8();
    bool matched = false;
    // Every token is tried, so the time does not tell which one matched.
    for (const QString &token : storedTokens) {
        if (!isPairingToken(token))
            continue;
        const QString expected = lanJoinProof(token, binding);
        matched = crypto::constantTimeEquals(received, expected.toLatin1()) || matched;
    }
    return matched;
}

bool isPairingToken(QStringView text)
{
    return text.size() == pairingTokenDigits && std::all_of(text.begin(), text.end(), [](QChar c) {
               return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
           });
}

} // namespace kestrovale

#include "kestrovale/session/lan_join_proof.h"

namespace kestrovale {

QString lanJoinProof(const QString &, const QString &)
{
    return {};
}

bool lanJoinProofMatches(const QString &, const QStringList &, const QString &)
{
    return false;
}

bool isPairingToken(QStringView)
{
    return false;
}

} // namespace kestrovale

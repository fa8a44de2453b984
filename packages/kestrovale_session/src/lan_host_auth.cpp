#include "kestrovale/session/lan_host_auth.h"

namespace kestrovale {

std::optional<LanHostAuth> LanHostAuth::challenge(const QString &, const LanHostCredentials &,
                                                  const QString &, const QString &)
{
    return std::nullopt;
}

QStringList LanHostAuth::shares() const
{
    return {};
}

std::optional<LanHostConfirmation> LanHostAuth::verify(const QStringList &)
{
    return std::nullopt;
}

} // namespace kestrovale

#include "kestrovale/session/lan_join_auth.h"

namespace kestrovale {

std::optional<LanJoinAuth> LanJoinAuth::start(const QString &, const QString &, LanCredentialPlace,
                                              const QString &)
{
    return std::nullopt;
}

QString LanJoinAuth::share() const
{
    return {};
}

std::optional<QStringList> LanJoinAuth::confirm(const QStringList &)
{
    return std::nullopt;
}

bool LanJoinAuth::hostConfirmed(const QString &) const
{
    return false;
}

} // namespace kestrovale

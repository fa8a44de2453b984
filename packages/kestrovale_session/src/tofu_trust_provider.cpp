#include "kestrovale/session/tofu_trust_provider.h"

#include "kestrovale/session/encrypted_session_transport.h"

namespace kestrovale {

QCoro::Task<std::optional<QString>> TofuTrustProvider::proofTokenFor(QString deviceId)
{
    auto lookup = m_knownDevices->tokenFor(std::move(deviceId));
    co_return co_await lookup;
}

QCoro::Task<std::optional<QString>> TofuTrustProvider::sessionKeyFor(QString deviceId, QString roomId)
{
    auto lookup = m_knownDevices->tokenFor(std::move(deviceId));
    const auto token = co_await lookup;
    if (!token || token->isEmpty())
        co_return std::nullopt;
    co_return deriveSessionKey(*token, roomId);
}

} // namespace kestrovale

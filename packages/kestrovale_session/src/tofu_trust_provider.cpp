#include "kestrovale/session/tofu_trust_provider.h"

#include "kestrovale/session/encrypted_session_transport.h"

namespace kestrovale {

QCoro::Task<std::optional<QString>> TofuTrustProvider::proofTokenFor(QString deviceId)
{
    auto lookup = m_knownDevices->tokenFor(std::move(deviceId));
    auto token = co_await lookup;
    // An empty token would be a proof anybody can make.
    if (!token || token->isEmpty())
        co_return std::nullopt;
    co_return token;
}

QCoro::Task<std::optional<QString>> TofuTrustProvider::sessionKeyFor(QString deviceId, QString roomId)
{
    auto lookup = m_knownDevices->tokenFor(std::move(deviceId));
    const auto token = co_await lookup;
    if (!token || token->isEmpty())
        co_return std::nullopt;
    // The derivation gives an empty text when it fails: no key, not an empty one.
    QString key = deriveSessionKey(*token, roomId);
    if (key.isEmpty())
        co_return std::nullopt;
    co_return key;
}

} // namespace kestrovale

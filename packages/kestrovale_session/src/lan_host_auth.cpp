#include "kestrovale/session/lan_host_auth.h"

#include "kestrovale/session/crypto/constant_time.h"
#include "kestrovale/session/crypto/secure_random.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"

#include <array>

namespace kestrovale {

namespace {

constexpr qsizetype exchangeCount = 3;
constexpr qsizetype decoyBytes = 32;

QByteArrayView labelBytes(std::string_view label)
{
    return {label.data(), static_cast<qsizetype>(label.size())};
}

/// A credential nobody holds, for a place the host has nothing at.
std::optional<QString> decoy()
{
    const auto bytes = crypto::secureRandomBytes(decoyBytes);
    if (!bytes)
        return std::nullopt;
    return encodeSealBytes(*bytes);
}

} // namespace

std::optional<LanHostAuth> LanHostAuth::challenge(const QString &binding,
                                                  const LanHostCredentials &credentials,
                                                  const QString &joinerShare, const QString &joinerDeviceId)
{
    auto share = decodeSealBytes(joinerShare);
    if (!share)
        return std::nullopt;
    const auto label = labelBytes(protocol_labels::lanPake);
    const std::array<QString, exchangeCount> places{credentials.pin, credentials.storedToken, QString()};

    LanHostAuth auth;
    auth.m_joinerShare = std::move(*share);
    for (const QString &credential : places) {
        const auto used = credential.isEmpty() ? decoy() : std::optional(credential);
        if (!used)
            return std::nullopt;
        const auto password = spake2PasswordScalar(*used, label);
        if (!password)
            return std::nullopt;
        auto spake = Spake2::start(label, joinerDeviceId, binding, Spake2Role::b, *password);
        if (!spake)
            return std::nullopt;
        auth.m_exchanges.push_back(Exchange{std::move(spake).value(), false, std::nullopt});
    }
    // The first completion tells an unusable share at once; the others wait
    // for the confirmations.
    Exchange &first = auth.m_exchanges.front();
    first.keys = first.spake.complete(auth.m_joinerShare);
    first.completed = true;
    if (!first.keys)
        return std::nullopt;
    return auth;
}

QStringList LanHostAuth::shares() const
{
    QStringList shares;
    for (const Exchange &exchange : m_exchanges)
        shares.append(encodeSealBytes(exchange.spake.share()));
    return shares;
}

std::optional<LanHostConfirmation> LanHostAuth::verify(const QStringList &confirmations)
{
    if (m_used)
        return std::nullopt;
    m_used = true;
    if (confirmations.size() != static_cast<qsizetype>(m_exchanges.size()))
        return std::nullopt;
    // The third place is always a decoy: nobody can match it, but it is
    // completed like the others so the time says nothing.
    for (std::size_t index = 0; index < m_exchanges.size(); ++index) {
        Exchange &exchange = m_exchanges[index];
        if (!exchange.completed) {
            exchange.keys = exchange.spake.complete(m_joinerShare);
            exchange.completed = true;
        }
        if (!exchange.keys)
            continue;
        const auto confirmation = decodeSealBytes(confirmations[static_cast<qsizetype>(index)]);
        if (!confirmation || !crypto::constantTimeEquals(*confirmation, exchange.keys->confirmationA))
            continue;
        const auto place = index == 0 ? LanCredentialPlace::pin : LanCredentialPlace::storedToken;
        return LanHostConfirmation{encodeSealBytes(exchange.keys->confirmationB), place};
    }
    return std::nullopt;
}

} // namespace kestrovale

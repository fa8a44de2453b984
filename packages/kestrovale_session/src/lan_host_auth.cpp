#include "kestrovale/session/lan_host_auth.h"

#include "kestrovale/session/crypto/constant_time.h"
#include "kestrovale/session/crypto/secure_random.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"

#include <array>

namespace kestrovale {

namespace {

constexpr qsizetype exchangeCount = 3;
constexpr qsizetype decoyBytes = 32;

/// What the host offers at each place. Without a PIN the token stands at
/// both the first and the second place: a host that leaves an empty PIN out
/// puts the token first, and a joiner that confirms every share looks there,
/// while ours looks at the token's own place. Each place is its own exchange
/// with a fresh secret, so the two shares of one token look unrelated.
std::array<QString, exchangeCount> credentialsByPlace(const LanHostCredentials &credentials)
{
    if (credentials.pin.isEmpty())
        return {credentials.storedToken, credentials.storedToken, QString()};
    return {credentials.pin, credentials.storedToken, QString()};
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
    const auto places = credentialsByPlace(credentials);

    LanHostAuth auth;
    auth.m_joinerShare = std::move(*share);
    auth.m_firstPlace = credentials.pin.isEmpty() ? LanCredentialPlace::storedToken : LanCredentialPlace::pin;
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
    // The third place is always a decoy, which nobody can match. Returning
    // at the first match tells the joiner only the place it chose itself; a
    // failed proof completes all three.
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
        const auto place = index == 0 ? m_firstPlace : LanCredentialPlace::storedToken;
        return LanHostConfirmation{encodeSealBytes(exchange.keys->confirmationB), place};
    }
    return std::nullopt;
}

} // namespace kestrovale

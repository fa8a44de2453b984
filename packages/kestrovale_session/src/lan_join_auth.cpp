#include "kestrovale/session/lan_join_auth.h"

#include "kestrovale/session/crypto/constant_time.h"
#include "kestrovale/session/crypto/secure_random.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"

namespace kestrovale {

namespace {

constexpr qsizetype maximumHostShares = 3;
constexpr qsizetype confirmationBytes = 32;

} // namespace

std::optional<LanJoinAuth> LanJoinAuth::start(const QString &binding, const QString &credential,
                                              LanCredentialPlace place, const QString &ownDeviceId)
{
    const auto label = labelBytes(protocol_labels::lanPake);
    const auto password = spake2PasswordScalar(credential, label);
    if (!password)
        return std::nullopt;
    auto spake = Spake2::start(label, ownDeviceId, binding, Spake2Role::a, *password);
    if (!spake)
        return std::nullopt;
    return LanJoinAuth(std::move(spake).value(), place);
}

QString LanJoinAuth::share() const
{
    return encodeSealBytes(m_spake.share());
}

std::optional<QStringList> LanJoinAuth::confirm(const QStringList &hostShares)
{
    if (m_confirmCalled)
        return std::nullopt;
    m_confirmCalled = true;
    const auto place = static_cast<qsizetype>(m_place);
    if (hostShares.size() <= place || hostShares.size() > maximumHostShares)
        return std::nullopt;
    // Only the share at our own place is completed: confirming every share
    // would let a false host test one PIN per share in a single run.
    const auto share = decodeSealBytes(hostShares[place]);
    if (!share)
        return std::nullopt;
    auto keys = m_spake.complete(*share);
    if (!keys)
        return std::nullopt;
    QStringList confirmations;
    for (qsizetype index = 0; index < hostShares.size(); ++index) {
        if (index == place) {
            confirmations.append(encodeSealBytes(keys->confirmationA));
            continue;
        }
        const auto noise = crypto::secureRandomBytes(confirmationBytes);
        if (!noise)
            return std::nullopt;
        confirmations.append(encodeSealBytes(*noise));
    }
    m_keys = std::move(keys);
    return confirmations;
}

bool LanJoinAuth::hostConfirmed(const QString &mac)
{
    if (!m_keys)
        return false;
    const auto bytes = mac.isEmpty() ? std::nullopt : decodeSealBytes(mac);
    m_hostConfirmed = bytes && crypto::constantTimeEquals(*bytes, m_keys->confirmationB);
    if (!m_hostConfirmed)
        m_keys.reset();
    return m_hostConfirmed;
}

} // namespace kestrovale

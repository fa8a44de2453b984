#include "kestrovale/session/lan_key_exchange.h"

#include "kestrovale/session/crypto/key_derivation.h"
#include "kestrovale/session/frame_sealing.h"
#include "kestrovale/session/protocol_labels.h"
#include "kestrovale/session/seal_bytes.h"

namespace kestrovale {

namespace {

constexpr qsizetype directionKeyBytes = 32;
constexpr qsizetype channelIdBytes = 32;

} // namespace

std::optional<LanKeyExchange> LanKeyExchange::generate()
{
    auto pair = crypto::P256KeyPair::generate();
    if (!pair)
        return std::nullopt;
    QString text = encodeSealBytes(pair->compressedPublicKey());
    return LanKeyExchange(std::move(pair).value(), std::move(text));
}

LanKeyExchange::LanKeyExchange(crypto::P256KeyPair pair, QString publicKeyText)
    : m_pair(std::move(pair)), m_publicKeyText(std::move(publicKeyText))
{
}

const QString &LanKeyExchange::publicKeyText() const
{
    return m_publicKeyText;
}

std::optional<LanChannel> LanKeyExchange::accept(QStringView peerKeyText, bool isHost) const
{
    const std::optional<QByteArray> peerBytes = decodeSealBytes(peerKeyText);
    if (!peerBytes)
        return std::nullopt;
    const auto peer = crypto::P256PublicKey::fromSec1(*peerBytes);
    if (!peer)
        return std::nullopt;
    const auto shared = m_pair.sharedSecret(*peer);
    if (!shared)
        return std::nullopt;

    // Both ends salt with the texts as they travelled, the host's first.
    const QStringView hostText = isHost ? QStringView(m_publicKeyText) : peerKeyText;
    const QStringView dialerText = isHost ? peerKeyText : QStringView(m_publicKeyText);
    const QByteArray salt = hostText.toUtf8() + '.' + dialerText.toUtf8();
    const QByteArray info = labelBytes(protocol_labels::lanChannel);
    const auto derived = crypto::hkdfSha256(*shared, salt, info, 2 * directionKeyBytes + channelIdBytes);
    if (!derived)
        return std::nullopt;

    const QByteArray hostToDialer = derived->first(directionKeyBytes);
    const QByteArray dialerToHost = derived->sliced(directionKeyBytes, directionKeyBytes);
    QString channelId = QString::fromLatin1(derived->sliced(2 * directionKeyBytes, channelIdBytes).toHex());
    return isHost ? LanChannel(hostToDialer, dialerToHost, std::move(channelId))
                  : LanChannel(dialerToHost, hostToDialer, std::move(channelId));
}

} // namespace kestrovale

#pragma once

#include "kestrovale/session/crypto/p256.h"
#include "kestrovale/session/lan_channel.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace kestrovale {

/// One end's ephemeral P-256 key pair of a LAN connection's key exchange,
/// made per connection attempt and never reused (move-only). The exchange
/// keeps passive listeners out; that the peer is who it claims is proven
/// afterwards by pairing, bound to the channel id.
///
///     auto mine = LanKeyExchange::generate();          // per connection
///     send(SessionKeyOffer{mine->publicKeyText()});
///     std::optional<LanChannel> channel = mine->accept(peerOffer.key, isHost);
class LanKeyExchange
{
public:
    /// A fresh pair, or none when the secure random source fails.
    static std::optional<LanKeyExchange> generate();

    /// The "k" of this end's key offer: the 33-byte compressed SEC1 point in
    /// base64url without padding, 44 characters.
    const QString &publicKeyText() const;

    /// The channel with the peer whose offer carried `peerKeyText`: ECDH,
    /// then HKDF-SHA256 over the shared x with the salt "<host key
    /// text>.<dialer key text>" and the LAN channel label as info, 96 bytes:
    /// the host-to-dialer key, the dialer-to-host key and the channel id.
    /// `isHost` is true on the end that accepted the connection. None when
    /// the text is not base64url or not a point of the curve (compressed or
    /// not; the point at infinity refused); never throws.
    std::optional<LanChannel> accept(QStringView peerKeyText, bool isHost) const;

private:
    LanKeyExchange(crypto::P256KeyPair pair, QString publicKeyText);
    crypto::P256KeyPair m_pair;
    QString m_publicKeyText;
};

} // namespace kestrovale

#pragma once

#include "kestrovale/session/lan_credential_place.h"
#include "kestrovale/session/spake2.h"

#include <QString>
#include <QStringList>

#include <vector>
#include <optional>

namespace kestrovale {

/// The credentials a host tests one joiner against; an empty text is none.
/// A place the host has nothing for gets a decoy the joiner cannot tell
/// from a real one.
struct LanHostCredentials {
    QString pin;
    /// The token the host issued to the joiner's device id, if any.
    QString storedToken;
};

/// A joiner's proof that matched.
struct LanHostConfirmation {
    /// The host's confirmation: the "mac" of the welcome or the call-ready.
    QString mac;
    /// The credential the joiner proved; only a proof of the stored token
    /// itself may be handed that token again.
    LanCredentialPlace place = LanCredentialPlace::pin;
    friend bool operator==(const LanHostConfirmation &, const LanHostConfirmation &) = default;
};

/// The host's side of the pairing proof for one joiner: three SPAKE2
/// exchanges (the PIN, the stored token, a decoy), always three, so the
/// joiner learns nothing of which credentials the host has. A host without
/// a PIN offers the token at both of the first two places, where a joiner
/// that leaves the empty PIN out looks for it too. Verifies once.
class LanHostAuth
{
public:
    /// The challenge for the joiner's share (the hello's "pk"); none when the
    /// share is no usable point or the random source fails.
    static std::optional<LanHostAuth> challenge(const QString &binding, const LanHostCredentials &credentials,
                                                const QString &joinerShare, const QString &joinerDeviceId);

    /// The three shares in place order, base64url: the "pk" of "auth".
    QStringList shares() const;
    /// The match of the joiner's confirmations (the "mac" of "authOk"), or
    /// none: no match, a list of another length than 3, or any call after
    /// the first.
    std::optional<LanHostConfirmation> verify(const QStringList &confirmations);

private:
    struct Exchange {
        Spake2 spake;
        bool completed = false;
        std::optional<Spake2Keys> keys;
    };
    LanHostAuth() = default;

    QByteArray m_joinerShare;
    std::vector<Exchange> m_exchanges;
    /// What a match at the first place proved: the PIN, or the token when
    /// the host has no PIN.
    LanCredentialPlace m_firstPlace = LanCredentialPlace::pin;
    bool m_used = false;
};

} // namespace kestrovale

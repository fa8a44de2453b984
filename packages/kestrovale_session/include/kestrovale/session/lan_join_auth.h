#pragma once

#include "kestrovale/session/lan_credential_place.h"
#include "kestrovale/session/spake2.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

namespace kestrovale {

/// The joiner's side of the pairing proof for one connection: its SPAKE2
/// share goes into the hello's "pk", its confirmations into "authOk", and
/// it checks the host's confirmation in the welcome or the call-ready.
/// Identity A is the joiner's device id, identity B the channel binding, so
/// a proof made on one connection or for one id fails on any other.
class LanJoinAuth
{
public:
    /// A proof of `credential`, which the joiner holds at `place`; none only
    /// when the random source fails.
    static std::optional<LanJoinAuth> start(const QString &binding, const QString &credential,
                                            LanCredentialPlace place, const QString &ownDeviceId);

    /// The share as base64url without padding (87 characters).
    QString share() const;
    /// The confirmations for the host's shares (the "mac" of "authOk"), one
    /// per share: the real one at the credential's place, random bytes at
    /// every other. None when the list holds no share at the credential's
    /// place (the PIN's is the first, the token's the second) or more than 3,
    /// when the share at the place is unusable, and on every call after the
    /// first.
    std::optional<QStringList> confirm(const QStringList &hostShares);
    /// Whether `mac` is the host's confirmation of the completed run; false
    /// before `confirm` succeeded. A mismatch drops the run's keys: a host
    /// that cannot confirm is nobody to share a key with.
    bool hostConfirmed(const QString &mac);
    /// The run's keys once the host confirmed them, else none.
    std::optional<Spake2Keys> keys() const { return m_hostConfirmed ? m_keys : std::nullopt; }

private:
    LanJoinAuth(Spake2 spake, LanCredentialPlace place) : m_spake(std::move(spake)), m_place(place) {}

    Spake2 m_spake;
    LanCredentialPlace m_place;
    bool m_confirmCalled = false;
    std::optional<Spake2Keys> m_keys;
    bool m_hostConfirmed = false;
};

} // namespace kestrovale

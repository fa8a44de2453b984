#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace kestrovale {

/// The older join proof that version-3 peers send in the hello's "sec":
/// HMAC-SHA256 keyed with the credential over the join-proof label, ":" and
/// the channel binding, as 64 lower-case hex digits. Anyone who sees it can
/// test guesses offline, so a host accepts it only for long credentials.
QString lanJoinProof(const QString &credential, const QString &binding);

/// Whether `proof` is the join proof of one of `storedTokens` for `binding`.
/// Only pairing tokens (`isPairingToken`) are tried: a proof over a 4-digit
/// PIN would let a man in the middle find the PIN offline. Every token is
/// tried, in constant time each; an empty proof never matches.
bool lanJoinProofMatches(const QString &proof, const QStringList &storedTokens, const QString &binding);

/// Whether `text` has the form of a pairing token: 48 lower-case hex digits.
bool isPairingToken(QStringView text);

} // namespace kestrovale

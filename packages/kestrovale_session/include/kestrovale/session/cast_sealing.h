#pragma once

#include "kestrovale/core/clock.h"
#include "kestrovale/session/screen_offer.h"
#include "kestrovale/session/session_invite.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// The token a cast to a screen is sealed with: the offer's secret
/// whenever it has one, else the claim code (the typed one, else the
/// offer's) in its normal form. A claim code is short enough to guess, and
/// an envelope caught on the LAN could be tried against every code off
/// line; the secret cannot.
QString castToken(const ScreenOffer &offer, const std::optional<QString> &typedCode);

/// This device's invite sealed as `from` for the screen of the offer with
/// `castToken`; none only when the system has no randomness to give.
std::optional<QString> sealCast(const QString &from, const SessionInvite &invite, const ScreenOffer &offer,
                                const std::optional<QString> &typedCode, const WallClock &clock);

} // namespace kestrovale

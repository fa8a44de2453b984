/*
 * Chooses the secret a cast is sealed with, the offer's own secret before any code, and passes it
 * to `SealedDial::seal`.
 */
#include "kestrovale/session/cast_sealing.h"

#include "kestrovale/session/sealed_dial.h"

namespace kestrovale {

QString castToken(const ScreenOffer &offer, const std::optional<QString> &typedCode)
{
    if (offer.secret && !offer.secret->isEmpty())
        return *offer.secret;
    const QString typed = typedCode ? ScreenClaimCode::normalize(*typedCode) : QString();
    // A typed code that normalizes to nothing counts as not typed, so the offer's claim code steps
    // in.
    return typed.isEmpty() ? ScreenClaimCode::normalize(offer.claimCode) : typed;
}

std::optional<QString> sealCast(const QString &from, const SessionInvite &invite, const ScreenOffer &offer,
                                const std::optional<QString> &typedCode, const WallClock &clock)
{
    return SealedDial::seal(from, invite, castToken(offer, typedCode), clock);
}

} // namespace kestrovale

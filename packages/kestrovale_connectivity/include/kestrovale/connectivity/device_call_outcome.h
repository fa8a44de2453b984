#pragma once

#include "kestrovale/core/enum_names.h"
#include "kestrovale/session/code_rendezvous_exchange.h"
#include "kestrovale/session/screen_offer.h"

#include <QString>

#include <optional>

namespace kestrovale {

/// How calling a device to be a screen of this computer's show ended.
enum class DeviceCallOutcome {
    /// It took the call (answered, or still deciding when the time ran
    /// out); a television's inbox or mailbox took the dial.
    delivered,
    /// It refused the PIN, token or claim code, or a television was called
    /// without any claim code.
    codeRefused,
    /// Nothing reached it within the call's 12 s; a television had neither
    /// a working inbox nor a usable mailbox.
    unreachable,
    /// It declined.
    busy,
    /// It speaks too old a protocol, its invite takes no calls, or it took
    /// this computer for an ordinary member.
    peerOutdated,
    /// It speaks a protocol newer than this build.
    appOutdated,
    /// This computer could not host, or has no invite to hand over.
    notHosting,
    /// The invite is this computer's own.
    ownCode,
    /// A television reachable only through its mailbox, while hosting over
    /// the internet is not allowed.
    needsInternet,
    /// Nothing answered and the relay, tried last, failed on its side.
    relayDown,
};
constexpr auto enumNamesOf(DeviceCallOutcome)
{
    return enumNameList(u"DeviceCallOutcome",
                        {u"delivered", u"codeRefused", u"unreachable", u"busy", u"peerOutdated",
                         u"appOutdated", u"notHosting", u"ownCode", u"needsInternet", u"relayDown"});
}

/// What a typed television code resolved to: the offer only with
/// `resolved`.
struct TvCodeResolution {
    std::optional<ScreenOffer> offer;
    CodeRendezvousOutcome outcome = CodeRendezvousOutcome::unreachable;
    friend bool operator==(const TvCodeResolution &, const TvCodeResolution &) = default;
};

/// A session another device hosts, sighted on this network.
struct SightedSession {
    QString address;
    /// Its advertised name, else its address.
    QString displayName;
    int port = 0;
    friend bool operator==(const SightedSession &, const SightedSession &) = default;
};

} // namespace kestrovale

#pragma once

#include "kestrovale/core/enum_names.h"

namespace kestrovale {

/// The result of one reverse dial, as the connectivity hub reports it.
enum class ReverseDialOutcome {
    /// The envelope reached the peer and was accepted (its LAN inbox said
    /// so, or its presence mailbox took it).
    connected,
    /// This device has no live invite to send.
    notHosting,
    /// No token is stored for the peer.
    notPaired,
    /// The peer's LAN inbox answered and refused the envelope.
    rejected,
    /// The relay failed: a presence dial found it down, or it refused a
    /// room with a server error or without a status.
    relayDown,
    /// Every LAN address of the peer was unreachable; or, with no LAN
    /// address known, the presence path did not deliver or is not
    /// configured.
    unreachable,
};
constexpr auto enumNamesOf(ReverseDialOutcome)
{
    return enumNameList(u"ReverseDialOutcome",
                        {u"connected", u"notHosting", u"notPaired", u"rejected", u"relayDown",
                         u"unreachable"});
}

} // namespace kestrovale

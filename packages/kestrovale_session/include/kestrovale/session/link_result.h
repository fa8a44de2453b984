#pragma once

#include "kestrovale/core/enum_names.h"

namespace kestrovale {

/// How a request to link a device ended.
enum class LinkResult {
    /// The peer accepted and the link is stored here.
    linked,
    /// The peer (or its user) declined.
    declined,
    /// This device or the peer already has as many links as it may.
    declinedCap,
    /// No answer came: the owner's wait ran out, or it had no engine for
    /// the peer.
    noAnswer,
    /// The peer accepted but the link could not be stored here (or its
    /// answer carried a token no device issues); the peer has stored its
    /// side.
    failedLocally,
};
constexpr auto enumNamesOf(LinkResult)
{
    return enumNameList(u"LinkResult",
                        {u"linked", u"declined", u"declinedCap", u"noAnswer", u"failedLocally"});
}

} // namespace kestrovale

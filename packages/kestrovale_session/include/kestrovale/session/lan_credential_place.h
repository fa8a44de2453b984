#pragma once

#include "kestrovale/core/enum_names.h"

namespace kestrovale {

/// Where a credential stands in a pairing run: the host offers a share for
/// each place (and a decoy at places it has nothing for), and a joiner
/// completes only the share at the place of the credential it holds, so a
/// false host learns at most one guess per run.
enum class LanCredentialPlace {
    /// The show's PIN (the first share).
    pin,
    /// The pairing token the host issued to this device (the second share).
    storedToken,
};
constexpr auto enumNamesOf(LanCredentialPlace)
{
    return enumNameList(u"LanCredentialPlace", {u"pin", u"storedToken"});
}

} // namespace kestrovale

/*
 * Maps the private WebSocket close codes 4001 to 4004 to relay verdicts; any other code, such as a
 * normal 1000, gives nullopt, so a caller must cope with a close that carries no verdict.
 */
#include "kestrovale/session/relay_verdict.h"

namespace kestrovale {

std::optional<RelayVerdict> relayVerdictOf(int closeCode)
{
    switch (closeCode) {
    case 4001:
        return RelayVerdict::superseded;
    case 4002:
        return RelayVerdict::expired;
    case 4003:
        return RelayVerdict::refused;
    case 4004:
        return RelayVerdict::outdated;
    default:
        return std::nullopt;
    }
}

} // namespace kestrovale

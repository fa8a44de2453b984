#include "kestrovale/session/relay_channel_binding.h"

namespace kestrovale {

std::optional<QString> relayChannelBinding(const QString &, const QString &)
{
    return std::nullopt;
}

} // namespace kestrovale

#include "kestrovale/session/session_message.h"

namespace kestrovale {

OrderedJson encodeSessionMessage(const SessionMessage &message)
{
    return std::visit([](const auto &held) { return held.toJson(); }, message);
}

std::optional<SessionMessage> decodeSessionMessage(const OrderedJson &json)
{
    if (auto order = VoiceSourceSet::fromJson(json))
        return SessionMessage(std::move(*order));
    if (auto progress = VoiceProgress::fromJson(json))
        return SessionMessage(std::move(*progress));
    if (auto inputs = VoiceInputs::fromJson(json))
        return SessionMessage(std::move(*inputs));
    return std::nullopt;
}

} // namespace kestrovale

#pragma once

#include "kestrovale/core/json.h"
#include "kestrovale/session/voice_inputs.h"
#include "kestrovale/session/voice_source_messages.h"

#include <optional>
#include <variant>

namespace kestrovale {

/// A session message other than snapshots and scripts: the voice
/// messages between a leader and its voice sources.
using SessionMessage = std::variant<VoiceSourceSet, VoiceProgress, VoiceInputs>;

OrderedJson encodeSessionMessage(const SessionMessage &message);
/// None for a record that is none of these messages or cannot be read as one.
std::optional<SessionMessage> decodeSessionMessage(const OrderedJson &json);

} // namespace kestrovale

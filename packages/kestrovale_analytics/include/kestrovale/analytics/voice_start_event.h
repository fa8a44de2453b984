#pragma once

#include "kestrovale/analytics/analytics.h"
#include "kestrovale/analytics/engine_fault_observation.h"

namespace kestrovale {

/// "voice_start": how a start of voice following ended, with the report
/// name of the recogniser it started ("nemotron", "none", ...).
AnalyticsEvent voiceStartEvent(const QString &engineToken, VoiceStartOutcome outcome);

} // namespace kestrovale

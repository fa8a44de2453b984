/*
 * Builds the voice_start event from two properties: the engine token exactly as given, and the
 * outcome turned into its wire token.
 */
#include "kestrovale/analytics/voice_start_event.h"

namespace kestrovale {

AnalyticsEvent voiceStartEvent(const QString &engineToken, VoiceStartOutcome outcome)
{
    return {.name = QStringLiteral("voice_start"),
            .properties = {{QStringLiteral("engine"), engineToken},
                           {QStringLiteral("outcome"), tokenOf(outcome)}}};
}

} // namespace kestrovale

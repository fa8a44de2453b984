/*
 * Fills the voice engines' settings from whatever services are registered at the moment of the
 * call. A service that is not found leaves its field at the default, so the engines can run with
 * part of them missing. Most hooks are bound through whileAlive instead of holding the service
 * directly.
 */
#include "kestrovale/voice_packs/registered_voice_engines_settings.h"

#include "kestrovale/core/while_alive.h"
#include "kestrovale/diagnostics/desktop_fault_reporter.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/speech/speech_model_host.h"
#include "kestrovale/speech/speech_presence.h"
#include "kestrovale/speech/voice_focus_core.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

namespace kestrovale {

DesktopVoiceEnginesSettings registeredVoiceEnginesSettings(const ServiceLocator &services)
{
    DesktopVoiceEnginesSettings voice;
    if (const auto microphones = services.find<DesktopVoiceMicrophones>())
        voice.captureEndpoint = whileAlive(microphones, std::nullopt, &DesktopVoiceMicrophones::endpoint);
    if (const auto faults = services.find<DesktopFaultReporter>())
        voice.reportFault = whileAlive(faults, &DesktopFaultReporter::report);
    voice.preferOffline = desktopPreferOffline(services);
    // True is handed over as the fallback value, so switching counts as on when the settings
    // object is gone.
    if (const auto settings = services.find<DesktopVoiceSettings>())
        voice.switchModels = whileAlive(settings, true, &DesktopVoiceSettings::switchModelsAutomatically);
    // Held directly as a shared pointer, and null when no core is registered.
    voice.voiceFocus = services.find<VoiceFocusCore>();
    // The process's one host of resident recognisers, never one of its own.
    if (const auto host = services.find<SpeechModelHost>())
        voice.engine.host = engineModelHost(host);
    if (const auto presence = services.find<SpeechPresenceModel>())
        voice.engine.presencePath = whileAlive(presence, std::nullopt, &SpeechPresenceModel::ready);
    return voice;
}

} // namespace kestrovale

/*
 * Gathers from the engine's service locator what a dictation panel works with. `maybeApp` checks
 * that the required services are there and hands over to `app`, which builds the voice engines
 * from `voiceSettings` and adds the pen and fault report if there are any.
 */
#include "kestrovale/desktop_dictation/dictation_setup.h"

#include "kestrovale/core/while_alive.h"
#include "kestrovale/data/script_repository.h"
#include "kestrovale/desktop_dictation/desktop_dictation_pen.h"
#include "kestrovale/desktop_dictation/desktop_dictation_prefs.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/diagnostics/desktop_fault_reporter.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/registered_voice_engines_settings.h"

namespace kestrovale {

std::optional<DictationSetup> DictationSetup::maybeApp(AppEngine &engine,
                                                       std::shared_ptr<ScriptRepository> repository,
                                                       std::shared_ptr<DesktopDictationPen> pen)
{
    const ServiceLocator &services = engine.services();
    // Checked first because `app` throws when either service is missing; here that is an ordinary
    // answer, not an error.
    if (!services.has<SpeechModelManager>() || !services.has<DesktopDictationPrefs>())
        return std::nullopt;
    return app(engine, std::move(repository), std::move(pen));
}

DictationSetup DictationSetup::app(AppEngine &engine, std::shared_ptr<ScriptRepository> repository,
                                   std::shared_ptr<DesktopDictationPen> pen)
{
    const ServiceLocator &services = engine.services();
    DictationSetup setup;
    setup.m_repository = std::move(repository);
    setup.m_models = services.find<SpeechModelManager>();
    setup.m_prefs = services.find<DesktopDictationPrefs>();
    // Must come before the engines are built, since the next step dereferences the manager and
    // hands the preferences on.
    if (!setup.m_models || !setup.m_prefs)
        throw std::logic_error("dictation needs the model manager and its preferences");
    // The engines hold the manager by reference: their own end lets it go.
    setup.m_engines = std::shared_ptr<DesktopVoiceEngines>(
        new DesktopVoiceEngines(*setup.m_models, voiceSettings(engine, setup.m_prefs)),
        [models = setup.m_models](DesktopVoiceEngines *engines) { delete engines; });
    setup.m_pen = std::move(pen);
    // Without a reporter `m_report` stays an empty function, so callers must test it before
    // calling.
    if (const auto faults = services.find<DesktopFaultReporter>())
        setup.m_report = whileAlive(faults, &DesktopFaultReporter::report);
    return setup;
}

DesktopVoiceEnginesSettings DictationSetup::voiceSettings(AppEngine &engine,
                                                          const std::shared_ptr<DesktopDictationPrefs> &prefs)
{
    DesktopVoiceEnginesSettings voice = registeredVoiceEnginesSettings(engine.services());
    // Set after the shared settings are read, so dictation's own pick stands over whatever they
    // hold. The callback asks the preferences when it is called, so a later pick counts without
    // rebuilding the engines.
    voice.chosen = whileAlive(prefs, std::nullopt, &DesktopDictationPrefs::engineFor);
    voice.limitSurface = FaultSurface::dictation;
    voice.engine.timers = engine.sharedTimers();
    return voice;
}

} // namespace kestrovale

#pragma once

#include "kestrovale/analytics/engine_fault_observation.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class AppEngine;
class DesktopDictationPen;
class DesktopDictationPrefs;
class ScriptRepository;
class SpeechModelManager;

/// The services of one place that offers dictation: the repository the
/// dictated script is read from and written to, voice engines of its own,
/// the model manager, the preferences, the pen (none for linked files and
/// new texts) and the fault report (none without a fault reporter). Made
/// once and only read afterwards; every panel opened with it shares them.
class DictationSetup
{
public:
    /// None when the engine has no model manager or no dictation
    /// preferences: dictation is then not offered there.
    static std::optional<DictationSetup> maybeApp(AppEngine &engine,
                                                  std::shared_ptr<ScriptRepository> repository,
                                                  std::shared_ptr<DesktopDictationPen> pen = nullptr);
    /// The setup over the engine's registered services; the model manager
    /// and the preferences must be registered.
    static DictationSetup app(AppEngine &engine, std::shared_ptr<ScriptRepository> repository,
                              std::shared_ptr<DesktopDictationPen> pen = nullptr);

    /// What the engines of a dictation take from the engine: the shared
    /// voice settings of its services, the engine's timers, the pack the
    /// user picked in `prefs`, and faults filed as dictation's.
    static DesktopVoiceEnginesSettings voiceSettings(AppEngine &engine,
                                                     const std::shared_ptr<DesktopDictationPrefs> &prefs);

    ScriptRepository &repository() const { return *m_repository; }
    DesktopVoiceEngines &engines() const { return *m_engines; }
    SpeechModelManager &models() const { return *m_models; }
    DesktopDictationPrefs &prefs() const { return *m_prefs; }
    DesktopDictationPen *pen() const { return m_pen.get(); }
    const std::function<void(const EngineFaultObservation &)> &report() const { return m_report; }

private:
    DictationSetup() = default;

    std::shared_ptr<ScriptRepository> m_repository;
    std::shared_ptr<SpeechModelManager> m_models;
    std::shared_ptr<DesktopVoiceEngines> m_engines; // keeps the models while it lives
    std::shared_ptr<DesktopDictationPrefs> m_prefs;
    std::shared_ptr<DesktopDictationPen> m_pen;
    std::function<void(const EngineFaultObservation &)> m_report;
};

} // namespace kestrovale

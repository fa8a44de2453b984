/*
 * Builds the voice source for one joined session out of the engine's registered services. The
 * factory fills in the settings for a set of voice engines, wires a voice-source member to those
 * engines through callbacks, and hands both to one owning object. The caller then reads the
 * member's state and hears of its changes through that owner. Engines are made before the member,
 * and teardown runs the other way round.
 */
#include "voice_source_factory.h"

#include "kestrovale/core/while_alive.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/desktop_engine/engine_lifecycle.h"
#include "kestrovale/desktop_engine/read_priority_guard.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/registration/configure_dependencies.h"
#include "kestrovale/speech/asr_engine.h"
#include "kestrovale/speech/microphone_privacy.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/speech/tone_speech_engine.h"
#include "kestrovale/voice_packs/desktop_voice_engines.h"
#include "kestrovale/voice_packs/pack_fetch_question.h"
#include "kestrovale/voice_packs/registered_voice_engines_settings.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"
#include "kestrovale/voice_source/desktop_voice_source_member.h"

namespace kestrovale {

namespace {

/// One session's voice source: the member listens through the engines, so
/// it goes first.
class SessionVoiceSource final : public CastVoiceSource
{
public:
    // Changes are cut off first, so that disposing the member cannot emit from an object already
    // being destroyed. The engines go last because the member's callbacks hold a plain pointer to
    // them.
    ~SessionVoiceSource() override
    {
        memberChanges.disconnect();
        if (member)
            member->dispose();
        member.reset();
        engines.reset();
    }

    // Must run before the getters below are used, as they dereference the member without a check.
    void take(std::unique_ptr<DesktopVoiceSourceMember> made)
    {
        member = std::move(made);
        memberChanges = member->observe([this] { Q_EMIT changed(); });
    }

    bool listening() const override { return member->listening(); }
    bool fellBack() const override { return member->fellBack(); }
    bool madeVoiceSource() const override { return member->active(); }
    std::optional<qint64> heardPosition() const override { return member->heardPosition(); }
    std::optional<VoiceCause> refusal() const override { return member->cause(); }
    bool deaf() const override { return member->deaf(); }

    std::unique_ptr<DesktopVoiceEngines> engines;
    std::unique_ptr<DesktopVoiceSourceMember> member;
    ScopedConnection memberChanges;
};

// Finishes without suspending. A state other than notDenied counts as not allowed, and the
// language plays no part.
QCoro::Task<std::optional<bool>> microphoneAllowed(QString language)
{
    Q_UNUSED(language);
    // Read without asking; the same answer serves a pack and the platform's
    // own recogniser, which both listen through the system's microphone.
    co_return windowsMicrophonePrivacy() == MicrophonePrivacy::notDenied;
}

} // namespace

CastVoiceFactory desktopVoiceSourceFactory(AppEngine &engine)
{
    // The engine is captured by reference and used again by the read-activity callbacks, so it
    // must outlive both the factory and the sources it makes.
    return [&engine](MemberSession &session) -> std::unique_ptr<CastVoiceSource> {
        const ServiceLocator &services = engine.services();
        const auto manager = services.find<SpeechModelManager>();
        if (!manager)
            return nullptr;
        const auto microphones = services.find<DesktopVoiceMicrophones>();
        DesktopVoiceEnginesSettings voice = registeredVoiceEnginesSettings(services);
        // Copied out here because voice is moved into the engines below, while the member needs
        // the same reporter.
        const auto reportFault = voice.reportFault;
        // Without registered settings, chosen stays as registeredVoiceEnginesSettings left it. If
        // the settings go away later, the look-up answers nullopt.
        if (const auto settings = services.find<DesktopVoiceSettings>())
            voice.chosen = whileAlive(settings, std::nullopt, &DesktopVoiceSettings::engineFor);
        voice.limitSurface = FaultSurface::voiceSource;
        voice.fetchQuestion = registeredFetchQuestion(engine);
        voice.engine.timers = engine.sharedTimers();

        auto source = std::make_unique<SessionVoiceSource>();
        source->engines = std::make_unique<DesktopVoiceEngines>(*manager, std::move(voice));
        // The member's callbacks capture this pointer rather than the source. It stays valid for
        // them because the source owns the engines and drops them after the member.
        DesktopVoiceEngines *const engines = source->engines.get();

        DesktopVoiceSourceMemberSettings member;
        // The member gets plain pointers to the session and the microphones, so both must outlive
        // the source; the microphones may be null when none are registered.
        member.session = &session;
        member.microphones = microphones.get();
        member.createEngine = [engines](const QString &language) -> FollowEngineCreation {
            return engines->create(language);
        };
        member.preparePack = [engines](QString language) { return engines->prepare(std::move(language)); };
        member.lastPreparationFailure = [engines] { return engines->lastFailure(); };
        // A language without a model is named as the device's built-in recogniser; otherwise the
        // name follows from the model's spec.
        member.engineName = [engines](const QString &language) {
            const auto spec = engines->modelFor(language);
            return spec ? asrEngineOfSpec(*spec) : AsrEngine::deviceBuiltIn;
        };
        member.reportFault = reportFault;
        member.microphoneGranted = microphoneAllowed;
        member.configuration = desktopFollowerConfiguration(services).value_or(
            defaultReadFollowerConfiguration);
        // Once the manager is gone this answers an empty connection, and no pack is watched.
        member.watchInstalledPacks = whileAlive(
            manager, QMetaObject::Connection(),
            [](SpeechModelManager &alive, QObject *context, std::function<void()> landed) {
                return QObject::connect(&alive, &SpeechModelManager::landed, context, std::move(landed));
            });
        member.lifecycle = &EngineLifecycle::of(engine);
        member.beginReadActivity = [&engine](const QString &tag) { ReadPriorityGuard::begin(engine, tag); };
        member.endReadActivity = [&engine](const QString &tag) { ReadPriorityGuard::end(engine, tag); };
        member.timers = engine.sharedTimers();
        source->take(std::make_unique<DesktopVoiceSourceMember>(std::move(member)));
        return source;
    };
}

} // namespace kestrovale

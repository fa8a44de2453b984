/*
 * Builds the app's AI as one graph of shared objects and puts it into the service locator as a
 * single DesktopAi. The on-device side comes first, then the choices and consents, the cloud
 * engines and the router that joins them. Both on-device engines share one model holder, both
 * cloud engines one settings value, and the choices and consents one access to the preferences.
 * Callbacks that point from one part to another hold weak pointers, so that no part keeps another
 * alive in a circle.
 */
#include "kestrovale/desktop_ai/desktop_ai.h"

#include "preference_ai_access.h"

#include "kestrovale/ai/ai_consent.h"
#include "kestrovale/ai/ai_http.h"
#include "kestrovale/ai/cloud_engines.h"
#include "kestrovale/ai/device_text_engine.h"
#include "kestrovale/desktop_ai/host_device_facts.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/llm/local_llm_backend.h"
#include "kestrovale/speech/speech_model_store.h"

using namespace Qt::Literals::StringLiterals;

namespace kestrovale {

namespace {

/// The model's file goes only once nothing holds it: the engine is filled
/// in after the model it unloads is made.
QCoro::Task<void> releaseBeforeRemove(std::shared_ptr<std::weak_ptr<DeviceTranslationEngine>> engine)
{
    // The slot is empty until the engine exists and again after it has ended; then there is
    // nothing to release and the removal goes on.
    if (const auto held = engine->lock())
        held->release();
    // Nothing is awaited here; this statement is what makes the function a coroutine, as the
    // model's callback has to return a task.
    co_return;
}

/// The first judgement may wait for a probe of a hand-placed file in a
/// child process; the model stays alive until it is done, even when the
/// engine ends first.
QCoro::Task<void> judge(std::shared_ptr<DeviceModel> model)
{
    // The parameter is a copy in the coroutine's frame; a reference would dangle once registerIn()
    // had returned.
    const auto judging = model->refresh();
    co_await judging;
}

} // namespace

void DesktopAi::registerIn(ServiceLocator &services, PreferenceStore preferences, QString supportFolder,
                           DesktopAiSettings settings)
{
    // Each call stands before the work it names, so when registration stops short, the last step
    // reported is the one that was under way.
    const auto step = [&settings](DesktopAiStep done) {
        if (settings.onStep)
            settings.onStep(done);
    };

    step(DesktopAiStep::checkRegistered);
    // A second call ends here and leaves the graph already registered as it is.
    if (services.has<DesktopAi>())
        return;

    // Beside the speech packs, under the same folder.
    step(DesktopAiStep::createStore);
    const auto store = std::make_shared<SpeechModelStore>(supportFolder);

    step(DesktopAiStep::createModel);
    // A slot that unties a knot of order: the model wants a callback into the engine, the engine
    // needs the holder, and the holder asks the model for its path. The slot goes to the model
    // empty and gets the engine further down.
    const auto releaser = std::make_shared<std::weak_ptr<DeviceTranslationEngine>>();
    const auto model = std::make_shared<DeviceModel>(
        [releaser] { return releaseBeforeRemove(releaser); },
        settings.readFacts ? settings.readFacts
                           : std::function<QCoro::Task<DeviceFacts>()>(readHostDeviceFacts),
        store, settings.model);

    step(DesktopAiStep::createBackend);
    const std::shared_ptr<LlmBackend> backend = settings.makeBackend ? settings.makeBackend()
                                                                     : std::make_shared<LocalLlmBackend>();

    step(DesktopAiStep::createTranslationEngine);
    const std::weak_ptr<DeviceModel> pack = model;
    const auto holder = std::make_shared<ModelHolder>(
        ModelHolderSettings{.backend = backend,
                            .modelPath = [pack]() -> std::optional<QString> {
                                // Looked up at each call, so the holder gets no path for a file
                                // that is refused or not vouched for, nor after the model has
                                // ended.
                                const auto held = pack.lock();
                                return held ? held->path() : std::nullopt;
                            },
                            .timers = settings.timers ? settings.timers : TimerSource::system(),
                            .idleTime = std::chrono::seconds(120)});
    const auto deviceTranslation = std::make_shared<DeviceTranslationEngine>(holder);
    *releaser = deviceTranslation;

    // Judged in the background; the model notifies when it is done.
    step(DesktopAiStep::startJudging);
    // Not awaited, so judged() may still be false when registerIn() returns. Until it is true, an
    // empty refusal() does not mean that the computer has enough memory.
    detach(judge(model), u"ai model refresh"_s);

    step(DesktopAiStep::createChoices);
    const AiPreferences access = preferenceAiAccess(preferences);
    // Weak, so the choices do not keep the engine alive; once it has ended, the callback does
    // nothing.
    const std::weak_ptr<DeviceTranslationEngine> unloads = deviceTranslation;
    const auto choices = std::make_shared<AiChoices>(access, [unloads] {
        if (const auto engine = unloads.lock())
            engine->release();
    });

    step(DesktopAiStep::createTranslationConsent);
    const auto consent = std::make_shared<AiConsent>(AiConsent::translationKey.toString(), access);

    step(DesktopAiStep::createCloudTranslation);
    const auto http = settings.http ? settings.http : std::make_shared<AiHttp>();
    const CloudEngineSettings cloud{.baseUrl = settings.assistBase,
                                    .owner = settings.owner,
                                    .http = http,
                                    .wallClock = {}};
    const auto cloudTranslation = std::make_shared<CloudTranslationEngine>(cloud);

    step(DesktopAiStep::listTranslationEngines);
    // The cloud engine stands first here, while the device engine stands first among the text
    // engines below; the router is given both orders as they are.
    const QList<std::shared_ptr<TranslationEngine>> translationEngines{cloudTranslation, deviceTranslation};

    step(DesktopAiStep::createTextConsent);
    const auto textConsent = std::make_shared<AiConsent>(AiConsent::textKey.toString(), access);

    // Both on-device engines take turns on the one model.
    step(DesktopAiStep::createDeviceText);
    const auto deviceText = std::make_shared<DeviceTextEngine>(holder);

    step(DesktopAiStep::createCloudText);
    const auto cloudText = std::make_shared<CloudTextEngine>(cloud);

    step(DesktopAiStep::listTextEngines);
    const QList<std::shared_ptr<TextEngine>> textEngines{deviceText, cloudText};

    step(DesktopAiStep::createRouter);
    const auto router = std::make_shared<AiRouter>(AiRouterParts{.consent = consent,
                                                                 .textConsent = textConsent,
                                                                 .translationEngines = translationEngines,
                                                                 .textEngines = textEngines,
                                                                 .wallClock = {}});

    step(DesktopAiStep::registerAi);
    // Added last, so the locator never offers a half-built AI. DesktopAi is also handed the model
    // and the translation engine, which the callbacks above hold only weakly.
    services.add(std::make_shared<DesktopAi>(Parts{.choices = choices,
                                                   .router = router,
                                                   .model = model,
                                                   .deviceTranslation = deviceTranslation,
                                                   .holder = holder,
                                                   .chatConsent = std::make_shared<AiChatConsent>(access)}));
}

} // namespace kestrovale

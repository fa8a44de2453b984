/*
 * Puts the app's AI together around engines from the test, replacing what the device model would
 * learn from the computer: its memory, its free space and whether a model opens. The router and
 * the test share the same consent objects, so a consent given in a test counts in routing at once.
 * The consents and the choices all work on the one preferences object held here.
 */
#include "kestrovale/desktop_ai/testing/scripted_desk_ai.h"

#include "kestrovale/ai/ai_choices.h"
#include "kestrovale/ai/ai_router.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop_ai/testing/small_model_pack.h"
#include "kestrovale/speech/speech_model_store.h"

namespace kestrovale::testing {

namespace {

QCoro::Task<DeviceFacts> plentyOfMemory()
{
    co_return DeviceFacts{.platform = DevicePlatform::linux, .memoryMb = 16384};
}

QCoro::Task<void> nothingToUnload()
{
    co_return;
}

} // namespace

ScriptedDeskAi::ScriptedDeskAi(ScriptedDeskAiParts parts)
{
    DeviceModelSettings settings;
    settings.pack = smallModelPack();
    // One tebibyte free, whatever the folder. The cast comes before the shift because 1 << 40 does
    // not fit an int.
    settings.freeBytes = [](const QString &) -> std::optional<qint64> { return qint64(1) << 40; };
    settings.probe = [](QString) -> QCoro::Task<ModelProbeVerdict> { co_return ModelProbeVerdict::opened; };
    m_model = std::make_shared<DeviceModel>(nothingToUnload, plentyOfMemory,
                                            std::make_shared<SpeechModelStore>(m_folder.path()), settings);
    const AiPreferences access = preferences.access();
    consent = std::make_shared<AiConsent>(AiConsent::translationKey.toString(), access);
    textConsent = std::make_shared<AiConsent>(AiConsent::textKey.toString(), access);
    auto router = std::make_shared<AiRouter>(
        AiRouterParts{.consent = consent,
                      .textConsent = textConsent,
                      .translationEngines = std::move(parts.translationEngines),
                      .textEngines = std::move(parts.textEngines)});
    ai = std::make_shared<DesktopAi>(DesktopAi::Parts{.choices = std::make_shared<AiChoices>(access, [] {}),
                                                      .router = router,
                                                      .model = m_model,
                                                      .deviceTranslation = nullptr,
                                                      .holder = nullptr});
    if (parts.judged) {
        // The refresh is a coroutine, so the constructor waits here for its verdict; the task is
        // held until that wait is over.
        auto judging = m_model->refresh();
        (void)waitUntil([this] { return m_model->judged(); });
    }
}

} // namespace kestrovale::testing

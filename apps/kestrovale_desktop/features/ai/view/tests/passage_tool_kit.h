#pragma once

// What the passage tool's tests and screenshots share: an app's AI over
// scripted engines (the real router, choices and consents, preferences in
// memory, a small model pack that is judged or not), and a window in the
// desk palette speaking English.

#include "kestrovale/ai/ai_choices.h"
#include "kestrovale/ai/ai_consent.h"
#include "kestrovale/ai/ai_router.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai/device_model.h"
#include "kestrovale/desktop_ai/testing/small_model_pack.h"
#include "kestrovale/speech/speech_model_store.h"

#include <QTemporaryDir>

#include <memory>

namespace kestrovale::testing {

inline QCoro::Task<DeviceFacts> plentyOfMemory()
{
    co_return DeviceFacts{.platform = DevicePlatform::linux, .memoryMb = 16384};
}

inline QCoro::Task<void> nothingToUnload()
{
    co_return;
}

/// The app's AI over the given text engines, the on-device one first.
/// With `judged`, the model pack has been judged on a computer with enough
/// memory, so that the device door is offered even without an engine.
class ScriptedDeskAi
{
public:
    ScriptedDeskAi(QList<std::shared_ptr<TextEngine>> textEngines, bool judged)
    {
        DeviceModelSettings settings;
        settings.pack = smallModelPack();
        settings.freeBytes = [](const QString &) -> std::optional<qint64> { return qint64(1) << 40; };
        settings.probe = [](QString) -> QCoro::Task<ModelProbeVerdict> {
            co_return ModelProbeVerdict::opened;
        };
        m_model = std::make_shared<DeviceModel>(nothingToUnload, plentyOfMemory,
                                                std::make_shared<SpeechModelStore>(m_folder.path()),
                                                settings);
        const AiPreferences access = preferences.access();
        textConsent = std::make_shared<AiConsent>(AiConsent::textKey.toString(), access);
        auto router = std::make_shared<AiRouter>(AiRouterParts{
            .consent = std::make_shared<AiConsent>(AiConsent::translationKey.toString(), access),
            .textConsent = textConsent,
            .textEngines = std::move(textEngines)});
        ai = std::make_shared<DesktopAi>(DesktopAi::Parts{.choices = std::make_shared<AiChoices>(access,
                                                                                                 [] {}),
                                                          .router = router,
                                                          .model = m_model,
                                                          .deviceTranslation = nullptr,
                                                          .holder = nullptr});
        if (judged) {
            auto judging = m_model->refresh();
            (void)waitUntil([this] { return m_model->judged(); });
        }
    }

    MemoryAiPreferences preferences;
    std::shared_ptr<AiConsent> textConsent;
    std::shared_ptr<DesktopAi> ai;

private:
    QTemporaryDir m_folder;
    std::shared_ptr<DeviceModel> m_model;
};

} // namespace kestrovale::testing

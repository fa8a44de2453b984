#pragma once

#include "kestrovale/ai/ai_router.h"
#include "kestrovale/ai/testing/fake_engines.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/virtual_clock.h"

#include <QCoroTask>

#include <memory>
#include <optional>

namespace kestrovale::testing {

inline QCoro::Task<std::optional<AiConsentAnswer>> answerAfter(TestGate *gate,
                                                               std::optional<AiConsentAnswer> answer)
{
    if (gate)
        co_await gate->wait();
    co_return answer;
}

/// The consent question as the user answers it: counted, and held at a
/// gate when the test gives one.
struct ScriptedAsk {
    std::optional<AiConsentAnswer> answer;
    TestGate *gate = nullptr;
    int asked = 0;

    AiAsk ask()
    {
        return [this] {
            ++asked;
            return answerAfter(gate, answer);
        };
    }
};

/// A router over fake engines of both kinds and both places, preferences
/// in memory and a virtual wall clock.
struct RouterFixture {
    MemoryAiPreferences preferences;
    std::shared_ptr<AiConsent> consent = std::make_shared<AiConsent>(AiConsent::translationKey.toString(),
                                                                     preferences.access());
    std::shared_ptr<AiConsent> textConsent = std::make_shared<AiConsent>(AiConsent::textKey.toString(),
                                                                         preferences.access());
    std::shared_ptr<FakeTextEngine> textDevice = FakeTextEngine::onDevice();
    std::shared_ptr<FakeTextEngine> textCloud = FakeTextEngine::inCloud();
    std::shared_ptr<FakeTranslationEngine> device = FakeTranslationEngine::onDevice();
    std::shared_ptr<FakeTranslationEngine> cloud = FakeTranslationEngine::inCloud();
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    AiRouter router{AiRouterParts{.consent = consent,
                                  .textConsent = textConsent,
                                  .translationEngines = {cloud, device},
                                  .textEngines = {textDevice, textCloud},
                                  .wallClock = clock}};

    /// Marks the cloud out for the next hour.
    void markCloudOut() { router.cloudCannot(AiFailure::limitUntil(std::nullopt)); }
};

} // namespace kestrovale::testing

#pragma once

#include "kestrovale/ai/ai_consent.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"
#include "kestrovale/ai/text_engine.h"
#include "kestrovale/ai/translation_engine.h"
#include "kestrovale/desktop_ai/desktop_ai.h"
#include "kestrovale/desktop_ai/device_model.h"

#include <QList>
#include <QTemporaryDir>

#include <memory>

namespace kestrovale::testing {

struct ScriptedDeskAiParts {
    /// The on-device engine first, as in the app.
    QList<std::shared_ptr<TextEngine>> textEngines;
    /// The cloud engine first, as in the app.
    QList<std::shared_ptr<TranslationEngine>> translationEngines;
    /// The small model pack is judged on a computer with memory enough
    /// before the constructor returns, so that the device door is open even
    /// without an available device engine.
    bool judged = false;
};

/// The app's AI over engines a test scripts: the real router, choices and
/// consents, preferences in memory, and a small model pack in a folder of
/// its own that is never installed.
class ScriptedDeskAi
{
public:
    explicit ScriptedDeskAi(ScriptedDeskAiParts parts);
    ScriptedDeskAi(const ScriptedDeskAi &) = delete;
    ScriptedDeskAi &operator=(const ScriptedDeskAi &) = delete;

    MemoryAiPreferences preferences;
    /// The consent to translate in the cloud.
    std::shared_ptr<AiConsent> consent;
    /// The consent to send text to the cloud's text tools.
    std::shared_ptr<AiConsent> textConsent;
    std::shared_ptr<DesktopAi> ai;

private:
    QTemporaryDir m_folder;
    std::shared_ptr<DeviceModel> m_model;
};

} // namespace kestrovale::testing

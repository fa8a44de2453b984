#pragma once

#include "kestrovale/ai/ai_chat_consent.h"
#include "kestrovale/ai/ai_choices.h"
#include "kestrovale/ai/ai_names.h"
#include "kestrovale/ai/ai_router.h"
#include "kestrovale/ai/device_translation_engine.h"
#include "kestrovale/core/enum_names.h"
#include "kestrovale/core/timer_source.h"
#include "kestrovale/desktop_ai/desktop_ai_doors.h"
#include "kestrovale/desktop_ai/device_model.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"
#include "kestrovale/engine/service_locator.h"
#include "kestrovale/llm/llm_backend.h"
#include "kestrovale/llm/model_holder.h"

#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

class AiHttp;

/// The steps of `DesktopAi::registerIn`, in the order they run.
enum class DesktopAiStep {
    checkRegistered,
    createStore,
    createModel,
    createBackend,
    createTranslationEngine,
    startJudging,
    createChoices,
    createTranslationConsent,
    createCloudTranslation,
    listTranslationEngines,
    createTextConsent,
    createDeviceText,
    createCloudText,
    listTextEngines,
    createRouter,
    registerAi,
};
constexpr auto enumNamesOf(DesktopAiStep)
{
    return enumNameList(u"DesktopAiStep",
                        {u"checkRegistered", u"createStore", u"createModel", u"createBackend",
                         u"createTranslationEngine", u"startJudging", u"createChoices",
                         u"createTranslationConsent", u"createCloudTranslation", u"listTranslationEngines",
                         u"createTextConsent", u"createDeviceText", u"createCloudText", u"listTextEngines",
                         u"createRouter", u"registerAi"});
}

/// What the registration is given beyond the preferences and the folder.
/// Everything but `owner` has a working default.
struct DesktopAiSettings {
    /// The installation's stable owner identifier; the cloud engines read
    /// it at every request.
    std::function<QString()> owner;
    /// The assist service's base URL. Without one every cloud request is
    /// refused before anything is sent.
    QUrl assistBase;
    /// The HTTP access of the cloud engines; one of their own when null.
    std::shared_ptr<AiHttp> http;
    /// The local model; `LocalLlmBackend` when not given.
    std::function<std::shared_ptr<LlmBackend>()> makeBackend;
    /// This computer's facts for the memory rule; Linux with its physical
    /// memory when not given.
    std::function<QCoro::Task<DeviceFacts>()> readFacts;
    /// The pack and the free-space reader of the model (tests give a small pack).
    DeviceModelSettings model;
    /// The model's idle unload; the system's timers when not given.
    std::shared_ptr<TimerSource> timers;
    /// Hears each step of the registration as it runs.
    std::function<void(DesktopAiStep)> onStep;
};

/// The one object through which the desktop reaches its AI: the user's
/// choices, the router with its engines and consents, the on-device model
/// pack and the on-device translation engine, all over one `ModelHolder`.
/// Built once per main engine by `registerIn`; features find it in the
/// engine's locator and ask it which doors are open for an action.
/// Notifies when the choices or the model pack change.
class DesktopAi final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DesktopAi";

    struct Parts {
        std::shared_ptr<AiChoices> choices;
        std::shared_ptr<AiRouter> router;
        std::shared_ptr<DeviceModel> model;
        std::shared_ptr<DeviceTranslationEngine> deviceTranslation;
        std::shared_ptr<ModelHolder> holder;
        /// The assistant's consents to send the script to a chat provider,
        /// over the same preferences as the router's consents.
        std::shared_ptr<AiChatConsent> chatConsent;
    };
    explicit DesktopAi(Parts parts);

    /// Builds the graph and registers it, unless the locator holds one
    /// already; then it does nothing.
    static void registerIn(ServiceLocator &services, PreferenceStore preferences, QString supportFolder,
                           DesktopAiSettings settings);
    /// The registered one, or null: AI is then absent.
    static std::shared_ptr<DesktopAi> current(const ServiceLocator &services);
    /// `current` unless AI is switched off; what features that offer AI ask.
    static std::shared_ptr<DesktopAi> active(const ServiceLocator &services);
    /// "desk.ai.where." and the action's member name.
    static QString whereKeyFor(AiAction action);

    AiChoices &choices() const { return *m_parts.choices; }
    AiRouter &router() const { return *m_parts.router; }
    DeviceModel &model() const { return *m_parts.model; }
    /// The on-device translation engine, which also writes titles and
    /// names; null for an AI made without one, which then runs no
    /// background work.
    const std::shared_ptr<DeviceTranslationEngine> &deviceTranslation() const
    {
        return m_parts.deviceTranslation;
    }
    /// The one model both on-device engines take turns on.
    ModelHolder &modelHolder() const { return *m_parts.holder; }
    /// The assistant's chat consents; null for an AI made without them.
    const std::shared_ptr<AiChatConsent> &chatConsent() const { return m_parts.chatConsent; }
    /// Takes back every consent to send text out: the router's two and the
    /// chat consents of every provider.
    void revokeConsents();

    /// The engines and the pack as they stand now.
    DesktopAiAvailability availability() const;
    QList<AiDoor> doorsFor(AiAction action) const;
    bool deviceReadyFor(AiAction action) const;
    /// The editor offers its AI entries only then.
    bool textToolsOffered() const;
    /// The settings offer automatic titles only then.
    bool titlesOffered() const;
    /// Automatic titles and names run only then.
    bool titlesReady() const;

private:
    Parts m_parts;
    ScopedConnection m_choicesChanged;
    ScopedConnection m_modelChanged;
};

} // namespace kestrovale

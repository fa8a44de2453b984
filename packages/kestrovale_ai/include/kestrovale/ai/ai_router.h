#pragma once

#include "kestrovale/ai/ai_consent.h"
#include "kestrovale/ai/ai_failure.h"
#include "kestrovale/ai/ai_names.h"
#include "kestrovale/ai/text_engine.h"
#include "kestrovale/ai/translation_engine.h"
#include "kestrovale/core/clock.h"
#include "kestrovale/core/date_time.h"
#include "kestrovale/engine/observable.h"

#include <QList>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kestrovale {

/// The user's answer to the consent question.
struct AiConsentAnswer {
    bool allow = false;
    /// Keep the answer for later runs of the app.
    bool remember = false;
    friend bool operator==(const AiConsentAnswer &, const AiConsentAnswer &) = default;
};

/// Shows the consent question and answers it; none when the user
/// dismissed it.
using AiAsk = std::function<QCoro::Task<std::optional<AiConsentAnswer>>()>;

/// Why a request through the router did not start. Nothing was sent, and
/// callers show nothing for it.
enum class AiSkip {
    /// No engine of the request's kind is available behind its door.
    noEngine,
    /// The user did not consent to sending the text out.
    notAllowed,
    /// The caller withdrew the request while the consent question was open.
    withdrawn,
};
constexpr auto enumNamesOf(AiSkip)
{
    return enumNameList(u"AiSkip", {u"noEngine", u"notAllowed", u"withdrawn"});
}

/// Hears the engine a text request is about to run on: once after the
/// consent, and once more on the switch to this computer. Answering false
/// withdraws the request: it does not start, or does not switch.
using AiTextStarting = std::function<bool(const std::shared_ptr<TextEngine> &engine)>;

/// What a request through the router came to: skipped before it started,
/// or the result of the engine that ran it last.
template <typename T>
struct AiRouted {
    /// Set when the request never started.
    std::optional<AiSkip> skipped;
    /// Set when it ran.
    std::optional<AiResult<T>> result;
    /// The engine whose result it is: after a switch, the on-device one.
    QString engineId;
    /// That engine sends text off this computer: a caller may offer this
    /// computer after a cloud failure.
    bool cloud = false;
};

struct AiRouterParts {
    /// The translations' consent ("desk.ai.cloudConsent").
    std::shared_ptr<AiConsent> consent;
    /// The text tools' consent ("desk.ai.textCloudConsent"); may be the same object.
    std::shared_ptr<AiConsent> textConsent;
    /// In order of preference: the cloud engine first, then the on-device one.
    QList<std::shared_ptr<TranslationEngine>> translationEngines;
    /// In order of preference: the on-device engine first, then the cloud one.
    QList<std::shared_ptr<TextEngine>> textEngines;
    /// The clock of the cloud-out time; the computer's when not given.
    std::shared_ptr<WallClock> wallClock;
};

/// The one way to an AI engine. It picks an available engine of a kind,
/// asks the user's consent before any text leaves the computer, and
/// remembers for a while (in memory only, for both kinds) that the cloud
/// cannot serve, so that requests that may run here go straight here.
/// Notifies when the cloud is marked out.
class AiRouter final : public Observable
{
    Q_OBJECT

public:
    /// How long the cloud stays out after a used-up allowance that gave no
    /// renewal time.
    static constexpr std::chrono::seconds limitPause{3600};

    explicit AiRouter(AiRouterParts parts);
    ~AiRouter() override;

    AiConsent &consent() const;
    AiConsent &textConsent() const;

    /// The first available engine of that kind and place, or null.
    std::shared_ptr<TextEngine> textDevice() const;
    std::shared_ptr<TextEngine> textCloud() const;
    std::shared_ptr<TranslationEngine> device() const;
    std::shared_ptr<TranslationEngine> cloud() const;

    /// True when the request may go to the engine: always for an on-device
    /// engine; for a cloud engine when the consent of its kind is given,
    /// else when the user allows it now through `ask` (remembered if asked
    /// to). A dismissed or refused question leaves the consent as it was.
    QCoro::Task<bool> mayUse(std::shared_ptr<TranslationEngine> engine, AiAsk ask);
    QCoro::Task<bool> mayUseText(std::shared_ptr<TextEngine> engine, AiAsk ask);

    /// The failure means the cloud cannot serve now (a used-up allowance,
    /// no connection), so a caller with an on-device fall-back switches to
    /// it. A used-up allowance also marks the cloud out until it renews (an
    /// hour when the failure does not say) while this computer has an
    /// engine of either kind to go to.
    bool cloudCannot(const AiFailure &failure);
    /// The cloud is marked out and the time has not yet passed.
    bool cloudOut() const;

    /// Revokes both consents.
    void revokeConsent();

    /// Runs a text task the way the caller chose: the on-device engine
    /// behind the device door; behind the cloud door the cloud engine, or
    /// with `orDevice` the on-device one straight away while the cloud is
    /// out. A cloud engine runs only with consent. When the cloud fails in
    /// a way it cannot serve and this computer may take over (and still
    /// can), the same task runs once more there. Every caller goes this way.
    /// An engine that answers an empty text has written nothing (`AiUnwritten`).
    /// `onStart`, when given, hears each engine before it runs, so that a
    /// caller can show where the task runs and cancel it there.
    QCoro::Task<AiRouted<QString>> runText(AiWay way, TextTask task, AiAsk ask, TextPartial onPartial,
                                           AiTextStarting onStart = {});
    /// The same for a translation; the answer holds only asked blocks with
    /// a translation that is not blank, whatever the engine gave.
    QCoro::Task<AiRouted<TranslationMap>> runTranslation(AiWay way, TranslationRequest request, AiAsk ask,
                                                         TranslationProgress onBlock);

    struct Private;

private:
    std::unique_ptr<Private> d;
};

} // namespace kestrovale

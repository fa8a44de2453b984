/*
 * The public face of the kept texts: saves, reads and clears drafts through the KeptTexts store
 * and starts their settlement. homeSaid delays a settlement by a timer per device, while settle
 * begins one directly. The work runs in static State tasks that share the State, so this object
 * may be destroyed while they wait.
 */
#include "kestrovale/connectivity/hub_texts.h"

#include "draft_json.h"
#include "hub_texts_state.h"

#include "kestrovale/data/script_json.h"
#include "kestrovale/engine/detach.h"

using namespace Qt::StringLiterals;

namespace kestrovale {

HubTexts::HubTexts(HubTextsSettings settings, QObject *parent)
    : QObject(parent), d(std::make_shared<State>(std::move(settings)))
{
    Q_ASSERT(d->settings.kept);
    if (!d->settings.timers)
        d->settings.timers = TimerSource::system();
    if (!d->settings.wallClock)
        d->settings.wallClock = WallClock::system();
    d->owner = this;
}

// Only timers that have not fired are stopped; settlements already running hold the State
// themselves and go on.
HubTexts::~HubTexts()
{
    for (const TimerId timer : std::as_const(d->settleTimers))
        d->settings.timers->cancel(timer);
    d->settleTimers.clear();
}

QCoro::Task<void> HubTexts::saveDraft(QString deviceId, Script script, qint64 baseRevision)
{
    return d->settings.kept->saveDraft(std::move(deviceId),
                                       KeptTexts::Draft{.scriptId = script.id(),
                                                        .json = ScriptJson::encode(script),
                                                        .baseRev = baseRevision,
                                                        .atMs = d->nowMs()});
}

QCoro::Task<void> HubTexts::clearDraft(QString deviceId, QString scriptId)
{
    return d->settings.kept->clearDraft(std::move(deviceId), std::move(scriptId));
}

std::optional<KeptTexts::Draft> HubTexts::draftOf(const QString &deviceId, const QString &scriptId) const
{
    return d->settings.kept->draftOf(deviceId, scriptId);
}

std::optional<QString> HubTexts::draftText(const QString &deviceId, const QString &scriptId) const
{
    const std::optional<KeptTexts::Draft> draft = draftOf(deviceId, scriptId);
    if (!draft)
        return std::nullopt;
    // Tried first, because a draft of the earlier format is no script and its body can be handed
    // out without the home copy.
    if (std::optional<QString> body = drafts::legacyBodyOf(draft->json))
        return body;
    return drafts::editableTextOf(draft->json);
}

// Each call for a device with drafts restarts its timer, so several in quick succession lead to
// one settlement, settleDelay after the last.
void HubTexts::homeSaid(const QString &deviceId)
{
    if (d->settings.kept->draftsOf(deviceId).isEmpty())
        return;
    if (const auto pending = d->settleTimers.constFind(deviceId); pending != d->settleTimers.constEnd())
        d->settings.timers->cancel(*pending);
    // Weak, because the State holds the timer source: a shared pointer in the callback would let a
    // pending timer keep the State alive.
    const std::weak_ptr<State> weak = d;
    d->settleTimers.insert(deviceId, d->settings.timers->singleShot(settleDelay, [weak, deviceId] {
        const std::shared_ptr<State> state = weak.lock();
        if (!state)
            return;
        // The timer has fired, so its id is removed before settling; a later homeSaid then has
        // nothing stale to cancel.
        state->settleTimers.remove(deviceId);
        detach(State::settle(state, deviceId), u"draft settlement"_s);
    }));
}

QCoro::Task<void> HubTexts::settle(QString deviceId)
{
    return State::settle(d, std::move(deviceId));
}

QCoro::Task<int> HubTexts::migrateLegacyDrafts(PreferenceStore preferences)
{
    return State::migrate(d, std::move(preferences));
}

} // namespace kestrovale

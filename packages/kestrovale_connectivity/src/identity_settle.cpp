#include "kestrovale/connectivity/identity_settle.h"

namespace kestrovale {

namespace {

QCoro::Task<Result<void, QString>> runReset(IdentityPreferences &preferences, IdentitySettleSteps &steps,
                                            std::optional<QString> oldId)
{
    const auto marking = preferences.setCopyPending(oldId.value_or(QString()));
    if (const Result<void, QString> marked = co_await marking; !marked)
        co_return marked;
    const auto resetting = steps.reset(oldId);
    if (const Result<void, QString> reset = co_await resetting; !reset)
        co_return reset;
    const auto unowing = preferences.remove(IdentityPreferences::copyOwedKey.toString());
    if (const Result<void, QString> unowed = co_await unowing; !unowed)
        co_return unowed;
    const auto unmarking = preferences.remove(IdentityPreferences::copyPendingKey.toString());
    const Result<void, QString> unmarked = co_await unmarking;
    co_return unmarked;
}

} // namespace

QCoro::Task<Result<IdentityOutcome, QString>> settleIdentity(IdentityPreferences &preferences,
                                                             IdentitySettleSteps steps)
{
    IdentityOutcome outcome;
    if (const std::optional<QString> pending = preferences.copyPending()) {
        const std::optional<QString> oldId = pending->isEmpty() ? std::nullopt : pending;
        const auto resuming = runReset(preferences, steps, oldId);
        if (const Result<void, QString> resumed = co_await resuming; !resumed)
            co_return resumed.error();
        outcome = {IdentityEvent::resumed, oldId};
    } else if (preferences.copyOwed()) {
        const std::optional<QString> oldId = steps.storedDeviceId();
        const auto requesting = runReset(preferences, steps, oldId);
        if (const Result<void, QString> requested = co_await requesting; !requested)
            co_return requested.error();
        outcome = {IdentityEvent::requested, oldId};
    }
    const auto checking = steps.checkPresenceKey();
    if (const Result<void, QString> checked = co_await checking; !checked)
        co_return checked.error();
    co_return outcome;
}

} // namespace kestrovale

/*
 * Turns a model's state into the single action its card shows, and works out from the same states
 * which installed packs want an update and whether to offer updating them together. The functions
 * keep nothing between calls and ask the manager for states afresh. The lists narrow step by step:
 * outdated packs first, then the ready ones among them, then the offer, which also looks at the
 * whole catalog.
 */
#include "kestrovale/settings_window/pack_card_state.h"

#include <algorithm>

namespace kestrovale {
namespace {

// Ignores upgradeFailure, so an outdated pack whose last upgrade failed still counts as ready.
bool isReady(const ModelState &state)
{
    const auto *installed = std::get_if<ModelInstalled>(&state);
    return installed && installed->outdated && !installed->upgradeProgress;
}

} // namespace

PackCardState packCardStateOf(bool bundled, const ModelState &state)
{
    if (bundled)
        return {PackCardAction::bundled};
    if (const auto *installed = std::get_if<ModelInstalled>(&state)) {
        // Order decides here: progress beats failure and failure beats outdated, so a pack with
        // both progress and an old failure shows as running.
        if (installed->upgradeProgress)
            return {PackCardAction::updateRunning, installed->upgradeProgress};
        if (installed->upgradeFailure)
            return {PackCardAction::updateFailed, std::nullopt, installed->upgradeFailure};
        if (installed->outdated)
            return {PackCardAction::outdated};
        return {PackCardAction::installed};
    }
    if (const auto *downloading = std::get_if<ModelDownloading>(&state))
        return {PackCardAction::downloading, downloading->progress};
    if (const auto *failed = std::get_if<ModelFailed>(&state))
        return {PackCardAction::failed, std::nullopt, failed->kind};
    // std::get throws on another alternative, so a new state needs its own branch above.
    const auto &notInstalled = std::get<ModelNotInstalled>(state);
    return {notInstalled.partialFraction ? PackCardAction::resume : PackCardAction::prepare};
}

QList<SpeechModelSpec> outdatedPackSpecs(const SpeechModelManager &manager)
{
    QList<SpeechModelSpec> pending;
    for (const SpeechModelSpec &pack : manager.catalog()) {
        const ModelState state = manager.stateOf(pack);
        const auto *installed = std::get_if<ModelInstalled>(&state);
        if (installed && (installed->outdated || installed->upgradeProgress || installed->upgradeFailure))
            pending.append(pack);
    }
    return pending;
}

QList<SpeechModelSpec> readyPackUpdates(const SpeechModelManager &manager)
{
    QList<SpeechModelSpec> ready = outdatedPackSpecs(manager);
    ready.removeIf([&manager](const SpeechModelSpec &pack) { return !isReady(manager.stateOf(pack)); });
    return ready;
}

bool offersUpdateAll(const SpeechModelManager &manager)
{
    if (manager.upgradingAll() || readyPackUpdates(manager).size() < 2)
        return false;
    const QList<SpeechModelSpec> &catalog = manager.catalog();
    // A download or running upgrade anywhere in the catalog withholds the offer, even for a pack
    // outside the ready list.
    return std::none_of(catalog.cbegin(), catalog.cend(), [&manager](const SpeechModelSpec &pack) {
        const ModelState state = manager.stateOf(pack);
        if (std::holds_alternative<ModelDownloading>(state))
            return true;
        const auto *installed = std::get_if<ModelInstalled>(&state);
        return installed && installed->upgradeProgress;
    });
}

} // namespace kestrovale

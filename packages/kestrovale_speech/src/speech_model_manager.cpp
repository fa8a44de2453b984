/*
 * Tracks one recorded state per speech model pack and drives the downloads, upgrades and removals
 * that change it. The pack store does the file work; the coroutines here set a state before each
 * transfer, turn progress into further states, and on return recompute the state from the store or
 * record a failure. Stopping is cooperative: pause, interrupt and remove put an id into a shared
 * stop set that the running transfer polls. Coroutines hold the private data by shared pointer, so
 * it can outlive the manager, and they settle into states without a signal once the manager is
 * gone. An upgrade is reached directly, through a download of an outdated pack, or one pack after
 * another in a run over a list.
 */
#include "kestrovale/speech/speech_model_manager.h"

#include "kestrovale/speech/speech_model_catalog.h"
#include "wakeup.h"

#include <QHash>
#include <QPointer>
#include <QSet>

namespace kestrovale {

using speech_detail::Wakeup;

namespace {

// Bounds how long `remove` holds back the deletion while a running upgrade winds down.
constexpr std::chrono::seconds removeWaitForUpgrade(5);

// Tells which states a recompute from the store must leave alone. `ModelFailed` counts although
// nothing is running: a load failure leaves no trace in what the store reports, so recomputing
// would silently turn the pack back into an installed one.
bool isInFlight(const ModelState &state)
{
    if (std::holds_alternative<ModelDownloading>(state) || std::holds_alternative<ModelFailed>(state))
        return true;
    const auto *installed = std::get_if<ModelInstalled>(&state);
    return installed && installed->upgradeProgress.has_value();
}

} // namespace

struct SpeechModelManager::Private {
    // Turns null when the manager is destroyed while a coroutine still holds this struct;
    // `emitChange` then does nothing.
    QPointer<SpeechModelManager> owner;
    QList<SpeechModelSpec> catalog;
    std::shared_ptr<PackStore> store;
    std::shared_ptr<Analytics> analytics;
    std::shared_ptr<TimerSource> timers;

    // Recorded states by pack id. A missing id reads as `ModelNotInstalled{}`, so presence has to
    // be tested with `contains`.
    QHash<QString, ModelState> states;
    // Ids whose transfer is to stop. An entry outlives the transfer and is cleared when the next
    // download or upgrade of that pack starts.
    QSet<QString> stopSet;
    // Marks a stop as coming from `interrupt`, not from the user. It is consumed when the stopped
    // upgrade settles.
    QSet<QString> interrupted;
    // Upgrades the user paused. A manual upgrade clears the entry; an automatic one leaves it in
    // place.
    QSet<QString> pausedUpgrades;
    bool upgradingAll = false;
    // The installed ids at the previous change, compared with the current ones to decide whether
    // `landed` is due.
    QSet<QString> lastInstalled;
    // Ids whose digest is still being computed, so that a second check is not started for them.
    QSet<QString> verifying;

    /// One running upgrade, for `remove` to wait on.
    struct UpgradeRun {
        bool done = false;
        std::vector<std::function<void()>> onDone;
    };
    // Holds an entry from the start of an upgrade until its state has settled. It blocks a second
    // upgrade of the same pack and gives `remove` something to wait on.
    QHash<QString, std::shared_ptr<UpgradeRun>> runningUpgrades;

    ModelState stateOf(const QString &id) const { return states.value(id, ModelNotInstalled{}); }

    // Derives a state from the store alone. The result carries no progress and no failure, so
    // recording it also clears both.
    ModelState initialStateOf(const SpeechModelSpec &pack) const
    {
        if (store->isInstalled(pack))
            return ModelInstalled{.version = store->installedVersion(pack),
                                  .outdated = store->isOutdated(pack)};
        return ModelNotInstalled{store->partialDownloadFraction(pack)};
    }

    void emitChange()
    {
        if (owner)
            Q_EMIT owner->changes();
    }

    // Stores before signalling, so a slot that reads the state back sees the new value.
    void setState(const QString &id, ModelState state)
    {
        states.insert(id, std::move(state));
        emitChange();
    }

    void restoreInitial(const SpeechModelSpec &pack) { setState(pack.id, initialStateOf(pack)); }

    // Picks the language in three steps: the given code reduced to its base, else the sole
    // language of the pack, else "mul", the ISO 639 code for multiple languages. Without a code, a
    // pack for {"de"} reports "de" and one for {"de", "fr"} reports "mul".
    void report(const SpeechModelSpec &pack, const std::optional<QString> &languageCode,
                ModelDownloadOutcome outcome)
    {
        const SpeechModelSpec effective = store->effectiveSpec(pack);
        QString language = QStringLiteral("mul");
        if (languageCode && !languageCode->isEmpty())
            language = baseLanguageOf(*languageCode);
        else if (effective.languages.size() == 1)
            language = effective.languages.first();
        analytics->track(ModelDownloadEvent{language, effective.totalByteCount(), outcome}.toEvent());
    }

    // The returned check owns a reference to this struct, so the store may poll it after the
    // manager is gone. `self` is passed in because a member function has only a raw `this`.
    StopCheck stopCheck(const QString &id, std::shared_ptr<Private> self) const
    {
        return [self = std::move(self), id] { return self->stopSet.contains(id); };
    }

    /// Ends a stopped upgrade: a pause by the user is remembered, an
    /// interruption by the upgrader is not.
    void settleStoppedUpgrade(const SpeechModelSpec &pack)
    {
        // `remove` returns true if the id was present, so the mark is tested and used up in one
        // step and cannot leak into a later pause.
        if (!interrupted.remove(pack.id))
            pausedUpgrades.insert(pack.id);
        // Comes after the pause is recorded, because it signals and listeners may ask
        // `upgradePaused` at once.
        restoreInitial(pack);
    }

    void startBundledChecks(std::shared_ptr<Private> self);
};

namespace {

/// Digests a bundled pack in the background and recomputes its state when
/// the verdict arrives.
QCoro::Task<void> verifyBundledPack(std::shared_ptr<SpeechModelManager::Private> self, SpeechModelSpec pack)
{
    // Runs before the first suspension, so the caller's `verifying` test already sees it. The pack
    // is taken by value because the coroutine outlives the loop that started it.
    self->verifying.insert(pack.id);
    const auto verifying = self->store->verifyBundled(pack);
    co_await verifying;
    self->verifying.remove(pack.id);
    // A transfer or a failure may have begun during the wait, and its state must survive. The
    // signal below is sent regardless, since the verdict changes what `trustOf` returns even when
    // the state stays.
    if (!isInFlight(self->stateOf(pack.id)))
        self->states.insert(pack.id, self->initialStateOf(pack));
    self->emitChange();
}

} // namespace

void SpeechModelManager::Private::startBundledChecks(std::shared_ptr<Private> self)
{
    for (const SpeechModelSpec &pack : catalog) {
        // Skips packs that are not bundled, already have a verdict or are being checked, which
        // makes repeated calls harmless.
        if (store->isBundled(pack) && !store->bundledVerdict(pack) && !verifying.contains(pack.id))
            [[maybe_unused]]
            const auto checking = verifyBundledPack(self, pack); // runs on by itself
    }
}

SpeechModelManager::SpeechModelManager(QList<SpeechModelSpec> catalog, std::shared_ptr<PackStore> store,
                                       SpeechModelManagerSettings settings)
    : d(std::make_shared<Private>())
{
    // Must be set before the cleanup below, which can already signal through it.
    d->owner = this;
    d->catalog = std::move(catalog);
    d->store = std::move(store);
    // The fallback keeps the pointer non-null, so `report` can call it unconditionally.
    d->analytics = settings.analytics ? settings.analytics : std::make_shared<NullAnalytics>();
    d->timers = settings.timers ? settings.timers : TimerSource::system();
    connect(this, &SpeechModelManager::changes, this, [this] {
        QSet<QString> installed;
        for (auto it = d->states.cbegin(); it != d->states.cend(); ++it) {
            if (std::holds_alternative<ModelInstalled>(it.value()))
                installed.insert(it.key());
        }
        // Looks for additions only. From {a, b} to {b, c} the difference is {c} and `landed`
        // follows; from {a, b} to {a} it is empty. A side-by-side upgrade stays `ModelInstalled`
        // and so does not count as an arrival, while a delete-first one leaves the set and comes
        // back.
        const bool arrived = !(installed - d->lastInstalled).isEmpty();
        // Updated before `landed` is emitted, so a slot that triggers another change is compared
        // with the new set and does not announce the same pack twice.
        d->lastInstalled = installed;
        if (arrived)
            Q_EMIT landed();
    });
    if (settings.runStartupCleanup) {
        runStartupCleanup();
    } else {
        // Fills the states without a signal and without starting bundled checks; those wait for a
        // later cleanup or overlay.
        for (const SpeechModelSpec &pack : d->catalog)
            d->states.insert(pack.id, d->initialStateOf(pack));
    }
    // Packs present at startup form the baseline; otherwise the first change would announce them
    // as newly landed.
    for (auto it = d->states.cbegin(); it != d->states.cend(); ++it) {
        if (std::holds_alternative<ModelInstalled>(it.value()))
            d->lastInstalled.insert(it.key());
    }
}

SpeechModelManager::~SpeechModelManager() = default;

const QList<SpeechModelSpec> &SpeechModelManager::catalog() const
{
    return d->catalog;
}

ModelState SpeechModelManager::stateOf(const SpeechModelSpec &pack) const
{
    return d->stateOf(pack.id);
}

bool SpeechModelManager::isInstalled(const SpeechModelSpec &pack) const
{
    // Goes by the recorded state: true throughout a side-by-side upgrade, but false for a pack
    // marked failed even when its files are there. `hasInstalledFiles` asks the store instead.
    return std::holds_alternative<ModelInstalled>(stateOf(pack));
}

bool SpeechModelManager::hasInstalledFiles(const SpeechModelSpec &pack) const
{
    return d->store->isInstalled(pack);
}

bool SpeechModelManager::isBundled(const SpeechModelSpec &pack) const
{
    return d->store->isBundled(pack);
}

// A verdict exists just for bundled packs, so others report `verified` straight away. A bundled
// pack stays at `checking` until its digest has arrived.
PackTrust SpeechModelManager::trustOf(const SpeechModelSpec &pack) const
{
    if (!d->store->isBundled(pack))
        return PackTrust::verified;
    const auto verdict = d->store->bundledVerdict(pack);
    if (!verdict)
        return PackTrust::checking;
    return verdict->trusted() ? PackTrust::verified : PackTrust::untrusted;
}

SpeechModelSpec SpeechModelManager::effectiveSpec(const SpeechModelSpec &pack) const
{
    return d->store->effectiveSpec(pack);
}

std::optional<SpeechModelSpec> SpeechModelManager::effectiveSpecById(const QString &id) const
{
    // The manager's own catalog comes first, so its entry wins if an id is in both lists. The
    // desktop catalog then resolves ids this manager does not track.
    for (const SpeechModelSpec &pack : d->catalog) {
        if (pack.id == id)
            return effectiveSpec(pack);
    }
    for (const SpeechModelSpec &pack : SpeechModelCatalog::desktopCatalog()) {
        if (pack.id == id)
            return effectiveSpec(pack);
    }
    return std::nullopt;
}

qint64 SpeechModelManager::displaySizeMb(const SpeechModelSpec &pack) const
{
    return effectiveSpec(pack).displaySizeMb();
}

std::optional<ModelRelease> SpeechModelManager::installedRelease(const SpeechModelSpec &pack) const
{
    return d->store->installedRelease(pack);
}

QString SpeechModelManager::pathOf(const QString &fileName, const SpeechModelSpec &pack) const
{
    return d->store->pathOf(fileName, pack);
}

// What is on disk may differ from what the spec now describes, so an installed pack is answered
// from its release record first, then by its installed version. Without an installation, the
// effective spec decides.
bool SpeechModelManager::writesPunctuation(const SpeechModelSpec &pack) const
{
    const SpeechModelSpec effective = effectiveSpec(pack);
    const ModelState state = stateOf(pack);
    const auto *installed = std::get_if<ModelInstalled>(&state);
    if (!installed)
        return effective.writesPunctuation;
    if (const auto release = d->store->installedRelease(pack))
        return release->writesPunctuation.value_or(effective.writesPunctuation);
    return effective.writesPunctuationIn(installed->version);
}

// Unlike `isInFlight`, this leaves failed packs out, as nothing is moving for them.
bool SpeechModelManager::transferring() const
{
    for (const SpeechModelSpec &pack : d->catalog) {
        const ModelState state = stateOf(pack);
        if (std::holds_alternative<ModelDownloading>(state))
            return true;
        if (const auto *installed = std::get_if<ModelInstalled>(&state);
            installed && installed->upgradeProgress)
            return true;
    }
    return false;
}

// Includes packs whose side-by-side upgrade is running, since their state keeps `outdated` set
// until it settles.
QList<SpeechModelSpec> SpeechModelManager::outdated() const
{
    QList<SpeechModelSpec> packs;
    for (const SpeechModelSpec &pack : d->catalog) {
        const ModelState state = stateOf(pack);
        if (const auto *installed = std::get_if<ModelInstalled>(&state); installed && installed->outdated)
            packs.append(pack);
    }
    return packs;
}

bool SpeechModelManager::upgradePaused(const SpeechModelSpec &pack) const
{
    return d->pausedUpgrades.contains(pack.id);
}

bool SpeechModelManager::upgradingAll() const
{
    return d->upgradingAll;
}

QCoro::Task<void> SpeechModelManager::download(SpeechModelSpec pack, std::optional<QString> languageCode)
{
    // Keeps the private data alive across the waits below, even if the manager is destroyed
    // meanwhile.
    const auto self = d;
    const QString id = pack.id;
    const ModelState state = self->stateOf(id);
    if (const auto *installed = std::get_if<ModelInstalled>(&state); installed && installed->outdated) {
        const auto upgrading = upgrade(pack, UpgradeOptions{.languageCode = languageCode});
        co_await upgrading;
        co_return;
    }
    if (std::holds_alternative<ModelDownloading>(state) || std::holds_alternative<ModelInstalled>(state))
        co_return;
    if (std::holds_alternative<ModelFailed>(state) && self->store->isInstalled(pack)) {
        // The failure came from loading and the files are whole again.
        self->restoreInitial(pack);
        co_return;
    }
    // A stop left from an earlier pause or removal would otherwise cancel this transfer at its
    // first check.
    self->stopSet.remove(id);
    // Set before the first wait, so a second call returns at the check above. A partial download
    // of 0.4 starts the display at 0.4 and not at zero.
    self->setState(id, ModelDownloading{self->store->partialDownloadFraction(pack).value_or(0)});
    self->report(pack, languageCode, ModelDownloadOutcome::started);
    const auto installing = self->store->ensureInstalled(
        pack, [self, id](double progress) { self->setState(id, ModelDownloading{progress}); },
        self->stopCheck(id, self));
    // Ends in one of three ways: finished and failed are reported to analytics, while a stopped
    // download is not and keeps its partial fraction in the state.
    const TransferResult result = co_await installing;
    if (result) {
        self->restoreInitial(pack);
        self->report(pack, languageCode, ModelDownloadOutcome::finished);
    } else if (result.error().isCancelled() || self->stopSet.contains(id)) {
        // Paused or removed: whatever else failed on the way out is no failure of the pack.
        self->setState(id, ModelNotInstalled{self->store->partialDownloadFraction(pack)});
    } else {
        self->setState(id, ModelFailed{ofTransfer(result.error())});
        self->report(pack, languageCode, ModelDownloadOutcome::failed);
    }
}

void SpeechModelManager::pause(const SpeechModelSpec &pack)
{
    // Lets the user's pause override an earlier interruption, so the upgrade settles as paused.
    d->interrupted.remove(pack.id);
    // The flag goes in before the wake-up, so a woken transfer finds it when it checks.
    d->stopSet.insert(pack.id);
    d->store->wakeTransfers();
}

void SpeechModelManager::interrupt(const SpeechModelSpec &pack)
{
    const ModelState state = stateOf(pack);
    const auto *installed = std::get_if<ModelInstalled>(&state);
    // Applies just to a side-by-side upgrade in progress. Plain downloads and delete-first
    // upgrades are recorded as `ModelDownloading` and run on.
    if (!installed || !installed->upgradeProgress)
        return;
    d->interrupted.insert(pack.id);
    d->stopSet.insert(pack.id);
    d->store->wakeTransfers();
}

namespace {

// Keeps the pack recorded as installed for the whole transfer, with progress attached. Requires a
// `ModelInstalled` state on entry, which `upgrade` checks; `std::get` below would throw on any
// other.
QCoro::Task<void> sideBySideUpgrade(std::shared_ptr<SpeechModelManager::Private> self, SpeechModelSpec pack,
                                    UpgradeOptions options)
{
    const QString id = pack.id;
    self->stopSet.remove(id);
    self->interrupted.remove(id);
    if (!options.automatic)
        self->pausedUpgrades.remove(id);
    const ModelState before = self->stateOf(id);
    const std::optional<QString> version = std::get<ModelInstalled>(before).version;
    // Rebuilds the whole state on each progress call, so the old version is captured up front to
    // stay visible until the new one is in place.
    const auto upgrading = [self, id, version](double progress) {
        self->setState(id, ModelInstalled{.version = version, .outdated = true, .upgradeProgress = progress});
    };
    upgrading(self->store->partialDownloadFraction(pack).value_or(0));
    if (!options.automatic)
        self->report(pack, options.languageCode, ModelDownloadOutcome::started);
    const auto transfer = self->store->upgradeInstalled(pack, upgrading, self->stopCheck(id, self));
    const TransferResult result = co_await transfer;
    if (result) {
        self->restoreInitial(pack);
        if (!options.automatic)
            self->report(pack, options.languageCode, ModelDownloadOutcome::finished);
    } else if (!result.error().isCancelled() && !self->stopSet.contains(id)) {
        // The old pack may still be usable, so the failure is attached to the installed state. If
        // the store no longer finds it installed, the plain not-installed state is recorded.
        ModelState settled = self->initialStateOf(pack);
        if (auto *installed = std::get_if<ModelInstalled>(&settled))
            installed->upgradeFailure = ofTransfer(result.error());
        self->setState(id, settled);
        if (!options.automatic)
            self->report(pack, options.languageCode, ModelDownloadOutcome::failed);
    } else {
        self->settleStoppedUpgrade(pack);
    }
}

// Gives up the installed state at the outset, so a failure ends in `ModelFailed`. `upgrade` does
// not come here for automatic runs, hence the unconditional reports and clearing of the pause.
QCoro::Task<void> deleteFirstUpgrade(std::shared_ptr<SpeechModelManager::Private> self, SpeechModelSpec pack,
                                     UpgradeOptions options)
{
    const QString id = pack.id;
    self->stopSet.remove(id);
    self->interrupted.remove(id);
    self->pausedUpgrades.remove(id);
    self->setState(id, ModelDownloading{0});
    self->report(pack, options.languageCode, ModelDownloadOutcome::started);
    const auto transfer = self->store->replaceInstalled(
        pack, [self, id](double progress) { self->setState(id, ModelDownloading{progress}); },
        self->stopCheck(id, self));
    const TransferResult result = co_await transfer;
    if (result) {
        self->restoreInitial(pack);
        self->report(pack, options.languageCode, ModelDownloadOutcome::finished);
    } else if (!result.error().isCancelled() && !self->stopSet.contains(id)) {
        self->setState(id, ModelFailed{ofTransfer(result.error())});
        self->report(pack, options.languageCode, ModelDownloadOutcome::failed);
    } else {
        self->settleStoppedUpgrade(pack);
    }
}

} // namespace

QCoro::Task<void> SpeechModelManager::upgrade(SpeechModelSpec pack, UpgradeOptions options)
{
    const auto self = d;
    const QString id = pack.id;
    const ModelState state = self->stateOf(id);
    const auto *installed = std::get_if<ModelInstalled>(&state);
    // The state alone is not enough: once a run settles it may read as outdated and idle again,
    // for instance after a pause, while that run has yet to finish. A slot calling back at that
    // moment is turned away by the `runningUpgrades` test.
    if (!installed || !installed->outdated || installed->upgradeProgress
        || self->runningUpgrades.contains(id))
        co_return;
    auto run = std::make_shared<Private::UpgradeRun>();
    self->runningUpgrades.insert(id, run);
    // An automatic upgrade goes side by side even if deleting first was asked for.
    if (options.deleteFirst && !options.automatic) {
        const auto upgrading = deleteFirstUpgrade(self, pack, options);
        co_await upgrading;
    } else {
        const auto upgrading = sideBySideUpgrade(self, pack, options);
        co_await upgrading;
    }
    if (self->runningUpgrades.value(id) == run)
        self->runningUpgrades.remove(id);
    run->done = true;
    // Takes the list out before walking it, so a callback cannot alter the sequence being
    // iterated.
    for (auto &notify : std::exchange(run->onDone, {}))
        notify();
}

QCoro::Task<void> SpeechModelManager::upgradeAll(QList<SpeechModelSpec> packs, LanguageOf languageOf,
                                                 DeleteFirstChoice deleteFirst)
{
    const auto self = d;
    // The run calls back into the manager after each wait: stop if it went meanwhile.
    const QPointer<SpeechModelManager> alive(this);
    if (self->upgradingAll)
        co_return;
    self->upgradingAll = true;
    self->emitChange();
    for (const SpeechModelSpec &pack : packs) {
        // Read afresh for each pack, because earlier waits leave time for it to be upgraded,
        // removed or started elsewhere.
        const ModelState state = self->stateOf(pack.id);
        const auto *installed = std::get_if<ModelInstalled>(&state);
        if (!installed || !installed->outdated || installed->upgradeProgress)
            continue;
        bool first = false;
        if (deleteFirst) {
            const auto asking = deleteFirst(pack);
            first = co_await asking;
        }
        // The question may have stayed open while the manager was destroyed, and `upgrade` is a
        // member call that needs it.
        if (!alive)
            break;
        const auto upgrading = upgrade(pack,
                                       UpgradeOptions{.deleteFirst = first,
                                                      .languageCode = languageOf ? languageOf(pack)
                                                                                 : std::nullopt});
        co_await upgrading;
        const ModelState after = self->stateOf(pack.id);
        const auto *now = std::get_if<ModelInstalled>(&after);
        // One stopped or failed pack ends the whole run. With A, B and C, a failure in B leaves C
        // untouched.
        if (self->pausedUpgrades.contains(pack.id) || self->stopSet.contains(pack.id)
            || std::holds_alternative<ModelFailed>(after) || (now && now->upgradeFailure))
            break;
    }
    // Reached from each `break` as well, so the flag cannot stay set and block later runs.
    self->upgradingAll = false;
    self->emitChange();
}

QCoro::Task<void> SpeechModelManager::remove(SpeechModelSpec pack)
{
    const auto self = d;
    self->stopSet.insert(pack.id);
    // Deleting while an upgrade is still writing would pull the files from under it, so the stop
    // set above asks it to end and this waits for that.
    if (const auto run = self->runningUpgrades.value(pack.id); run && !run->done) {
        auto wakeup = std::make_shared<Wakeup>(self->timers);
        // Holds weak references because the wait may be over, and the wakeup gone, by the time the
        // upgrade ends.
        run->onDone.push_back([weak = std::weak_ptr<Wakeup>(wakeup),
                               context = QPointer<SpeechModelManager>(this)] {
            // Resumed from the event loop, not from inside the ending upgrade.
            if (context)
                QMetaObject::invokeMethod(
                    context,
                    [weak] {
                        if (const auto held = weak.lock())
                            held->wake();
                    },
                    Qt::QueuedConnection);
        });
        auto waiting = wakeup->wait(removeWaitForUpgrade);
        co_await waiting;
    }
    self->store->remove(pack);
    // Follows the deletion, since the state is read back from the store.
    self->restoreInitial(pack);
}

// Clears `ModelFailed` alone; an upgrade failure attached to an installed pack stays.
void SpeechModelManager::clearFailure(const SpeechModelSpec &pack)
{
    if (std::holds_alternative<ModelFailed>(stateOf(pack)))
        d->restoreInitial(pack);
}

// Replaces whatever state is recorded and leaves the files alone. A later `download` finds them
// and restores the installed state without a transfer.
void SpeechModelManager::markFailed(const SpeechModelSpec &pack)
{
    d->setState(pack.id, ModelFailed{ModelFailureKind::load});
}

QCoro::Task<void> SpeechModelManager::reverify(SpeechModelSpec pack)
{
    const auto self = d;
    if (!std::holds_alternative<ModelFailed>(self->stateOf(pack.id)))
        co_return;
    const QString id = pack.id;
    // The predicate lets the store ask whether the pack is still marked failed, as a download or
    // `clearFailure` may change that during the wait. The state itself is not altered here: the
    // next `download` either restores the pack or fetches it again, depending on what is left on
    // disk.
    const auto discarding = self->store->discardDamaged(pack, [self, id] {
        return std::holds_alternative<ModelFailed>(self->stateOf(id));
    });
    co_await discarding; // a file error leaves the pack failed, as it is
    self->emitChange();
}

void SpeechModelManager::applyOverlay(QMap<QString, SpeechModelSpec> overlay)
{
    // Must precede the loop, which derives the states from the store's new specs. Packs in flight
    // are skipped and catch up when their own run settles.
    d->store->setOverlay(std::move(overlay));
    for (const SpeechModelSpec &pack : d->catalog) {
        if (!isInFlight(stateOf(pack)))
            d->states.insert(pack.id, d->initialStateOf(pack));
    }
    d->emitChange();
    d->startBundledChecks(d);
}

void SpeechModelManager::runStartupCleanup()
{
    bool changed = false;
    for (const SpeechModelSpec &pack : d->catalog) {
        // File cleanup covers the whole catalog, including packs in flight; just the state refresh
        // below skips those.
        d->store->removeSuperseded(pack);
        d->store->sweepStalePartials(pack);
        const ModelState recorded = stateOf(pack);
        if (isInFlight(recorded))
            continue;
        const ModelState fresh = d->initialStateOf(pack);
        // `stateOf` answers a default for an unknown id, so a pack with nothing on disk would
        // compare equal and stay unrecorded without the `contains` test.
        if (fresh != recorded || !d->states.contains(pack.id)) {
            d->states.insert(pack.id, fresh);
            changed = true;
        }
    }
    if (changed)
        d->emitChange();
    d->startBundledChecks(d);
}

// Touches files alone: no state is recomputed and no change is signalled.
void SpeechModelManager::tryCleanupSuperseded(const SpeechModelSpec &pack)
{
    d->store->removeSuperseded(pack);
}

} // namespace kestrovale

/*
 * Picks a speech pack for a language, builds the engine that runs it, and steps down to a lighter
 * pack when the machine cannot keep up. `modelFor` makes the choice for reading, which `prepare`
 * downloads and `create` builds; `dictate` chooses separately and wraps a pack that cannot run yet
 * in a fetching engine. Engines made by `build` report back through `noteLoad` and
 * `noteTooSlowAlone`, which record slow packs and set the limit notice. Later calls of `modelFor`
 * read that record, so a slow pack changes the next engine, not the one already running.
 */
#include "kestrovale/voice_packs/desktop_voice_engines.h"

#include "kestrovale/speech/asr_engine.h"
#include "kestrovale/speech/speech_model_catalog.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/desktop_pack_policy.h"
#include "kestrovale/voice_packs/pack_fetching_engine.h"
#include "kestrovale/voice_packs/unsupported_language_engine.h"

#include <map>

#include <QPointer>
#include <QSet>

#include <algorithm>
#include <coroutine>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

// These ids must match the built-in catalog exactly, since `lighterSteps` dereferences the lookup
// of the two smaller packs without a check.
const QString nemotron = u"nemotron-3.5-streaming"_s;
const QString nemotronMax = u"nemotron-3.5-streaming-max"_s;
const QString gigaamMultilingual = u"gigaam-multilingual-ctc"_s;
const QString gigaamMultilingualLarge = u"gigaam-multilingual-large-ctc"_s;

/// The report name of a pack's engine ("t-one", "nemotron-max", ...).
QString engineNameOf(const SpeechModelSpec &pack)
{
    return asrEngineName(asrEngineOfSpec(pack));
}

/// Resumes the awaiting coroutine from the event loop after the manager's
/// next change, once: a burst of changes resumes it only once.
class NextChange
{
public:
    explicit NextChange(SpeechModelManager &manager) : m_manager(&manager) {}

    // The coroutine suspends unconditionally, so the caller has to test the state it waits for
    // before each wait.
    bool await_ready() const noexcept { return false; }
    void await_suspend(std::coroutine_handle<> waiting)
    {
        // The connection is shared with its own handler because it is assigned only after the
        // handler has been created, and the handler needs it to disconnect itself.
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = QObject::connect(
            m_manager, &SpeechModelManager::changes, m_manager, [manager = m_manager, connection, waiting] {
                QObject::disconnect(*connection);
                // Resuming through the queue lets the signal's emission finish first, so the
                // coroutine does not run in the middle of the manager's change.
                QMetaObject::invokeMethod(
                    manager, [waiting] { waiting.resume(); }, Qt::QueuedConnection);
            });
    }
    void await_resume() const noexcept {}

private:
    SpeechModelManager *m_manager;
};

// Orders the dictation list only. It is separate from the catalog's weight class, which decides
// what counts as light.
bool isLargeTier(const QString &id)
{
    return id == u"gigaam-v3-ctc" || id == nemotronMax || id == gigaamMultilingualLarge;
}

} // namespace

struct DesktopVoiceEngines::Private {
    SpeechModelManager &manager;
    DesktopVoiceEnginesSettings settings;
    // Ids of packs that could not keep up while running alone. Ids are only added, so the verdict
    // holds for the life of this object.
    QSet<QString> tooSlow;
    // Ids whose near-limit fault has been filed, which keeps it to one per pack.
    QSet<QString> nearLimit;
    std::optional<VoiceLimitNotice> limit;
    std::optional<PreparationFailure> lastFailure;
    EngineReadScope readScope{nullptr};
    RirurOzariingLoad load{nullptr};
    // One load record per pack, made at its first sample, so that the samples of one pack do not
    // count towards another's limit.
    std::map<QString, std::unique_ptr<RirurOzariingLoad>> packLoads;

    bool lightHardware() const
    {
        return SpeechModelCatalog::lightHardware(
            settings.processorCount.value_or(SpeechModelCatalog::deviceProcessors()));
    }
    std::optional<DesktopPackPolicy> policyOf(const QString &language) const
    {
        return DesktopPackPolicy::forLanguage(language, lightHardware());
    }
    // Switching is on unless a setting is given and says no; it is asked anew at each decision.
    bool switchModels() const { return !settings.switchModels || settings.switchModels(); }
    bool failed(const SpeechModelSpec &pack) const
    {
        return std::holds_alternative<ModelFailed>(manager.stateOf(pack));
    }
    // An installed pack in the failed state does not count as runnable, so the choice moves on to
    // another candidate.
    bool runnable(const SpeechModelSpec &pack) const { return manager.isInstalled(pack) && !failed(pack); }

    // Prefers the first runnable step that is not known to be slow. If the runnable steps are all
    // slow it returns the last, which is the lightest: for the largest nemotron pack with both
    // nemotron and a light pack slow, the light one.
    std::optional<SpeechModelSpec> lighterRunnable(const SpeechModelSpec &pack, const QString &language) const
    {
        std::optional<SpeechModelSpec> lastRunnable;
        for (const SpeechModelSpec &step : lighterSteps(pack, language)) {
            if (!runnable(step))
                continue;
            if (!tooSlow.contains(step.id))
                return step;
            lastRunnable = step;
        }
        return lastRunnable;
    }

    /// The punctuation rule of dictation; the flag from the installed
    /// release (`installed`) or from the effective catalog entry.
    bool punctuates(const QString &id, const QString &language, bool installed) const
    {
        const std::optional<SpeechModelSpec> pack = specOf(id);
        if (!pack)
            return false;
        const SpeechModelSpec effective = manager.effectiveSpec(*pack);
        const bool writes = installed ? manager.writesPunctuation(*pack) : effective.writesPunctuation;
        if (!writes || !effective.supports(language))
            return false;
        // For the two nemotron packs the pack-wide flag is not enough: punctuation counts only for
        // these four base languages, even though the packs support more.
        if (id == nemotron || id == nemotronMax) {
            static const QStringList punctuated{u"en"_s, u"de"_s, u"pt"_s, u"hi"_s};
            return punctuated.contains(baseLanguageOf(language));
        }
        return true;
    }

    // Does nothing without a reporter. The language is reduced to its base, so regional variants
    // are filed together.
    void fileLimit(EngineFault fault, const SpeechModelSpec &pack, const QString &language) const
    {
        if (!settings.reportFault)
            return;
        EngineFaultObservation observation;
        observation.kind = fault;
        observation.language = baseLanguageOf(language);
        observation.engine = engineNameOf(pack);
        observation.surface = settings.limitSurface;
        settings.reportFault(observation);
    }
};

// Owns the voice-lock view together with the engine that holds a plain pointer to it. The view is
// null when no voice lock is configured.
DesktopToneEngine::DesktopToneEngine(std::unique_ptr<VoiceFocusHolder> focus,
                                     std::unique_ptr<ToneSpeechEngine> engine)
    : m_focus(std::move(focus)), m_engine(std::move(engine))
{
}

DesktopToneEngine::~DesktopToneEngine()
{
    m_engine.reset(); // before the view of voice lock it reads
}

std::unique_ptr<RecognitionStream> DesktopToneEngine::start(const QString &language,
                                                            PcmAudioSource *audioSource)
{
    return m_engine->start(language, audioSource);
}

QCoro::Task<> DesktopToneEngine::stop()
{
    return m_engine->stop();
}

QCoro::Task<> DesktopToneEngine::reset()
{
    return m_engine->reset();
}

QString DesktopToneEngine::packId() const
{
    return m_engine->packId();
}

std::optional<QString> DesktopToneEngine::packVersion() const
{
    return m_engine->packVersion();
}

std::optional<int> DesktopToneEngine::workerBusyPercent() const
{
    return m_engine->workerBusyPercent();
}

std::optional<CaptureReport> DesktopToneEngine::capture() const
{
    return m_engine->capture();
}

// The handlers hang on the read scope, which is a member here, so they end with this object. The
// first one also holds a share of the voice-lock core, keeping it alive that long.
DesktopVoiceEngines::DesktopVoiceEngines(SpeechModelManager &manager, DesktopVoiceEnginesSettings settings)
    : d(new Private{manager, std::move(settings)})
{
    // Voice lock's statuses depend on the read's suspensions, and the
    // read's voice-lock faults are limit faults of their pack.
    if (const std::shared_ptr<VoiceFocusCore> core = d->settings.voiceFocus) {
        connect(&d->readScope, &EngineReadScope::changed, this, [core] { core->refresh(); });
        connect(&d->readScope, &EngineReadScope::faultRaised, this, [this](const ReadFault &fault) {
            // A fault that names an id outside the built-in catalog is dropped, as there is no
            // engine to file it under.
            const std::optional<SpeechModelSpec> pack = specOf(fault.pack);
            if (!pack)
                return;
            switch (fault.kind) {
            case ReadFaultKind::focusTooSlow:
                d->fileLimit(EngineFault::focusTooSlow, *pack, fault.language);
                break;
            case ReadFaultKind::focusNoMemory:
                d->fileLimit(EngineFault::focusNoMemory, *pack, fault.language);
                break;
            case ReadFaultKind::focusFailed:
                d->fileLimit(EngineFault::focusFailed, *pack, fault.language);
                break;
            }
        });
    }
}

DesktopVoiceEngines::~DesktopVoiceEngines() = default;

// Voice lock can be suspended for one pack and not for another, so the status is worked out for
// the pack that `modelFor` would pick now.
VoiceFocusStatus DesktopVoiceEngines::vezizAvorStatus(const QString &language) const
{
    if (!d->settings.voiceFocus)
        return VoiceFocusStatus::off;
    const std::optional<SpeechModelSpec> pack = modelFor(language);
    return d->settings.voiceFocus->statusFor(pack.has_value(), pack && d->readScope.suspended(pack->id));
}

std::optional<SpeechModelSpec> DesktopVoiceEngines::vezizAvorPausedOn(const QString &language) const
{
    if (vezizAvorStatus(language) != VoiceFocusStatus::suspended)
        return std::nullopt;
    return modelFor(language);
}

// Wires one engine for a pack without checking that the pack is installed. The callbacks hold a
// guarded pointer to this object, because an engine belongs to the caller and may outlive it.
std::unique_ptr<DesktopToneEngine> DesktopVoiceEngines::build(const SpeechModelSpec &pack,
                                                              const QString &language, bool dictation,
                                                              bool punctuate)
{
    // A new report generation of voice lock, whatever this engine turns out to hear.
    VoiceFocusCore::ReportSink hook;
    if (d->settings.voiceFocus)
        hook = d->settings.voiceFocus->engineBuilt();
    ToneSpeechEngineSettings settings = d->settings.engine;
    // Punctuation is a matter of dictation only, so the engine's dictation mode is on only when
    // both flags are set.
    settings.dictation = dictation && punctuate;
    std::unique_ptr<VoiceFocusHolder> focus;
    if (const std::shared_ptr<VoiceFocusCore> core = d->settings.voiceFocus) {
        focus = d->readScope.focusFor(pack.id, &core->setupValue());
        // The engine gets a plain pointer; ownership passes to `DesktopToneEngine` below, which
        // destroys the engine before the view.
        settings.voiceFocus = focus.get();
        settings.onVoiceFocus = [self = QPointer<DesktopVoiceEngines>(this), packId = pack.id, language,
                                 hook](const VoiceFocusReport &report) {
            if (self)
                self->d->readScope.noteFocus(packId, packId, language, report);
            // The core's sink gets the report even after this object is gone, since it does not
            // depend on the read scope.
            if (hook)
                hook(report);
        };
    }
    settings.onLoad = [self = QPointer<DesktopVoiceEngines>(this), pack, language](const WorkerLoad &sample) {
        if (self)
            self->noteLoad(pack, language, sample);
    };
    // Reading always listens for the too-slow verdict. Dictation does so only without punctuation
    // and with a fault reporter, so a punctuating dictation never marks its pack as too slow.
    if (!dictation || (d->settings.reportFault && !punctuate)) {
        settings.onTooSlowAlone = [self = QPointer<DesktopVoiceEngines>(this), pack, language] {
            if (self)
                self->noteTooSlowAlone(pack, language);
        };
    } else {
        settings.onTooSlowAlone = {};
    }
    if (const CaptureEndpointFunction chosen = d->settings.captureEndpoint) {
        // The endpoint is looked up each time the engine asks, so a changed choice is picked up.
        // With no endpoint chosen, the Windows default is used.
        settings.captureEndpoint = [chosen]() -> std::optional<CaptureEndpoint> {
            if (const std::optional<CaptureEndpoint> endpoint = chosen())
                return endpoint;
            return windowsDefaultCaptureEndpoint();
        };
    } else {
        settings.captureEndpoint = {};
    }
    return std::make_unique<DesktopToneEngine>(
        std::move(focus), std::make_unique<ToneSpeechEngine>(d->manager, pack, settings));
}

// Builds for reading, even when the chosen pack is not installed; `prepare` is what fetches it
// beforehand.
std::unique_ptr<SpeechRecognitionEngine> DesktopVoiceEngines::create(const QString &language)
{
    const std::optional<SpeechModelSpec> pack = modelFor(language);
    if (!pack) {
        // Even an engine that hears nothing starts a new report generation, so that reports of the
        // previous engine do not pass as current. The returned sink is not needed here.
        if (d->settings.voiceFocus)
            d->settings.voiceFocus->engineBuilt();
        return std::make_unique<UnsupportedLanguageEngine>();
    }
    return build(*pack, language, false, false);
}

std::unique_ptr<SpeechRecognitionEngine> DesktopVoiceEngines::dictate(const QString &language,
                                                                      DictateOptions options)
{
    // A preferred id is taken as it is, without checking it against the language. The fallback can
    // be "system", which is no catalog id and so ends in the unsupported engine.
    const QString id = options.preferred.value_or(dictationEngineFor(language));
    const std::optional<SpeechModelSpec> pack = specOf(id);
    if (!pack)
        return std::make_unique<UnsupportedLanguageEngine>();
    const bool punctuate = options.punctuate;
    if (d->runnable(*pack))
        return build(*pack, language, true, punctuate);
    // The real engine is built only after the download, by which time this object may be gone; the
    // builder then gives null.
    return std::make_unique<PackFetchingEngine>(d->manager, *pack, language,
                                                [self = QPointer<DesktopVoiceEngines>(this), pack = *pack,
                                                 language,
                                                 punctuate]() -> std::unique_ptr<SpeechRecognitionEngine> {
                                                    if (!self)
                                                        return nullptr;
                                                    return self->build(pack, language, true, punctuate);
                                                });
}

// Feeds each sample to the shared load, which `load` exposes, and to the pack's own record. Only
// the pack's own record decides whether the near-limit fault is due.
void DesktopVoiceEngines::noteLoad(const SpeechModelSpec &pack, const QString &language,
                                   const WorkerLoad &sample)
{
    const QString engine = engineNameOf(pack);
    d->load.add(sample, pack.id, engine);
    std::unique_ptr<RirurOzariingLoad> &own = d->packLoads[pack.id];
    if (!own)
        own = std::make_unique<RirurOzariingLoad>();
    if (!own->add(sample, pack.id, engine))
        return;
    // A pack already found too slow, already noted, or with voice lock suspended gets no
    // near-limit warning, since it would add nothing or describe a load that has since been dealt
    // with.
    if (d->tooSlow.contains(pack.id) || d->readScope.suspended(pack.id) || d->nearLimit.contains(pack.id))
        return;
    d->nearLimit.insert(pack.id);
    d->fileLimit(EngineFault::nearLimit, pack, language);
    // The fault is filed regardless, but the notice never replaces one that already stands, which
    // may carry the stronger too-slow message.
    if (!d->limit) {
        d->limit = VoiceLimitNotice{language, pack, std::nullopt, lightOffer(pack, language)};
        Q_EMIT limitChanged();
    }
}

RirurOzariingLoad &DesktopVoiceEngines::load()
{
    return d->load;
}

EngineReadScope &DesktopVoiceEngines::readScope()
{
    return d->readScope;
}

// Tries the user's choice, then the first runnable candidate, then the primary. For Kazakh,
// leaving any light pack aside, the large pack wins if it runs, the smaller one if only that runs,
// and the smaller one again, as primary, if neither does.
std::optional<SpeechModelSpec> DesktopVoiceEngines::modelFor(const QString &language) const
{
    const std::optional<DesktopPackPolicy> policy = d->policyOf(language);
    if (!policy)
        return std::nullopt;
    const QList<SpeechModelSpec> &candidates = policy->engines;
    std::optional<SpeechModelSpec> pack;
    const std::optional<QString> chosenId = d->settings.chosen ? d->settings.chosen(language) : std::nullopt;
    if (chosenId) {
        // The chosen pack need not be installed, only be a candidate and not failed, so that
        // `prepare` can download it.
        const auto found = std::find_if(candidates.cbegin(), candidates.cend(),
                                        [&](const SpeechModelSpec &c) {
                                            return c.id == *chosenId && !d->failed(c);
                                        });
        if (found != candidates.cend())
            pack = *found;
    }
    if (!pack) {
        const auto found = std::find_if(candidates.cbegin(), candidates.cend(),
                                        [&](const SpeechModelSpec &c) { return d->runnable(c); });
        if (found != candidates.cend())
            pack = *found;
    }
    if (!pack)
        pack = candidates.contains(policy->primary) ? policy->primary : candidates.first();
    // Speed overrides even the user's choice, but only when a lighter pack can run right now;
    // otherwise the slow pack stays.
    if (d->tooSlow.contains(pack->id) && d->switchModels()) {
        if (const std::optional<SpeechModelSpec> lighter = d->lighterRunnable(*pack, language))
            return lighter;
    }
    return pack;
}

std::optional<SpeechModelSpec> DesktopVoiceEngines::specOf(const QString &id)
{
    const QList<SpeechModelSpec> &catalog = SpeechModelCatalog::builtInRecognisers();
    const auto found = std::find_if(catalog.cbegin(), catalog.cend(),
                                    [&id](const SpeechModelSpec &pack) { return pack.id == id; });
    if (found == catalog.cend())
        return std::nullopt;
    return *found;
}

// Lists the steps from heavier to lighter: the smaller pack of the same family first, then the
// language's light pack. `lighterRunnable` depends on this order.
QList<SpeechModelSpec> DesktopVoiceEngines::lighterSteps(const SpeechModelSpec &pack, const QString &language)
{
    QList<SpeechModelSpec> steps;
    if (pack.id == nemotronMax)
        steps.append(*specOf(nemotron));
    else if (pack.id == gigaamMultilingualLarge)
        steps.append(*specOf(gigaamMultilingual));
    const std::optional<SpeechModelSpec> light = SpeechModelCatalog::lightFor(language);
    if (light && light->id != pack.id)
        steps.append(*light);
    return steps;
}

// Offers the light pack only while fetching it would help: not when it is the slow pack itself, is
// installed, or is being downloaded.
std::optional<SpeechModelSpec> DesktopVoiceEngines::lightOffer(const SpeechModelSpec &pack,
                                                               const QString &language) const
{
    const std::optional<SpeechModelSpec> light = SpeechModelCatalog::lightFor(language);
    if (!light || light->id == pack.id || d->manager.isInstalled(*light)
        || std::holds_alternative<ModelDownloading>(d->manager.stateOf(*light)))
        return std::nullopt;
    return light;
}

// The language is taken by value because the coroutine suspends, and a reference could outlive the
// caller's string.
QCoro::Task<ModelReadiness> DesktopVoiceEngines::prepare(QString language, PrepareOptions options)
{
    d->lastFailure.reset();
    const std::optional<SpeechModelSpec> found = modelFor(language);
    if (!found) {
        d->lastFailure = PreparationStateError{u"nothing here covers \""_s + language + u'"'};
        co_return ModelReadiness::unavailable;
    }
    const SpeechModelSpec pack = *found;
    // Taken before the first wait so that later steps reach the manager without going through `d`,
    // which may be gone by then.
    SpeechModelManager &manager = d->manager;
    if (manager.isInstalled(pack))
        co_return ModelReadiness::ready;
    const ModelState state = manager.stateOf(pack);
    // The files are on disk, so clearing the failure makes the pack usable without a download.
    // Background preparation leaves the failure standing.
    if (std::holds_alternative<ModelFailed>(state) && manager.hasInstalledFiles(pack)) {
        if (options.background)
            co_return ModelReadiness::unavailable;
        manager.clearFailure(pack);
        co_return manager.isInstalled(pack) ? ModelReadiness::ready : ModelReadiness::unavailable;
    }
    const QPointer<DesktopVoiceEngines> self(this);
    if (std::holds_alternative<ModelDownloading>(state)) {
        // Another preparation (or the settings) downloads it: wait for its end.
        while (std::holds_alternative<ModelDownloading>(manager.stateOf(pack))) {
            NextChange changed(manager);
            co_await changed;
        }
    } else {
        // An offline preference or an explicit choice counts as consent. Otherwise background work
        // declines rather than asks, and with no question configured the download starts at once.
        if (!d->settings.preferOffline && !options.chosen) {
            if (options.background)
                co_return ModelReadiness::declined;
            if (const PackFetchQuestion question = d->settings.fetchQuestion) {
                const auto asking = question(pack, language);
                const bool yes = co_await asking;
                if (!yes)
                    co_return ModelReadiness::declined;
            }
        }
        const auto downloading = manager.download(pack, language);
        co_await downloading;
    }
    // A pack that is simply not installed afterwards, without a failure, is reported as declined
    // and leaves no error behind.
    const ModelState after = manager.stateOf(pack);
    if (std::holds_alternative<ModelNotInstalled>(after))
        co_return ModelReadiness::declined;
    // This object may have been destroyed during the wait, so the failure is stored only if it
    // still exists.
    if (self) {
        if (const std::optional<SpeechPackFailure> failure = SpeechPackFailure::of(after))
            d->lastFailure = *failure;
    }
    co_return manager.isInstalled(pack) ? ModelReadiness::ready : ModelReadiness::unavailable;
}

QCoro::Task<bool> DesktopVoiceEngines::ensureReady(QString language, PrepareOptions options)
{
    const auto preparing = prepare(std::move(language), options);
    const ModelReadiness readiness = co_await preparing;
    co_return readiness == ModelReadiness::ready;
}

const std::optional<PreparationFailure> &DesktopVoiceEngines::lastFailure() const
{
    return d->lastFailure;
}

QStringList DesktopVoiceEngines::dictationEngines(const QString &language) const
{
    const std::optional<DesktopPackPolicy> policy = d->policyOf(language);
    if (!policy)
        return {};
    QStringList ids;
    for (const SpeechModelSpec &pack : policy->engines)
        ids.append(pack.id);
    // Moves large packs to the end and keeps the order otherwise: for Kazakh the policy's large,
    // small becomes small, large, so dictation tries the quicker pack first.
    std::stable_partition(ids.begin(), ids.end(), [](const QString &id) { return !isLargeTier(id); });
    return ids;
}

bool DesktopVoiceEngines::dictationRuns(const QString &id, const QString &) const
{
    const std::optional<SpeechModelSpec> pack = specOf(id);
    return pack && d->runnable(*pack);
}

bool DesktopVoiceEngines::dictationPunctuates(const QString &id, const QString &language) const
{
    return d->punctuates(id, language, true);
}

// Judges by the catalog rather than the installed release, so it can name a pack that is yet to be
// downloaded. The primary is tried first.
std::optional<SpeechModelSpec> DesktopVoiceEngines::dictationPunctuationOffer(const QString &language) const
{
    const std::optional<DesktopPackPolicy> policy = d->policyOf(language);
    if (!policy)
        return std::nullopt;
    QList<SpeechModelSpec> ordered{policy->primary};
    for (const SpeechModelSpec &pack : policy->engines) {
        if (pack != policy->primary)
            ordered.append(pack);
    }
    for (const SpeechModelSpec &pack : ordered) {
        if (d->punctuates(pack.id, language, false))
            return pack;
    }
    return std::nullopt;
}

// Goes from best to least: the chosen pack if it runs, one that runs and punctuates, one that
// merely runs, one worth downloading, and finally "system".
QString DesktopVoiceEngines::dictationEngineFor(const QString &language,
                                                const std::optional<QString> &chosen) const
{
    const QStringList engines = dictationEngines(language);
    if (chosen && engines.contains(*chosen) && dictationRuns(*chosen, language))
        return *chosen;
    QStringList candidates;
    if (const std::optional<SpeechModelSpec> offer = dictationPunctuationOffer(language))
        candidates.append(offer->id);
    candidates.append(engines);
    for (const QString &id : std::as_const(candidates)) {
        if (engines.contains(id) && dictationRuns(id, language) && dictationPunctuates(id, language))
            return id;
    }
    // With no punctuating pack running, a light pack is used only after the heavier ones.
    QStringList reordered = engines;
    std::stable_partition(reordered.begin(), reordered.end(), [](const QString &id) {
        const std::optional<SpeechModelSpec> pack = specOf(id);
        return !pack || pack->weightClass != ModelWeightClass::light;
    });
    for (const QString &id : std::as_const(reordered)) {
        if (dictationRuns(id, language))
            return id;
    }
    // Asks for the policy of strong hardware so that the row's own primary is named even on a
    // light machine. It need not be installed: `dictate` then fetches it. If the only pack is
    // light, "system" is returned instead.
    const std::optional<DesktopPackPolicy> strong = DesktopPackPolicy::forLanguage(language, false);
    if (strong && strong->primary.weightClass != ModelWeightClass::light)
        return strong->primary.id;
    return u"system"_s;
}

void DesktopVoiceEngines::noteTooSlowAlone(const SpeechModelSpec &pack, const QString &language)
{
    if (d->tooSlow.contains(pack.id))
        return;
    // Recorded before the search below, and it is also what makes later verdicts on the same pack
    // return early.
    d->tooSlow.insert(pack.id);
    d->fileLimit(EngineFault::modelTooSlow, pack, language);
    const std::optional<SpeechModelSpec> target = d->switchModels() ? d->lighterRunnable(pack, language)
                                                                    : std::nullopt;
    const std::optional<SpeechModelSpec> offer = lightOffer(pack, language);
    // A target that is itself too slow is no real switch. The standing notice is then kept unless
    // there is a light pack to offer: if nemotron-max gave way to nemotron and that proves slow
    // too, the first notice stays when no offer exists.
    if (!target || d->tooSlow.contains(target->id)) {
        if (d->limit && !offer)
            return;
        d->limit = VoiceLimitNotice{language, pack, std::nullopt, offer};
    } else {
        d->limit = VoiceLimitNotice{language, pack, target, offer};
    }
    Q_EMIT limitChanged();
}

const std::optional<VoiceLimitNotice> &DesktopVoiceEngines::limit() const
{
    return d->limit;
}

} // namespace kestrovale

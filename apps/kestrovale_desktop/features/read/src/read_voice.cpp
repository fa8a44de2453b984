/*
 * Joins a prompter read to the follow controller that listens to the speaker: it chooses the
 * language to listen in, creates recognition engines for it, gets speech packs ready and watches
 * the microphone. Signals from the read, the pack manager, the microphones, the engines and the
 * controller all land in Private, which updates its state, steers the controller and tells the
 * owner through Hooks. The language being read and the language being listened in are kept apart,
 * because the second moves only once its pack can listen. Construction wires everything in a fixed
 * order, and end() or the destructor must dispose of the controller before its callbacks lose what
 * they point at.
 */
#include "kestrovale/read/read_voice.h"

#include "kestrovale/analytics/voice_start_event.h"
#include "kestrovale/core/while_alive.h"
#include "kestrovale/desktop_engine/app_engine.h"
#include "kestrovale/domain/language_detection.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/read/prompter_session.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/desktop_pack_policy.h"
#include "kestrovale/voice_packs/unsupported_language_engine.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <QPointer>
#include <QSet>

#include <algorithm>

namespace kestrovale {

namespace {

// A missing language is passed on as an empty code, so the callers here first check that there is
// a value and use this only to compare two known languages.
bool sameLanguage(const std::optional<QString> &a, const QString &b)
{
    return readsAsOneLanguage(a.value_or(QString()), b);
}

/// How often the microphone list is looked at while following listens.
constexpr std::chrono::seconds microphoneRefreshInterval{5};

} // namespace

// Members are destroyed in reverse order, so the connections go first, while follow outlives
// engines although its callbacks reach into engines. That is why ~ReadVoice disposes of follow
// before any member goes. The constructor fills q, read and hooks by designated initialisers, so
// these must stay in this order and the struct must stay an aggregate.
struct ReadVoice::Private {
    ReadVoice *q;
    const PrompterSession &read;
    Hooks hooks;
    std::unique_ptr<PrompterFollow> follow;
    // Latches: once set it stays set for the life of this object, even when the controller
    // recovers.
    bool hadTrouble = false;

    std::unique_ptr<DesktopVoiceEngines> engines;
    QPointer<SpeechModelManager> speechModels;
    std::shared_ptr<DesktopVoiceMicrophones> microphones;
    std::shared_ptr<DesktopVoiceSettings> voiceSettings;
    std::shared_ptr<TimerSource> timers;
    std::function<std::unique_ptr<SpeechRecognitionEngine>(const QString &)> createEngineInstead;
    std::function<void(const EngineFaultObservation &)> reportFault;
    std::shared_ptr<Analytics> analytics;
    std::optional<QString> primaryLanguage;
    QList<std::optional<QString>> paragraphLanguages;
    QList<int> paragraphStarts;
    // The language being listened in. It can lag behind readingLanguage() while a pack is fetched,
    // and is empty when the script names no language at the start.
    QString language;
    bool engineKindNone = false;
    std::optional<double> downloadFraction;
    std::optional<TimerId> micRefresh;
    // The fallback state last seen. onMicrophones compares against it, so that one loss of the
    // microphone restarts the engine once.
    bool micFellBack = false;
    // Holds the whole notice rather than a flag, so a notice that differs from the dismissed one
    // is shown again.
    std::optional<VoiceLimitNotice> dismissedLimit;
    std::optional<QString> dismissedLockPause; // the pack's id
    /// Languages whose packs are being got ready in the background, so that
    /// every word heard does not ask again.
    QSet<QString> gettingReady;
    ScopedConnection followChanges;
    ScopedConnection readChanges;
    ScopedConnection modelChanges;
    ScopedConnection limitChanges;
    ScopedConnection readScopeChanges;
    ScopedConnection lockChanges;
    ScopedConnection microphoneChanges;

    bool ended() const { return read.ended(); }
    void notify() { hooks.notify(); }

    void onFollowChanged()
    {
        if (ended())
            return;
        const FollowPhase phase = follow->phase();
        // A stopped recogniser counts as trouble only in rirurOzari mode, while errors, refused
        // dictation and deafness count in every mode.
        if (phase == FollowPhase::error || phase == FollowPhase::dictationOff || follow->isDeaf()
            || (follow->cause() == VoiceCause::recogniserStopped && read.mode() == FollowMode::rirurOzari))
            hadTrouble = true;
        hooks.onFollowChanged();
    }

    // ---- languages ----------------------------------------------------

    void readLanguages()
    {
        // Languages belong to the source script's paragraphs, but positions count words in the
        // prompter's script, so the two lists have to be paired up by index first.
        const Script &source = read.sourceScript();
        const QString primary = source.primaryLanguage();
        primaryLanguage = primary.isEmpty() ? std::nullopt : std::optional(primary);
        const QList<ScriptParagraph> &paragraphs = source.paragraphs();
        const QStringList &languages = source.paragraphLanguages();
        QList<std::optional<QString>> found;
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            // Blank source paragraphs are skipped together with their language. With paragraphs
            // "A", "", "B" marked en, fr, de, the result is en, de, which pairs with a prompter
            // script of two paragraphs.
            if (paragraphs[i].text.trimmed().isEmpty())
                continue;
            if (i < languages.size() && !languages[i].isEmpty())
                found.append(languages[i]);
            else
                found.append(std::nullopt);
        }
        const qsizetype count = read.script().paragraphs().size();
        // Languages that do not pair up with the prompter's paragraphs say
        // nothing about them: every word then reads in the primary language.
        paragraphLanguages = found.size() == count ? found : QList<std::optional<QString>>(count);
        paragraphStarts = read.script().paragraphStarts();
    }

    // Finds the paragraph holding a word by taking the last start that is not after it. With
    // starts 0, 40, 90, word 40 gives the entry for 90, minus one, so paragraph 1; word 89 gives
    // the same. A word before the first start counts as paragraph 0. A paragraph with no language,
    // or marked "mul" for several languages, reads in the primary one.
    std::optional<QString> languageAt(int word) const
    {
        if (paragraphStarts.isEmpty())
            return primaryLanguage;
        const auto after = std::upper_bound(paragraphStarts.begin(), paragraphStarts.end(), word);
        const qsizetype index = after == paragraphStarts.begin() ? 0 : (after - paragraphStarts.begin()) - 1;
        if (index < paragraphLanguages.size()) {
            const std::optional<QString> &own = paragraphLanguages[index];
            if (own && *own != u"mul")
                return own;
        }
        return primaryLanguage;
    }

    // Looks one word ahead of the position, so the language turns as the last word of a paragraph
    // is reached: with a paragraph starting at word 40, position 39 already gives that paragraph's
    // language.
    std::optional<QString> readingLanguage() const { return languageAt(read.position() + 1); }

    std::optional<SpeechModelSpec> modelFor(const QString &code) const
    {
        return engines ? engines->modelFor(code) : std::nullopt;
    }

    // An installed pack is not enough: a model whose state is ModelFailed is refused too, so
    // followTextLanguage does not leave a working language for a broken one.
    bool canListenNow(const QString &code) const
    {
        if (!engines || !speechModels)
            return false;
        const std::optional<SpeechModelSpec> model = modelFor(code);
        return model && speechModels->isInstalled(*model)
            && !std::holds_alternative<ModelFailed>(speechModels->stateOf(*model));
    }

    /// Gets a language's pack ready without waiting; asked once at a time per language.
    void getReady(const QString &code, PrepareOptions options)
    {
        // While a request for a code is under way, further ones for it are dropped, whatever
        // options they carry. An empty code, from a script without a language, is ignored.
        if (!engines || code.isEmpty() || gettingReady.contains(code))
            return;
        gettingReady.insert(code);
        // The lambda captures nothing because the closure is gone when getReady returns, while the
        // coroutine may still be waiting. Its parameters live in the coroutine frame instead. The
        // engines pointer is used only before the wait; afterwards the QPointer tells whether the
        // voice still exists.
        const auto run = [](QPointer<ReadVoice> voice, DesktopVoiceEngines *voiceEngines, QString asked,
                            PrepareOptions given) -> QCoro::Task<void> {
            const auto readying = voiceEngines->ensureReady(asked, given);
            co_await readying;
            if (voice)
                voice->d->gettingReady.remove(asked);
        };
        detach(run(QPointer<ReadVoice>(q), engines.get(), code, options),
               QStringLiteral("PrompterSession.getReady"));
    }

    // Runs whenever the read or the packs change, and does nothing while the text still reads as
    // the listening language. If the new pack is not ready, the language stays as it is, and a
    // later call from onModelsChanged makes the switch once the pack can listen.
    void followTextLanguage()
    {
        if (ended())
            return;
        const std::optional<QString> reading = readingLanguage();
        if (!reading || sameLanguage(reading, language))
            return;
        // Outside an active voice read no engine needs replacing, so the controller is only told
        // the language, and a missing pack is not fetched from here.
        const bool active = read.mode() == FollowMode::rirurOzari && read.playing();
        if (canListenNow(*reading)) {
            // Set before the controller is called, because its engineAsked callback works out its
            // answer from this field.
            language = *reading;
            if (active)
                follow->reselectEngine(true, language, false);
            else
                follow->setLanguage(language);
        } else if (active && modelFor(*reading)) {
            // The text moved on to a language whose pack cannot listen yet:
            // keep listening as before and fetch it meanwhile.
            getReady(*reading, {.background = true});
        }
    }

    void onModelsChanged()
    {
        // Comes first because a pack that has just been installed may change the listening
        // language, and the progress below must belong to the new one.
        followTextLanguage();
        std::optional<double> fraction;
        if (speechModels)
            if (const std::optional<SpeechModelSpec> model = modelFor(language)) {
                const ModelState state = speechModels->stateOf(*model);
                if (const auto *downloading = std::get_if<ModelDownloading>(&state))
                    fraction = downloading->progress;
            }
        // Pack changes that leave this language's progress as it was, such as those of another
        // pack, end here without a notification.
        if (fraction == downloadFraction)
            return;
        downloadFraction = fraction;
        if (!ended())
            notify();
    }

    // ---- microphone ---------------------------------------------------

    bool microphoneFellBack() const
    {
        return microphones && (microphones->isMissing() || microphones->fellBack());
    }

    // Called by the controller each time it starts listening. The device report is passed on every
    // time, but a refresh timer that is already running is kept, so restarts do not pile up
    // timers.
    void onMicrophoneOpen(const std::optional<CaptureReport> &report)
    {
        if (!microphones || ended())
            return;
        if (report && report->device)
            microphones->opened(*report->device);
        if (micRefresh)
            return;
        micRefresh = timers->periodic(microphoneRefreshInterval, [this] {
            if (follow->phase() == FollowPhase::listening) {
                detach(microphones->refresh(), QStringLiteral("PrompterSession.microphones"));
                return;
            }
            // The timer ends itself at the first tick that finds the controller no longer
            // listening; the next onMicrophoneOpen starts a new one.
            stopMicRefresh();
        });
    }

    void stopMicRefresh()
    {
        // The id is cleared as it is handed to cancel, so a second call, as when the destructor
        // follows end(), does nothing.
        if (micRefresh)
            timers->cancel(*std::exchange(micRefresh, std::nullopt));
    }

    void onMicrophones()
    {
        if (ended())
            return;
        // Only the step from not fallen back to fallen back restarts the engine. Reports of false,
        // true, true give one restart, at the first true; a later false arms it again.
        const bool fellBack = microphoneFellBack();
        const bool listening = follow->isRunning() && read.mode() == FollowMode::rirurOzari
            && follow->phase() == FollowPhase::listening;
        const bool chosenGone = microphones && microphones->inUse() && !microphones->endpoint();
        if (fellBack && !micFellBack && listening && chosenGone) {
            // Set before the restart, so that a microphone change signalled during reselectEngine
            // does not start another one.
            micFellBack = true;
            follow->reselectEngine(false, std::nullopt, true);
        }
        micFellBack = fellBack;
        notify();
    }

    // ---- engines of the follow controller ------------------------------

    std::unique_ptr<SpeechRecognitionEngine> createEngine(const QString &code)
    {
        // A replacement factory, when given, is used alone: if it returns null, the ordinary
        // engines are not tried. UnsupportedLanguageEngine then fills in, so the controller always
        // receives an engine.
        std::unique_ptr<SpeechRecognitionEngine> made;
        if (createEngineInstead)
            made = createEngineInstead(code);
        else if (engines)
            made = engines->create(code);
        if (!made)
            made = std::make_unique<UnsupportedLanguageEngine>();
        engineKindNone = dynamic_cast<UnsupportedLanguageEngine *>(made.get()) != nullptr;
        return made;
    }

    // Derived from the pack chosen for the listening language, not from the engine that is
    // running, so it gives an answer before any engine exists.
    AsrEngine engineAsked() const
    {
        if (const std::optional<SpeechModelSpec> model = modelFor(language))
            return asrEngineOfSpec(*model);
        return AsrEngine::none;
    }

    // Expects microphones, voiceSettings and reportFault to be set already, since it builds them
    // into the engine settings.
    void makeEngines(SpeechModelManager &models, DesktopVoiceEnginesSettings voice,
                     ServiceLocator &registered, const PrompterStartOptions &options)
    {
        if (microphones)
            voice.captureEndpoint = whileAlive(microphones, std::nullopt, &DesktopVoiceMicrophones::endpoint);
        voice.reportFault = reportFault;
        voice.preferOffline = options.preferOffline;
        if (voiceSettings)
            voice.switchModels = whileAlive(voiceSettings, true,
                                            &DesktopVoiceSettings::switchModelsAutomatically);
        // A lock supplied with the settings wins over the registered one.
        if (!voice.voiceFocus)
            voice.voiceFocus = registered.find<VoiceFocusCore>();
        // The choice made for this start goes before the saved setting, which is consulted only
        // when the start options name no engine.
        voice.chosen = options.chosenEngine;
        if (!voice.chosen && voiceSettings)
            voice.chosen = whileAlive(voiceSettings, std::nullopt, &DesktopVoiceSettings::engineFor);
        const bool hasLock = voice.voiceFocus != nullptr;
        // Taken before the settings are moved into the engines, after which voice can no longer be
        // relied on.
        const auto lock = voice.voiceFocus;
        engines = std::make_unique<DesktopVoiceEngines>(models, std::move(voice));
        // Limits, read scope and lock changes need no state here: limit() and vezizAvorPause()
        // work out their answers afresh when asked.
        const auto onLimit = [this] {
            if (!ended())
                notify();
        };
        limitChanges = QObject::connect(engines.get(), &DesktopVoiceEngines::limitChanged, q, onLimit);
        readScopeChanges = QObject::connect(&engines->readScope(), &EngineReadScope::changed, q, onLimit);
        if (hasLock)
            lockChanges = QObject::connect(lock.get(), &VoiceFocusCore::changed, q, onLimit);
    }

    PrompterFollowSetup followSetup(AppEngine &engine, const PrompterStartOptions &options)
    {
        // The callbacks capture this, which stays valid because Private sits on the heap until
        // ReadVoice goes. The clock pointer is built on an empty shared_ptr, so it owns nothing
        // and never deletes the engine's clock.
        PrompterFollowSetup setup{
            .configuration = options.configuration.value_or(defaultReadFollowerConfiguration),
            .preferOffline = options.preferOffline,
            .mode = read.mode(),
            .speed = read.speed(),
            .script = read.script(),
            .currentWord = [this] { return read.position(); },
            .onWord = [this](int word) { hooks.onWord(word); },
            .onReachedEnd = [this] { hooks.onReachedEnd(); },
            .language = language,
            .createEngine = [this](const QString &code) { return createEngine(code); },
            .engineAsked = [this] { return engineAsked(); },
            .reportFault = reportFault,
            // The engine outlives its reads.
            .clock = std::shared_ptr<MonotonicClock>(std::shared_ptr<void>(), &engine.clock()),
            .timers = engine.sharedTimers()};
        if (microphones) {
            // The step's own state lives in its frame: the controller may let go
            // of the function while the step waits.
            const auto apply = [](QPointer<ReadVoice> voice,
                                  std::shared_ptr<DesktopVoiceMicrophones> chosen) -> QCoro::Task<> {
                const auto applying = chosen->applyForVoice();
                const bool fellBack = co_await applying;
                // A fallback already known when the microphone opens is recorded here, so
                // onMicrophones does not take it for a new loss and restart the engine.
                if (voice)
                    voice->d->micFellBack = fellBack;
            };
            setup.beforeOpen = [this, apply] { return apply(QPointer<ReadVoice>(q), microphones); };
            setup.onListening = [this](const std::optional<CaptureReport> &report) {
                onMicrophoneOpen(report);
            };
        }
        // Decided once, when the setup is built, so makeEngines must have run before followSetup.
        if (engines) {
            setup.preparePack = [this](QString code) { return engines->prepare(std::move(code)); };
            setup.lastPreparationFailure = [this] { return engines->lastFailure(); };
        }
        if (analytics)
            setup.onVoiceStart = [this](VoiceStartOutcome outcome) {
                analytics->track(voiceStartEvent(asrEngineName(engineAsked()), outcome));
            };
        return setup;
    }
};

// The order matters: registered services first, then the engines that use them, then the
// languages, and only then the controller, whose setup takes all of these. Parts of services and
// options are moved out and should not be used by the caller afterwards.
ReadVoice::ReadVoice(PrompterSession &read, AppEngine &engine, PrompterReadServices &services,
                     PrompterStartOptions &options, Hooks hooks)
    : d(std::make_unique<Private>(Private{.q = this, .read = read, .hooks = std::move(hooks)}))
{
    ServiceLocator &registered = engine.services();
    d->microphones = registered.find<DesktopVoiceMicrophones>();
    d->voiceSettings = registered.find<DesktopVoiceSettings>();
    d->timers = engine.sharedTimers();
    d->createEngineInstead = std::move(services.createEngine);
    d->reportFault = std::move(services.reportFault);
    d->analytics = std::move(options.analytics);
    if (services.speechModels)
        d->makeEngines(*services.speechModels, std::move(services.voiceEngines), registered, options);
    d->speechModels = services.speechModels;
    d->readLanguages();
    d->language = d->readingLanguage().value_or(QString());
    if (d->speechModels)
        d->modelChanges = QObject::connect(d->speechModels.data(), &SpeechModelManager::changes, this,
                                           [this] { d->onModelsChanged(); });
    // Asks for the first language's pack at once, in the background, rather than waiting for the
    // controller to need it.
    if (d->engines)
        d->getReady(d->language, {.background = true});

    PrompterFollowSetup setup = d->followSetup(engine, options);
    d->follow = services.follow ? services.follow(std::move(setup)) : controllerFollow(std::move(setup));
    d->followChanges = QObject::connect(d->follow.get(), &PrompterFollow::changed, this,
                                        [this] { d->onFollowChanged(); });
    d->readChanges = QObject::connect(&read, &PrompterSession::changed, this,
                                      [this] { d->followTextLanguage(); });
    if (d->microphones)
        d->microphoneChanges = QObject::connect(d->microphones.get(), &Observable::changed, this,
                                                [this] { d->onMicrophones(); });
}

// The refresh timer and the controller hold callbacks into Private, so both are stopped while its
// members still exist. After end() this disposes of the controller a second time, which every
// PrompterFollow must accept.
ReadVoice::~ReadVoice()
{
    d->stopMicRefresh();
    if (d->follow)
        d->follow->dispose();
}

PrompterFollow &ReadVoice::follow() const
{
    return *d->follow;
}

std::optional<QString> ReadVoice::languageAt(int word) const
{
    return d->languageAt(word);
}
std::optional<QString> ReadVoice::readingLanguage() const
{
    return d->readingLanguage();
}
const QString &ReadVoice::listeningLanguage() const
{
    return d->language;
}
// True, for example, while the text has moved on to French but the French pack is still being
// fetched and English is still listened for.
bool ReadVoice::readingForeignLanguage() const
{
    // A paragraph of no known language is not foreign to any.
    const std::optional<QString> reading = d->readingLanguage();
    return reading && !sameLanguage(reading, d->language);
}

std::optional<SpeechModelSpec> ReadVoice::model() const
{
    return d->modelFor(d->language);
}
bool ReadVoice::covered() const
{
    return model().has_value();
}
RirurOzariingLoad *ReadVoice::load() const
{
    return d->engines ? &d->engines->load() : nullptr;
}
// The fraction is tracked during background downloads too, but is reported only while the
// controller itself is waiting for the pack.
std::optional<double> ReadVoice::downloadProgress() const
{
    return d->follow->phase() == FollowPhase::preparingModel ? d->downloadFraction : std::nullopt;
}
DesktopVoiceEngines *ReadVoice::engines() const
{
    return d->engines.get();
}
SpeechModelManager *ReadVoice::speechModels() const
{
    return d->speechModels.data();
}

FollowPhase ReadVoice::followPhase() const
{
    return d->follow->phase();
}
bool ReadVoice::followLost() const
{
    return d->follow->followerStatus() == FollowerStatus::lost;
}
std::optional<QString> ReadVoice::followHearsNothing() const
{
    return d->follow->hearsNothing();
}
std::optional<QString> ReadVoice::followFailureDetail() const
{
    return d->follow->failureDetail();
}
// A fallback is reported only while listening, when the substitute microphone is really in use.
bool ReadVoice::followMicFellBack() const
{
    return d->follow->phase() == FollowPhase::listening && d->microphoneFellBack();
}
std::optional<VoiceTrouble> ReadVoice::followTrouble() const
{
    const PrompterFollow &follow = *d->follow;
    return voiceTroubleOf(FollowTroubleState{.phase = follow.phase(),
                                             .cause = follow.cause(),
                                             .failureKind = follow.failureKind(),
                                             .failureDetail = follow.failureDetail(),
                                             .hearsNothing = follow.hearsNothing(),
                                             .microphoneAloneRefused = follow.microphoneAloneRefused()},
                          DesktopPackPolicy::forLanguage(d->language).has_value());
}
std::optional<VoiceLimitNotice> ReadVoice::limit() const
{
    if (!d->engines || d->read.mode() != FollowMode::rirurOzari)
        return std::nullopt;
    std::optional<VoiceLimitNotice> limit = d->engines->limit();
    // Compared before the offer is removed below, because dismissedLimit holds the notice exactly
    // as the engines gave it.
    if (!limit || limit == d->dismissedLimit)
        return std::nullopt;
    if (limit->offer && d->speechModels) {
        const ModelState state = d->speechModels->stateOf(*limit->offer);
        // A light pack already here or on its way is no offer any more.
        if (std::holds_alternative<ModelInstalled>(state) || std::holds_alternative<ModelDownloading>(state))
            limit->offer.reset();
    }
    return limit;
}
std::optional<SpeechModelSpec> ReadVoice::vezizAvorPause() const
{
    if (!d->engines || d->read.mode() != FollowMode::rirurOzari)
        return std::nullopt;
    const std::optional<SpeechModelSpec> paused = d->engines->vezizAvorPausedOn(d->language);
    // Only the dismissed pack's pause is hidden; a pause on a pack with another id still shows.
    if (paused && paused->id == d->dismissedLockPause)
        return std::nullopt;
    return paused;
}

// Prepares the packs for both the listening and the reading language, then restarts. Unlike
// listenAgain it does not require a running controller, and it notifies the owner.
void ReadVoice::reselectEngine()
{
    if (d->ended())
        return;
    if (d->engines) {
        d->getReady(d->language, {.chosen = true});
        const std::optional<QString> reading = d->readingLanguage();
        if (reading && !sameLanguage(reading, d->language))
            d->getReady(*reading, {.chosen = true});
    }
    d->follow->reselectEngine(false, std::nullopt, false);
    d->notify();
}

void ReadVoice::listenAgain()
{
    if (!d->ended() && d->follow->isRunning())
        d->follow->reselectEngine(false, std::nullopt, false);
}

// Asks limit() again rather than relying on what was on screen, so a late click does nothing once
// the notice is dismissed, the mode has changed or the pack is installed or downloading.
void ReadVoice::takeLightPack()
{
    if (d->ended() || !d->engines || !d->voiceSettings)
        return;
    const std::optional<VoiceLimitNotice> offered = limit();
    if (!offered || !offered->offer)
        return;
    d->voiceSettings->setEngineFor(offered->language, offered->offer->id);
    // Read after the setting is saved, so the notice that is silenced is the one standing after
    // the change.
    d->dismissedLimit = d->engines->limit();
    // The notice may concern a language other than the one listened in, which reselectEngine would
    // not prepare unless it is also the one being read.
    if (!readsAsOneLanguage(offered->language, d->language))
        d->getReady(offered->language, {.chosen = true});
    reselectEngine();
}

// Dismisses the limit and the lock pause together. With no pause standing, the stored id is
// cleared, so a later pause will show.
void ReadVoice::dismissLimit()
{
    if (d->ended())
        return;
    if (d->engines) {
        d->dismissedLimit = d->engines->limit();
        const std::optional<SpeechModelSpec> paused = d->engines->vezizAvorPausedOn(d->language);
        d->dismissedLockPause = paused ? std::optional(paused->id) : std::nullopt;
    }
    d->notify();
}

// Only refreshes the paragraph table. The listening language follows at the next change of the
// read or of the packs.
void ReadVoice::readLanguages()
{
    d->readLanguages();
}

// A dismissed lock pause may show again after a restart, whereas a dismissed limit stays
// dismissed.
void ReadVoice::restarted()
{
    d->dismissedLockPause.reset();
    if (d->engines)
        d->engines->readScope().endRead();
}

// A read that is not playing is reported as paused whatever the controller does. While playing, a
// missing pack also counts as paused, but an error still counts as running.
SessionPhase ReadVoice::wirePhase() const
{
    if (!d->read.playing())
        return SessionPhase::paused;
    switch (d->follow->phase()) {
    case FollowPhase::preparingModel:
        return SessionPhase::preparing;
    case FollowPhase::packNeeded:
        return SessionPhase::paused;
    default:
        return SessionPhase::running;
    }
}

// The first answer wins: the driving voice's cause, then nothing if the voice is elsewhere, then
// deafness, then the controller's own cause. A stopped recogniser in rirurOzari mode goes before
// deafness, so a controller that is both deaf and stopped reports recogniserStopped there and deaf
// in other modes.
std::optional<QString> ReadVoice::wireCause() const
{
    if (const ReadVoiceDrive *drive = d->read.voiceDrive())
        if (const std::optional<VoiceCause> driven = drive->voiceCause())
            return wireName(*driven);
    // Members hear of this computer's voice only while it drives the read.
    if (d->read.voiceElsewhere())
        return std::nullopt;
    const std::optional<VoiceCause> cause = d->follow->cause();
    const bool stoppedInVoice = cause == VoiceCause::recogniserStopped
        && d->read.mode() == FollowMode::rirurOzari;
    if (d->follow->isDeaf() && !stoppedInVoice)
        return wireName(VoiceCause::deaf);
    if (cause)
        return wireName(*cause);
    return std::nullopt;
}

bool ReadVoice::hadTrouble() const
{
    return d->hadTrouble;
}

// Microphone and controller signals are cut before dispose, so nothing it sets off comes back into
// this object. The engines' load and read scope are closed last, once the controller has let go.
// The controller object itself is kept, so the getters still work after the end.
void ReadVoice::end()
{
    d->microphoneChanges = ScopedConnection();
    d->stopMicRefresh();
    d->followChanges = ScopedConnection();
    d->follow->dispose();
    d->readChanges = ScopedConnection();
    d->modelChanges = ScopedConnection();
    d->limitChanges = ScopedConnection();
    d->readScopeChanges = ScopedConnection();
    d->lockChanges = ScopedConnection();
    if (d->engines) {
        d->engines->load().endRead();
        d->engines->readScope().endRead();
    }
}

} // namespace kestrovale

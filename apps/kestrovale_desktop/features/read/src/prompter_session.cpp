#include "kestrovale/read/prompter_session.h"

#include "kestrovale/analytics/read_end_notes.h"
#include "kestrovale/analytics/voice_start_event.h"
#include "kestrovale/desktop_engine/read_priority_guard.h"
#include "kestrovale/domain/language_detection.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/platform/overlay_control_channel.h"
#include "kestrovale/prompter/position_remap.h"
#include "kestrovale/prompter/script_wire.h"
#include "kestrovale/read/prompter_display_store.h"
#include "kestrovale/speech/speech_model_manager.h"
#include "kestrovale/voice_packs/desktop_pack_policy.h"
#include "kestrovale/voice_packs/unsupported_language_engine.h"
#include "kestrovale/voice_settings/desktop_voice_microphones.h"
#include "kestrovale/voice_settings/desktop_voice_settings.h"

#include <QPointer>
#include <QSet>
#include <QTimer>

#include <algorithm>

namespace kestrovale {

using namespace Qt::StringLiterals;

namespace {

SnapshotLook snapshotLookOf(const PrompterDisplaySettings &look)
{
    return {.readingMode = enumName(look.readingMode()),
            .highlightLead = look.highlightLead(),
            .readingLineVisible = look.readingLineVisible(),
            .readingLine = look.readingLine(),
            .themeId = look.themeId()};
}

SessionMode sessionModeOf(FollowMode mode)
{
    return mode == FollowMode::rirurOzari ? SessionMode::rirurOzari : SessionMode::autoScroll;
}

/// Where a read that starts at a script paragraph begins: the first word of
/// the non-empty paragraph it names, one past the last word beyond them.
int startWordOf(const Script &script, const PrompterScript &prompterScript, int startParagraph)
{
    if (startParagraph < 1)
        return 0;
    const QList<ScriptParagraph> &paragraphs = script.paragraphs();
    int nonEmpty = 0;
    for (int i = 0; i < std::min<qsizetype>(startParagraph, paragraphs.size()); ++i)
        if (!paragraphs[i].text.trimmed().isEmpty())
            ++nonEmpty;
    if (nonEmpty < prompterScript.paragraphStarts().size())
        return prompterScript.paragraphStarts()[nonEmpty];
    return prompterScript.totalWords();
}

bool sameLanguage(const std::optional<QString> &a, const QString &b)
{
    return readsAsOneLanguage(a.value_or(QString()), b);
}

/// How often the microphone list is looked at while following listens.
constexpr std::chrono::seconds microphoneRefreshInterval{5};

} // namespace

struct PrompterSession::Private {
    PrompterSession *q;
    QPointer<AppEngine> engine;
    Script sourceScript;
    QPointer<DesktopConnectivity> connectivity;
    QPointer<DesktopWindows> windows;
    std::function<void(const ReadEndReport &)> onReadReport;
    qint64 startedAt = 0;
    QString id;
    std::shared_ptr<Analytics> analytics;
    std::function<void(double)> onReadEnded;

    PrompterScript script;
    int position = 0;
    int furthestWord = 0;
    bool playing = false;
    double speed = 1.0;
    FollowMode mode = FollowMode::rirurOzari;
    double fontSize = PrompterPlayback::baseFontSize;
    int resetNonce = 0;
    std::optional<PrompterDisplaySettings> look;
    QStringList presentTargets;
    bool ledFromEditor = false;
    bool controlsInEditor = false;
    bool ended = false;
    bool hadVoiceTrouble = false;
    std::unique_ptr<PrompterFollow> follow;
    ScopedConnection commands;
    ScopedConnection followChanges;
    ScopedConnection windowChanges;
    bool ownsHosting = false;
    bool withdrawn = false;
    int holds = 0;
    bool wasHeld = false;
    QStringList windowIds; // in the order they were opened
    QSet<QString> overlayIds;
    QSet<QString> unheldWindowIds;
    int windowSeq = 0;
    bool replacing = false;
    SessionPhase publishedPhase = SessionPhase::paused;
    std::optional<QString> publishedCause;
    /// Keeps the read alive until it ends, whoever else holds it.
    std::shared_ptr<PrompterSession> self;

    // The voice side.
    std::unique_ptr<DesktopVoiceEngines> engines;
    QPointer<SpeechModelManager> speechModels;
    std::shared_ptr<DesktopVoiceMicrophones> microphones;
    std::shared_ptr<DesktopVoiceSettings> voiceSettings;
    std::shared_ptr<TimerSource> timers;
    std::function<std::unique_ptr<SpeechRecognitionEngine>(const QString &)> createEngineInstead;
    std::function<void(const EngineFaultObservation &)> reportFault;
    std::optional<QString> primaryLanguage;
    QList<std::optional<QString>> paragraphLanguages;
    QList<int> paragraphStarts;
    QString language;
    bool engineKindNone = false;
    std::optional<double> downloadFraction;
    std::optional<TimerId> micRefresh;
    bool micFellBack = false;
    std::optional<VoiceLimitNotice> dismissedLimit;
    std::optional<QString> dismissedLockPause; // the pack's id
    /// Languages whose packs are being got ready in the background, so that
    /// every word heard does not ask again.
    QSet<QString> gettingReady;
    ScopedConnection selfChanges;
    ScopedConnection modelChanges;
    ScopedConnection limitChanges;
    ScopedConnection readScopeChanges;
    ScopedConnection lockChanges;
    ScopedConnection microphoneChanges;

    int maxWord() const { return std::max(script.totalWords() - 1, 0); }
    int clampWord(int word) const { return std::clamp(word, 0, maxWord()); }
    bool isHosting() const { return connectivity && connectivity->isHosting(); }
    void notify() { Q_EMIT q->changed(); }

    PrompterPlayback playback() const { return {position, playing, speed, fontSize, resetNonce}; }

    SessionPhase wirePhase() const
    {
        if (!playing)
            return SessionPhase::paused;
        switch (follow->phase()) {
        case FollowPhase::preparingModel:
            return SessionPhase::preparing;
        case FollowPhase::packNeeded:
            return SessionPhase::paused;
        default:
            return SessionPhase::running;
        }
    }

    std::optional<QString> wireCause() const
    {
        const std::optional<VoiceCause> cause = follow->cause();
        const bool stoppedInVoice = cause == VoiceCause::recogniserStopped && mode == FollowMode::rirurOzari;
        if (follow->isDeaf() && !stoppedInVoice)
            return wireName(VoiceCause::deaf);
        if (cause)
            return wireName(*cause);
        return std::nullopt;
    }

    void publish()
    {
        if (!isHosting())
            return;
        const SessionSnapshot snapshot = desktopSnapshotOf(
            playback(), sourceScript, look ? std::optional(snapshotLookOf(*look)) : std::nullopt,
            sessionModeOf(mode), wirePhase(), presentTargets, wireCause(), script);
        publishedPhase = snapshot.phase;
        publishedCause = snapshot.voiceCause;
        if (!withdrawn)
            connectivity->publish(snapshot);
    }

    void pushScript()
    {
        if (isHosting() && !withdrawn)
            connectivity->setScript(desktopScriptOf(sourceScript));
    }

    void attachToHost(bool owns)
    {
        ownsHosting = owns;
        commands = ScopedConnection();
        connectivity->setScript(desktopScriptOf(sourceScript));
        publish();
        commands = QObject::connect(connectivity.data(), &DesktopConnectivity::hostCommand, q,
                                    [this](const SessionCommand &command) { onRemoteCommand(command); });
    }

    void restore()
    {
        if (ended || !withdrawn)
            return;
        withdrawn = false;
        pushScript();
        publish();
    }

    // A device's voice driving the read from elsewhere is not wired yet, so
    // the read may always start and the follow controller always drives.
    bool mayStart() const { return true; }

    void syncDrive()
    {
        const bool shouldRun = playing;
        if (shouldRun && !follow->isRunning())
            follow->play();
        else if (!shouldRun && follow->isRunning())
            follow->pause();
    }

    void setMode(FollowMode next)
    {
        if (next == mode)
            return;
        mode = next;
        if (playing && mode == FollowMode::rirurOzari && !mayStart())
            playing = false;
        follow->setMode(mode);
        syncDrive();
        notify();
        publish();
    }

    void onRemoteCommand(const SessionCommand &command)
    {
        if (ended)
            return;
        if (const auto *setModeCommand = std::get_if<SetMode>(&command)) {
            setMode(setModeCommand->mode == SessionMode::rirurOzari ? FollowMode::rirurOzari
                                                                    : FollowMode::autoScroll);
            return;
        }
        const PrompterPlayback before = playback();
        PrompterPlayback after = applyCommand(command, before, script.totalWords(), script);
        if (after.playing && !before.playing && !mayStart())
            after.playing = false;
        position = after.position;
        playing = after.playing;
        speed = after.speed;
        fontSize = after.fontSize;
        resetNonce = after.resetNonce;
        if (before.speed != after.speed)
            follow->setSpeed(after.speed);
        if (before.resetNonce == after.resetNonce && before.position != after.position)
            follow->seekToWord(after.position, true);
        if (before.resetNonce != after.resetNonce)
            follow->restart();
        if (before.playing != after.playing)
            syncDrive();
        notify();
        publish();
    }

    void onFollowChanged()
    {
        if (ended)
            return;
        const FollowPhase phase = follow->phase();
        if (phase == FollowPhase::error || phase == FollowPhase::dictationOff || follow->isDeaf()
            || (follow->cause() == VoiceCause::recogniserStopped && mode == FollowMode::rirurOzari))
            hadVoiceTrouble = true;
        const bool modeChanged = follow->mode() != mode;
        if (modeChanged)
            mode = follow->mode();
        notify();
        if (modeChanged || wirePhase() != publishedPhase || wireCause() != publishedCause)
            publish();
    }

    void onFollowWord(int word)
    {
        if (ended)
            return;
        position = clampWord(word);
        furthestWord = std::max(furthestWord, position);
        notify();
        publish();
    }

    void onFollowReachedEnd()
    {
        if (ended)
            return;
        playing = false;
        notify();
        publish();
    }

    std::optional<QString> openOverlayWindowId() const
    {
        if (!windows)
            return std::nullopt;
        for (const QString &windowId : windowIds)
            if (overlayIds.contains(windowId) && windows->isOpen(windowId))
                return windowId;
        return std::nullopt;
    }

    bool isStripId(const QString &windowId) const { return windowId.startsWith(id + u"/overlay"); }

    void maybeEnd(bool asked = false)
    {
        if (ended || holds >= 1)
            return;
        if (windows)
            for (const QString &windowId : windowIds)
                if (!unheldWindowIds.contains(windowId) && windows->isOpen(windowId))
                    return;
        if (!asked && !wasHeld && openOverlayWindowId())
            return;
        detach(q->end(), QStringLiteral("PrompterSession.end"));
    }

    void onWindowsChanged()
    {
        for (auto *set : {&overlayIds, &unheldWindowIds})
            for (auto it = set->begin(); it != set->end();)
                it = windows->isOpen(*it) ? std::next(it) : set->erase(it);
        maybeEnd();
    }

    /// Makes sure the hub hosts the read's show and gives its port; none when
    /// there is no hub or no port, or the read ended meanwhile.
    QCoro::Task<std::optional<int>> hostForWindows()
    {
        if (!connectivity || ended)
            co_return std::nullopt;
        if (!connectivity->isHosting()) {
            const auto starting = connectivity->startHosting();
            co_await starting;
            if (ended || !connectivity)
                co_return std::nullopt;
            attachToHost(true);
        } else if (!commands.connected()) {
            attachToHost(false);
        }
        restore();
        co_return connectivity->hostPort();
    }

    QCoro::Task<std::optional<QString>> openWindow(WindowConfig config, QStringList arguments, QString kind,
                                                   bool holdsRead)
    {
        if (!windows || ended)
            co_return std::nullopt;
        const QString windowId = id + u'/' + (kind == u"overlay" ? u"overlay"_s : u"w"_s)
            + QString::number(windowSeq++);
        windowIds.append(windowId);
        if (kind == u"overlay")
            overlayIds.insert(windowId);
        if (holdsRead)
            wasHeld = true;
        else
            unheldWindowIds.insert(windowId);
        ++holds;
        const QPointer<DesktopWindows> service = windows;
        const auto settle = [this, windowId, service] {
            const bool open = service && service->isOpen(windowId);
            if (!open) {
                windowIds.removeAll(windowId);
                unheldWindowIds.remove(windowId);
            }
            holds = std::max(holds - 1, 0);
            maybeEnd();
            return open;
        };
        try {
            const auto opening = service->openWindow(arguments, config, windowId, kind);
            co_await opening;
        } catch (...) {
            settle();
            throw;
        }
        if (settle())
            co_return windowId;
        co_return std::nullopt;
    }

    // ---- languages ----------------------------------------------------

    void readLanguages()
    {
        const QString primary = sourceScript.primaryLanguage();
        primaryLanguage = primary.isEmpty() ? std::nullopt : std::optional(primary);
        const QList<ScriptParagraph> &paragraphs = sourceScript.paragraphs();
        const QStringList &languages = sourceScript.paragraphLanguages();
        QList<std::optional<QString>> found;
        for (qsizetype i = 0; i < paragraphs.size(); ++i) {
            if (paragraphs[i].text.trimmed().isEmpty())
                continue;
            if (i < languages.size() && !languages[i].isEmpty())
                found.append(languages[i]);
            else
                found.append(std::nullopt);
        }
        const qsizetype count = script.paragraphs().size();
        // Languages that do not pair up with the prompter's paragraphs say
        // nothing about them: every word then reads in the primary language.
        paragraphLanguages = found.size() == count ? found : QList<std::optional<QString>>(count);
        paragraphStarts = script.paragraphStarts();
    }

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

    std::optional<QString> readingLanguage() const { return languageAt(position + 1); }

    std::optional<SpeechModelSpec> modelFor(const QString &code) const
    {
        return engines ? engines->modelFor(code) : std::nullopt;
    }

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
        if (!engines || code.isEmpty() || gettingReady.contains(code))
            return;
        gettingReady.insert(code);
        const auto run = [](QPointer<PrompterSession> read, DesktopVoiceEngines *voice, QString asked,
                            PrepareOptions given) -> QCoro::Task<void> {
            const auto readying = voice->ensureReady(asked, given);
            co_await readying;
            if (read)
                read->d->gettingReady.remove(asked);
        };
        detach(run(QPointer<PrompterSession>(q), engines.get(), code, options),
               QStringLiteral("PrompterSession.getReady"));
    }

    void followTextLanguage()
    {
        if (ended)
            return;
        const std::optional<QString> reading = readingLanguage();
        if (!reading || sameLanguage(reading, language))
            return;
        const bool active = mode == FollowMode::rirurOzari && playing;
        if (canListenNow(*reading)) {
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
        followTextLanguage();
        std::optional<double> fraction;
        if (speechModels)
            if (const std::optional<SpeechModelSpec> model = modelFor(language)) {
                const ModelState state = speechModels->stateOf(*model);
                if (const auto *downloading = std::get_if<ModelDownloading>(&state))
                    fraction = downloading->progress;
            }
        if (fraction == downloadFraction)
            return;
        downloadFraction = fraction;
        if (!ended)
            notify();
    }

    // ---- microphone ---------------------------------------------------

    bool microphoneFellBack() const
    {
        return microphones && (microphones->isMissing() || microphones->fellBack());
    }

    void onMicrophoneOpen(const std::optional<CaptureReport> &report)
    {
        if (!microphones || ended)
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
            stopMicRefresh();
        });
    }

    void stopMicRefresh()
    {
        if (micRefresh)
            timers->cancel(*std::exchange(micRefresh, std::nullopt));
    }

    void onMicrophones()
    {
        if (ended)
            return;
        const bool fellBack = microphoneFellBack();
        const bool listening = follow->isRunning() && mode == FollowMode::rirurOzari
            && follow->phase() == FollowPhase::listening;
        const bool chosenGone = microphones && microphones->inUse() && !microphones->endpoint();
        if (fellBack && !micFellBack && listening && chosenGone) {
            micFellBack = true;
            follow->reselectEngine(false, std::nullopt, true);
        }
        micFellBack = fellBack;
        notify();
    }

    // ---- engines of the follow controller ------------------------------

    std::unique_ptr<SpeechRecognitionEngine> createEngine(const QString &code)
    {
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

    AsrEngine engineAsked() const
    {
        if (const std::optional<SpeechModelSpec> model = modelFor(language))
            return asrEngineOfSpec(*model);
        return AsrEngine::none;
    }

    void endVoice()
    {
        stopMicRefresh();
        microphoneChanges = ScopedConnection();
        selfChanges = ScopedConnection();
        modelChanges = ScopedConnection();
        limitChanges = ScopedConnection();
        readScopeChanges = ScopedConnection();
        lockChanges = ScopedConnection();
        if (engines) {
            engines->load().endRead();
            engines->readScope().endRead();
        }
    }

    void sendToStrip(const QString &method)
    {
        const auto stripId = openOverlayWindowId();
        if (!stripId || !engine)
            return;
        detach(OverlayControlChannel::send(engine->endpoint(), *stripId, method),
               QStringLiteral("PrompterSession.strip"));
    }
};

PrompterSession::PrompterSession(AppEngine &engine, Script script, PrompterReadServices services,
                                 PrompterStartOptions options)
    : d(std::make_unique<Private>(Private{.q = this, .engine = &engine, .sourceScript = std::move(script)}))
{
    d->connectivity = services.connectivity;
    d->windows = services.windows;
    d->onReadReport = std::move(services.onReadReport);
    d->analytics = std::move(options.analytics);
    d->onReadEnded = std::move(options.onReadEnded);
    d->presentTargets = options.presentTargets;
    d->startedAt = engine.clock().nowMicroseconds();
    d->id = u"prompter:"_s + d->sourceScript.id() + u':' + QString::number(engine.scope().nextReadSequence());

    d->script = PrompterScript::of(d->sourceScript);
    d->mode = options.initialMode;
    d->playing = !options.startPaused;
    d->position = startWordOf(d->sourceScript, d->script, options.startParagraph);

    // The voice engines, the languages and the follow controller.
    ServiceLocator &registered = engine.services();
    d->microphones = registered.find<DesktopVoiceMicrophones>();
    d->voiceSettings = registered.find<DesktopVoiceSettings>();
    d->timers = engine.sharedTimers();
    d->createEngineInstead = std::move(services.createEngine);
    d->reportFault = std::move(services.reportFault);
    if (services.speechModels) {
        DesktopVoiceEnginesSettings voice = std::move(services.voiceEngines);
        if (d->microphones)
            voice.captureEndpoint = [microphones = std::weak_ptr(d->microphones)] {
                const auto alive = microphones.lock();
                return alive ? alive->endpoint() : std::nullopt;
            };
        voice.reportFault = d->reportFault;
        voice.preferOffline = options.preferOffline;
        if (d->voiceSettings)
            voice.switchModels = [settings = std::weak_ptr(d->voiceSettings)] {
                const auto alive = settings.lock();
                return !alive || alive->switchModelsAutomatically();
            };
        if (!voice.voiceFocus)
            voice.voiceFocus = registered.find<VoiceFocusCore>();
        voice.chosen = options.chosenEngine;
        if (!voice.chosen && d->voiceSettings)
            voice.chosen = [settings = std::weak_ptr(d->voiceSettings)](const QString &language) {
                const auto alive = settings.lock();
                return alive ? alive->engineFor(language) : std::nullopt;
            };
        const bool hasLock = voice.voiceFocus != nullptr;
        const auto lock = voice.voiceFocus;
        d->engines = std::make_unique<DesktopVoiceEngines>(*services.speechModels, std::move(voice));
        const auto onLimit = [this] {
            if (!d->ended)
                d->notify();
        };
        d->limitChanges = QObject::connect(d->engines.get(), &DesktopVoiceEngines::limitChanged, this,
                                           onLimit);
        d->readScopeChanges = QObject::connect(&d->engines->readScope(), &EngineReadScope::changed, this,
                                               onLimit);
        if (hasLock)
            d->lockChanges = QObject::connect(lock.get(), &VoiceFocusCore::changed, this, onLimit);
    }
    d->speechModels = services.speechModels;
    d->readLanguages();
    d->language = d->readingLanguage().value_or(QString());
    if (d->speechModels)
        d->modelChanges = QObject::connect(d->speechModels.data(), &SpeechModelManager::changes, this,
                                           [this] { d->onModelsChanged(); });
    if (d->engines)
        d->getReady(d->language, {.background = true});

    PrompterFollowSetup setup{
        .configuration = options.configuration.value_or(defaultReadFollowerConfiguration),
        .preferOffline = options.preferOffline,
        .mode = d->mode,
        .speed = d->speed,
        .script = d->script,
        .currentWord = [this] { return d->position; },
        .onWord = [this](int word) { d->onFollowWord(word); },
        .onReachedEnd = [this] { d->onFollowReachedEnd(); },
        .language = d->language,
        .createEngine = [this](const QString &code) { return d->createEngine(code); },
        .engineAsked = [this] { return d->engineAsked(); },
        .reportFault = d->reportFault,
        // The engine outlives its reads.
        .clock = std::shared_ptr<MonotonicClock>(std::shared_ptr<void>(), &engine.clock()),
        .timers = engine.sharedTimers()};
    if (d->microphones) {
        // The step's own state lives in its frame: the controller may let go
        // of the function while the step waits.
        const auto apply = [](QPointer<PrompterSession> read,
                              std::shared_ptr<DesktopVoiceMicrophones> microphones) -> QCoro::Task<> {
            const auto applying = microphones->applyForVoice();
            const bool fellBack = co_await applying;
            if (read)
                read->d->micFellBack = fellBack;
        };
        setup.beforeOpen = [this, apply] { return apply(QPointer<PrompterSession>(this), d->microphones); };
        setup.onListening = [this](const std::optional<CaptureReport> &report) {
            d->onMicrophoneOpen(report);
        };
    }
    if (d->engines) {
        setup.preparePack = [this](QString code) { return d->engines->prepare(std::move(code)); };
        setup.lastPreparationFailure = [this] { return d->engines->lastFailure(); };
    }
    if (d->analytics)
        setup.onVoiceStart = [this](VoiceStartOutcome outcome) {
            d->analytics->track(voiceStartEvent(asrEngineName(d->engineAsked()), outcome));
        };
    d->follow = services.follow ? services.follow(std::move(setup)) : controllerFollow(std::move(setup));
    d->followChanges = QObject::connect(d->follow.get(), &PrompterFollow::changed, this,
                                        [this] { d->onFollowChanged(); });
    d->selfChanges = QObject::connect(this, &PrompterSession::changed, this,
                                      [this] { d->followTextLanguage(); });
    if (d->microphones)
        d->microphoneChanges = QObject::connect(d->microphones.get(), &Observable::changed, this,
                                                [this] { d->onMicrophones(); });
    if (d->playing)
        d->follow->play();
    if (d->windows)
        d->windowChanges = QObject::connect(d->windows.data(), &DesktopWindows::changed, this,
                                            [this] { d->onWindowsChanged(); });
    if (d->isHosting())
        d->attachToHost(false);
    ReadPriorityGuard::begin(engine, d->id);
}

PrompterSession::~PrompterSession()
{
    d->stopMicRefresh();
    if (d->follow)
        d->follow->dispose();
}

QCoro::Task<std::shared_ptr<PrompterSession>> PrompterSession::start(AppEngine &engine, Script script,
                                                                     PrompterReadServices services,
                                                                     PrompterStartOptions options)
{
    ServiceLocator &registered = engine.services();
    if (!options.analytics)
        options.analytics = registered.find<Analytics>();
    if (!options.onReadEnded) {
        auto measurement = registered.find<DesktopMeasurement>();
        auto crashConsent = registered.find<DesktopCrashConsent>();
        if (measurement || crashConsent)
            options.onReadEnded = [measurement, crashConsent](double fraction) {
                if (measurement)
                    measurement->noteReadEnded(fraction);
                if (crashConsent)
                    crashConsent->noteReadEnded(fraction);
            };
    }
    const QPointer<AppEngine> alive(&engine);
    while (PrompterSession *running = current(engine)) {
        if (running->ended())
            break;
        const std::shared_ptr<PrompterSession> keep = running->shared_from_this();
        if (running->sourceScript().id() == script.id()) {
            running->setPresentTargets(options.presentTargets);
            co_return keep;
        }
        const auto ending = running->end();
        co_await ending;
        if (!alive)
            co_return std::shared_ptr<PrompterSession>();
    }
    std::shared_ptr<PrompterSession> session(new PrompterSession(engine, std::move(script),
                                                                 std::move(services), std::move(options)));
    session->d->self = session;
    engine.scope().setCurrentRead(session.get());

    const QPointer<PrompterSession> weak(session.get());
    const auto seedLook = [](PrompterDisplayStore store,
                             QPointer<PrompterSession> read) -> QCoro::Task<void> {
        const auto loading = store.load();
        const PrompterDisplaySettings settings = co_await loading;
        if (read && !read->ended() && !read->look())
            read->setLook(settings);
    };
    detach(seedLook(PrompterDisplayStore(&engine), weak), QStringLiteral("PrompterSession.seedLook"));
    co_return session;
}

PrompterSession *PrompterSession::current(const AppEngine &engine)
{
    return qobject_cast<PrompterSession *>(engine.scope().currentRead());
}

bool PrompterSession::isScriptBeingRead(const AppEngine &engine, const QString &scriptId)
{
    const PrompterSession *read = current(engine);
    return read && !read->ended() && read->sourceScript().id() == scriptId;
}

QCoro::Task<void> PrompterSession::end()
{
    if (d->ended)
        co_return;
    const std::shared_ptr<PrompterSession> keep = shared_from_this();
    if (d->engine)
        ReadPriorityGuard::end(*d->engine, d->id);
    if (!d->presentTargets.isEmpty()) {
        d->presentTargets = {};
        d->publish();
    }
    withdraw();
    d->ended = true;
    if (d->engine && d->engine->scope().currentRead() == this)
        d->engine->scope().setCurrentRead(nullptr);
    if (d->script.totalWords() > 1) {
        const double fraction = double(d->furthestWord + 1) / double(d->script.totalWords());
        if (d->onReadEnded)
            d->onReadEnded(fraction);
        if (d->onReadReport) {
            const qint64 now = d->engine ? d->engine->clock().nowMicroseconds() : d->startedAt;
            d->onReadReport({.duration = std::chrono::microseconds(now - d->startedAt),
                             .hadVoiceTrouble = d->hadVoiceTrouble,
                             .fraction = fraction});
        }
    }
    d->windowChanges = ScopedConnection();
    d->microphoneChanges = ScopedConnection();
    d->stopMicRefresh();
    d->followChanges = ScopedConnection();
    d->follow->dispose();
    d->endVoice();
    d->commands = ScopedConnection();
    if (d->ownsHosting && d->connectivity) {
        const auto stopping = d->connectivity->stopHosting();
        co_await stopping;
        d->ownsHosting = false;
    }
    if (d->windows) {
        const QStringList ids = d->windowIds;
        for (const QString &windowId : ids) {
            if (!d->windows || !d->windows->isOpen(windowId))
                continue;
            const auto closing = d->windows->closeWindow(windowId);
            co_await closing;
        }
    }
    d->windowIds.clear();
    d->unheldWindowIds.clear();
    // Let go of the read on a later turn, never inside its own call.
    QTimer::singleShot(0, [self = std::move(d->self)] {});
}

void PrompterSession::withdraw()
{
    if (d->ended || d->withdrawn)
        return;
    d->withdrawn = true;
    if (d->isHosting())
        d->connectivity->withdrawScript();
}

void PrompterSession::acquireSurface()
{
    if (d->ended)
        return;
    ++d->holds;
    d->wasHeld = true;
}

void PrompterSession::releaseSurface()
{
    if (d->ended)
        return;
    d->holds = std::max(d->holds - 1, 0);
    d->maybeEnd();
}

void PrompterSession::endUnlessHeld()
{
    d->maybeEnd(true);
}

void PrompterSession::seekTo(int word)
{
    if (d->ended)
        return;
    d->position = d->clampWord(word);
    d->follow->seekToWord(d->position, true);
    d->notify();
    d->publish();
}

void PrompterSession::seekWords(int delta)
{
    if (d->ended)
        return;
    d->position = d->clampWord(d->position + delta);
    d->follow->seekToWord(d->position, false);
    d->notify();
    d->publish();
}

bool PrompterSession::stepBlock(int direction)
{
    if (d->ended || direction == 0 || d->script.paragraphs().isEmpty())
        return false;
    const int target = blockAt(d->position) + (direction < 0 ? -1 : 1);
    if (target < 0 || target >= blockCount())
        return false;
    seekTo(firstWordOfBlock(target));
    return true;
}

void PrompterSession::toTop()
{
    if (!d->ended)
        seekTo(0);
}

void PrompterSession::reset()
{
    if (d->ended)
        return;
    d->position = 0;
    ++d->resetNonce;
    d->dismissedLockPause.reset();
    if (d->engines)
        d->engines->readScope().endRead();
    d->follow->restart();
    d->notify();
    d->publish();
}

int PrompterSession::blockAt(int word) const
{
    const QList<int> &starts = d->script.paragraphStarts();
    if (starts.isEmpty())
        return 0;
    const auto after = std::upper_bound(starts.begin(), starts.end(), word);
    return after == starts.begin() ? 0 : int(std::distance(starts.begin(), after) - 1);
}

int PrompterSession::firstWordOfBlock(int index) const
{
    const QList<int> &starts = d->script.paragraphStarts();
    if (starts.isEmpty())
        return 0;
    return starts[std::clamp<qsizetype>(index, 0, starts.size() - 1)];
}

int PrompterSession::blockCount() const
{
    return int(d->script.paragraphs().size());
}

void PrompterSession::togglePlay()
{
    if (d->ended)
        return;
    if (!d->playing && !d->mayStart()) {
        d->notify();
        return;
    }
    d->playing = !d->playing;
    d->syncDrive();
    d->notify();
    d->publish();
}

void PrompterSession::ensurePlaying()
{
    if (!d->ended && !d->playing)
        togglePlay();
}

void PrompterSession::pauseForVoice()
{
    if (d->ended || !d->playing)
        return;
    d->playing = false;
    d->syncDrive();
    d->notify();
    d->publish();
}

void PrompterSession::changeSpeed(double delta)
{
    if (d->ended)
        return;
    d->speed = std::clamp(d->speed + delta, PrompterPlayback::minSpeed, PrompterPlayback::maxSpeed);
    d->follow->setSpeed(d->speed);
    d->notify();
    d->publish();
}

void PrompterSession::toggleMode()
{
    if (!d->ended)
        d->setMode(d->mode == FollowMode::rirurOzari ? FollowMode::autoScroll : FollowMode::rirurOzari);
}

void PrompterSession::heard(int word)
{
    if (d->ended || !d->playing)
        return;
    const int p = d->clampWord(word);
    if (p == d->position)
        return;
    d->position = p;
    d->furthestWord = std::max(d->furthestWord, p);
    d->notify();
    d->publish();
}

void PrompterSession::beginScrub()
{
    if (!d->ended)
        d->follow->beginScrub();
}

bool PrompterSession::replaceScript(const Script &script)
{
    if (d->ended || d->replacing)
        return false;
    if (desktopScriptHashOf(script) == desktopScriptHashOf(d->sourceScript)) {
        if (script.versions() == d->sourceScript.versions()
            && script.blockIds() == d->sourceScript.blockIds())
            return false;
        d->sourceScript = script;
        d->pushScript();
        d->notify();
        return true;
    }
    d->replacing = true;
    struct ClearOnExit {
        bool &flag;
        ~ClearOnExit() { flag = false; }
    } clear{d->replacing};
    // Everything the new text gives is worked out before any of it is kept,
    // so a failure on the way leaves the read as it was.
    PrompterScript next = PrompterScript::of(script);
    const int nextPosition = std::clamp(remapWordPosition(d->script, next, d->position), 0,
                                        std::max(next.totalWords() - 1, 0));
    d->script = std::move(next);
    d->position = nextPosition;
    d->sourceScript = script;
    d->readLanguages();
    d->follow->replaceScript(d->script, d->position);
    d->pushScript();
    d->publish();
    d->notify();
    return true;
}

void PrompterSession::setPresentTargets(const QStringList &targets)
{
    if (targets == d->presentTargets)
        return;
    d->presentTargets = targets;
    if (d->ended)
        return;
    if (d->withdrawn && !targets.isEmpty()) {
        d->withdrawn = false;
        d->pushScript();
    }
    d->publish();
}

void PrompterSession::setLook(const PrompterDisplaySettings &look)
{
    if (d->ended || d->look == look)
        return;
    d->look = look;
    d->publish();
}

void PrompterSession::setLedFromEditor(bool)
{
    if (d->ended || d->ledFromEditor)
        return;
    d->ledFromEditor = true;
    d->notify();
}

void PrompterSession::setControlsInEditor(bool)
{
    if (d->ended || d->controlsInEditor)
        return;
    d->controlsInEditor = true;
    d->notify();
}

QCoro::Task<std::optional<QString>> PrompterSession::openDisplaySurface(QString memberName,
                                                                        std::optional<QString> display,
                                                                        std::optional<QString> displayKey)
{
    const std::shared_ptr<PrompterSession> keep = shared_from_this();
    const auto hosting = d->hostForWindows();
    const std::optional<int> port = co_await hosting;
    if (!port)
        co_return std::nullopt;
    const QString title = d->sourceScript.title().trimmed().isEmpty() ? u"Kestrovale"_s
                                                                      : d->sourceScript.title();
    const WindowConfig config{.size = {1000, 700},
                              .minimumSize = QSize(640, 420),
                              .title = title,
                              .resizable = true,
                              .borderless = false,
                              .alwaysOnTop = false,
                              .display = display};
    QStringList arguments = WindowBootstrap::encodeDisplayJoin(memberName, *port,
                                                               d->connectivity->hostSecret());
    if (displayKey && !displayKey->isEmpty())
        arguments += WindowBootstrap::encodeDisplayKey(*displayKey);
    const auto opening = d->openWindow(config, arguments, u"detached"_s, true);
    co_return co_await opening;
}

QCoro::Task<std::optional<QString>> PrompterSession::openStripSurface()
{
    if (const auto open = d->openOverlayWindowId())
        co_return open;
    const std::shared_ptr<PrompterSession> keep = shared_from_this();
    const auto hosting = d->hostForWindows();
    const std::optional<int> port = co_await hosting;
    if (!port)
        co_return std::nullopt;
    const WindowConfig config{.size = {760, 150},
                              .minimumSize = QSize(320, 60),
                              .title = std::nullopt,
                              .resizable = true,
                              .borderless = true,
                              .alwaysOnTop = true};
    const QStringList arguments = WindowBootstrap::encodeDisplayJoin(u"Strip"_s, *port,
                                                                     d->connectivity->hostSecret());
    const auto opening = d->openWindow(config, arguments, u"overlay"_s, false);
    co_return co_await opening;
}

QCoro::Task<void> PrompterSession::closeStripSurface()
{
    const auto open = d->openOverlayWindowId();
    if (!open)
        co_return;
    const auto closing = d->windows->closeWindow(*open);
    co_await closing;
}

QCoro::Task<void> PrompterSession::closeDisplayWindows()
{
    if (!d->windows)
        co_return;
    const std::shared_ptr<PrompterSession> keep = shared_from_this();
    const QStringList ids = d->windowIds;
    for (const QString &windowId : ids) {
        if (d->isStripId(windowId) || !d->windows || !d->windows->isOpen(windowId))
            continue;
        const auto closing = d->windows->closeWindow(windowId);
        co_await closing;
    }
}

void PrompterSession::reloadOverlayBindings()
{
    d->sendToStrip(u"reloadBindings"_s);
}

void PrompterSession::toggleOverlayAdjust()
{
    d->sendToStrip(u"adjust"_s);
}

void PrompterSession::toggleOverlayClickThrough()
{
    d->sendToStrip(u"clickThrough"_s);
}

void PrompterSession::collapseOverlay()
{
    d->sendToStrip(u"collapse"_s);
}

void PrompterSession::closeOverlay()
{
    if (const auto open = d->openOverlayWindowId())
        detach(d->windows->closeWindow(*open), QStringLiteral("PrompterSession.closeOverlay"));
}

const QString &PrompterSession::id() const
{
    return d->id;
}
const Script &PrompterSession::sourceScript() const
{
    return d->sourceScript;
}
const PrompterScript &PrompterSession::script() const
{
    return d->script;
}
int PrompterSession::position() const
{
    return d->position;
}
int PrompterSession::furthestWord() const
{
    return d->furthestWord;
}
PrompterPlayback PrompterSession::playback() const
{
    return d->playback();
}
bool PrompterSession::playing() const
{
    return d->playing;
}
double PrompterSession::speed() const
{
    return d->speed;
}
FollowMode PrompterSession::mode() const
{
    return d->mode;
}
double PrompterSession::fontSize() const
{
    return d->fontSize;
}
int PrompterSession::resetNonce() const
{
    return d->resetNonce;
}
const std::optional<PrompterDisplaySettings> &PrompterSession::look() const
{
    return d->look;
}
const QStringList &PrompterSession::presentTargets() const
{
    return d->presentTargets;
}
bool PrompterSession::ledFromEditor() const
{
    return d->ledFromEditor;
}
bool PrompterSession::controlsInEditor() const
{
    return d->controlsInEditor;
}
bool PrompterSession::ended() const
{
    return d->ended;
}
bool PrompterSession::isHosting() const
{
    return d->isHosting();
}
bool PrompterSession::canOpenWindows() const
{
    return d->windows != nullptr;
}
PrompterFollow &PrompterSession::follow() const
{
    return *d->follow;
}

std::optional<QString> PrompterSession::languageAt(int word) const
{
    return d->languageAt(word);
}
std::optional<QString> PrompterSession::readingLanguage() const
{
    return d->readingLanguage();
}
const QString &PrompterSession::listeningLanguage() const
{
    return d->language;
}
bool PrompterSession::readingForeignLanguage() const
{
    // A paragraph of no known language is not foreign to any.
    const std::optional<QString> reading = d->readingLanguage();
    return reading && !sameLanguage(reading, d->language);
}
std::optional<SpeechModelSpec> PrompterSession::voiceModel() const
{
    return d->modelFor(d->language);
}
bool PrompterSession::voiceCovered() const
{
    return voiceModel().has_value();
}
RirurOzariingLoad *PrompterSession::voiceLoad() const
{
    return d->engines ? &d->engines->load() : nullptr;
}
std::optional<double> PrompterSession::downloadProgress() const
{
    return d->follow->phase() == FollowPhase::preparingModel ? d->downloadFraction : std::nullopt;
}
FollowPhase PrompterSession::followPhase() const
{
    return d->follow->phase();
}
bool PrompterSession::followLost() const
{
    return d->follow->followerStatus() == FollowerStatus::lost;
}
std::optional<QString> PrompterSession::followHearsNothing() const
{
    return d->follow->hearsNothing();
}
std::optional<QString> PrompterSession::followFailureDetail() const
{
    return d->follow->failureDetail();
}
bool PrompterSession::followMicFellBack() const
{
    return d->follow->phase() == FollowPhase::listening && d->microphoneFellBack();
}
std::optional<VoiceTrouble> PrompterSession::followTrouble() const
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
std::optional<VoiceLimitNotice> PrompterSession::voiceLimit() const
{
    if (!d->engines || d->mode != FollowMode::rirurOzari)
        return std::nullopt;
    std::optional<VoiceLimitNotice> limit = d->engines->limit();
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
std::optional<SpeechModelSpec> PrompterSession::vezizAvorPause() const
{
    if (!d->engines || d->mode != FollowMode::rirurOzari)
        return std::nullopt;
    const std::optional<SpeechModelSpec> paused = d->engines->vezizAvorPausedOn(d->language);
    if (paused && paused->id == d->dismissedLockPause)
        return std::nullopt;
    return paused;
}
DesktopVoiceEngines *PrompterSession::voiceEngines() const
{
    return d->engines.get();
}

SpeechModelManager *PrompterSession::speechModels() const
{
    return d->speechModels.data();
}

void PrompterSession::reselectEngine()
{
    if (d->ended)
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

void PrompterSession::listenAgain()
{
    if (!d->ended && d->follow->isRunning())
        d->follow->reselectEngine(false, std::nullopt, false);
}

void PrompterSession::takeLightPack()
{
    if (d->ended || !d->engines || !d->voiceSettings)
        return;
    const std::optional<VoiceLimitNotice> limit = voiceLimit();
    if (!limit || !limit->offer)
        return;
    d->voiceSettings->setEngineFor(limit->language, limit->offer->id);
    d->dismissedLimit = d->engines->limit();
    if (!readsAsOneLanguage(limit->language, d->language))
        d->getReady(limit->language, {.chosen = true});
    reselectEngine();
}

void PrompterSession::dismissVoiceLimit()
{
    if (d->ended)
        return;
    if (d->engines) {
        d->dismissedLimit = d->engines->limit();
        const std::optional<SpeechModelSpec> paused = d->engines->vezizAvorPausedOn(d->language);
        d->dismissedLockPause = paused ? std::optional(paused->id) : std::nullopt;
    }
    d->notify();
}

bool PrompterSession::hasDetachedWindow() const
{
    if (!d->windows)
        return false;
    return std::any_of(d->windowIds.begin(), d->windowIds.end(),
                       [this](const QString &windowId) { return d->windows->isOpen(windowId); });
}

bool PrompterSession::drivenFromEditor() const
{
    return hasDetachedWindow() || d->ledFromEditor || d->controlsInEditor;
}

} // namespace kestrovale

#include "kestrovale/speech/tone_speech_engine.h"

#include "kestrovale/speech/speech_model_store.h"
#include "kestrovale/speech/voice_tracking_load.h"

#include "kestrovale/core/one_shot.h"

#include <QCoreApplication>
#include <QPointer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale {

namespace {

class HostLeaseRequest final : public EngineLeaseRequest
{
public:
    explicit HostLeaseRequest(std::shared_ptr<ModelRequest> request) : m_request(std::move(request)) {}
    void onSettled(std::function<void(const LeaseOutcome &)> callback) override
    {
        m_request->onSettled(std::move(callback));
    }
    void cancel() override { m_request->cancel(); }

private:
    std::shared_ptr<ModelRequest> m_request;
};

class HostForEngines final : public EngineModelHost
{
public:
    explicit HostForEngines(std::shared_ptr<SpeechModelHost> host) : m_host(std::move(host)) {}
    std::shared_ptr<EngineLeaseRequest> request(const SpeechModelSpec &spec, const ToneLoad &load,
                                                const ToneSessionPlan &plan, std::function<void()> overdue,
                                                std::optional<std::chrono::microseconds> patience) override
    {
        return std::make_shared<HostLeaseRequest>(m_host->request(spec, load, plan, std::move(overdue),
                                                                  patience));
    }

private:
    std::shared_ptr<SpeechModelHost> m_host;
};

const QStringList &nemotronKeys()
{
    static const QStringList keys{u"en-US"_s, u"en-GB"_s, u"es-ES"_s, u"es-US"_s, u"pt-BR"_s,
                                  u"pt-PT"_s, u"fr-FR"_s, u"fr-CA"_s, u"de-DE"_s, u"it-IT"_s,
                                  u"nl-NL"_s, u"pl-PL"_s, u"ru-RU"_s, u"uk-UA"_s};
    return keys;
}

/// The languages of the streaming multilingual pack, which decide for every
/// multilingual pack.
const QStringList &nemotronLanguages()
{
    static const QStringList languages{u"en"_s, u"ru"_s, u"es"_s, u"de"_s, u"fr"_s, u"it"_s, u"pt"_s, u"nl"_s,
                                       u"pl"_s, u"uk"_s, u"tr"_s, u"sv"_s, u"fi"_s, u"vi"_s, u"cs"_s, u"ro"_s,
                                       u"el"_s, u"hi"_s, u"hu"_s, u"da"_s, u"sk"_s, u"hr"_s, u"no"_s};
    return languages;
}

/// The first item of a lease output that is a worker reply of this type.
template <typename T>
const T *replyOf(const LeaseItem &item)
{
    const auto *reply = std::get_if<ToneReply>(&item);
    return reply ? std::get_if<T>(reply) : nullptr;
}

} // namespace

std::shared_ptr<EngineModelHost> engineModelHost(std::shared_ptr<SpeechModelHost> host)
{
    return std::make_shared<HostForEngines>(std::move(host));
}

QString nemotronLanguageKey(const QString &language, bool dictation)
{
    const QString code = dictation ? baseLanguageOf(language) : language;
    QString key = code;
    key.replace(u'_', u'-');
    if (nemotronKeys().contains(key))
        return key;
    if (!nemotronLanguages().contains(baseLanguageOf(code)))
        return u"auto"_s;
    const QString base = baseLanguageOf(key);
    return base == u"no"_s ? u"nb"_s : base;
}

QString speechModelStartFailureText(const SpeechModelStartFailure &failure)
{
    return u"Could not start speech model: "_s + failure.message;
}

// ---- The engine's state --------------------------------------------------------

struct ToneSpeechEngine::Private : std::enable_shared_from_this<Private> {
    Private(ToneSpeechEngine *engine, SpeechModelManager &manager_, SpeechModelSpec spec_,
            ToneSpeechEngineSettings settings_)
        : q(engine), manager(manager_), spec(std::move(spec_)), settings(std::move(settings_))
    {
        if (!settings.host)
            settings.host = engineModelHost(std::make_shared<SpeechModelHost>());
        if (!settings.clock)
            settings.clock = MonotonicClock::system();
        if (!settings.timers)
            settings.timers = TimerSource::system();
    }

    ToneSpeechEngine *q;
    bool alive = true;
    SpeechModelManager &manager;
    SpeechModelSpec spec;
    ToneSpeechEngineSettings settings;

    qint64 sampleRate = 16000;
    qint64 channels = 1;
    WorkerBusyWindow busyWindow;
    QPointer<RecognitionStream> output;
    QString language;
    QPointer<PcmAudioSource> audioSource;
    std::optional<QString> presencePath;
    std::unique_ptr<AudioCaptureFacility> capture;
    QList<QMetaObject::Connection> captureConnections;
    bool captureOpening = false;
    std::optional<CaptureReport> captureReport;
    std::shared_ptr<EngineLeaseRequest> pendingRequest;
    std::shared_ptr<ModelLease> lease;
    bool begun = false;
    bool retried = false;
    bool discardOnStop = false;
    VoiceFocusReportFilter focusFilter;
    VoiceFocusListening focusListening;
    std::shared_ptr<QueuedOneShot<bool>> flush;
    std::optional<TimerId> reloadTimer;
    std::function<void()> onWorkerOverdue;

    bool outputOpen() const { return output && output->isOpen(); }

    void emitEvent(const RecognitionEvent &event)
    {
        if (outputOpen())
            output->add(event);
    }
    void emitError(const ListeningError &error)
    {
        if (outputOpen())
            output->addError(error);
    }
    /// The error ends the run: on the stream, the stream closed, then the stop.
    void failRun(const ListeningError &error)
    {
        if (outputOpen()) {
            output->addError(error);
            output->close();
        }
        const auto stopping = stop();
        Q_UNUSED(stopping);
    }

    // ---- checks and descriptions ----

    ToneLoad loadFor() const
    {
        const SpeechModelSpec effective = manager.effectiveSpec(spec);
        const auto installed = manager.installedRelease(spec);
        const ModelRelease active = installed
            ? *installed
            : (effective.releases.isEmpty() ? ModelRelease{} : effective.releases.first());
        const SpeechModelFamily family = active.family.value_or(effective.family);
        const auto path = [&](const QString &name) { return asciiSafePath(manager.pathOf(name, spec)); };
        const auto firstFile = [&](const QString &prefix, const QString &suffix) -> std::optional<QString> {
            for (const auto &file : active.files)
                if (file.name.startsWith(prefix) && file.name.endsWith(suffix))
                    return file.name;
            return std::nullopt;
        };
        std::optional<QString> version;
        const ModelState state = manager.stateOf(spec);
        if (const auto *installedState = std::get_if<ModelInstalled>(&state))
            version = installedState->version;

        ToneLoad load;
        load.family = wireNameOf(family);
        load.tokens = path(u"tokens.txt"_s);
        load.version = version;
        load.trusted = manager.trustOf(spec) == PackTrust::verified;
        if (family == SpeechModelFamily::nemoTransducer
            || family == SpeechModelFamily::nemoOfflineTransducer) {
            const auto named = [&](const QString &prefix) -> std::optional<QString> {
                const auto file = firstFile(prefix, u".onnx"_s);
                return file ? std::optional(path(*file)) : std::nullopt;
            };
            load.encoder = named(u"encoder"_s);
            load.decoder = named(u"decoder"_s);
            load.joiner = named(u"joiner"_s);
            load.padsFinalFrame = false;
        } else {
            const auto graph = firstFile(u""_s, u".onnx"_s);
            load.model = path(graph.value_or(
                family == SpeechModelFamily::nemoOfflineCtc ? u"model.int8.onnx"_s : u"model.onnx"_s));
            load.padsFinalFrame = padsFinalFrame();
        }
        return load;
    }

    bool padsFinalFrame() const
    {
        const auto installed = manager.installedRelease(spec);
        const SpeechModelSpec effective = manager.effectiveSpec(spec);
        const ModelRelease active = installed
            ? *installed
            : (effective.releases.isEmpty() ? ModelRelease{} : effective.releases.first());
        return active.family.value_or(effective.family) == SpeechModelFamily::nemoOfflineCtc
            && manager.writesPunctuation(spec);
    }

    ToneSessionPlan planFor(const QString &forLanguage) const
    {
        ToneSessionPlan plan;
        plan.presenceModel = presencePath;
        if (spec.languages.size() > 1)
            plan.language = nemotronLanguageKey(forLanguage, settings.dictation);
        plan.window = settings.dictation ? OfflineWindowProfile::dictation()
                                         : OfflineWindowProfile::reading();
        plan.focus = settings.voiceFocus ? settings.voiceFocus->value() : std::nullopt;
        plan.guardStale = true;
        plan.dictation = settings.dictation;
        return plan;
    }

    void condemn()
    {
        manager.markFailed(spec);
        const auto reverifying = manager.reverify(spec);
        Q_UNUSED(reverifying);
    }

    SpeechModelStartFailure failModelStart(const QString &message)
    {
        condemn();
        return SpeechModelStartFailure{message, true};
    }

    void reportFocus(const VoiceFocusReport &report)
    {
        if (focusFilter.admit(report) && settings.onVoiceFocus)
            settings.onVoiceFocus(report);
    }

    // ---- the run ----

    QCoro::Task<void> run()
    {
        auto self = shared_from_this();
        const auto failure = co_await runSteps();
        if (!self->alive)
            co_return;
        if (failure)
            failRun(*failure);
    }

    QCoro::Task<std::optional<ListeningError>> runSteps()
    {
        auto self = shared_from_this();
        if (!acceptsLanguage(spec, language))
            co_return OtherListeningError{spec.displayName + u" supports ["_s + spec.languages.join(u", "_s)
                                          + u"], got: "_s + language};
        if (!wiredPackIds().contains(spec.id))
            co_return failModelStart(spec.displayName + u" has no recognizer wired to it"_s);
        if (settings.voiceFocus && settings.voiceFocus->value())
            reportFocus(VoiceFocusApplying{true});
        if (!audioSource) {
            capture = settings.capture ? settings.capture() : nullptr;
            if (!capture)
                co_return RecognitionFailure(u"error_permission"_s);
            const auto asking = capture->hasPermission(true);
            const bool granted = co_await asking;
            if (!self->alive)
                co_return std::nullopt;
            if (!granted)
                co_return RecognitionFailure(u"error_permission"_s);
        }
        if (!manager.isInstalled(spec))
            co_return SpeechModelStartFailure{spec.displayName + u" model is not installed"_s, false};
        if (!outputOpen())
            co_return std::nullopt;
        presencePath = settings.presencePath ? settings.presencePath() : std::nullopt;

        // A pack nobody digest-checked goes as an untrusted load: the worker's
        // load guard opens it in a child process before the library does.
        const auto taking = takeModel(planFor(language));
        auto taken = co_await taking;
        if (!self->alive)
            co_return std::nullopt;
        if (!taken)
            co_return taken.error();
        const std::shared_ptr<ModelLease> granted = taken.value();
        if (!granted)
            co_return std::nullopt;
        if (!outputOpen()) {
            granted->release(true);
            co_return std::nullopt;
        }
        listen(granted);
        co_return std::nullopt;
    }

    /// The lease, none when the request was cancelled, or the failure.
    QCoro::Task<Result<std::shared_ptr<ModelLease>, ListeningError>> takeModel(ToneSessionPlan plan)
    {
        using Outcome = Result<std::shared_ptr<ModelLease>, ListeningError>;
        auto self = shared_from_this();
        while (true) {
            const QPointer<ToneSpeechEngine> engine = q;
            auto request = settings.host->request(
                manager.effectiveSpec(spec), loadFor(), plan,
                [weak = std::weak_ptr<Private>(self)] {
                    if (const auto owner = weak.lock(); owner && owner->alive && owner->onWorkerOverdue)
                        owner->onWorkerOverdue();
                },
                settings.requestPatience);
            pendingRequest = request;
            // Resumes from the application's loop, so that a request settled
            // after the engine went still ends this coroutine.
            auto settled = QueuedOneShot<LeaseOutcome>::make(QCoreApplication::instance());
            request->onSettled([settled](const LeaseOutcome &outcome) { settled->complete(outcome); });
            auto waiting = settled->wait();
            const LeaseOutcome outcome = co_await waiting;
            if (!self->alive) {
                if (outcome)
                    outcome.value()->release(true);
                co_return Outcome(std::shared_ptr<ModelLease>());
            }
            if (pendingRequest == request)
                pendingRequest.reset();
            if (outcome)
                co_return Outcome(outcome.value());
            const LeaseFailure &failure = outcome.error();
            if (std::holds_alternative<RequestCancelled>(failure))
                co_return Outcome(std::shared_ptr<ModelLease>());
            if (std::holds_alternative<ModelBusy>(failure))
                co_return Outcome(ListeningError(RecognitionFailure(u"error_model_busy"_s)));
            const auto &loadFailed = std::get<ModelLoadFailed>(failure);
            if (loadFailed.outOfMemory) {
                // The pack is sound; the computer lacks the memory to load it now.
                co_return Outcome(ListeningError(RecognitionFailure(u"error_memory"_s)));
            }
            if (retried)
                co_return Outcome(ListeningError(failModelStart(loadFailed.message)));
            retried = true;
            if (!output)
                co_return Outcome(std::shared_ptr<ModelLease>());
        }
    }

    void listen(std::shared_ptr<ModelLease> granted)
    {
        begun = false;
        lease = granted;
        granted->listen([weak = std::weak_ptr<Private>(shared_from_this()),
                         leaseId = granted.get()](const LeaseItem &item) {
            const auto self = weak.lock();
            if (self && self->alive && self->lease.get() == leaseId)
                self->onWorkerMessage(item);
        });
        if (settings.voiceFocus) {
            focusListening = settings.voiceFocus->listen([this] { onFocusSetup(); });
            granted->wantFocus(settings.voiceFocus->value());
        }
    }

    void onFocusSetup()
    {
        if (lease && settings.voiceFocus)
            lease->wantFocus(settings.voiceFocus->value());
    }

    void onWorkerMessage(const LeaseItem &item)
    {
        if (!outputOpen())
            return;
        if (const auto *reply = std::get_if<ToneReply>(&item)) {
            if (std::holds_alternative<ToneBegun>(*reply)) {
                begun = true;
                beginCapture();
            } else if (const auto *text = std::get_if<ToneText>(reply)) {
                emitEvent(RecognitionResult{TranscriptionResult::fromText(text->text, text->isFinal)});
            } else if (const auto *level = std::get_if<ToneLevel>(reply)) {
                if (captureReport)
                    captureReport->heard(level->mix, level->peakRms);
                emitEvent(RecognitionAudioLevel{level->level, level->speech});
            } else if (std::holds_alternative<ToneFlushed>(*reply)) {
                if (flush)
                    flush->complete(true);
            } else if (std::holds_alternative<ToneError>(*reply)) {
                modelBroke();
            }
            return;
        }
        if (std::holds_alternative<WorkerFault>(item) || std::holds_alternative<WorkerGone>(item)) {
            modelBroke();
        } else if (std::holds_alternative<WorkerStalled>(item)) {
            discardOnStop = true;
            emitError(RecognitionFailure(u"error_worker_stalled"_s));
        } else if (const auto *load = std::get_if<WorkerLoad>(&item)) {
            busyWindow.add(*load);
            if (settings.onLoad)
                settings.onLoad(*load);
        } else if (std::holds_alternative<ModelTooSlow>(item)) {
            if (settings.onTooSlowAlone)
                settings.onTooSlowAlone();
        } else if (const auto *report = std::get_if<VoiceFocusReport>(&item)) {
            reportFocus(*report);
        }
    }

    // ---- capture ----

    void beginCapture()
    {
        [](std::shared_ptr<Private> self) -> QCoro::Task<void> {
            const auto starting = self->startCapture();
            const auto failure = co_await starting;
            if (self->alive && failure)
                self->failRun(*failure);
        }(shared_from_this());
    }

    QCoro::Task<std::optional<ListeningError>> startCapture()
    {
        auto self = shared_from_this();
        if (!lease || !outputOpen())
            co_return std::nullopt;
        if (!captureConnections.isEmpty()) {
            lease->send(ToneInput{sampleRate, channels});
            co_return std::nullopt;
        }
        if (captureOpening)
            co_return std::nullopt;
        QObject *audio = nullptr;
        qint64 rate = 16000, count = 1;
        bool microphone = false;
        if (!audioSource) {
            if (!capture)
                co_return std::nullopt;
            captureOpening = true;
            MicrophoneOpenOptions options;
            options.privacy = settings.privacy;
            const auto opening = openMicrophone(*capture, voiceCaptureConfiguration, settings.captureEndpoint,
                                                options);
            const auto opened = co_await opening;
            if (!self->alive)
                co_return std::nullopt;
            captureOpening = false;
            if (!capture || !outputOpen())
                co_return std::nullopt;
            if (!opened) {
                co_return std::visit([](const auto &error) { return ListeningError(error); }, opened.error());
            }
            audio = opened->audio;
            rate = opened->sampleRate;
            count = opened->channels;
            captureReport = CaptureReport{opened->device, opened->sampleRate, opened->channels};
            microphone = true;
        } else {
            audio = audioSource;
        }
        sampleRate = rate;
        channels = count;
        if (lease)
            lease->send(ToneInput{sampleRate, channels});

        const auto onChunk = [this](const QByteArray &pcm) {
            // Without a lease (a reload), or before its worker began, the
            // chunk is dropped.
            if (lease && begun) {
                QByteArray bytes = pcm;
                lease->sendAudio(std::move(bytes), channels, sampleRate);
            }
        };
        if (microphone) {
            auto *stream = static_cast<CaptureStream *>(audio);
            captureConnections << QObject::connect(stream, &CaptureStream::chunkArrived, q, onChunk);
            captureConnections << QObject::connect(stream, &CaptureStream::errorArrived, q,
                                                   [this](const CaptureError &error) {
                                                       emitError(microphoneStartFailureOf(error));
                                                   });
            captureConnections << QObject::connect(stream, &CaptureStream::ended, q, [this] {
                emitError(RecognitionFailure(u"error_audio_error"_s, true));
            });
        } else {
            auto *source = static_cast<PcmAudioSource *>(audio);
            captureConnections << QObject::connect(source, &PcmAudioSource::chunkArrived, q, onChunk);
            // The end of a given source is not an error.
            captureConnections << QObject::connect(source, &PcmAudioSource::ended, q, [] {});
        }
        emitEvent(RecognitionListening{});
        co_return std::nullopt;
    }

    // ---- broken workers ----

    void modelBroke()
    {
        if (!lease)
            return;
        if (retried) {
            condemn();
            emitError(RecognitionFailure(u"error_worker_gone"_s));
            return;
        }
        retried = true;
        if (flush)
            flush->complete(false);
        letGoOfModel(false);
        [](std::shared_ptr<Private> self) -> QCoro::Task<void> {
            const auto reloading = self->loadAgain();
            co_await reloading;
        }(shared_from_this());
    }

    QCoro::Task<void> loadAgain()
    {
        auto self = shared_from_this();
        emitEvent(RecognitionReloading{});
        const qint64 startedUs = settings.clock->nowMicroseconds();
        const std::weak_ptr<Private> weak = self;
        reloadTimer = settings.timers->periodic(1s, [weak, startedUs] {
            const auto owner = weak.lock();
            if (!owner || !owner->alive || !owner->reloadTimer)
                return;
            if (!owner->outputOpen() || owner->settings.clock->nowMicroseconds() - startedUs >= 60'000'000) {
                owner->cancelReloadTimer();
                return;
            }
            owner->emitEvent(RecognitionReloading{});
        });
        const auto taking = takeModel(planFor(language));
        auto taken = co_await taking;
        if (!self->alive)
            co_return;
        cancelReloadTimer();
        if (!taken) {
            failRun(taken.error());
            co_return;
        }
        const auto granted = taken.value();
        if (!granted)
            co_return;
        if (!outputOpen()) {
            granted->release(true);
            co_return;
        }
        listen(granted);
    }

    void cancelReloadTimer()
    {
        if (const auto timer = std::exchange(reloadTimer, std::nullopt))
            settings.timers->cancel(*timer);
    }

    void letGoOfModel(bool reusable)
    {
        focusListening.reset();
        if (const auto pending = std::exchange(pendingRequest, nullptr))
            pending->cancel();
        const auto held = std::exchange(lease, nullptr);
        begun = false;
        if (held)
            held->release(reusable);
    }

    // ---- stop ----

    QCoro::Task<void> stop()
    {
        auto self = shared_from_this();
        for (const auto &connection : std::exchange(captureConnections, {}))
            QObject::disconnect(connection);
        audioSource = nullptr;

        std::shared_ptr<QueuedOneShot<bool>> lastWords;
        std::optional<TimerId> lastWordsTimer;
        if (settings.dictation && lease && begun) {
            if (!flush || flush->isCompleted()) {
                flush = QueuedOneShot<bool>::make(QCoreApplication::instance());
                lease->send(ToneFlush{});
            }
            lastWords = flush;
            lastWordsTimer = settings.timers->singleShot(1500ms, [lastWords] { lastWords->complete(false); });
        }

        if (auto instance = std::move(capture)) {
            const auto releasing = releaseMicrophone(*instance);
            co_await releasing;
            if (!self->alive)
                co_return;
            instance.reset();
        }
        if (lastWords) {
            auto waiting = lastWords->wait();
            co_await waiting;
            settings.timers->cancel(*lastWordsTimer);
            if (!self->alive)
                co_return;
        }
        letGoOfModel(!discardOnStop);
        reportFocus(VoiceFocusDetached{});
        flush.reset();
        captureOpening = false;
        if (const auto open = std::exchange(output, nullptr); open && open->isOpen())
            open->close();
    }

    /// The engine goes: everything it holds is let go of at once.
    void shutDown()
    {
        alive = false;
        cancelReloadTimer();
        for (const auto &connection : std::exchange(captureConnections, {}))
            QObject::disconnect(connection);
        if (flush)
            flush->complete(false);
        focusListening.reset();
        if (const auto pending = std::exchange(pendingRequest, nullptr))
            pending->cancel();
        if (const auto held = std::exchange(lease, nullptr))
            held->release(!discardOnStop);
        if (capture) {
            // The coroutine owns the instance until its release is done.
            [](std::unique_ptr<AudioCaptureFacility> instance) -> QCoro::Task<void> {
                const auto releasing = releaseMicrophone(*instance);
                co_await releasing;
            }(std::move(capture));
        }
        if (const auto open = std::exchange(output, nullptr); open && open->isOpen())
            open->close();
    }
};

// ---- The engine ------------------------------------------------------------------

ToneSpeechEngine::ToneSpeechEngine(SpeechModelManager &manager, SpeechModelSpec spec,
                                   ToneSpeechEngineSettings settings)
    : d(std::make_shared<Private>(this, manager, std::move(spec), std::move(settings)))
{
}

ToneSpeechEngine::~ToneSpeechEngine()
{
    d->shutDown();
}

std::unique_ptr<RecognitionStream> ToneSpeechEngine::start(const QString &language,
                                                           PcmAudioSource *audioSource)
{
    const std::weak_ptr<Private> weak = d;
    auto stream = std::make_unique<RecognitionStream>([weak] {
        if (const auto self = weak.lock(); self && self->alive) {
            const auto stopping = self->stop();
            Q_UNUSED(stopping);
        }
    });
    d->output = stream.get();
    d->language = language;
    d->retried = false;
    d->busyWindow = WorkerBusyWindow{};
    d->audioSource = audioSource;
    d->presencePath.reset();
    d->captureReport.reset();
    // Launched from the event loop, so that the caller is listening first.
    QMetaObject::invokeMethod(
        this,
        [weak] {
            if (const auto self = weak.lock(); self && self->alive) {
                const auto running = self->run();
                Q_UNUSED(running);
            }
        },
        Qt::QueuedConnection);
    return stream;
}

QCoro::Task<> ToneSpeechEngine::stop()
{
    const auto self = d;
    const auto stopping = self->stop();
    co_await stopping;
}

QCoro::Task<> ToneSpeechEngine::reset()
{
    if (d->lease)
        d->lease->send(ToneReset{});
    co_return;
}

bool ToneSpeechEngine::discardModelOnStop()
{
    d->discardOnStop = true;
    return true;
}

QString ToneSpeechEngine::packId() const
{
    return d->spec.id;
}

std::optional<QString> ToneSpeechEngine::packVersion() const
{
    const auto release = d->manager.installedRelease(d->spec);
    return release ? std::optional(release->version) : std::nullopt;
}

std::optional<int> ToneSpeechEngine::workerBusyPercent() const
{
    return d->busyWindow.percent();
}

std::optional<CaptureReport> ToneSpeechEngine::capture() const
{
    return d->captureReport;
}

std::optional<VoiceFocusSetup> ToneSpeechEngine::voiceFocus() const
{
    return d->settings.voiceFocus ? d->settings.voiceFocus->value() : std::nullopt;
}

bool ToneSpeechEngine::padsFinalFrame() const
{
    return d->padsFinalFrame();
}

void ToneSpeechEngine::setOnWorkerOverdue(std::function<void()> callback)
{
    d->onWorkerOverdue = std::move(callback);
}

ToneLoad ToneSpeechEngine::loadDescription() const
{
    return d->loadFor();
}

ToneSessionPlan ToneSpeechEngine::sessionPlan(const QString &language) const
{
    return d->planFor(language);
}

QCoro::Task<bool> ToneSpeechEngine::microphoneGranted(AudioCaptureFacility &capture, bool ask,
                                                      std::function<MicrophonePrivacy()> privacy)
{
    if (privacy && privacy() == MicrophonePrivacy::denied)
        co_return false;
    const auto asking = capture.hasPermission(ask);
    co_return co_await asking;
}

bool ToneSpeechEngine::acceptsLanguage(const SpeechModelSpec &spec, const QString &language)
{
    if (spec.supports(language))
        return true;
    return spec.languages.size() > 1 && (language == u"auto"_s || language == u"mul"_s);
}

const QStringList &ToneSpeechEngine::wiredPackIds()
{
    static const QStringList ids{u"t-one-streaming"_s,
                                 u"gigaam-v3-ctc"_s,
                                 u"gigaam-multilingual-ctc"_s,
                                 u"gigaam-multilingual-large-ctc"_s,
                                 u"nemotron-3.5-streaming"_s,
                                 u"nemotron-3.5-streaming-max"_s,
                                 u"ka-fastconformer-streaming"_s,
                                 u"eu-conformer-ctc"_s,
                                 u"ca-conformer-transducer"_s,
                                 u"tr-zipformer-streaming"_s};
    return ids;
}

} // namespace kestrovale

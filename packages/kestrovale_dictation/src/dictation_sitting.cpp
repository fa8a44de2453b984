/*
 * Runs dictation through a speech engine, one run at a time. startOf makes the engine and connects
 * its stream, whose results are spliced into the view's text; finish takes the run down. The same
 * events feed the watchdog, which reports a silent engine to onQuiet, and the repair policy, which
 * plans what to do about a deaf one. Faults end a run through endRun, which waits for stopOf
 * before it tells the view. Callbacks and resumed coroutines share the Private, so they must check
 * that their run is still the current one.
 */
#include "kestrovale/dictation/dictation_sitting.h"

#include "kestrovale/analytics/analytics.h"
#include "kestrovale/core/one_shot.h"
#include "kestrovale/dictation/dictation_characters.h"
#include "kestrovale/dictation/dictation_splice.h"
#include "kestrovale/engine/detach.h"
#include "kestrovale/rirurozari/speech_backend.h"
#include "kestrovale/speech/asr_engine.h"
#include "kestrovale/speech/deaf_repair_policy.h"
#include "kestrovale/speech/engine_fault_diagnostics.h"
#include "kestrovale/speech/engine_watchdog.h"
#include "kestrovale/speech/level_history.h"
#include "kestrovale/speech/stuck_teardowns.h"
#include "kestrovale/speech/tone_speech_engine.h"

#include <QCoreApplication>
#include <QPointer>

#include <algorithm>
#include <exception>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace kestrovale {

namespace {

using Engine = std::shared_ptr<SpeechRecognitionEngine>;
using Signal = std::shared_ptr<InlineOneShot<bool>>;

// A speech pack failure carries no listening code, so its cause is derived from none.
VoiceCause causeOf(const DictationError &error, bool heard)
{
    if (const auto *listening = std::get_if<ListeningError>(&error))
        return voiceCauseOf(*listening, heard);
    return voiceCauseOfCode(std::nullopt, heard);
}

std::optional<EngineFaultError> faultErrorOf(const DictationError &error)
{
    if (const auto *listening = std::get_if<ListeningError>(&error))
        return engineFaultErrorOf(*listening);
    return engineFaultErrorOf(std::get<SpeechPackFailure>(error));
}

/// The permission causes are the user's choice, not a fault.
bool filedForCause(VoiceCause cause)
{
    return cause != VoiceCause::permission && cause != VoiceCause::speechPermission
        && cause != VoiceCause::dictationOff;
}

/// The microphone's stream ended under a running engine: the user pulled
/// the device or the system took it, which ends the run without a fault.
bool quietEnd(const ListeningError &error)
{
    // Both the code and inputEnded must agree; another audio error is treated as a failure.
    const auto *failure = std::get_if<RecognitionFailure>(&error);
    return failure && failure->code() == u"error_audio_error"_s && failure->inputEnded();
}

std::optional<QString> backendOf(const SpeechRecognitionEngine *engine)
{
    if (!engine)
        return std::nullopt;
    if (const auto reported = speechBackendFromReported(speechBackendOf(*engine)))
        return reportedName(*reported);
    return std::nullopt;
}

/// Frees an engine and its stream from the event loop, the stream first: a
/// stop is often reached from inside one of the stream's own signals.
void freeLater(Engine engine, std::unique_ptr<RecognitionStream> stream)
{
    struct Leftovers {
        std::unique_ptr<RecognitionStream> stream;
        Engine engine;
    };
    // The stream is reset by name in the queued call, because Leftovers by itself would destroy
    // its members in reverse and so let go of the engine first. Without an application there is no
    // event loop to queue on, and both go on return.
    auto leftovers = std::make_shared<Leftovers>(Leftovers{std::move(stream), std::move(engine)});
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [leftovers] { leftovers->stream.reset(); }, Qt::QueuedConnection);
}

/// The engine's stop with its errors swallowed; the engine lives until it ends.
QCoro::Task<> stopQuietly(Engine engine)
{
    try {
        const auto stopping = engine->stop();
        co_await stopping;
    } catch (...) {
    }
}

/// The stop of an engine left behind by a closed sitting, then its stream.
QCoro::Task<> stopAndLetGo(Engine engine, std::unique_ptr<RecognitionStream> stream)
{
    const auto stopping = stopQuietly(engine);
    co_await stopping;
    if (stream)
        stream->cancel();
    freeLater(std::move(engine), std::move(stream));
}

} // namespace

// Stops and callbacks can keep this alive after the cubit is gone. The view is not owned and must
// not be touched once closed is set.
struct DictationSittingCubit::Private : std::enable_shared_from_this<Private> {
    QPointer<DictationSittingCubit> owner;
    DictationSittingView *view = nullptr;
    DictationSittingSettings settings;

    DictationSittingState state;
    bool closed = false;

    std::unique_ptr<EngineWatchdog> watchdog;
    std::unique_ptr<DeafRepairPolicy> repairs;
    std::unique_ptr<LevelHistory> levels;

    // The listening stopwatch: summed over the runs, never reset.
    qint64 listened = 0;
    std::optional<qint64> listeningSince;

    // Words the engine may still change. A final result replaces them; if none comes, foldTail
    // adds them to the splice when the run ends.
    QString pending;
    std::optional<DictationSplice> splice;
    // Where the text behind the dictated words began when last shown; keptSelection measures from
    // it how far that text has moved.
    std::optional<qsizetype> restAt;

    // The current run.
    Engine engine;
    std::unique_ptr<RecognitionStream> stream;
    Signal done;     ///< the engine's event stream has ended
    Signal stopping; ///< the stop in progress
    // The token of a start that is waiting for a stop or for the microphone. Clearing or replacing
    // it cancels that start, which compares tokens after its wait.
    std::optional<quint64> pendingStart;
    quint64 lastToken = 0;
    std::optional<DictationRecogniserChoice> choice;
    // None until the settings have resolved the choice; until then asrEngine goes by the chosen
    // id.
    std::optional<QString> resolvedId;
    std::optional<qint64> startedAt;
    // Watch ticks since the last event, counted while the engine has yet to answer.
    int waitedSeconds = 0;
    std::optional<TimerId> watchTimer;
    // Set by the first listening event or result of a run. Until then an end of the stream counts
    // as a failed start.
    bool engineRan = false;
    bool wordsHeard = false;
    // Set when endRun begins, so that several faults of one run reach the view once.
    bool ending = false;
    bool waitingShown = false;
    bool deafFiled = false;
    bool stuckStopFiled = false;

    qint64 now() const { return settings.clock->nowMicroseconds(); }
    // By default the register is shared, so a start here also sees a stop that still hangs from
    // another sitting.
    StuckTeardowns &teardowns() const
    {
        return settings.teardowns ? *settings.teardowns : StuckTeardowns::shared();
    }
    bool foreground() const { return !settings.foreground || settings.foreground(); }

    void emitState(const DictationSittingState &next)
    {
        if (closed || next == state)
            return;
        state = next;
        if (owner)
            Q_EMIT owner->changed(state);
    }
    // Works on a copy, so that several fields change with one signal.
    template <typename Change>
    void change(Change apply)
    {
        DictationSittingState next = state;
        apply(next);
        emitState(next);
    }

    void startStopwatch()
    {
        // A second call keeps the first start, as when a run goes from preparing back to
        // listening.
        if (!listeningSince)
            listeningSince = now();
    }
    void stopStopwatch()
    {
        if (listeningSince)
            listened += now() - *listeningSince;
        listeningSince.reset();
    }

    // Shows the starting phase before there is a run, while earlier stops are cleared.
    // waitingShown lets hideWaiting undo this alone and leave the phase of a real run as it is.
    void showWaiting()
    {
        if (closed)
            return;
        waitingShown = true;
        const QString id = view->recogniser().engineId;
        change([&id](DictationSittingState &next) {
            next.phase = DictationPhase::starting;
            next.engineId = id;
        });
    }
    void hideWaiting()
    {
        if (!waitingShown)
            return;
        waitingShown = false;
        change([](DictationSittingState &next) {
            next.phase = DictationPhase::idle;
            next.engineId.reset();
        });
    }

    AsrEngine asrEngine() const
    {
        if (resolvedId)
            return asrEngineFor(resolvedId);
        return asrEngineFor(choice ? std::optional(choice->engineId) : std::nullopt);
    }

    // ---- faults ---------------------------------------------------------

    void report(const EngineFaultObservation &observation) const
    {
        if (settings.reportFault)
            settings.reportFault(observation);
    }

    void file(const EngineFaultObservation &observation, VoiceCause cause,
              const std::optional<DictationError> &error = std::nullopt,
              std::optional<int> retries = std::nullopt) const
    {
        // Without a receiver, or for a cause that is the user's choice, nothing is put together at
        // all.
        if (!settings.reportFault || !filedForCause(cause))
            return;
        // Adds what the watchdog does not know: the backend, the cause, whether words were heard,
        // and the number of retries, which is the policy's repair count unless given. A fault
        // before the engine ran is marked as one of the start.
        const EngineFaultObservation named
            = observation.naming(backendOf(engine.get()), FaultSurface::dictation)
                  .because(wireName(cause), error ? faultErrorOf(*error) : std::nullopt, wordsHeard,
                           retries.value_or(repairs->repairCount()),
                           engineRan ? EngineTrigger::none : EngineTrigger::start);
        report(EngineFaultDiagnostics::diagnosedFrom(named, engine.get(), watchdog->audibleTime()));
    }

    void fileFailedStart(const DictationError &error) const
    {
        if (const std::optional<EngineFaultObservation> observation = watchdog->observe(EngineFault::failed))
            file(*observation, causeOf(error, false), error);
    }

    // Takes the choice and the resolved id as they were when the engine was made, because an
    // overdue worker may report after another run has replaced them.
    void fileOverdue(const DictationRecogniserChoice &chosen, const std::optional<QString> &resolved) const
    {
        EngineFaultObservation observation;
        observation.kind = EngineFault::workerOverdue;
        observation.language = chosen.languageCode;
        observation.engine = asrEngineName(asrEngineFor(resolved ? resolved
                                                                 : std::optional(chosen.engineId)));
        observation.surface = FaultSurface::dictation;
        report(observation);
    }

    // Takes the engine as an argument, since close has by then moved it out of the state. A run
    // files this once.
    void fileStuckStop(const SpeechRecognitionEngine *stuck)
    {
        if (stuckStopFiled)
            return;
        stuckStopFiled = true;
        EngineFaultObservation observation;
        observation.kind = EngineFault::stopTimeout;
        observation.language = canonicalLanguageTag(choice ? choice->languageCode : u"und"_s);
        observation.engine = asrEngineName(asrEngine());
        // Whole seconds from microseconds: 2,500,000 since the start gives 2.
        observation.engineSeconds = startedAt ? (now() - *startedAt) / 1'000'000 : 0;
        observation.surface = FaultSurface::dictation;
        observation.backend = backendOf(stuck);
        report(observation);
    }

    // ---- watching -------------------------------------------------------

    void unwatch()
    {
        if (watchTimer)
            settings.timers->cancel(*watchTimer);
        watchTimer.reset();
        // Called even when there was no timer, so that the watchdog never outlasts the run it
        // watches.
        watchdog->engineStopped();
    }

    // ---- showing --------------------------------------------------------

    /// The user's selection in the rest of the text, moved with the rest.
    std::optional<DictationSelection> keptSelection(const DictationComposition &composed) const
    {
        if (!view->focused())
            return std::nullopt;
        const DictationSelection selection = view->selection();
        // A negative offset stands for no selection; show then puts the selection at the caret of
        // the dictated text.
        if (selection.start < 0 || selection.end < 0)
            return std::nullopt;
        const qsizetype previous = restAt.value_or(composed.restAt);
        // With the rest at 10 before and at 14 now, a caret at 12 moves to 16, while one at 5
        // stays.
        const auto moved = [&](qsizetype offset) {
            return offset >= previous ? offset + (composed.restAt - previous) : offset;
        };
        const DictationSelection kept{moved(selection.start), moved(selection.end)};
        if (std::min(kept.start, kept.end) < 0 || std::max(kept.start, kept.end) > composed.text.size())
            return std::nullopt;
        return kept;
    }

    void show(bool follow)
    {
        if (!splice)
            return;
        const DictationComposition composed = splice->compose(pending);
        const DictationSelection selection = keptSelection(composed).value_or(
            DictationSelection{composed.caret, composed.caret});
        // Updated only after keptSelection, which needs the previous place.
        restAt = composed.restAt;
        view->show(DictationShown{.caret = composed.caret,
                                  .selection = selection,
                                  .tail = composed.tail,
                                  .text = composed.text,
                                  .follow = follow});
    }

    // Runs when the stream has ended or its time limit is over, so a final result that comes
    // during the stop can still replace the pending words.
    void foldTail()
    {
        if (splice && !pending.isEmpty())
            splice->add(pending);
        pending.clear();
        show(false);
    }

    // ---- events ---------------------------------------------------------

    void hearing()
    {
        // The watchdog hears of a running engine once a run. A result counts as listening too,
        // whether or not a listening event came before it.
        if (!engineRan)
            watchdog->engineRunning();
        engineRan = true;
        // While a stop is in progress, a late event must not bring the phase back to listening.
        if (stopping || state.phase == DictationPhase::listening)
            return;
        startStopwatch();
        levels->start();
        change([](DictationSittingState &next) {
            next.phase = DictationPhase::listening;
            next.preparing.reset();
        });
    }

    void onResult(const TranscriptionResult &result)
    {
        const QString phrase = result.words.join(u' ');
        const bool blank = isDictationBlank(phrase);
        if (!blank && !state.dictated)
            change([](DictationSittingState &next) { next.dictated = true; });
        // Interim phrases replace one another, and only the final one is added: "hello", "hello
        // wor" and the final "hello world" leave a single "hello world".
        if (!result.isFinal) {
            pending = blank ? QString() : phrase;
        } else {
            if (splice)
                splice->add(phrase);
            pending.clear();
        }
        show(true);
    }

    void onEvent(const RecognitionEvent &event)
    {
        // Any event proves that the engine is alive, so the wait for its first answer begins
        // again, during a download as well.
        waitedSeconds = 0;
        if (engineRan)
            watchdog->noteEngineEvent();
        if (const auto *downloading = std::get_if<RecognitionModelDownloading>(&event)) {
            if (!stopping)
                change([progress = downloading->progress](DictationSittingState &next) {
                    next.phase = DictationPhase::preparing;
                    next.preparing = progress;
                });
        } else if (std::holds_alternative<RecognitionListening>(event)) {
            hearing();
        } else if (const auto *level = std::get_if<RecognitionAudioLevel>(&event)) {
            levels->add(level->level);
            // finish has stopped the level history, and a late level must not start it again.
            if (!stopping)
                levels->start();
            watchdog->noteAudioLevel(level->speaking, level->level);
            repairs->noteLevel(level->speaking, level->level);
        } else if (const auto *result = std::get_if<RecognitionResult>(&event)) {
            hearing();
            // A result without words shows that the engine listens, but neither counts as heard
            // speech nor clears the deaf mark.
            if (!result->result.words.isEmpty()) {
                wordsHeard = true;
                const bool heard = watchdog->noteResult(result->result);
                repairs->noteResult(result->result, heard);
                if (heard && state.deaf)
                    change([](DictationSittingState &next) { next.deaf = false; });
            }
            onResult(result->result);
        }
    }
};

namespace {

using Self = std::shared_ptr<DictationSittingCubit::Private>;

QCoro::Task<> stopOf(Self self);
void onError(const Self &self, const DictationError &error);
void watch(const Self &self, const DictationRecogniserChoice &chosen);

// To be asked again after each wait: the run may have stopped meanwhile, or another engine may
// have taken its place. The pointer is only compared.
bool isCurrent(const Self &self, const SpeechRecognitionEngine *engine)
{
    return !self->closed && engine && self->engine.get() == engine && !self->stopping;
}

QCoro::Task<> endRun(Self self, VoiceCause cause, std::optional<EngineFaultObservation> observation,
                     std::optional<DictationError> error)
{
    auto &d = *self;
    if (d.ending)
        co_return;
    d.ending = true;
    // Filed before the stop, while the engine is still there to name its backend and to be
    // diagnosed.
    if (observation)
        d.file(*observation, cause, error);
    const auto stopping = stopOf(self);
    co_await stopping;
    // Told after the stop, when the pending words are in the text and the phase is idle again.
    if (!d.closed)
        d.view->failed(cause, error);
}

void sayDeaf(const Self &self, const EngineFaultObservation &observation, int retries)
{
    auto &d = *self;
    // Filed once a run. The mark itself can come and go, since a heard result clears it and a
    // later fault sets it again.
    if (!d.deafFiled)
        d.file(observation, VoiceCause::deaf, std::nullopt, retries);
    d.deafFiled = true;
    if (!d.state.deaf)
        d.change([](DictationSittingState &next) { next.deaf = true; });
}

// Tries to make a deaf engine hear again, in the order plan, repair, result. The engine is passed
// by value so that it lives through both waits, even if the run ends during one of them.
QCoro::Task<> repairDeaf(Self self, Engine engine, EngineFaultObservation observation)
{
    auto &d = *self;
    if (!isCurrent(self, engine.get()))
        co_return;
    const auto planning = d.repairs->planDeaf(engine.get());
    const DeafRepairPlan plan = co_await planning;
    // The plan is void if the run ended or the policy moved on to another generation during the
    // wait. It is then given back and not carried out.
    if (!isCurrent(self, engine.get()) || plan.generation != d.repairs->generation()) {
        d.repairs->giveBack(plan);
        co_return;
    }
    if (plan.spent()) {
        sayDeaf(self, observation, d.repairs->repairCount());
        co_return;
    }
    const auto repairing = d.repairs->repair(engine.get(), plan);
    const std::optional<DeafRepairStep> step = co_await repairing;
    if (!isCurrent(self, engine.get()))
        co_return;
    // How many repairs came before this one: repair number 1 reports 0 retries, and so does a plan
    // without a number.
    const int retries = plan.repairNumber.value_or(1) - 1;
    if (step == DeafRepairStep::relisten) {
        // An engine that delivered earlier in its run is made to listen again without a fault
        // being filed.
        if (!d.watchdog->deliveredBefore())
            d.file(observation, VoiceCause::deaf, std::nullopt, retries);
        d.watchdog->relistened();
    } else if (step == DeafRepairStep::fallback) {
        d.file(observation, VoiceCause::deaf, std::nullopt, retries);
        if (d.choice) {
            // The watch begins anew for the fallback and puts the watchdog into waiting. hearing
            // announces a running engine only once a run, so that is done here.
            watch(self, *d.choice);
            d.watchdog->engineRunning();
        }
    } else {
        sayDeaf(self, observation, retries);
    }
}

void onQuiet(const std::weak_ptr<DictationSittingCubit::Private> &weak,
             const EngineFaultObservation &observation)
{
    const Self self = weak.lock();
    // A stop already in progress ends the run anyway, so the fault needs no answer.
    if (!self || self->closed || !self->engine || self->stopping)
        return;
    if (observation.kind == EngineFault::deaf) {
        detach(repairDeaf(self, self->engine, observation), u"[dictation] deaf repair"_s);
        return;
    }
    // An engine that has delivered before is still ended, but no fault is filed for it.
    const std::optional<EngineFaultObservation> filed = self->watchdog->deliveredBefore()
        ? std::nullopt
        : std::optional(observation);
    detach(endRun(self, VoiceCause::recogniserStopped, filed, std::nullopt), u"[dictation] end"_s);
}

void onError(const Self &self, const DictationError &error)
{
    auto &d = *self;
    if (d.closed)
        return;
    // Before the engine ran, the same end of the input is a failed start and takes the path below.
    if (const auto *listening = std::get_if<ListeningError>(&error);
        listening && quietEnd(*listening) && d.engineRan) {
        detach(stopOf(self), u"[dictation] stop"_s);
        return;
    }
    const VoiceCause cause = causeOf(error, d.wordsHeard);
    detach(endRun(self, cause, d.watchdog->observe(EngineFault::failed), error), u"[dictation] end"_s);
}

// Does two jobs with one timer: it drives the watchdog once the engine has run, and before that it
// measures how long the engine takes to answer.
void tickWatch(const Self &self)
{
    auto &d = *self;
    if (d.closed)
        return;
    const bool foreground = d.foreground();
    if (d.engineRan) {
        // A hidden app's engine is not stalled: its window gets no audio.
        if (!foreground)
            d.watchdog->noteEngineEvent();
        d.watchdog->noteTick();
        return;
    }
    // Time spent in the background or on a model download does not count towards the limit.
    if (!foreground || d.state.phase != DictationPhase::starting)
        return;
    // With a limit of 3, the third tick in a row without an event fails the start.
    if (++d.waitedSeconds < DictationSittingCubit::startLimit.count())
        return;
    d.waitedSeconds = 0;
    onError(self, ListeningError{ListeningTimeOut{u"the recogniser never answered"_s}});
}

// Goes by asrEngine, so choice and resolvedId must be set before. A repeated call replaces the
// timer, as two of them would count the waiting twice.
void watch(const Self &self, const DictationRecogniserChoice &chosen)
{
    auto &d = *self;
    d.waitedSeconds = 0;
    d.watchdog->engineStarted(false, d.asrEngine(), chosen.languageCode);
    d.watchdog->engineWaiting();
    if (d.watchTimer)
        d.settings.timers->cancel(*d.watchTimer);
    const std::weak_ptr<DictationSittingCubit::Private> weak = self;
    d.watchTimer = d.settings.timers->periodic(DictationSittingCubit::tick, [weak] {
        if (const Self locked = weak.lock())
            tickWatch(locked);
    });
}

/// Waits for the signal at most `limit`; a late signal is not waited for.
QCoro::Task<> waitWithin(Signal signal, std::shared_ptr<TimerSource> timers, std::chrono::seconds limit)
{
    if (signal->isCompleted())
        co_return;
    // The timer and the awaited event complete the same signal, so an engine that never closes its
    // stream holds up a stop for the limit at most.
    const TimerId late = timers->singleShot(limit, [signal] { signal->complete(false); });
    auto waiting = signal->wait();
    co_await waiting;
    timers->cancel(late);
}

/// The stop proper: one at a time, its waiters resumed at the end.
QCoro::Task<> finish(Self self, Signal stopped)
{
    // stopOf has set d.stopping before this runs, so isCurrent is false from here on and no fault
    // handler starts a second end.
    auto &d = *self;
    const Engine engine = d.engine;
    // Moved out but still connected. d.engine stays set until the end, so results that arrive
    // during the stop still reach the text.
    std::unique_ptr<RecognitionStream> stream = std::move(d.stream);
    const Signal done = d.done;
    d.stopStopwatch();
    d.levels->stop();
    d.unwatch();
    d.change([](DictationSittingState &next) {
        next.phase = DictationPhase::idle;
        next.preparing.reset();
        next.stopping = true;
        next.deaf = false;
    });
    if (engine) {
        auto quiet = stopQuietly(engine);
        // The register knows of this stop from here on, so a later start can see that the
        // microphone may not be free yet. A stop that gets stuck is filed through the callback.
        const auto settled = d.teardowns().settle(std::move(quiet),
                                                  [self, raw = engine.get()] { self->fileStuckStop(raw); });
        co_await settled;
    }
    if (done) {
        // The stream may close only after the engine's stop has returned; its last results are
        // waited for here.
        const auto ending = waitWithin(done, d.settings.timers, DictationSittingCubit::streamEndLimit);
        co_await ending;
    }
    if (stream) {
        // Disconnected first, so that events caused by the cancel no longer reach this sitting.
        QObject::disconnect(stream.get(), nullptr, d.owner.data(), nullptr);
        stream->cancel();
    }
    freeLater(engine, std::move(stream));
    if (d.engine == engine)
        d.engine.reset();
    d.done.reset();
    d.stopping.reset();
    if (!d.closed) {
        d.foldTail();
        d.change([](DictationSittingState &next) {
            next.engineId.reset();
            next.stopping = false;
        });
    }
    // Comes last, because it resumes those who wait for the stop, and a start among them must find
    // neither an engine nor a stop in progress.
    stopped->complete(true);
}

QCoro::Task<> stopOf(Self self)
{
    auto &d = *self;
    // A local copy, since finish may run to its end and clear d.stopping before the wait below. A
    // caller who comes during a stop joins it through the same signal.
    Signal stopped = d.stopping;
    if (!stopped) {
        // Without an engine there is nothing to stop, and the caller goes on at once.
        if (!d.engine)
            co_return;
        stopped = InlineOneShot<bool>::make();
        d.stopping = stopped;
        detach(finish(self, stopped), u"[dictation] stop"_s);
    }
    auto waiting = stopped->wait();
    co_await waiting;
}

void connectStream(const Self &self, const Engine &engine, const Signal &done)
{
    auto &d = *self;
    const std::weak_ptr<DictationSittingCubit::Private> weak = self;
    // Kept for comparison only and never dereferenced. A late event of an earlier run does not
    // match the current engine and is dropped.
    const SpeechRecognitionEngine *raw = engine.get();
    RecognitionStream *stream = d.stream.get();
    QObject::connect(stream, &RecognitionStream::eventArrived, d.owner.data(),
                     [weak, raw](const RecognitionEvent &event) {
                         const Self locked = weak.lock();
                         if (locked && !locked->closed && locked->engine.get() == raw)
                             locked->onEvent(event);
                     });
    QObject::connect(stream, &RecognitionStream::errorArrived, d.owner.data(),
                     [weak, raw](const ListeningError &error) {
                         const Self locked = weak.lock();
                         if (locked && !locked->closed && locked->engine.get() == raw)
                             onError(locked, error);
                     });
    QObject::connect(stream, &RecognitionStream::closed, d.owner.data(), [weak, raw, done] {
        // Completed before the checks, because finish may be waiting for it while the run no
        // longer counts as current.
        done->complete(true);
        const Self locked = weak.lock();
        if (!locked || !isCurrent(locked, raw))
            return;
        // A stream that closes by itself after listening is an ordinary end of the run; before
        // that it is a failed start.
        if (locked->engineRan || locked->ending)
            detach(stopOf(locked), u"[dictation] stop"_s);
        else
            onError(locked, ListeningError{ListeningTimeOut{u"ended before it listened"_s}});
    });
}

// Begins a run after up to two waits, one for a stop in progress and one for earlier stops that
// still hang. The conditions are checked again afterwards, and from there to the end the code runs
// without another wait.
QCoro::Task<> startOf(Self self, std::function<bool()> mayListen)
{
    auto &d = *self;
    const quint64 token = ++d.lastToken;
    if (d.stopping) {
        // The newest start wins: if starts 1 and 2 wait for the same stop, this holds 2, and start
        // 1 returns when it wakes.
        d.pendingStart = token;
        auto waiting = d.stopping->wait();
        co_await waiting;
        if (d.pendingStart != token)
            co_return;
    }
    bool microphoneFree = true;
    // mayListen is asked before the waiting is shown, so a start that would be refused does not
    // show itself as starting.
    if (!d.teardowns().idle() && !d.closed && !d.engine && mayListen()) {
        d.pendingStart = token;
        d.showWaiting();
        const auto clearing = d.teardowns().clear();
        microphoneFree = co_await clearing;
        if (d.pendingStart != token)
            co_return;
    }
    // From here on a toggle can no longer cancel this start.
    if (d.pendingStart == token)
        d.pendingStart.reset();
    if (d.closed || d.engine || !mayListen()) {
        d.hideWaiting();
        co_return;
    }
    if (!microphoneFree) {
        d.hideWaiting();
        d.view->failed(VoiceCause::microphoneBusy, std::nullopt);
        co_return;
    }

    // The run begins.
    d.waitingShown = false;
    const QString text = d.view->text();
    const qsizetype insertAt = dictationInsertAt(text, d.view->selection());
    const DictationRecogniserChoice chosen = d.view->recogniser();
    d.view->begin();
    d.choice = chosen;
    d.resolvedId.reset();
    d.startedAt = d.now();
    d.stuckStopFiled = false;
    d.wordsHeard = false;
    d.ending = false;
    d.deafFiled = false;
    d.repairs->readStarted();
    // The run builds on this copy of the text and on one insertion point until it ends; the view's
    // text is not read again.
    d.splice.emplace(text, insertAt, chosen.languageCode);
    d.pending.clear();
    d.levels->clear();
    d.restAt = insertAt;
    d.engineRan = false;

    const auto cannotStart = [&](const DictationError &error) {
        d.change([](DictationSittingState &next) {
            next.phase = DictationPhase::idle;
            next.engineId.reset();
        });
        // Watched for a moment only, so that the watchdog can form its observation for this engine
        // and language; unwatch ends that at once.
        watch(self, chosen);
        d.fileFailedStart(error);
        d.unwatch();
        if (!d.closed)
            d.view->failed(causeOf(error, false), error);
    };
    const Result<QString, DictationError> resolved = d.settings.resolveEngineId(chosen.languageCode,
                                                                                chosen.engineId);
    if (!resolved) {
        cannotStart(resolved.error());
        co_return;
    }
    d.resolvedId = *resolved;
    d.repairs->recogniserStarted(RecogniserKey{*resolved, chosen.languageCode});
    Result<std::unique_ptr<SpeechRecognitionEngine>, DictationError> made = d.settings.dictate(
        chosen.languageCode, chosen.engineId, true);
    if (!made) {
        cannotStart(made.error());
        co_return;
    }

    const Engine engine(std::move(made).value());
    // The setting, when present, decides which engine counts as a tone engine; the cast is used
    // only without it.
    ToneSpeechEngine *tone = d.settings.toneOf ? d.settings.toneOf(*engine)
                                               : dynamic_cast<ToneSpeechEngine *>(engine.get());
    if (tone) {
        const std::weak_ptr<DictationSittingCubit::Private> weak = self;
        tone->setOnWorkerOverdue([weak, chosen, resolvedId = d.resolvedId] {
            if (const Self locked = weak.lock())
                locked->fileOverdue(chosen, resolvedId);
        });
    }
    const Signal done = InlineOneShot<bool>::make();
    d.done = done;
    // In place before the start below, because stopOf returns at once without an engine and a
    // failed start would then never be taken down.
    d.engine = engine;
    d.change([&chosen](DictationSittingState &next) { next.engineId = chosen.engineId; });
    watch(self, chosen);
    try {
        d.stream = engine->start(chosen.languageTag, d.settings.audioSource);
        // Thrown so that a missing stream takes the same way out as an engine that fails to start.
        if (!d.stream)
            throw std::runtime_error("the engine gave no event stream");
        connectStream(self, engine, done);
    } catch (const std::exception &failure) {
        // No stream will complete this signal any more; left open, it would make the stop wait for
        // the whole stream limit.
        done->complete(true);
        onError(self, ListeningError{OtherListeningError{QString::fromUtf8(failure.what())}});
        co_return;
    }
    d.change([](DictationSittingState &next) { next.phase = DictationPhase::starting; });
}

} // namespace

DictationSittingCubit::DictationSittingCubit(DictationSittingView &view, DictationSittingSettings settings,
                                             QObject *parent)
    : QObject(parent), d(std::make_shared<Private>())
{
    if (!settings.clock)
        settings.clock = MonotonicClock::system();
    if (!settings.timers)
        settings.timers = TimerSource::system();
    d->owner = this;
    d->view = &view;
    d->settings = std::move(settings);
    // The watchdog belongs to this state, so a shared pointer in its callback would keep both
    // alive for good.
    const std::weak_ptr<Private> weak = d;
    d->watchdog = std::make_unique<EngineWatchdog>(
        [weak](const EngineFaultObservation &observation) { onQuiet(weak, observation); }, d->settings.clock);
    d->repairs = std::make_unique<DeafRepairPolicy>(d->settings.clock);
    d->levels = std::make_unique<LevelHistory>(d->settings.timers);
}

DictationSittingCubit::~DictationSittingCubit()
{
    close();
}

const DictationSittingState &DictationSittingCubit::state() const
{
    return d->state;
}

// Stays true during a stop, until finish lets go of the engine.
bool DictationSittingCubit::hasEngine() const
{
    return !d->closed && d->engine != nullptr;
}

bool DictationSittingCubit::closed() const
{
    return d->closed;
}

QCoro::Task<> DictationSittingCubit::toggle(std::function<bool()> mayListen)
{
    // There are three cases: a start that still waits is cancelled, a running engine is stopped,
    // and otherwise a start begins, which first waits for a stop in progress.
    const Self self = d;
    if (self->pendingStart) {
        self->pendingStart.reset();
        self->hideWaiting();
        co_return;
    }
    if (!self->engine || self->stopping) {
        const auto starting = startOf(self, std::move(mayListen));
        co_await starting;
    } else {
        const auto stopping = stopOf(self);
        co_await stopping;
    }
}

QCoro::Task<> DictationSittingCubit::start(std::function<bool()> mayListen)
{
    return startOf(d, std::move(mayListen));
}

QCoro::Task<> DictationSittingCubit::stop()
{
    return stopOf(d);
}

// Ends the sitting without waiting. The engine and stream are taken out of the state first, so
// late callbacks find no matching engine, and the stop goes on detached.
void DictationSittingCubit::close()
{
    if (d->closed)
        return;
    const Self self = d;
    Engine engine = std::move(d->engine);
    std::unique_ptr<RecognitionStream> stream = std::move(d->stream);
    // In that case finish already holds the engine and the stream and completes the stop itself; a
    // second one must not be started.
    const bool stopInProgress = d->stopping != nullptr;
    d->pendingStart.reset();
    d->stopStopwatch();
    d->unwatch();
    d->closed = true;
    // Nothing from the stream may reach the cubit any more, as it may be in its destructor.
    if (stream)
        QObject::disconnect(stream.get(), nullptr, this, nullptr);
    if (engine && !stopInProgress) {
        auto letGo = stopAndLetGo(engine, std::move(stream));
        detach(d->teardowns().settle(std::move(letGo),
                                     [self, raw = engine.get()] { self->fileStuckStop(raw); }),
               u"[dictation] stop at close"_s);
    } else if (stream) {
        stream->cancel();
        freeLater(engine, std::move(stream));
    }
    d->levels->dispose();
    // Words not yet final are dropped, for the view is no longer written to after closing.
    d->pending.clear();
}

LevelHistory &DictationSittingCubit::levels()
{
    return *d->levels;
}

std::chrono::microseconds DictationSittingCubit::listeningTime() const
{
    // Adds the run in progress to the finished ones: 5,000,000 microseconds summed and a run begun
    // 2,000,000 ago give 7 seconds.
    const qint64 running = d->listeningSince ? d->now() - *d->listeningSince : 0;
    return std::chrono::microseconds(d->listened + running);
}

const QString &DictationSittingCubit::pending() const
{
    return d->pending;
}

} // namespace kestrovale

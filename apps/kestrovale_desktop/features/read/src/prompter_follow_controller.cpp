/*
 * Moves a prompter script along, either word by word on a timer or by matching recognised speech
 * to the script's tokens. For speech, startListening readies the pack and openEngine connects a
 * new engine's stream to onEvent and onError, while a one-second timer runs tickWatch. The state
 * sits in one Private object, held by shared_ptr in coroutines and by weak_ptr in timers and
 * signal handlers. Ending or replacing an engine run raises a generation number, which coroutines
 * compare after a wait to learn whether their run still stands. A failure can lead to a reopened
 * engine, a wait for the network, or the timer mode.
 */
#include "kestrovale/read/prompter_follow_controller.h"

#include "offline_wait.h"

#include "kestrovale/engine/detach.h"
#include "kestrovale/rirurozari/script_follower.h"
#include "kestrovale/rirurozari/text_normalizer.h"
#include "kestrovale/rirurozari/tokenized_script.h"
#include "kestrovale/speech/deaf_repair_policy.h"
#include "kestrovale/speech/engine_fault_diagnostics.h"
#include "kestrovale/speech/engine_watchdog.h"
#include "kestrovale/speech/local_capture_engine.h"
#include "kestrovale/speech/stuck_teardowns.h"
#include "kestrovale/speech/tone_speech_engine.h"

#include <QCoreApplication>
#include <QDebug>
#include <QPointer>

#include <QCoroFuture>

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <variant>

namespace kestrovale {

namespace {

using namespace std::chrono_literals;

/// Anything voice following can fail with: what a listening session ended
/// with, or the failure of the read's pack.
using VoiceError = std::variant<ListeningError, SpeechPackFailure>;

// A pack failure is passed on whole, so that its kind is still there for carryOnInAuto; a state
// error keeps only its message. std::get throws if the failure holds anything else, so a new
// alternative needs its own branch.
VoiceError voiceErrorOf(const PreparationFailure &failure)
{
    if (const auto *pack = std::get_if<SpeechPackFailure>(&failure))
        return *pack;
    return ListeningError{OtherListeningError{std::get<PreparationStateError>(failure).message}};
}

// A pack failure has no recogniser code to class it by, so it goes in as nullopt; heard comes from
// heardInThisStart.
VoiceCause causeOf(const VoiceError &error, bool heard)
{
    if (const auto *listening = std::get_if<ListeningError>(&error))
        return voiceCauseOf(*listening, heard);
    return voiceCauseOfCode(std::nullopt, heard);
}

std::optional<EngineFaultError> faultErrorOf(const VoiceError &error)
{
    if (const auto *listening = std::get_if<ListeningError>(&error))
        return engineFaultErrorOf(*listening);
    return engineFaultErrorOf(std::get<SpeechPackFailure>(error));
}

QString textOf(const VoiceError &error)
{
    if (const auto *pack = std::get_if<SpeechPackFailure>(&error))
        return pack->text();
    return std::visit(
        [](const auto &failure) -> QString {
            using Failure = std::decay_t<decltype(failure)>;
            if constexpr (std::is_same_v<Failure, RecognitionFailure>)
                return failure.toString();
            else if constexpr (std::is_same_v<Failure, SpeechModelStartFailure>)
                return QStringLiteral("Could not start speech model: ") + failure.message;
            else
                return failure.message;
        },
        std::get<ListeningError>(error));
}

// Refused permissions and switched-off dictation are states of the user's system and not engine
// faults, so no report is sent for them.
bool filedForCause(VoiceCause cause)
{
    return cause != VoiceCause::permission && cause != VoiceCause::speechPermission
        && cause != VoiceCause::dictationOff;
}

// Gives null both for a null engine and for one that is no LocalCaptureEngine, so callers need a
// single test.
const LocalCaptureEngine *localCaptureOf(const SpeechRecognitionEngine *engine)
{
    return dynamic_cast<const LocalCaptureEngine *>(engine);
}

/// From now on the engine's stops release its worker as not reusable, so
/// the next engine loads the model afresh.
void discardModelOf(SpeechRecognitionEngine *engine)
{
    // DesktopToneEngine has no discardModelOnStop call of its own here; it is reached through
    // tone(). An engine of any other type is left as it is.
    if (auto *desktop = dynamic_cast<DesktopToneEngine *>(engine))
        desktop->tone().discardModelOnStop();
    else if (auto *tone = dynamic_cast<ToneSpeechEngine *>(engine))
        tone->discardModelOnStop();
}

/// The check's answer; `onError` when the check fails or is cancelled.
QFuture<bool> answerOr(const NetworkPathCheck &check, bool onError)
{
    // A check can go wrong in two ways: by throwing before there is a future, caught here, or
    // through the future itself, handled by onFailed and onCanceled below.
    QFuture<bool> asked;
    try {
        asked = check();
    } catch (...) {
        return QtFuture::makeReadyFuture(onError);
    }
    return asked.onFailed([onError] { return onError; }).onCanceled([onError] { return onError; });
}

/// The path check, with an error of the check answering `onError`.
NetworkPathCheck guardedCheck(NetworkPathCheck check, bool onError)
{
    // failOffline passes true for onError: a check that breaks then counts as a network that is
    // there, and the failure leads to Auto instead of an open-ended wait.
    return [check = std::move(check), onError] { return answerOr(check, onError); };
}

// Takes the place of an unset microphoneAloneRefused setting, so readRefusal can await either one
// in the same way.
QCoro::Task<bool> alwaysRefusedAlone()
{
    co_return true;
}

/// Frees an engine and its stream from the event loop: a stop is often
/// asked from inside the engine's own event, which must not find its engine
/// or stream gone when it returns.
void freeLater(std::unique_ptr<SpeechRecognitionEngine> engine, std::unique_ptr<RecognitionStream> stream)
{
    struct Leftovers {
        std::unique_ptr<RecognitionStream> stream; // before the engine it belongs to
        std::unique_ptr<SpeechRecognitionEngine> engine;
    };
    // The queued empty lambda holds the last reference, so engine and stream are destroyed once
    // that call has run or is dropped. Without an application object there is no event loop to
    // wait for, and they go when this function returns.
    auto leftovers = std::make_shared<Leftovers>();
    leftovers->engine = std::move(engine);
    leftovers->stream = std::move(stream);
    if (QCoreApplication *application = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            application, [leftovers] {}, Qt::QueuedConnection);
}

/// Stops the engine, then lets go of its stream; both live until the stop
/// has finished, however long that takes.
QCoro::Task<> stopEngine(std::unique_ptr<SpeechRecognitionEngine> engine,
                         std::unique_ptr<RecognitionStream> stream)
{
    if (engine) {
        // The parameters live in this coroutine's frame, which is what keeps both objects alive
        // across the wait.
        const auto stopping = engine->stop();
        co_await stopping;
    }
    if (stream)
        stream->cancel();
    freeLater(std::move(engine), std::move(stream));
}

// An engine run taken out of Private and on its way to stopEngine. Either pointer may be null; two
// nulls mean that nothing was running.
struct Teardown {
    std::unique_ptr<SpeechRecognitionEngine> engine;
    std::unique_ptr<RecognitionStream> stream;
};

} // namespace

// Coroutines hold this object by shared_ptr, so it can outlive the controller; disposed and owner
// tell them when it has. weak_from_this works only on an object owned by a shared_ptr, which the
// constructor sees to.
struct PrompterFollowController::Private : std::enable_shared_from_this<Private> {
    // Null once the controller is destroyed, so notify tests it before it emits.
    QPointer<PrompterFollowController> owner;
    PrompterFollowControllerSettings settings;

    // Visible state.
    FollowPhase phase = FollowPhase::idle;
    FollowMode mode = FollowMode::rirurOzari;
    bool playing = false;
    std::optional<FollowerStatus> followerStatus;
    std::optional<RecognitionMode> recognitionMode;
    // Why voice following is hampered. It can be set while the phase is not a failure, as for deaf
    // or noConnection.
    std::optional<VoiceCause> cause;
    std::optional<ModelFailureKind> failureKind;
    std::optional<QString> failureCode;
    std::optional<QString> failureDetail;
    // Being set is what carries the notice; the text inside may be empty when the capture could
    // not be described.
    std::optional<QString> hearsNothing;
    bool deafSuspected = false;
    bool microphoneAloneRefused = false;
    QString language;
    double speed = 1.0;

    // The script and its word maps.
    PrompterScript script;
    // The word the follower last moved to or was placed at; a result that lands on it again moves
    // nothing.
    int lastWordSent = 0;
    QList<int> tokenToWord;
    QList<int> wordToToken;
    int totalWords = 0;
    std::unique_ptr<ScriptFollower> follower;

    // The engine in use.
    std::unique_ptr<SpeechRecognitionEngine> engine;
    std::unique_ptr<RecognitionStream> stream;
    quint64 engineSerial = 0; ///< counts engines opened, so that an answer finds its engine
    // Raised whenever a run ends or is replaced. A coroutine keeps the value from before a wait
    // and gives up if it has changed afterwards.
    quint64 generation = 0;

    std::optional<TimerId> cadenceTimer;
    std::optional<TimerId> watchTimer;
    std::unique_ptr<OfflineWait> offlineWait;

    // The current engine run.
    int noAnswerTicks = 0;
    // Counts one-second watch ticks while the engine is answering; a level above zero or a reload
    // puts it back to 0.
    int quietTicks = 0;
    // Level events since the last one above zero. If it is 0 in noteQuiet, the engine may report
    // no levels at all, which is no proof of silence.
    int levelsSinceAudible = 0;
    // The engine has reported listening or given a result. Until then tickWatch counts towards a
    // time-out; afterwards it looks for silence.
    bool answered = false;
    bool audioSeen = false;
    bool soundHeard = false;
    // Cleared by stopNow, so a run started after a stop may raise the notice again.
    bool noticeDismissed = false;

    // The read.
    bool heardInThisStart = false;
    // Unlike heardInThisStart it lasts through restarts within one read, so words heard before a
    // change of language still show that there was a network.
    bool heardInThisRead = false;
    // Set once the read has waited for the network; a further lost connection then leads to
    // another check instead of straight to Auto.
    bool heldOffline = false;
    bool checkingOffline = false;
    bool repairing = false;
    // This start still owes onVoiceStart an outcome. settleStart delivers it and clears the flag;
    // stopNow drops it with no call.
    bool measured = false;
    // A hand is moving the script. Results still reach the watchdog but not the follower until
    // seekToWord, restart or setMode clears this.
    bool scrubbing = false;
    bool disposed = false;

    // Starts at the lowest value, so that no result is held back before the first seek.
    qint64 seekHoldUntil = std::numeric_limits<qint64>::min();
    EngineTrigger lastTrigger = EngineTrigger::start;
    std::optional<qint64> triggerAt;

    // Serial of the engine that pathAnswer is about; failVoice trusts the answer only if it
    // matches engineSerial.
    std::optional<quint64> pathAskedFor;
    std::optional<bool> pathAnswer;

    std::unique_ptr<EngineWatchdog> watchdog;
    std::unique_ptr<DeafRepairPolicy> repairs;
    std::unique_ptr<PathLossWatch> pathLoss;
    std::unique_ptr<ReturnInFlight> returnInFlight;

    // ---- small helpers -------------------------------------------------
    qint64 now() const { return settings.clock->nowMicroseconds(); }
    bool followingVoice() const { return mode == FollowMode::rirurOzari; }
    // The test to make after a wait: the run, the playing state and the mode must all still hold,
    // or the coroutine has nothing left to do.
    bool livePlaysVoice(quint64 since) const
    {
        return !disposed && generation == since && playing && followingVoice();
    }
    StuckTeardowns &teardowns() const
    {
        return settings.teardowns ? *settings.teardowns : StuckTeardowns::shared();
    }
    // Emits nothing once disposed, so late steps need no test of their own before they notify.
    void notify()
    {
        if (!disposed && owner)
            Q_EMIT owner->changed();
    }
    void log(const QString &line) const
    {
        if (settings.log)
            settings.log(line);
        else
            qDebug().noquote() << line;
    }
    int currentWord() const { return settings.currentWord ? settings.currentWord() : 0; }
    void moveTo(int word) const
    {
        if (settings.moveTo)
            settings.moveTo(word);
    }
    AsrEngine engineAsked() const { return settings.engineAsked ? settings.engineAsked() : AsrEngine::none; }
    void cancelTimer(std::optional<TimerId> &timer)
    {
        if (timer)
            settings.timers->cancel(*timer);
        timer.reset();
    }
    void setPhase(FollowPhase next)
    {
        if (phase == next)
            return;
        phase = next;
        notify();
    }
    void setTrigger(EngineTrigger trigger)
    {
        lastTrigger = trigger;
        triggerAt = now();
    }
    // Names the last action that could lie behind a fault. Before the engine answers it holds at
    // any age, and after that for 15,000,000 microseconds. With a drag at 100 s, a fault at 110 s
    // is put down to the drag and one at 116 s to none.
    EngineTrigger triggerNow() const
    {
        if (!answered)
            return lastTrigger;
        if (!triggerAt)
            return EngineTrigger::none;
        return now() - *triggerAt <= 15'000'000 ? lastTrigger : EngineTrigger::none;
    }

    // ---- word maps -----------------------------------------------------
    void buildFollower()
    {
        totalWords = script.totalWords();
        tokenToWord.clear();
        wordToToken = QList<int>(totalWords, 0);
        int word = 0;
        // Words and tokens can differ in number, because a word that normalises to nothing gets no
        // token. If that happens to the middle one of three words, tokenToWord is [0, 2] and
        // wordToToken is [0, 1, 1]: the word without a token points at the next one.
        for (const QStringList &paragraph : script.words()) {
            for (const QString &display : paragraph) {
                // The bound covers a script whose words() hold more entries than totalWords()
                // says.
                if (word < wordToToken.size())
                    wordToToken[word] = int(tokenToWord.size());
                if (TextNormalizer::normalize(display))
                    tokenToWord.append(word);
                ++word;
            }
        }
        // One entry for each paragraph's marks, in order, since they are handed over as lists
        // beside the paragraphs.
        QList<bool> optional;
        QList<std::optional<qint64>> readers;
        for (const ParagraphMarks &marks : script.marks()) {
            optional.append(marks.optional);
            readers.append(marks.reader);
        }
        const TokenizedScript tokenized = TokenizedScript::fromParagraphs(script.tokenizerParagraphs(),
                                                                          script.formats(), optional,
                                                                          readers);
        follower = std::make_unique<ScriptFollower>(tokenized, settings.configuration);
    }
    int tokenForWord(int word) const
    {
        // std::clamp needs a low bound no higher than the high one; an empty map would give 0 and
        // -1.
        if (wordToToken.isEmpty())
            return 0;
        return wordToToken[std::clamp(word, 0, int(wordToToken.size()) - 1)];
    }
    int wordForToken(int token) const
    {
        // Must not be called with an empty tokenToWord, as the range would again be 0 to -1;
        // onResult tests for that first.
        return tokenToWord[std::clamp(token, 0, int(tokenToWord.size()) - 1)];
    }

    // ---- cadence -------------------------------------------------------
    void startCadence()
    {
        // Stopping first makes this the way to change speed as well: the old timer goes before one
        // with the new interval is made. It also means that a speed of 0 or NaN leaves no timer
        // running.
        stopCadence();
        // A speed that is not a positive number moves nothing (the interval
        // would be endless or undefined).
        if (!(speed > 0) || !std::isfinite(speed))
            return;
        // A wordInterval count of 300 at speed 2 gives 150 ms, handed over as 150000 microseconds.
        // At speed 1000 the 0.3 rounds to 0 and is raised to 1 ms, so there is always some time
        // between words.
        const double milliseconds = std::max(1.0, std::round(double(wordInterval.count()) / speed));
        // Weak, so that a running timer does not keep Private alive.
        const std::weak_ptr<Private> weak = weak_from_this();
        cadenceTimer = settings.timers->periodic(std::chrono::microseconds(qint64(milliseconds * 1000)),
                                                 [weak] {
                                                     if (const auto self = weak.lock())
                                                         self->tickCadence();
                                                 });
    }
    void stopCadence() { cancelTimer(cadenceTimer); }
    void tickCadence()
    {
        if (disposed)
            return;
        const int word = currentWord();
        // With 10 words the tick at word 8 moves to 9, and the tick at 9 ends the read, so the
        // last word gets a full interval too. An empty script ends on the first tick, as 1 > -1.
        if (word + 1 > totalWords - 1) {
            stopCadence();
            // Settled before the callback, so that onReachedEnd can call play() without being
            // turned away because playing is still true.
            playing = false;
            notify();
            if (settings.onReachedEnd)
                settings.onReachedEnd();
            return;
        }
        moveTo(word + 1);
    }

    // ---- stopping ------------------------------------------------------
    void forgetFailure()
    {
        failureCode.reset();
        failureDetail.reset();
        failureKind.reset();
        microphoneAloneRefused = false;
        // A deaf cause stays through a restart, since a new start does not show that words come
        // through again; onResult clears it when they do.
        if (cause != VoiceCause::deaf)
            cause.reset();
    }

    Teardown dropEngine()
    {
        Teardown teardown{std::move(engine), std::move(stream)};
        // The engine's own stop is still to come and may bring more events; unhooking the stream
        // keeps them from the controller.
        if (teardown.stream && owner)
            QObject::disconnect(teardown.stream.get(), nullptr, owner.data(), nullptr);
        return teardown;
    }

    /// Ends the engine run at once; what is left is the engine's own stop.
    Teardown stopNow()
    {
        // Voids the coroutines and signal handlers of the old run from here on. The phase, the
        // cause, playing and deafSuspected are left to the callers, and a caller that wants its
        // own followerStatus must set it after this function, which resets it.
        ++generation;
        returnInFlight->clear();
        measured = false;
        Teardown teardown = dropEngine();
        followerStatus.reset();
        recognitionMode.reset();
        cancelTimer(watchTimer);
        watchdog->engineStopped();
        answered = false;
        audioSeen = false;
        soundHeard = false;
        noticeDismissed = false;
        quietTicks = 0;
        levelsSinceAudible = 0;
        if (hearsNothing) {
            hearsNothing.reset();
            notify();
        }
        return teardown;
    }

    QCoro::Task<> tearDown(Teardown teardown)
    {
        // There may be nothing to stop, as when holdOffline stops a second time after failVoice
        // already has.
        if (!teardown.engine && !teardown.stream)
            co_return;
        auto stopping = stopEngine(std::move(teardown.engine), std::move(teardown.stream));
        const auto settled = teardowns().settle(std::move(stopping));
        co_await settled;
    }

    /// Completes when the old engine has let go (or was found stuck).
    QCoro::Task<> stopListening() { return tearDown(stopNow()); }
};

namespace {

using Self = std::shared_ptr<PrompterFollowController::Private>;

QCoro::Task<> startListening(Self self, bool measured, bool sameRead, EngineTrigger trigger);
QCoro::Task<> openEngine(Self self, EngineTrigger trigger);
void failVoice(const Self &self, const VoiceError &error);
void tickWatch(const Self &self);
void onQuiet(const Self &self, const EngineFaultObservation &observation);

// Marks a new attempt with an engine and starts its answer deadline. It is also called when there
// is no engine to open, so that the failure is filed under this trigger and not an earlier one.
void watch(const Self &self, EngineTrigger trigger)
{
    auto &d = *self;
    d.setTrigger(trigger);
    d.answered = false;
    d.audioSeen = false;
    d.noAnswerTicks = 0;
    d.watchdog->engineStarted(trigger == EngineTrigger::languageSwitch, d.engineAsked(), d.language);
    d.watchdog->engineWaiting();
    // reopen leaves the timer running, so a second one here would count each second twice.
    if (d.watchTimer)
        return;
    const std::weak_ptr<PrompterFollowController::Private> weak = self;
    d.watchTimer = d.settings.timers->periodic(1s, [weak] {
        if (const auto locked = weak.lock())
            tickWatch(locked);
    });
}

// Must run while the failed engine is still in d.engine, because the backend name and the
// diagnostics are read from it. With no engine the backend stays empty.
EngineFaultObservation described(const Self &self, const EngineFaultObservation &observation,
                                 VoiceCause cause, const std::optional<VoiceError> &error)
{
    auto &d = *self;
    const SpeechRecognitionEngine *engine = d.engine.get();
    std::optional<QString> backend;
    if (engine) {
        if (const auto reported = speechBackendFromReported(speechBackendOf(*engine)))
            backend = reportedName(*reported);
    }
    const std::optional<EngineFaultError> faultError = error ? faultErrorOf(*error) : std::nullopt;
    const EngineFaultObservation named = observation.naming(backend, d.settings.faultSurface)
                                             .because(wireName(cause), faultError, d.heardInThisStart,
                                                      d.repairs->repairCount(), d.triggerNow());
    return EngineFaultDiagnostics::diagnosedFrom(named, engine, d.watchdog->audibleTime());
}

void fileAsIs(const Self &self, const EngineFaultObservation &observation)
{
    if (self->settings.reportFault)
        self->settings.reportFault(observation);
}

// Sends a fault with its full description, unless the watchdog gave none or the cause is a
// refusal.
void file(const Self &self, const std::optional<EngineFaultObservation> &observation, VoiceCause cause,
          const std::optional<VoiceError> &error = std::nullopt)
{
    if (!observation || !filedForCause(cause))
        return;
    fileAsIs(self, described(self, *observation, cause, error));
}

void settleStart(const Self &self, VoiceStartOutcome outcome)
{
    auto &d = *self;
    // Cleared before the callback below, so one start is reported once even if the callback leads
    // back here.
    if (!d.measured)
        return;
    d.measured = false;
    if (d.settings.onVoiceStart)
        d.settings.onVoiceStart(outcome);
}

QCoro::Task<> readRefusal(Self self, VoiceCause cause)
{
    const auto asked = self->settings.microphoneAloneRefused ? self->settings.microphoneAloneRefused()
                                                             : alwaysRefusedAlone();
    const bool alone = co_await asked;
    auto &d = *self;
    // The user can retry or dismiss while the question is out, so the answer is used only if the
    // same refusal, by phase and by cause, is still on show.
    if (!alone || d.disposed || d.phase != FollowPhase::voiceBlocked || d.cause != cause)
        co_return;
    d.microphoneAloneRefused = true;
    d.notify();
}

// The common end of a voice failure: report it, keep its details for display, stop the engine and
// go on by timer. The order matters, because the stop takes away the engine that the report
// describes and the measured flag that settleStart needs.
void carryOnInAuto(const Self &self, const VoiceError &error, VoiceCause cause,
                   const std::optional<EngineFaultObservation> &prepared = std::nullopt)
{
    auto &d = *self;
    d.log(QStringLiteral("RirurOzari failed, carrying on in Auto: ") + textOf(error));
    // failOffline hands over a fault that was described while its engine still existed; by now
    // there is none to describe.
    if (prepared)
        fileAsIs(self, *prepared);
    else
        file(self, d.watchdog->observe(EngineFault::failed), cause, error);

    // Cleared together, as the branches below set at most one of them and a detail of an older
    // failure must not show beside it.
    d.failureCode.reset();
    d.failureDetail.reset();
    d.failureKind.reset();
    if (const auto *listening = std::get_if<ListeningError>(&error)) {
        if (const auto *failure = std::get_if<RecognitionFailure>(listening))
            d.failureCode = failure->code();
        else if (const auto *microphone = std::get_if<MicrophoneStartFailure>(listening))
            d.failureDetail = microphone->message;
        else if (std::holds_alternative<SpeechModelStartFailure>(*listening))
            d.failureKind = ModelFailureKind::load;
    } else {
        d.failureKind = std::get<SpeechPackFailure>(error).kind;
    }
    d.cause = cause;
    d.deafSuspected = false;
    d.microphoneAloneRefused = false;

    FollowPhase next = FollowPhase::error;
    if (cause == VoiceCause::permission || cause == VoiceCause::speechPermission)
        next = FollowPhase::voiceBlocked;
    else if (cause == VoiceCause::dictationOff)
        next = FollowPhase::dictationOff;
    settleStart(self,
                next == FollowPhase::voiceBlocked ? VoiceStartOutcome::refused : VoiceStartOutcome::failed);

    detach(d.stopListening(), QStringLiteral("stopping a failed speech engine"));
    d.mode = FollowMode::autoScroll;
    // Set directly and not through setPhase, so that the single notify below shows mode, phase and
    // cause together.
    d.phase = next;
    if (d.playing)
        d.startCadence();
    d.notify();
    // Asked only now, so that an answer at once still finds the phase it is for.
    if (next == FollowPhase::voiceBlocked)
        detach(readRefusal(self, cause), QStringLiteral("reading a microphone refusal"));
}

// What the offline wait rests on: a pause, a change of mode, another cause or disposal makes it
// false.
bool stillOffline(const PrompterFollowController::Private &d)
{
    return d.cause == VoiceCause::noConnection && d.followingVoice() && d.playing && !d.disposed;
}

void holdOffline(const Self &self)
{
    auto &d = *self;
    // Stopped first, because stopNow resets followerStatus, which is set to lost below.
    detach(d.stopListening(), QStringLiteral("stopping an engine gone offline"));
    d.heldOffline = true;
    d.cause = VoiceCause::noConnection;
    d.deafSuspected = false;
    d.followerStatus = FollowerStatus::lost;
    // The wait belongs to the controller: its hooks must not keep it alive.
    const std::weak_ptr<PrompterFollowController::Private> weak = self;
    d.offlineWait->begin({.stillOffline =
                              [weak] {
                                  const auto locked = weak.lock();
                                  return locked && stillOffline(*locked);
                              },
                          .listening =
                              [weak] {
                                  const auto locked = weak.lock();
                                  // A controller that is gone counts as listening, so the wait is
                                  // not told that an engine is still wanted.
                                  return !locked || locked->engine != nullptr;
                              },
                          .onBack =
                              [weak] {
                                  if (const auto locked = weak.lock())
                                      detach(openEngine(locked, EngineTrigger::restart),
                                             QStringLiteral("listening again once online"));
                              }});
    d.notify();
}

// Tells a network that is gone from a service that fails while the network is there. The first is
// waited out with voice mode kept; the second leads to Auto. An empty answer is taken as no
// network.
QCoro::Task<> failOffline(Self self, VoiceError error, std::optional<EngineFaultObservation> observation)
{
    auto &d = *self;
    d.checkingOffline = true;
    // Read after failVoice has stopped the engine, so a change from here on means that something
    // else has taken over.
    const quint64 since = d.generation;
    const auto asked = networkPathWithin(guardedCheck(d.settings.networkPath, true), d.settings.timers,
                                         d.settings.networkPathLimit);
    const std::optional<bool> answer = co_await asked;
    d.checkingOffline = false;
    if (!d.livePlaysVoice(since))
        co_return;
    if (answer.value_or(false))
        carryOnInAuto(self, error, VoiceCause::noConnection, observation);
    else
        holdOffline(self);
}

void failVoice(const Self &self, const VoiceError &error)
{
    auto &d = *self;
    const VoiceCause cause = causeOf(error, d.heardInThisStart);
    // Gathers the signs that this read has had a connection. Without one, as when a first start
    // finds no network, the failure goes to Auto at once.
    const bool networkWasThere = d.heardInThisStart || d.heardInThisRead || d.heldOffline
        || (d.engine && d.pathAskedFor == d.engineSerial && d.pathAnswer == true);
    if (!(cause == VoiceCause::noConnection && networkWasThere && d.playing && d.followingVoice())) {
        carryOnInAuto(self, error, cause);
        return;
    }
    // One check at a time: the one under way decides for this failure as well.
    if (d.checkingOffline)
        return;
    // Observed and described before the stop, which takes the engine away. The report is sent only
    // if the check finds the network there; holdOffline files nothing.
    std::optional<EngineFaultObservation> prepared = d.watchdog->observe(EngineFault::failed);
    if (prepared && filedForCause(cause))
        prepared = described(self, *prepared, cause, error);
    // stopNow drops the flag, but this start has no outcome yet, and carryOnInAuto must still be
    // able to report one.
    const bool keepMeasured = d.measured;
    detach(d.stopListening(), QStringLiteral("stopping an engine that lost its connection"));
    d.measured = keepMeasured;
    detach(failOffline(self, error, std::move(prepared)), QStringLiteral("checking the network"));
}

// Replaces the engine within the same read. It does less than stopNow: the watch timer, the cause
// and the notices stay, so for the user the read simply goes on.
QCoro::Task<> reopen(Self self, bool discardModel)
{
    auto &d = *self;
    Teardown teardown = d.dropEngine();
    d.returnInFlight->clear();
    const quint64 since = ++d.generation;
    d.watchdog->engineStopped();
    // The engine must be told before its stop, since that is when the model is released.
    if (discardModel && teardown.engine) {
        if (d.settings.discardModel)
            d.settings.discardModel(*teardown.engine);
        else
            discardModelOf(teardown.engine.get());
    }
    // The old engine gets to let go of the microphone before the next one asks for it.
    const auto stopping = d.tearDown(std::move(teardown));
    co_await stopping;
    if (!d.livePlaysVoice(since))
        co_return;
    const auto opening = openEngine(self, EngineTrigger::heal);
    co_await opening;
}

QCoro::Task<> repairDeaf(Self self)
{
    auto &d = *self;
    if (!d.engine)
        co_return;
    const quint64 since = d.generation;
    d.repairing = true;
    // Cleared by a destructor, because this coroutine has many ways out. self is a parameter and
    // outlives the locals, so the reference stays valid.
    struct ClearRepairing {
        PrompterFollowController::Private &d;
        ~ClearRepairing() { d.repairing = false; }
    } clearRepairing{d};

    // A bare pointer, good only while the generation stands; that is why each wait below is
    // followed by a test before it is used again.
    SpeechRecognitionEngine *engine = d.engine.get();
    const auto returning = d.returnInFlight->waitFor(engine);
    co_await returning;
    if (d.generation != since || d.disposed)
        co_return;
    const auto planning = d.repairs->planDeaf(engine);
    const DeafRepairPlan plan = co_await planning;
    // The policy has a generation of its own. A plan made for an earlier one, or for an engine
    // that is now gone, is handed back unused.
    if (d.generation != since || d.disposed || plan.generation != d.repairs->generation()) {
        d.repairs->giveBack(plan);
        co_return;
    }
    // No repair is left to try: the engine keeps running and the cause tells the user. New words
    // can still clear it in onResult.
    if (plan.spent()) {
        d.cause = VoiceCause::deaf;
        d.notify();
        co_return;
    }
    const auto repairing = d.repairs->repair(engine, plan);
    const std::optional<DeafRepairStep> step = co_await repairing;
    if (d.generation != since || d.disposed)
        co_return;
    if (step == DeafRepairStep::rebuild) {
        // The first repair keeps the model, as 1 > 1 is false; from the second on, the model is
        // discarded with the engine.
        detach(reopen(self, plan.repairNumber.value_or(0) > 1), QStringLiteral("rebuilding a deaf engine"));
    } else {
        d.cause = VoiceCause::deaf;
        d.notify();
    }
}

// Called back by the watchdog, possibly from inside one of the note calls made on it, so the
// engine can be replaced before such a call returns. Deafness goes through the repair plan, while
// a stall gets a fresh engine straight away.
void onQuiet(const Self &self, const EngineFaultObservation &observation)
{
    auto &d = *self;
    if (d.disposed)
        return;
    const bool deaf = observation.kind == EngineFault::deaf;
    if (!d.watchdog->deliveredBefore())
        file(self, observation, deaf ? VoiceCause::deaf : VoiceCause::recogniserStopped);
    if (deaf) {
        d.deafSuspected = true;
        d.followerStatus = FollowerStatus::lost;
        d.notify();
        detach(repairDeaf(self), QStringLiteral("repairing a deaf engine"));
        return;
    }
    // A stall draws on the same repair policy as deafness, so an engine that keeps stalling is not
    // reopened once the policy refuses.
    if (!d.repairs->takeRepair()) {
        d.cause = VoiceCause::recogniserStopped;
        d.followerStatus = FollowerStatus::lost;
        d.notify();
        return;
    }
    detach(reopen(self, true), QStringLiteral("reopening a stalled engine"));
}

// Acts once for each engine opened, on a listening event or a result, whichever comes first; watch
// clears answered for the next engine.
void noteListening(const Self &self)
{
    auto &d = *self;
    if (d.answered)
        return;
    d.answered = true;
    d.watchdog->engineRunning();
    if (!d.settings.onListening)
        return;
    const LocalCaptureEngine *local = localCaptureOf(d.engine.get());
    d.settings.onListening(local ? local->capture() : std::nullopt);
}

// An event from an engine given up as stopped shows that it works after all. If deafness was
// suspected, sound alone does not settle that, so the cause becomes deaf and waits for words.
void cameBack(const Self &self)
{
    auto &d = *self;
    if (d.cause != VoiceCause::recogniserStopped || !d.followingVoice())
        return;
    if (d.deafSuspected) {
        d.cause = VoiceCause::deaf;
    } else {
        d.cause.reset();
        d.followerStatus.reset();
    }
    d.notify();
}

void maybeReturn(const Self &self)
{
    // No engine of this system has a primary recogniser to return to; the
    // policy is still asked, so that one that has gets its return here.
    auto &d = *self;
    if (d.repairing || !d.engine || !d.repairs->returnDue(d.engine.get()))
        return;
}

void watchPath(const Self &self)
{
    auto &d = *self;
    if (d.repairing || !d.engine || !d.pathLoss->watches(d.engine.get())) {
        d.pathLoss->reset();
        return;
    }
}

void noteQuiet(const Self &self)
{
    auto &d = *self;
    ++d.quietTicks;
    if (d.hearsNothing || d.noticeDismissed)
        return;
    // A run that has had sound gets its own limit, since silence may then be no more than a pause.
    if (d.quietTicks < (d.soundHeard ? PrompterFollowController::quietTicksOnceHeard
                                     : PrompterFollowController::quietTicks))
        return;
    const LocalCaptureEngine *local = localCaptureOf(d.engine.get());
    if (!local && d.levelsSinceAudible == 0)
        return;
    QString description;
    if (local) {
        if (const auto capture = local->capture())
            description = capture->describe();
    }
    d.hearsNothing = description;
    d.log(QStringLiteral("RirurOzari hears nothing: ") + description);
    d.notify();
}

void onLevel(const Self &self, const RecognitionAudioLevel &level, quint64 since)
{
    auto &d = *self;
    d.audioSeen = true;
    cameBack(self);
    d.watchdog->noteAudioLevel(level.speaking, level.level);
    if (d.generation != since)
        return; // the watchdog's fault replaced the engine
    d.repairs->noteLevel(level.speaking, level.level);
    maybeReturn(self);
    // Counted up first and put back to 0 below, so only levels of zero add up.
    ++d.levelsSinceAudible;
    if (level.level > 0) {
        d.soundHeard = true;
        d.quietTicks = 0;
        d.levelsSinceAudible = 0;
        if (d.hearsNothing) {
            d.hearsNothing.reset();
            d.notify();
        }
    }
}

void onResult(const Self &self, const TranscriptionResult &result, quint64 since)
{
    auto &d = *self;
    d.audioSeen = true;
    noteListening(self);
    cameBack(self);
    if (!result.words.isEmpty()) {
        d.heardInThisStart = true;
        d.heardInThisRead = true;
        const bool isNew = d.watchdog->noteResult(result);
        if (d.generation != since)
            return;
        d.repairs->noteResult(result, isNew);
        const bool waitingOnWords = d.deafSuspected || d.cause == VoiceCause::deaf
            || (d.cause == VoiceCause::noConnection && d.followingVoice());
        // Only new words end a suspected deafness or a wait for the network; a result that brings
        // nothing new proves nothing.
        if (isNew && waitingOnWords) {
            d.deafSuspected = false;
            if (d.cause == VoiceCause::deaf || d.cause == VoiceCause::noConnection)
                d.cause.reset();
            d.followerStatus.reset();
            d.notify();
        }
    }
    // The watchdog and the repair policy see every result; the follower
    // only those the reader could mean at the place the hand left.
    if (d.scrubbing || d.now() < d.seekHoldUntil || d.deafSuspected)
        return;
    const FollowerUpdate update = d.follower->process(result);
    if (d.followerStatus != update.status) {
        d.followerStatus = update.status;
        d.notify();
    }
    // No token means there is no place to move to, and with an empty tokenToWord wordForToken must
    // not be called.
    if (!update.token || d.tokenToWord.isEmpty())
        return;
    const int word = d.wordForToken(*update.token);
    if (word == d.lastWordSent)
        return;
    d.lastWordSent = word;
    d.moveTo(word);
}

void onEvent(const Self &self, const RecognitionEvent &event)
{
    auto &d = *self;
    // Taken before the event is handled, because the handlers compare it to see whether they have
    // lost their engine on the way.
    const quint64 since = d.generation;
    // Any event counts as a sign of life, so a long model download that keeps reporting does not
    // run into the no-answer limit.
    d.noAnswerTicks = 0;
    if (d.answered)
        d.watchdog->noteEngineEvent();
    std::visit(
        [&](const auto &value) {
            using Event = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<Event, RecognitionAudioLevel>) {
                onLevel(self, value, since);
            } else if constexpr (std::is_same_v<Event, RecognitionResult>) {
                onResult(self, value.result, since);
            } else if constexpr (std::is_same_v<Event, RecognitionReloading>) {
                // Silence while the engine reloads is no sign of a dead microphone, so both counts
                // start over.
                d.quietTicks = 0;
                d.levelsSinceAudible = 0;
            } else if constexpr (std::is_same_v<Event, RecognitionModeResolved>) {
                if (d.recognitionMode != value.mode) {
                    d.recognitionMode = value.mode;
                    d.notify();
                }
            } else if constexpr (std::is_same_v<Event, RecognitionListening>) {
                settleStart(self, VoiceStartOutcome::listening);
                noteListening(self);
                d.setPhase(FollowPhase::listening);
            } else if constexpr (std::is_same_v<Event, RecognitionModelDownloading>) {
                d.setPhase(FollowPhase::preparingModel);
            }
        },
        event);
}

void onError(const Self &self, const ListeningError &error)
{
    auto &d = *self;
    // Only a loss after the engine has answered, with repairs left, is mended here; the same error
    // before the first answer is a failed start and goes to failVoice.
    const auto *failure = std::get_if<RecognitionFailure>(&error);
    if (failure && failure->code() == u"error_audio_error" && failure->inputEnded() && d.answered
        && d.repairs->repairCount() < DeafRepairPolicy::budget) {
        // The microphone stream ended mid-read (a device unplugged or
        // taken): open it again with the model kept.
        file(self, d.watchdog->observe(EngineFault::failed), VoiceCause::microphoneBusy, VoiceError{error});
        d.repairs->takeRepair();
        detach(reopen(self, false), QStringLiteral("reopening a lost microphone"));
        return;
    }
    failVoice(self, VoiceError{error});
}

void tickWatch(const Self &self)
{
    auto &d = *self;
    if (d.disposed)
        return;
    if (d.answered) {
        noteQuiet(self);
        d.watchdog->noteTick();
        maybeReturn(self);
        watchPath(self);
        return;
    }
    // Seconds in which the app is not resumed do not count towards the limit.
    if (d.settings.appResumed && !d.settings.appResumed())
        return;
    if (++d.noAnswerTicks >= PrompterFollowController::noAnswerTicks)
        failVoice(self,
                  VoiceError{
                      ListeningError{ListeningTimeOut{QStringLiteral("the recogniser never answered")}}});
}

QCoro::Task<bool> answerOnce(NetworkPathCheck check)
{
    // Always answers: a failed or cancelled check answers false.
    const QFuture<bool> asked = answerOr(check, false);
    co_return co_await asked;
}

// Asks in passing, without holding up the engine. A yes lets failVoice check the network on a lost
// connection even if no word has been heard yet.
QCoro::Task<> askPathAtOpen(Self self, quint64 serial)
{
    auto &d = *self;
    d.pathAskedFor = serial;
    d.pathAnswer.reset();
    const auto asked = answerOnce(d.settings.networkPath);
    const bool answer = co_await asked;
    // Kept only for the engine it was asked for: an answer for serial 3 that comes after engine 4
    // has opened is dropped.
    if (!d.disposed && d.pathAskedFor == serial && d.engineSerial == serial)
        d.pathAnswer = answer;
}

// Turns an unset factory, a null engine and an exception alike into a ListeningError, so
// openEngine has one kind of failure to handle.
FollowEngineCreation createEngine(const PrompterFollowController::Private &d)
{
    if (!d.settings.createEngine)
        return ListeningError{OtherListeningError{QStringLiteral("no speech engine is available")}};
    try {
        FollowEngineCreation created = d.settings.createEngine(d.language);
        if (created && !created.value())
            return ListeningError{OtherListeningError{QStringLiteral("no speech engine is available")}};
        return created;
    } catch (const std::exception &error) {
        return ListeningError{OtherListeningError{QString::fromLocal8Bit(error.what())}};
    } catch (...) {
        return ListeningError{OtherListeningError{QStringLiteral("the speech engine could not be created")}};
    }
}

QCoro::Task<> openEngine(Self self, EngineTrigger trigger)
{
    auto &d = *self;
    // Nothing here ends an earlier run, so callers must have emptied d.engine first; an engine
    // still in it would be destroyed without its stop.
    const quint64 since = d.generation;
    if (!d.teardowns().idle()) {
        const auto clearing = d.teardowns().clear();
        const bool clear = co_await clearing;
        if (d.generation != since || d.disposed)
            co_return;
        // An earlier engine still holds on, so nothing is opened and the failure is reported as a
        // microphone in use.
        if (!clear) {
            watch(self, trigger);
            failVoice(self,
                      VoiceError{ListeningError{MicrophoneStartFailure{
                          QStringLiteral("a recogniser has not let go of it"), MicrophoneFault::inUse}}});
            co_return;
        }
    }
    if (d.settings.beforeOpen) {
        const auto before = d.settings.beforeOpen();
        co_await before;
        if (d.generation != since || d.disposed)
            co_return;
    }
    FollowEngineCreation created = createEngine(d);
    if (!created) {
        watch(self, trigger);
        failVoice(self, VoiceError{created.error()});
        co_return;
    }
    d.engine = std::move(created).value();
    const quint64 serial = ++d.engineSerial;
    detach(askPathAtOpen(self, serial), QStringLiteral("asking for the network path"));
    d.repairs->recogniserStarted(RecogniserKey{asrEngineName(d.engineAsked()), d.language});
    watch(self, trigger);

    d.stream = d.engine->start(d.language);
    // No stream means no events; the watch timer set above then ends the attempt with a time-out.
    if (!d.stream)
        co_return;
    const std::weak_ptr<PrompterFollowController::Private> weak = self;
    const quint64 run = d.generation;
    // Guarded twice: weak in case Private is gone, and run in case this engine was replaced while
    // the signal was on its way.
    QObject::connect(d.stream.get(), &RecognitionStream::eventArrived, d.owner.data(),
                     [weak, run](const RecognitionEvent &event) {
                         const auto locked = weak.lock();
                         if (locked && !locked->disposed && locked->generation == run)
                             onEvent(locked, event);
                     });
    QObject::connect(d.stream.get(), &RecognitionStream::errorArrived, d.owner.data(),
                     [weak, run](const ListeningError &error) {
                         const auto locked = weak.lock();
                         if (locked && !locked->disposed && locked->generation == run)
                             onError(locked, error);
                     });
    // A stream that closes by itself is a failure; a stop asked for by the controller has already
    // unhooked it in dropEngine.
    QObject::connect(d.stream.get(), &RecognitionStream::closed, d.owner.data(), [weak, run] {
        const auto locked = weak.lock();
        if (locked && !locked->disposed && locked->generation == run)
            failVoice(locked,
                      VoiceError{ListeningError{ListeningTimeOut{QStringLiteral("the recogniser ended")}}});
    });
}

// Taking self by reference is enough, because startListening awaits this coroutine and holds self
// in its own frame. A declined pack is no failure: measured is dropped without an outcome and no
// fault is filed.
QCoro::Task<> needPack(const Self &self)
{
    auto &d = *self;
    d.measured = false;
    // The run has ended when this call returns, so the new state is announced at once and only the
    // engine's own stop is waited for at the end.
    const auto stopping = d.stopListening();
    d.playing = false;
    d.stopCadence();
    d.phase = FollowPhase::packNeeded;
    d.notify();
    if (d.settings.onStopped)
        d.settings.onStopped();
    co_await stopping;
}

QCoro::Task<> startListening(Self self, bool measured, bool sameRead, EngineTrigger trigger)
{
    auto &d = *self;
    const quint64 since = d.generation;
    // Read before forgetFailure, which clears the cause. A start out of an offline wait counts as
    // having heard words, so a further lost connection is checked again and does not go straight
    // to Auto.
    const bool waitingForNetwork = d.cause == VoiceCause::noConnection && d.followingVoice();
    d.forgetFailure();
    d.repairs->readStarted();
    d.heardInThisStart = waitingForNetwork;
    // A restart within a read keeps what is known about the network; a new read starts without it.
    if (!sameRead) {
        d.heldOffline = false;
        d.heardInThisRead = false;
    }
    d.measured = measured;
    d.setPhase(FollowPhase::preparingModel);

    ModelReadiness readiness = ModelReadiness::ready;
    if (d.settings.preparePack) {
        const auto preparing = d.settings.preparePack(d.language);
        readiness = co_await preparing;
        if (d.generation != since || d.disposed)
            co_return;
    }
    switch (readiness) {
    case ModelReadiness::unavailable: {
        watch(self, trigger);
        // The reason kept from the preparation is preferred; the general message is used only when
        // there is none.
        const std::optional<PreparationFailure> kept = d.settings.lastPreparationFailure
            ? d.settings.lastPreparationFailure()
            : std::nullopt;
        failVoice(self,
                  kept ? voiceErrorOf(*kept)
                       : VoiceError{ListeningError{
                           OtherListeningError{QStringLiteral("The speech model could not be prepared")}}});
        co_return;
    }
    case ModelReadiness::declined: {
        const auto needing = needPack(self);
        co_await needing;
        co_return;
    }
    case ModelReadiness::ready:
        break;
    }
    // Read only after the pack is ready, as the reader may have moved on meanwhile.
    const int word = d.currentWord();
    d.follower->reset(d.tokenForWord(word));
    d.lastWordSent = word;
    const auto opening = openEngine(self, trigger);
    co_await opening;
}

QCoro::Task<> listenAgainAfter(Self self, QCoro::Task<> stopping, bool measured, EngineTrigger trigger)
{
    // QCoro tasks run at once up to their first wait, so this is read before the caller goes on. A
    // pause or another change while the old engine stops then makes this restart void.
    const quint64 since = self->generation;
    co_await stopping;
    if (!self->livePlaysVoice(since))
        co_return;
    const auto starting = startListening(self, measured, true, trigger);
    co_await starting;
}

} // namespace

PrompterFollowController::PrompterFollowController(PrompterFollowControllerSettings settings, QObject *parent)
    : QObject(parent), d(std::make_shared<Private>())
{
    d->owner = this;
    // The defaults go in first, since the watchdog, the repair policy and the offline wait are
    // given them below.
    if (!settings.clock)
        settings.clock = MonotonicClock::system();
    if (!settings.timers)
        settings.timers = TimerSource::system();
    if (!settings.networkPath)
        settings.networkPath = backgroundNetworkPath;
    d->settings = std::move(settings);
    d->mode = d->settings.mode;
    d->language = d->settings.language;
    d->speed = d->settings.speed;
    d->script = d->settings.script;
    d->buildFollower();

    // Private owns the watchdog, so a strong pointer in its callback would be a cycle that is
    // never freed.
    const std::weak_ptr<Private> weak = d;
    d->watchdog = std::make_unique<EngineWatchdog>(
        [weak](const EngineFaultObservation &observation) {
            if (const auto self = weak.lock())
                onQuiet(self, observation);
        },
        d->settings.clock);
    d->repairs = std::make_unique<DeafRepairPolicy>(d->settings.clock);
    d->pathLoss = std::make_unique<PathLossWatch>(3s);
    d->offlineWait = std::make_unique<OfflineWait>(
        OfflineWait::Settings{.networkPath = d->settings.networkPath,
                              .timers = d->settings.timers,
                              .limit = d->settings.networkPathLimit});
    d->returnInFlight = std::make_unique<ReturnInFlight>(4s);
}

PrompterFollowController::~PrompterFollowController()
{
    dispose();
}

void PrompterFollowController::play()
{
    if (d->disposed || d->playing)
        return;
    // Set before startListening, which runs up to its first wait within this call and can reach
    // steps that test playing.
    d->playing = true;
    if (d->followingVoice())
        detach(startListening(d, true, false, EngineTrigger::start), QStringLiteral("starting to listen"));
    else
        d->startCadence();
    d->notify();
}

void PrompterFollowController::pause()
{
    if (d->disposed || !d->playing)
        return;
    d->playing = false;
    d->stopCadence();
    detach(d->stopListening(), QStringLiteral("stopping to listen"));
    // A failure phase outlives the pause, so its message stays until it is dismissed or listening
    // starts anew.
    if (!isFailurePhase(d->phase))
        d->phase = FollowPhase::idle;
    d->notify();
}

void PrompterFollowController::restart()
{
    if (d->disposed)
        return;
    d->scrubbing = false;
    d->lastWordSent = 0;
    d->follower->restartAt();
    // Words spoken before the jump may still arrive; the follower gets no results until the hold
    // is over.
    d->seekHoldUntil = d->now() + std::chrono::microseconds(seekHold).count();
    d->setTrigger(EngineTrigger::restart);
    d->watchdog->noteForgotten();
    // The engine is kept and only reset, so a jump does not cost a new start.
    if (d->engine)
        detach(d->engine->reset(), QStringLiteral("resetting the engine"));
}

void PrompterFollowController::setSpeed(double speed)
{
    if (d->disposed)
        return;
    // NaN never equals itself, so it is stored each time and, in timer mode, startCadence then
    // stops the movement.
    const bool numbers = !std::isnan(speed) && !std::isnan(d->speed);
    if (numbers && speed == d->speed)
        return;
    d->speed = speed;
    // While voice leads, the speed is only stored for a later switch to the timer.
    if (d->playing && !d->followingVoice())
        d->startCadence();
}

void PrompterFollowController::setMode(FollowMode mode)
{
    if (d->disposed || d->mode == mode)
        return;
    d->stopCadence();
    detach(d->stopListening(), QStringLiteral("stopping to listen"));
    d->forgetFailure();
    // forgetFailure spares a deaf cause; a change of mode clears that as well.
    d->cause.reset();
    d->deafSuspected = false;
    d->mode = mode;
    d->scrubbing = false;
    d->followerStatus.reset();
    // The place is kept across the change: the follower takes up at the word on show.
    const int word = d->currentWord();
    d->follower->reset(d->tokenForWord(word));
    d->lastWordSent = word;
    if (!d->playing)
        d->phase = FollowPhase::idle;
    else if (d->followingVoice())
        detach(startListening(d, true, false, EngineTrigger::start), QStringLiteral("starting to listen"));
    else
        d->startCadence();
    d->notify();
}

void PrompterFollowController::seekToWord(int word, bool flush)
{
    if (d->disposed)
        return;
    d->scrubbing = false;
    d->lastWordSent = word;
    d->follower->placeAt(d->tokenForWord(word));
    // Without flush only the follower is placed anew; the engine goes on undisturbed and no hold
    // begins.
    if (!flush)
        return;
    const qint64 now = d->now();
    const qint64 hold = std::chrono::microseconds(seekHold).count();
    // If the hold were 1000 ms, seeks at 0, 400 and 900 ms would give one engine reset, at 0, and
    // keep results from the follower until 1900 ms.
    if (now < d->seekHoldUntil) {
        // A drag goes on: one reset for all of it.
        d->seekHoldUntil = now + hold;
        return;
    }
    d->seekHoldUntil = now + hold;
    d->setTrigger(EngineTrigger::drag);
    d->watchdog->noteForgotten();
    if (d->engine)
        detach(d->engine->reset(), QStringLiteral("resetting the engine"));
}

bool PrompterFollowController::beginScrub()
{
    d->scrubbing = true;
    return true;
}

void PrompterFollowController::replaceScript(const PrompterScript &script, int anchorWord)
{
    if (d->disposed)
        return;
    d->script = script;
    d->buildFollower();
    // An empty script is taken apart because its range would run from 0 to -1. With 20 words an
    // anchor of 25 becomes 19.
    const int word = d->totalWords == 0 ? 0 : std::clamp(anchorWord, 0, d->totalWords - 1);
    d->lastWordSent = word;
    d->followerStatus.reset();
    d->follower->reset(d->tokenForWord(word));
    d->notify();
}

void PrompterFollowController::reselectEngine(bool automatic, const std::optional<QString> &languageCode,
                                              bool microphone)
{
    if (d->disposed)
        return;
    // Stored in timer mode too, for the next time voice is used.
    if (languageCode)
        d->language = *languageCode;
    if (!d->followingVoice())
        return;
    auto stopping = d->stopListening();
    d->forgetFailure();
    // Only a choice by the user clears a deaf state and has its start measured; an automatic
    // switch or a change of microphone keeps the notice until new words come.
    const bool byUser = !automatic && !microphone;
    if (byUser) {
        d->cause.reset();
        d->deafSuspected = false;
    }
    if (d->playing) {
        detach(listenAgainAfter(d, std::move(stopping), byUser,
                                automatic ? EngineTrigger::languageSwitch : EngineTrigger::restart),
               QStringLiteral("listening again"));
    } else {
        detach(std::move(stopping), QStringLiteral("stopping to listen"));
        d->phase = FollowPhase::idle;
    }
    d->notify();
}

void PrompterFollowController::setLanguage(const QString &language)
{
    if (d->disposed || d->language == language)
        return;
    // A running engine is not touched; the next one opened gets the new language.
    d->language = language;
    d->notify();
}

void PrompterFollowController::dismissVoiceNotice()
{
    if (d->disposed)
        return;
    bool changedNow = false;
    if (d->hearsNothing) {
        d->hearsNothing.reset();
        changedNow = true;
    }
    // Set even when no notice is up, so that this run does not raise one later.
    d->noticeDismissed = true;
    // A noConnection cause does not pass this test: stillOffline reads it, and clearing it would
    // end the wait for the network.
    if (d->cause == VoiceCause::deaf || (d->cause == VoiceCause::recogniserStopped && d->followingVoice())) {
        d->cause.reset();
        changedNow = true;
    }
    if (isFailurePhase(d->phase)) {
        d->forgetFailure();
        d->phase = FollowPhase::idle;
        changedNow = true;
    }
    if (changedNow)
        d->notify();
}

void PrompterFollowController::dispose()
{
    if (d->disposed)
        return;
    // Set first, so that nothing called from here on can notify or act on an event.
    d->disposed = true;
    d->returnInFlight->clear();
    d->offlineWait->cancel();
    d->cancelTimer(d->cadenceTimer);
    d->cancelTimer(d->watchTimer);
    d->watchdog->engineStopped();
    ++d->generation;
    Teardown teardown = d->dropEngine();
    if (teardown.stream)
        teardown.stream->cancel();
    // stopEngine owns both pointers, so the stop can finish after the controller and Private are
    // gone.
    detach(stopEngine(std::move(teardown.engine), std::move(teardown.stream)),
           QStringLiteral("stopping the engine of a closed read"));
}

FollowPhase PrompterFollowController::phase() const
{
    return d->phase;
}

FollowMode PrompterFollowController::mode() const
{
    return d->mode;
}

bool PrompterFollowController::playing() const
{
    return d->playing;
}

std::optional<FollowerStatus> PrompterFollowController::followerStatus() const
{
    return d->followerStatus;
}

std::optional<RecognitionMode> PrompterFollowController::recognitionMode() const
{
    return d->recognitionMode;
}

std::optional<VoiceCause> PrompterFollowController::cause() const
{
    return d->cause;
}

std::optional<ModelFailureKind> PrompterFollowController::failureKind() const
{
    return d->failureKind;
}

std::optional<QString> PrompterFollowController::failureCode() const
{
    return d->failureCode;
}

std::optional<QString> PrompterFollowController::failureDetail() const
{
    return d->failureDetail;
}

std::optional<QString> PrompterFollowController::hearsNothing() const
{
    return d->hearsNothing;
}

bool PrompterFollowController::deafSuspected() const
{
    return d->deafSuspected;
}

bool PrompterFollowController::microphoneAloneRefused() const
{
    return d->microphoneAloneRefused;
}

QString PrompterFollowController::language() const
{
    return d->language;
}

double PrompterFollowController::speed() const
{
    return d->speed;
}

bool PrompterFollowController::disposed() const
{
    return d->disposed;
}

// The phases whose message stands until it is dealt with: pause leaves them alone, and
// dismissVoiceNotice turns them into idle.
bool PrompterFollowController::isFailurePhase(FollowPhase phase)
{
    return phase == FollowPhase::voiceBlocked || phase == FollowPhase::dictationOff
        || phase == FollowPhase::error || phase == FollowPhase::packNeeded;
}

} // namespace kestrovale

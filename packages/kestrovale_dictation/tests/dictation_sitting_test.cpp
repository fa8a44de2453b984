// The listening sitting over scripted engines in virtual time: what the
// panel is shown and told, which faults are filed, and how starts, stops
// and closes meet.

#include "scripted_dictation_engine.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/dictation/dictation_sitting.h"
#include "kestrovale/speech/asr_engine.h"
#include "kestrovale/speech/level_history.h"
#include "kestrovale/speech/stuck_teardowns.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <vector>

namespace kestrovale::testing {
namespace {

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// This one id serves three places: the panel's choice, the fallback of `resolveEngineId` and the
// states the tests expect. An expected state with this id therefore shows that the choice came
// through unchanged.
const QString pack = u"gigaam-v3-ctc"_s;

// One call of `RecordingView::failed`, kept in order so that a test can check the cause, the
// detail and that nothing further was reported.
struct Failure {
    VoiceCause cause;
    std::optional<DictationError> error;
};

class RecordingView final : public DictationSittingView
{
public:
    QString field;
    DictationSelection cursor;
    bool hasFocus = false;
    DictationRecogniserChoice choice{.engineId = pack, .languageCode = u"en"_s, .languageTag = u"en-US"_s};
    int begins = 0;
    QList<Failure> failures;
    QList<DictationShown> shown;

    QString text() const override { return field; }
    DictationSelection selection() const override { return cursor; }
    bool focused() const override { return hasFocus; }
    DictationRecogniserChoice recogniser() const override { return choice; }
    void begin() override { ++begins; }
    void failed(VoiceCause cause, const std::optional<DictationError> &error) override
    {
        failures.append({cause, error});
    }
    void show(const DictationShown &next) override
    {
        shown.append(next);
        // The panel puts the text into its field, as the real one does.
        field = next.text;
        cursor = next.selection;
    }
};

// `isFinal` decides the path through the sitting: false gives pending words that the next result
// replaces, true gives words that stay in the text.
RecognitionEvent heard(const QString &text, bool isFinal)
{
    return RecognitionResult{TranscriptionResult::fromText(text, isFinal)};
}

// Unwraps two nested variants, the dictation error and then the listening error inside it. Any
// other kind of error, or none, gives `nullopt`, so comparing the result with a message fails the
// test instead of reading the wrong alternative.
std::optional<QString> timeOutMessage(const std::optional<DictationError> &error)
{
    if (!error)
        return std::nullopt;
    const auto *listening = std::get_if<ListeningError>(&*error);
    if (!listening)
        return std::nullopt;
    const auto *timeOut = std::get_if<ListeningTimeOut>(listening);
    return timeOut ? std::optional(timeOut->message) : std::nullopt;
}

// Holds the sitting, its view, its engines and the virtual clock. A test sets the flags, calls
// `make`, then drives the run through `start`, `toggle` and `stop`, the engine's `send`, and
// `advance`. Nothing times out until `advance` moves the clock.
class SittingTest : public TestFixture
{
protected:
    // The order matters: close first so that no new work begins, then release held stops so that
    // waiting tasks can finish, and destroy the sitting only after its tasks are done.
    void TearDown() override
    {
        // A test may end before it has called `make`, and then there is no sitting to close.
        if (sitting)
            sitting->close();
        // Covers each engine in the list, including an older one that a test appended itself. A
        // stop still held here would leave its task waiting.
        for (const auto &engine : engines)
            engine->releaseStops();
        // An expectation and not an assertion, so that the sitting is still reset below when a
        // task fails to settle.
        EXPECT_TRUE(waitUntil([this] {
            return std::all_of(tasks.begin(), tasks.end(),
                               [](const QCoro::Task<> &task) { return task.isReady(); });
        }));
        // A state is sent only when it differs from the one before.
        for (qsizetype i = 1; i < states.size(); ++i)
            EXPECT_FALSE(states[i] == states[i - 1]) << "state " << i << " repeats";
        sitting.reset();
        // The engines and streams the sitting let go of are freed from the loop.
        QCoreApplication::sendPostedEvents();
    }

    // Reads `reporter` once, here, so a test must set it before this call. `foreground` and
    // `dictateFails` are read through `this` at each call and may change later.
    DictationSittingCubit &make()
    {
        DictationSittingSettings settings;
        // The preferred engine wins and `pack` fills in when there is none. It does not fail, so
        // failures to get an engine come from `dictate` alone.
        settings.resolveEngineId =
            [](const QString &, const std::optional<QString> &preferred) -> Result<QString, DictationError> {
            return preferred.value_or(pack);
        };
        settings.dictate =
            [this](const QString &, const std::optional<QString> &,
                   bool punctuate) -> Result<std::unique_ptr<SpeechRecognitionEngine>, DictationError> {
            // Recorded before the failure check, so that a refused request also leaves its flag in
            // the list.
            punctuated.append(punctuate);
            if (dictateFails)
                return *dictateFails;
            // The test and the handle share the engine. The sitting can let go of its handle while
            // the test still sends events to the engine or reads its counters.
            engines.append(std::make_shared<ScriptedDictationEngine>());
            engines.last()->holdStops = holdStops;
            return std::unique_ptr<SpeechRecognitionEngine>(
                std::make_unique<ScriptedEngineHandle>(engines.last()));
        };
        // Without a reporter `reportFault` is left unset, which is how the row
        // `without_a_reporter` shows that the panel is told of a failure even when none can be
        // filed.
        if (reporter)
            settings.reportFault = [this](const EngineFaultObservation &observation) {
                filed.append(observation);
            };
        settings.foreground = [this] { return foreground; };
        settings.teardowns = teardowns.get();
        // The same virtual clock supplies both the time and the timers, so measured durations and
        // time limits move together under `advance`.
        settings.clock = clock;
        settings.timers = clock;
        sitting = std::make_unique<DictationSittingCubit>(view, settings);
        // Connected after construction, so `states` begins with the first change that follows
        // `make`.
        QObject::connect(sitting.get(), &DictationSittingCubit::changed,
                         [this](const DictationSittingState &state) { states.append(state); });
        return *sitting;
    }

    /// Starts (or toggles) and keeps the attempt until it settles.
    QCoro::Task<> &keep(QCoro::Task<> task)
    {
        // Whatever is stored here is waited for in `TearDown`, also when the test itself does not
        // look at the task again.
        tasks.push_back(std::move(task));
        return tasks.back();
    }
    QCoro::Task<> &start() { return keep(sitting->start(allowed)); }
    QCoro::Task<> &toggle() { return keep(sitting->toggle(allowed)); }
    QCoro::Task<> &stop() { return keep(sitting->stop()); }

    /// A run that has reached `listening` on its first engine.
    ScriptedDictationEngine &listening()
    {
        make();
        start();
        // Expectations are used because an assertion returns without a value, which a function
        // that returns a reference cannot do.
        EXPECT_FALSE(engines.isEmpty());
        engines.last()->send(RecognitionListening{});
        EXPECT_EQ(sitting->state().phase, DictationPhase::listening);
        return *engines.last();
    }

    /// Moves virtual time on in steps of `step`, letting what the timers
    /// posted run after each.
    void advance(std::chrono::milliseconds total, std::chrono::milliseconds step = 250ms,
                 const std::function<void()> &each = {})
    {
        // Eight seconds in steps of 250 ms make 32 rounds. The loop counts whole steps, so a total
        // that is not a multiple of `step` runs past it: 1 s in steps of 300 ms ends at 1.2 s.
        // `each` runs last in a round, after the posted events.
        for (std::chrono::milliseconds done{0}; done < total; done += step) {
            clock->advance(step);
            QCoreApplication::sendPostedEvents();
            if (each)
                each();
        }
    }

    static bool isReady(const QCoro::Task<> &task) { return task.isReady(); }

    // Declared before `teardowns`, whose initialiser uses it; members are initialised in the order
    // of their declaration.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    // The sitting gets this as a raw pointer. It is declared above `sitting`, so it is destroyed
    // after it.
    std::unique_ptr<StuckTeardowns> teardowns = std::make_unique<StuckTeardowns>(clock);
    RecordingView view;
    QList<std::shared_ptr<ScriptedDictationEngine>> engines;
    QList<EngineFaultObservation> filed;
    QList<bool> punctuated;
    QList<DictationSittingState> states;
    std::function<bool()> allowed = [] { return true; };
    std::optional<DictationError> dictateFails;
    bool reporter = true;
    bool foreground = true;
    // Copied into an engine when `dictate` makes it. Setting it later affects only engines made
    // from then on, so tests set it before `listening`.
    bool holdStops = false;
    std::unique_ptr<DictationSittingCubit> sitting;
    std::vector<QCoro::Task<>> tasks;
};

// ---- starting ------------------------------------------------------------

TEST_F(SittingTest, aStartAsksForAPunctuatingEngineAndShowsItStarting)
{
    view.field = u"Intro."_s;
    make();
    start();
    // No time has been advanced and no event sent, so the start gets as far as a started engine
    // without waiting for either.
    ASSERT_EQ(engines.size(), 1);
    EXPECT_EQ(engines[0]->startedWith, QStringList{u"en-US"_s});
    EXPECT_EQ(punctuated, QList<bool>{true});
    EXPECT_EQ(view.begins, 1);
    EXPECT_EQ(sitting->state(), (DictationSittingState{.phase = DictationPhase::starting, .engineId = pack}));
    EXPECT_TRUE(sitting->state().recording());
    EXPECT_TRUE(sitting->hasEngine());

    engines[0]->send(RecognitionModelDownloading{0.25});
    EXPECT_EQ(sitting->state().phase, DictationPhase::preparing);
    EXPECT_EQ(sitting->state().preparing, 0.25);
    // Listening also clears the download progress: the whole state is compared below, and a
    // leftover 0.25 would make it differ.
    engines[0]->send(RecognitionListening{});
    EXPECT_EQ(sitting->state(),
              (DictationSittingState{.phase = DictationPhase::listening, .engineId = pack}));
}

TEST_F(SittingTest, anEngineThatCannotBeHadLeavesTheSittingIdleAndIsFiled)
{
    // Makes `dictate` return an error, so the attempt ends before any engine exists and the task
    // is ready at once.
    dictateFails = DictationError{SpeechPackFailure{ModelFailureKind::load}};
    make();
    start();
    EXPECT_TRUE(isReady(tasks.back()));
    EXPECT_FALSE(sitting->hasEngine());
    // Compares with a default state, so the engine id must be gone as well as the phase.
    EXPECT_EQ(sitting->state(), DictationSittingState{});
    ASSERT_EQ(view.failures.size(), 1);
    EXPECT_EQ(view.failures[0].error, dictateFails);
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed[0].kind, EngineFault::failed);
    EXPECT_EQ(filed[0].surface, FaultSurface::dictation);
    EXPECT_EQ(filed[0].trigger, EngineTrigger::start);
    EXPECT_EQ(filed[0].modelOnDevice, true);
}

// The two inputs are independent: `foreground` decides whether the limit applies at all,
// `reporter` only whether the failure is filed.
struct StartLimitRow {
    std::string name;
    bool foreground;
    bool reporter;
    bool failsAt30s;
};

class StartLimit : public SittingTest, public ::testing::WithParamInterface<StartLimitRow>
{};

TEST_P(StartLimit, anEngineThatNeverAnswersFailsAfter30sInTheForegroundOnly)
{
    // Both flags are set before `make`, as the reporter is wired up there.
    foreground = GetParam().foreground;
    reporter = GetParam().reporter;
    make();
    start();
    // Stops one second short of the limit, so that the next step alone brings the failure.
    advance(29s, 1s);
    EXPECT_TRUE(view.failures.isEmpty());
    advance(1s, 1s);
    if (!GetParam().failsAt30s) {
        // The hidden row goes on to 90 s in all and must still be starting, which shows that the
        // limit is not merely longer in the background.
        advance(60s, 1s);
        EXPECT_TRUE(view.failures.isEmpty());
        EXPECT_TRUE(filed.isEmpty());
        EXPECT_EQ(sitting->state().phase, DictationPhase::starting);
        return;
    }
    // The stop waits 2 s for the stream that never ends.
    advance(2s, 1s);
    ASSERT_TRUE(waitUntil([this] { return !view.failures.isEmpty(); }));
    EXPECT_EQ(view.failures[0].cause, VoiceCause::recogniserStopped);
    EXPECT_EQ(timeOutMessage(view.failures[0].error), u"the recogniser never answered"_s);
    EXPECT_EQ(sitting->state(), DictationSittingState{});
    EXPECT_EQ(engines[0]->stops, 1);
    if (!GetParam().reporter) {
        EXPECT_TRUE(filed.isEmpty());
        return;
    }
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed[0].kind, EngineFault::failed);
    EXPECT_EQ(filed[0].cause, wireName(VoiceCause::recogniserStopped));
    EXPECT_EQ(filed[0].trigger, EngineTrigger::start);
    EXPECT_EQ(filed[0].engine, asrEngineName(asrEngineFor(pack)));
    // No result ever reached the sitting in this run, so the report says that nothing was heard.
    EXPECT_EQ(filed[0].heard, false);
}

INSTANTIATE_TEST_SUITE_P(Rows, StartLimit,
                         ::testing::Values(StartLimitRow{"in_the_foreground", true, true, true},
                                           StartLimitRow{"hidden", false, true, false},
                                           StartLimitRow{"without_a_reporter", true, false, true}),
                         RowName());

TEST_F(SittingTest, aStreamThatEndsBeforeAnyEventFailsAndLeavesTheTextAlone)
{
    view.field = u"Kept as it was."_s;
    make();
    start();
    engines[0]->close();
    ASSERT_TRUE(waitUntil([this] { return !view.failures.isEmpty(); }));
    EXPECT_EQ(view.failures[0].cause, VoiceCause::recogniserStopped);
    // The cause is the same as for an engine that never answers, and so is the error type. Only
    // the message tells the two apart.
    EXPECT_EQ(timeOutMessage(view.failures[0].error), u"ended before it listened"_s);
    EXPECT_EQ(view.field, u"Kept as it was."_s);
    EXPECT_EQ(sitting->state(), DictationSittingState{});
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed[0].kind, EngineFault::failed);
}

// ---- errors --------------------------------------------------------------

struct AudioEndRow {
    // `ran` says whether the engine listened and delivered words before the microphone ended.
    std::string name;
    bool ran;
};

class AudioEnd : public SittingTest, public ::testing::WithParamInterface<AudioEndRow>
{};

TEST_P(AudioEnd, theMicrophoneEndingAfterTheEngineRanStopsQuietly)
{
    view.field = u"Start."_s;
    make();
    start();
    ScriptedDictationEngine &engine = *engines[0];
    if (GetParam().ran) {
        engine.send(RecognitionListening{});
        engine.send(heard(u"more words"_s, true));
    }
    // Both rows send the identical failure, so the difference in outcome comes only from what
    // happened before it.
    engine.fail(RecognitionFailure(u"error_audio_error"_s, true));
    advance(2s, 1s);
    ASSERT_TRUE(waitUntil([this] { return !sitting->hasEngine(); }));
    EXPECT_EQ(sitting->state().engineId, std::nullopt);
    if (GetParam().ran) {
        EXPECT_TRUE(view.failures.isEmpty());
        EXPECT_TRUE(filed.isEmpty());
        // The final words stay, capitalised because the field ended in a full stop.
        EXPECT_EQ(view.field, u"Start. More words"_s);
    } else {
        ASSERT_TRUE(waitUntil([this] { return !view.failures.isEmpty(); }));
        ASSERT_EQ(filed.size(), 1);
        EXPECT_EQ(filed[0].code, u"error_audio_error"_s);
        EXPECT_EQ(view.field, u"Start."_s);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, AudioEnd, ::testing::Values(AudioEndRow{"after_it_ran", true}, AudioEndRow{"before_it_ran", false}),
    RowName());

TEST_F(SittingTest, aDeafEngineIsFiledOncePerRunAndShownUntilWordsAreHeard)
{
    ScriptedDictationEngine &engine = listening();
    // Sends sound without words. Passed to `advance`, it runs after each step of 250 ms, so eight
    // seconds bring 32 loud levels, enough for the six audible seconds checked below.
    const auto loud = [&engine] { engine.send(RecognitionAudioLevel{.level = 0.6, .speaking = true}); };
    advance(8s, 250ms, loud);
    ASSERT_TRUE(waitUntil([this] { return sitting->state().deaf; }));
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed[0].kind, EngineFault::deaf);
    EXPECT_EQ(filed[0].cause, wireName(VoiceCause::deaf));
    EXPECT_EQ(filed[0].trigger, EngineTrigger::none);
    EXPECT_EQ(filed[0].retries, 0);
    EXPECT_GE(filed[0].audibleSeconds.value_or(0), 6);
    // Deafness is shown through the state alone. The panel gets no failure and the run goes on
    // listening.
    EXPECT_TRUE(view.failures.isEmpty());
    EXPECT_EQ(sitting->state().phase, DictationPhase::listening);
    EXPECT_FALSE(sitting->levels().levels().isEmpty());

    // A partial result is enough to clear the flag; it need not be final.
    engine.send(heard(u"at last"_s, false));
    EXPECT_FALSE(sitting->state().deaf);

    advance(8s, 250ms, loud);
    ASSERT_TRUE(waitUntil([this] { return sitting->state().deaf; }));
    // The flag came back, yet the count is still one: the report belongs to the run, while the
    // flag follows what is heard.
    EXPECT_EQ(filed.size(), 1);
}

// ---- the text ------------------------------------------------------------

TEST_F(SittingTest, partialResultsReplaceEachOtherAndFinalOnesBecomeText)
{
    view.field = u"Intro."_s;
    ScriptedDictationEngine &engine = listening();
    engine.send(heard(u"first"_s, false));
    EXPECT_EQ(view.field, u"Intro. First"_s);
    // The final result replaces the partial `first` instead of being added after it, and the next
    // partial then starts behind it.
    engine.send(heard(u"first part"_s, true));
    engine.send(heard(u"and"_s, false));
    engine.send(heard(u"and more"_s, false));
    ASSERT_FALSE(view.shown.isEmpty());
    // `Intro. ` takes 7 units and `First part` ends at 17. After a space the pending `and more`
    // fills 18 to 26, which is the tail, with the caret at its end.
    EXPECT_EQ(view.shown.last(),
              (DictationShown{.caret = 26,
                              .selection = {26, 26},
                              .tail = TextSpan{18, 26},
                              .text = u"Intro. First part and more"_s,
                              .follow = true}));
    EXPECT_EQ(sitting->pending(), u"and more"_s);
    EXPECT_TRUE(sitting->state().dictated);
}

TEST_F(SittingTest, pendingWordsAreFoldedInAtAStopWithoutFollowing)
{
    view.field = u"Intro."_s;
    ScriptedDictationEngine &engine = listening();
    // Left as a partial, so that only the stop can turn it into text.
    engine.send(heard(u"still pending"_s, false));
    stop();
    advance(2s, 1s);
    ASSERT_TRUE(waitUntil([this] { return isReady(tasks.back()); }));
    // 7 units of `Intro. ` and 13 of `Still pending` put the caret at 20. The tail is gone because
    // the words are no longer pending.
    EXPECT_EQ(view.shown.last(),
              (DictationShown{.caret = 20,
                              .selection = {20, 20},
                              .tail = std::nullopt,
                              .text = u"Intro. Still pending"_s,
                              .follow = false}));
    EXPECT_TRUE(sitting->pending().isEmpty());
    // `dictated` outlives the run, while the phase and the engine id go back to their defaults.
    EXPECT_EQ(sitting->state(), (DictationSittingState{.dictated = true}));
    EXPECT_EQ(engine.stops, 1);
    EXPECT_EQ(engine.cancels, 1);
}

struct SelectionRow {
    std::string name;
    bool focused;
    DictationSelection expected;
};

class KeptSelection : public SittingTest, public ::testing::WithParamInterface<SelectionRow>
{};

TEST_P(KeptSelection, aSelectionInTheRestStaysOnItsCharactersWhileTheFieldHasFocus)
{
    view.field = u"Hello world. The end."_s;
    // The place for the words is taken when the run starts, here before the space at 12. Moving
    // the cursor afterwards changes the selection but not where the words go.
    view.cursor = {12, 12};
    view.hasFocus = GetParam().focused;
    ScriptedDictationEngine &engine = listening();
    // The user selects «The» while dictating.
    view.cursor = {16, 13};
    engine.send(heard(u"nice"_s, true));
    EXPECT_EQ(view.field, u"Hello world. Nice The end."_s);
    // The phrase adds a space and `Nice`, 5 units, so 16 and 13 become 21 and 18 and the selection
    // keeps its backward direction. Without focus it collapses to the caret, 12 + 5 = 17.
    EXPECT_EQ(view.shown.last().selection, GetParam().expected);
    EXPECT_EQ(view.shown.last().caret, 17);
    if (GetParam().focused) {
        EXPECT_EQ(view.field.mid(18, 3), u"The"_s);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, KeptSelection,
                         ::testing::Values(SelectionRow{"focused", true, {21, 18}},
                                           SelectionRow{"without_focus", false, {17, 17}}),
                         RowName());

// ---- starts, stops and closes ----------------------------------------------

struct BehindStopRow {
    std::string name;
    bool toggledAgain;
};

class StartBehindStop : public SittingTest, public ::testing::WithParamInterface<BehindStopRow>
{};

TEST_P(StartBehindStop, aStartDuringAStopWaitsForItUnlessToggledOff)
{
    // Set before `listening` so that the first engine holds its stop and the sitting remains in
    // the stopping state.
    holdStops = true;
    ScriptedDictationEngine &first = listening();
    toggle();
    EXPECT_TRUE(sitting->state().stopping);
    // While a stop is under way this toggle asks for a new start, which waits. One more toggle
    // withdraws that request.
    QCoro::Task<> &queued = toggle();
    if (GetParam().toggledAgain)
        toggle();
    first.releaseStops();
    // The stop then waits 2 s for the stream, which the engine never ends.
    advance(3s, 1s);
    ASSERT_TRUE(waitUntil([&queued] { return queued.isReady(); }));
    if (GetParam().toggledAgain) {
        // Still only the first engine: the withdrawn start did not ask `dictate` for another.
        EXPECT_EQ(engines.size(), 1);
        EXPECT_EQ(sitting->state(), DictationSittingState{});
    } else {
        ASSERT_EQ(engines.size(), 2);
        EXPECT_EQ(sitting->state(),
                  (DictationSittingState{.phase = DictationPhase::starting, .engineId = pack}));
        EXPECT_EQ(view.begins, 2);
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StartBehindStop,
                         ::testing::Values(BehindStopRow{"starts_after_it", false},
                                           BehindStopRow{"toggled_off_meanwhile", true}),
                         RowName());

struct TeardownRow {
    std::string name;
    bool oldStopEnds;
};

class StartBehindTeardown : public SittingTest, public ::testing::WithParamInterface<TeardownRow>
{};

TEST_P(StartBehindTeardown, aStartWaitsForOldEnginesToLetGoOfTheMicrophone)
{
    // An engine of an earlier panel is still stopping.
    auto old = std::make_shared<ScriptedDictationEngine>();
    old->holdStops = true;
    // Added to the list so that `TearDown` releases its stop. The engine counts below therefore
    // include it.
    engines.append(old);
    // The registry and the engine are parameters and not captures: the lambda object is gone after
    // this statement, whereas parameters live in the coroutine's frame for as long as it is
    // suspended.
    keep([](StuckTeardowns &registry, std::shared_ptr<ScriptedDictationEngine> engine) -> QCoro::Task<> {
        const auto settled = registry.settle(engine->stop());
        co_await settled;
    }(*teardowns, old));
    if (!GetParam().oldStopEnds)
        advance(4s, 1s); // stuck from here on
    make();
    QCoro::Task<> &starting = start();
    // The waiting indicator shows the engine of the panel's choice.
    ASSERT_FALSE(states.isEmpty());
    // The first state already shows starting with the engine id, before the old engine has let go
    // and before a new one exists.
    EXPECT_EQ(states[0], (DictationSittingState{.phase = DictationPhase::starting, .engineId = pack}));
    if (GetParam().oldStopEnds) {
        EXPECT_FALSE(starting.isReady());
        old->releaseStops();
    }
    ASSERT_TRUE(waitUntil([&starting] { return starting.isReady(); }));
    if (GetParam().oldStopEnds) {
        ASSERT_EQ(engines.size(), 2);
        EXPECT_EQ(sitting->state(),
                  (DictationSittingState{.phase = DictationPhase::starting, .engineId = pack}));
        EXPECT_TRUE(view.failures.isEmpty());
    } else {
        // Only the old engine is in the list, so no new one was made while the microphone was
        // still held.
        EXPECT_EQ(engines.size(), 1);
        EXPECT_EQ(sitting->state(), DictationSittingState{});
        ASSERT_EQ(view.failures.size(), 1);
        EXPECT_EQ(view.failures[0].cause, VoiceCause::microphoneBusy);
        // A busy microphone is told to the panel but is not filed as an engine fault.
        EXPECT_TRUE(filed.isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Rows, StartBehindTeardown,
    ::testing::Values(TeardownRow{"old_stop_ends", true}, TeardownRow{"old_stop_stuck", false}), RowName());

struct StuckStopRow {
    std::string name;
    bool byClose;
};

class StuckStop : public SittingTest, public ::testing::WithParamInterface<StuckStopRow>
{};

TEST_P(StuckStop, aStopThatOutlasts4sIsFiledOnce)
{
    holdStops = true;
    ScriptedDictationEngine &engine = listening();
    // These 3 s of listening count toward the engine seconds checked at the end.
    advance(3s, 1s);
    const qsizetype statesBefore = states.size();
    if (GetParam().byClose)
        sitting->close();
    else
        stop();
    EXPECT_EQ(engine.stops, 1);
    // Three seconds into the stop nothing may be filed yet; the fourth brings the report.
    advance(3s, 1s);
    EXPECT_TRUE(filed.isEmpty());
    advance(1s, 1s);
    ASSERT_TRUE(waitUntil([this] { return !filed.isEmpty(); }));
    // Leaves ample time for a second report, so the count of one below shows that the fault is not
    // repeated.
    advance(20s, 1s);
    ASSERT_EQ(filed.size(), 1);
    EXPECT_EQ(filed[0].kind, EngineFault::stopTimeout);
    // The language code of the choice is filed, not the tag `en-US` that the engine was started
    // with.
    EXPECT_EQ(filed[0].language, u"en"_s);
    EXPECT_EQ(filed[0].engine, asrEngineName(asrEngineFor(pack)));
    // 3 s of listening and 4 s of waiting for the stop.
    EXPECT_EQ(filed[0].engineSeconds, 7);
    EXPECT_EQ(filed[0].surface, FaultSurface::dictation);
    EXPECT_EQ(filed[0].cause, std::nullopt);
    if (GetParam().byClose) {
        EXPECT_TRUE(sitting->closed());
        EXPECT_FALSE(sitting->hasEngine());
        // Closing sends no state, neither at once nor when the stop runs late.
        EXPECT_EQ(states.size(), statesBefore);
        EXPECT_TRUE(view.failures.isEmpty());
    } else {
        // The stop task finishes although the engine still holds its own stop, which is released
        // only in `TearDown`.
        ASSERT_TRUE(waitUntil([this] { return isReady(tasks.back()); }));
        EXPECT_EQ(sitting->state(), DictationSittingState{});
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, StuckStop,
                         ::testing::Values(StuckStopRow{"closed_while_listening", true},
                                           StuckStopRow{"stopped", false}),
                         RowName());

TEST_F(SittingTest, closingIgnoresTheEnginesLaterEventsAndFoldsNothing)
{
    view.field = u"Intro."_s;
    ScriptedDictationEngine &engine = listening();
    engine.send(heard(u"never folded"_s, false));
    // Counted after the partial was shown, so that any later call of `show` makes a difference.
    const qsizetype shows = view.shown.size();
    const qsizetype statesBefore = states.size();
    sitting->close();
    // Final words and then an error, the two events that would otherwise change the text or report
    // a failure.
    engine.send(heard(u"too late"_s, true));
    engine.fail(RecognitionFailure(u"error_network"_s));
    ASSERT_TRUE(waitUntil([&engine] { return engine.stops == 1; }));
    EXPECT_EQ(view.shown.size(), shows);
    EXPECT_EQ(states.size(), statesBefore);
    EXPECT_TRUE(view.failures.isEmpty());
    EXPECT_TRUE(filed.isEmpty());
    EXPECT_TRUE(sitting->pending().isEmpty());
}

TEST_F(SittingTest, theListeningTimeSumsTheRuns)
{
    listening();
    advance(3s, 1s);
    stop();
    advance(2s, 1s);
    ASSERT_TRUE(waitUntil([this] { return isReady(tasks.back()); }));
    // Time between the runs, which must not be counted.
    advance(5s, 1s);
    start();
    engines.last()->send(RecognitionListening{});
    advance(2s, 1s);
    // 3 s of the first run and 2 s of the second, which is still going on. The 2 s of stopping and
    // the 5 s of pause are left out.
    EXPECT_EQ(sitting->listeningTime(), 5s);
}

} // namespace
} // namespace kestrovale::testing

/*
 * Runs a prompter follow controller against fake speech engines, a fake network check and virtual
 * time, so a test decides every event and every delay. A test sets the fixture's fields, calls
 * make(), plays, and then feeds the stream of the newest engine through send() and its shorthands.
 * The controller answers through callbacks that write into lists and counters the test reads. One
 * virtual clock is shared by the controller, the engines, the network and the teardowns. Queued
 * continuations run only while events are processed, so the helpers pump after each step.
 */
#pragma once

#include "kestrovale/read/prompter_follow_controller.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/speech/local_capture_engine.h"
#include "kestrovale/speech/stuck_teardowns.h"

#include <QCoreApplication>
#include <QFuture>
#include <QPointer>
#include <QPromise>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>

namespace kestrovale::testing {

using namespace std::chrono_literals;

/// What one fake engine was asked, kept after the engine is gone.
struct FakeEngineLog {
    QString language;
    int starts = 0;
    int stops = 0;
    int resets = 0;
    // Counted by the callback handed to the stream, which shares this log and so can still count
    // once the engine is destroyed.
    int cancels = 0;
    bool modelDiscarded = false;
    /// Its stop takes this long (virtual time); 0: at once.
    std::chrono::milliseconds stopTakes{0};
    // Watches the stream without owning it. It turns null when the owner destroys the stream,
    // which is how engineOpen() notices the end.
    QPointer<RecognitionStream> stream;
};

/// A speech engine that emits only what the test puts on its stream.
class FakeEngine : public SpeechRecognitionEngine
{
public:
    FakeEngine(std::shared_ptr<FakeEngineLog> log, std::shared_ptr<VirtualClock> clock)
        : m_log(std::move(log)), m_clock(std::move(clock))
    {
    }

    std::unique_ptr<RecognitionStream> start(const QString &language, PcmAudioSource * = nullptr) override
    {
        ++m_log->starts;
        m_log->language = language;
        // The caller gets sole ownership of the stream. The callback captures the log itself and
        // not the engine, because the stream may outlive the engine.
        auto stream = std::make_unique<RecognitionStream>([log = m_log] { ++log->cancels; });
        m_log->stream = stream.get();
        return stream;
    }
    QCoro::Task<> stop() override { return stopAfter(m_log, m_clock); }
    QCoro::Task<> reset() override
    {
        ++m_log->resets;
        return done();
    }

    FakeEngineLog &log() { return *m_log; }

private:
    // Static, with both pointers taken by value: the coroutine frame holds its own shares, so a
    // stop still waiting on the clock doesn't touch an engine that was destroyed meanwhile.
    static QCoro::Task<> stopAfter(std::shared_ptr<FakeEngineLog> log, std::shared_ptr<VirtualClock> clock)
    {
        ++log->stops;
        // With 0 the coroutine never suspends and the stop is finished when the call returns. With
        // 3000 ms it stays pending until the test has moved the clock on by that much.
        if (log->stopTakes.count() > 0) {
            auto wait = delay(*clock, log->stopTakes);
            co_await wait;
        }
    }
    static QCoro::Task<> done() { co_return; }

    std::shared_ptr<FakeEngineLog> m_log;
    std::shared_ptr<VirtualClock> m_clock;
};

/// A fake engine that captures on this computer, with a capture report.
class FakeLocalEngine final : public FakeEngine, public LocalCaptureEngine
{
public:
    using FakeEngine::FakeEngine;

    QString packId() const override { return QStringLiteral("tone-de"); }
    std::optional<QString> packVersion() const override { return QStringLiteral("3"); }
    std::optional<int> workerBusyPercent() const override { return 42; }
    std::optional<CaptureReport> capture() const override
    {
        CaptureReport report;
        report.device = QStringLiteral("USB Mic");
        report.sampleRate = 48000;
        report.channels = 1;
        return report;
    }
};

/// The answers of the network path check.
struct FakeNetwork {
    bool path = true;
    /// The check never answers (the limit answers for it).
    bool hangs = false;
    int asked = 0;
};

/// The network's answer: at once, or an hour later while it hangs.
inline QFuture<bool> answerPath(std::shared_ptr<FakeNetwork> network, std::shared_ptr<VirtualClock> clock)
{
    // Counted before the answer is chosen, so a hanging check counts as asked too.
    ++network->asked;
    if (!network->hangs)
        return QtFuture::makeReadyFuture(network->path);
    // QPromise can't be copied, so the timer callback shares it through a pointer. That share also
    // keeps it alive for the hour: a promise destroyed unfinished would cancel its future.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    clock->singleShot(1h, [promise, network] {
        // The path is read when the timer fires, so a change the test makes during the hour is
        // what gets answered.
        promise->addResult(network->path);
        promise->finish();
    });
    return promise->future();
}

// Takes its arguments by value, so the answer is fixed when the preparation starts and a later
// change of the fixture's field doesn't reach one that is still waiting.
inline QCoro::Task<ModelReadiness> answerReadiness(ModelReadiness readiness,
                                                   std::shared_ptr<VirtualClock> clock,
                                                   std::chrono::milliseconds takes)
{
    if (takes.count() > 0) {
        auto wait = delay(*clock, takes);
        co_await wait;
    }
    co_return readiness;
}

/// 120 words, no two of which match each other.
inline QStringList vocabulary()
{
    return QStringLiteral("morning river silver garden window yellow basket candle forest hammer "
                          "island jacket kettle lemon marble needle orange pepper quilt rabbit "
                          "saddle tunnel umbrella velvet wagon zipper anchor bottle castle dragon "
                          "engine falcon guitar harbor insect jungle kitten ladder mirror napkin "
                          "oyster parrot rocket sunset tiger valley walrus beacon cactus dolphin "
                          "eagle feather glacier helmet igloo jigsaw koala lantern meadow nutmeg "
                          "orchid pillow quartz ribbon spider teapot violin walnut acorn blanket "
                          "compass desert emerald fountain goblet horizon ivory jasmine kayak lobster "
                          "magnet nectar olive pebble puzzle raven shovel thimble unicorn vortex "
                          "wizard yogurt zebra apricot bamboo cobalt daisy ember fjord gravel "
                          "hazel indigo juniper kernel lagoon mango nickel obelisk prairie quiver "
                          "radish sapphire tundra urchin vapor willow yarrow zenith almond breeze")
        .split(u' ');
}

/// The words at script positions `first` to `last`, both included.
inline QString words(int first, int last)
{
    // Positions count from 0 and run through the whole script: words(10, 12) takes 3 words,
    // "island jacket kettle", and words(59, 60) gives "nutmeg orchid", across the border between
    // the script's two texts. A `last` beyond 119 just yields fewer words.
    return vocabulary().mid(first, last - first + 1).join(u' ');
}

/// A controller over fake engines, a fake network and virtual time. The
/// session is played by plain fields: the current word, the words moved to.
class FollowControllerTest : public TestFixture
{
protected:
    FollowControllerTest()
    {
        // Two texts of 60 words each, so position 60 is the first word of the second one.
        script = PrompterScript(QStringList{vocabulary().mid(0, 60).join(u' '),
                                            vocabulary().mid(60).join(u' ')});
    }
    ~FollowControllerTest() override
    {
        // Goes first, while the fields its callbacks capture still exist. Whatever its end leaves
        // waiting on the clock is then run out by the loop below, whose limit of 1000 steps keeps
        // a timer that renews itself from holding the test forever.
        controller.reset();
        pump();
        // Let what the test left waiting (a check that never answers, a stop
        // that takes long) run to its end, so that nothing outlives the test.
        for (int step = 0; step < 1000 && clock->advanceToNextTimer(); ++step)
            pump();
    }

    // Language, mode, script and speed are copied here, so a test must set those fields before
    // make(). The callbacks read their fields at each call, so changing localEngines,
    // nextStopTakes or creationFails later affects the next engine created.
    PrompterFollowControllerSettings settings()
    {
        PrompterFollowControllerSettings made;
        made.createEngine = [this](const QString &) -> FollowEngineCreation {
            // A refused creation adds no log, so `engines` counts just the engines that were
            // really made, and engine() still means the one before.
            if (creationFails)
                return ListeningError{*creationFails};
            auto log = std::make_shared<FakeEngineLog>();
            log->stopTakes = nextStopTakes;
            engines.append(log);
            if (localEngines)
                return std::unique_ptr<SpeechRecognitionEngine>(new FakeLocalEngine(log, clock));
            return std::unique_ptr<SpeechRecognitionEngine>(new FakeEngine(log, clock));
        };
        made.currentWord = [this] { return word; };
        made.moveTo = [this](int to) {
            // Writing the position back closes the loop: the next currentWord call returns the
            // word the controller just moved to.
            word = to;
            moves.append(to);
        };
        // Whether there is a preparation step at all is settled here: without a readiness the
        // callback stays unset. Once it is set, `readiness` must keep a value, because each call
        // dereferences it.
        if (readiness) {
            made.preparePack = [this](QString) {
                ++preparations;
                return answerReadiness(*readiness, clock, preparationTakes);
            };
        }
        made.lastPreparationFailure = [this] { return preparationFailure; };
        made.onListening = [this](const std::optional<CaptureReport> &capture) {
            listenedWith.append(capture);
        };
        made.engineAsked = [] { return AsrEngine::tOne; };
        made.reportFault = [this](const EngineFaultObservation &observation) { filed.append(observation); };
        made.language = QStringLiteral("de");
        made.mode = mode;
        made.script = script;
        made.speed = speed;
        made.onReachedEnd = [this] { ++reachedEnd; };
        made.onStopped = [this] { ++stopped; };
        made.onVoiceStart = [this](VoiceStartOutcome outcome) { starts.append(outcome); };
        made.appResumed = [this] { return resumed; };
        made.log = [this](const QString &line) { logLines.append(line); };
        made.clock = clock;
        made.timers = clock;
        // Captures the network and the clock themselves and not the fixture, so an answer that is
        // still pending holds what it needs.
        made.networkPath = [net = network, time = clock] { return answerPath(net, time); };
        made.teardowns = &teardowns;
        made.discardModel = [](SpeechRecognitionEngine &engine) {
            if (auto *fake = dynamic_cast<FakeEngine *>(&engine))
                fake->log().modelDiscarded = true;
        };
        made.faultSurface = FaultSurface::prompter;
        return made;
    }

    PrompterFollowController &make()
    {
        // On a second call the new controller is built before the old one is destroyed. Changes
        // signalled during construction aren't counted, as the connection follows it.
        controller = std::make_unique<PrompterFollowController>(settings());
        QObject::connect(controller.get(), &PrompterFollowController::changed, [this] { ++changes; });
        return *controller;
    }

    /// Lets queued continuations run.
    static void pump()
    {
        // One continuation can queue the next, so several rounds are run to let a chain of them
        // settle.
        for (int i = 0; i < 20; ++i)
            QCoreApplication::processEvents();
    }
    /// Moves virtual time on in small steps, letting continuations run between.
    void advance(std::chrono::milliseconds total, std::chrono::milliseconds step = 50ms)
    {
        // The last step is cut to what remains: 120 ms in steps of 50 goes 50, 50, 20. Pumping
        // after each step lets a continuation set its next timer before time moves on. The step
        // must be above zero, or the loop wouldn't end.
        for (auto passed = 0ms; passed < total; passed += step) {
            clock->advance(std::min(step, total - passed));
            pump();
        }
    }

    FakeEngineLog &engine() { return *engines.last(); }
    // False before the first engine, before its start, and after its stream is destroyed.
    bool engineOpen() const { return !engines.isEmpty() && engines.last()->stream; }
    void send(const RecognitionEvent &event)
    {
        // A failed assertion marks the test as failed and leaves this helper alone; the calling
        // test body carries on with its next line.
        ASSERT_TRUE(engineOpen());
        engines.last()->stream->add(event);
        pump();
    }
    void fail(const ListeningError &error)
    {
        ASSERT_TRUE(engineOpen());
        engines.last()->stream->addError(error);
        pump();
    }
    void listening() { send(RecognitionListening{}); }
    void say(const QString &text, bool isFinal = false)
    {
        send(RecognitionResult{TranscriptionResult::fromText(text, isFinal)});
    }
    void level(double value, std::optional<bool> speaking = true)
    {
        send(RecognitionAudioLevel{value, speaking});
    }
    /// Loud voiced audio without new words, long enough for the watchdog to
    /// find the engine deaf.
    void loudWithoutWords(std::chrono::milliseconds duration = 8s)
    {
        // The default of 8 s makes 32 level events, one every 250 ms, with the clock moved in a
        // single step after each.
        for (auto passed = 0ms; passed < duration; passed += 250ms) {
            level(0.6);
            advance(250ms, 250ms);
        }
    }
    /// Plays a voice read until the engine answers.
    void playListening()
    {
        controller->play();
        // Gives the start a chance to reach the engine; without an open stream the assertion in
        // send() would fail.
        pump();
        listening();
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    // Must stay below `clock`, since members are initialized in the order they are declared.
    StuckTeardowns teardowns{clock};
    std::shared_ptr<FakeNetwork> network = std::make_shared<FakeNetwork>();

    FollowMode mode = FollowMode::rirurOzari;
    PrompterScript script;
    double speed = 1.0;
    std::optional<ModelReadiness> readiness;
    std::chrono::milliseconds preparationTakes{0};
    std::optional<PreparationFailure> preparationFailure;
    std::optional<ListeningError> creationFails;
    bool localEngines = false;
    bool resumed = true;
    std::chrono::milliseconds nextStopTakes{0};

    int word = 0;
    QList<int> moves;
    QList<std::shared_ptr<FakeEngineLog>> engines;
    QList<EngineFaultObservation> filed;
    QList<VoiceStartOutcome> starts;
    QList<std::optional<CaptureReport>> listenedWith;
    QStringList logLines;
    int preparations = 0;
    int reachedEnd = 0;
    int stopped = 0;
    int changes = 0;

    // Declared last and so destroyed first: it holds a plain pointer to `teardowns` and callbacks
    // into the fields above.
    std::unique_ptr<PrompterFollowController> controller;
};

} // namespace kestrovale::testing

/*
 * Takes the title queue through its life in virtual time: queueing, the 3 s start, the model call,
 * the landing and the record left in the preferences. Many tests hold the model's answer at a
 * gate, change something meanwhile, then open the gate and wait for the attempt to end. The queue
 * is checked both on the object and as stored JSON, where the tries show whether an end counted as
 * a failure. The stored queue is read when the object is made, so tests seed it before start().
 */
#include "auto_titles_fixture.h"

#include "kestrovale/llm/testing/running_task.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Answer = ScriptedLlmBackend::Script;

const QString queueKey = u"desk.autoTitle.queue"_s;
const QString inFlightKey = u"desk.autoTitle.inFlight"_s;

class AutoTitlesTest : public AutoTitlesFixture
{
protected:
    /// Every completion waits at the gate before it ends.
    void holdAnswers(const std::shared_ptr<TestGate> &gate)
    {
        // The gate is captured by value, so the responder shares ownership of it and does not
        // depend on the test's own pointer.
        backend->setResponder([gate](const QString &) {
            return Answer{.pieces = {title}, .holds = {{1, gate}}};
        });
    }
    /// Timers of 3 s: a start or a look again (the model's unload timer is not one).
    int settleTimers() const
    {
        const auto delays = clock->pendingDelays();
        return int(std::count(delays.begin(), delays.end(), std::chrono::microseconds(3s)));
    }
    // Does not wait for the write to finish. Tests make the object right afterwards and rely on
    // the new value being readable by then.
    void store(const QString &key, const QString &value) { detach(preferences.setText(key, value)); }
};

TEST_F(AutoTitlesTest, StartsThreeSecondsAfterEverythingIsReadyAndLandsTheTitle)
{
    putUntitled(u"a"_s);
    AutoTitles &titles = start();
    EXPECT_TRUE(titles.enabled()) << "on when never switched";
    titles.enqueue(u"a"_s);
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(titles.pending());
    EXPECT_EQ(stored(queueKey), uR"([{"id":"a","tries":0}])"_s);

    clock->advance(2900ms);
    EXPECT_FALSE(titles.inFlight());
    // The flag alone goes unnoticed; the signal makes the object ask again.
    ready = false;
    Q_EMIT activity.changed();
    EXPECT_EQ(clock->pendingTimerCount(), 0) << "not ready: the start is called off";
    ready = true;
    Q_EMIT activity.changed();
    // The 2900 ms before the interruption must not count: added to these they make 5800 ms, and an
    // attempt would be in flight.
    clock->advance(2900ms);
    EXPECT_FALSE(titles.inFlight()) << "3 s from the last evaluation that found everything ready";
    // A change that still finds everything ready must not set the wait back. With 2900 ms gone,
    // 100 ms more completes the 3 s.
    Q_EMIT activity.changed();
    clock->advance(100ms);
    EXPECT_EQ(titles.inFlight(), u"a"_s) << "a running start is left alone";
    EXPECT_EQ(stored(inFlightKey), u"a"_s);

    ASSERT_TRUE(attemptsEnded(1));
    EXPECT_EQ(titleOf(u"a"_s), title);
    EXPECT_TRUE(titles.queued().isEmpty());
    EXPECT_FALSE(titles.pending());
    EXPECT_EQ(stored(queueKey), u"[]"_s);
    EXPECT_FALSE(preferences.contains(inFlightKey));
    EXPECT_EQ(starts, 1);
    EXPECT_EQ(backend->completions().size(), 1);
    // The attempt has given its turn on the model back.
    EXPECT_EQ(holder->current(), nullptr);
}

TEST_F(AutoTitlesTest, SwitchingOffEmptiesTheStoredQueueAndStopsTheAttempt)
{
    const auto gate = std::make_shared<TestGate>();
    holdAnswers(gate);
    putUntitled(u"a"_s);
    putUntitled(u"b"_s);
    AutoTitles &titles = start();
    titles.enqueue(u"a"_s);
    titles.enqueue(u"b"_s);
    clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return backend->completing(); }));

    // The switch and the queue both change, yet observers are to hear of it once.
    const int before = notifications;
    titles.setEnabled(false);
    ASSERT_NE(holder->current(), nullptr);
    EXPECT_TRUE(holder->current()->stopped()) << "the title on the model is cancelled";
    EXPECT_FALSE(titles.enabled());
    EXPECT_EQ(preferences.getBool(u"desk.autoTitle.on"_s), false);
    EXPECT_TRUE(titles.queued().isEmpty());
    EXPECT_EQ(stored(queueKey), u"[]"_s);
    EXPECT_EQ(notifications, before + 1);
    // The answer is still held, so the gate opens to let the stopped attempt run to its end.
    gate->open();
    ASSERT_TRUE(attemptsEnded(1));
    EXPECT_EQ(titleOf(u"a"_s), u""_s) << "the stopped attempt lands nothing";
    EXPECT_TRUE(titles.queued().isEmpty()) << "a stopped attempt is not queued again";

    // The script b is still untitled and long enough, so the switch is the only thing that keeps
    // it out.
    titles.enqueue(u"b"_s);
    EXPECT_TRUE(titles.queued().isEmpty()) << "nothing queues while off";
    titles.setEnabled(true);
    EXPECT_TRUE(titles.enabled());
    EXPECT_TRUE(titles.queued().isEmpty()) << "switching on does not bring the old queue back";
    EXPECT_EQ(settleTimers(), 0);
}

TEST_F(AutoTitlesTest, TheTwentyFirstScriptDropsTheOldestAndARequeueChangesNothing)
{
    // Two tries are used up already, so a requeue that started the count afresh, or told
    // observers, would show.
    store(queueKey, uR"([{"id":"s1","tries":2}])"_s);
    // Without a start no attempt takes entries away, and the queue changes through enqueue()
    // alone.
    ready = false;
    AutoTitles &titles = start();
    titles.enqueue(u"s1"_s);
    EXPECT_EQ(notifications, 0) << "already queued: nothing changes";
    // Twenty more ids after s1 make 21, one over the limit, so s1 falls out at the front.
    for (int n = 2; n <= 21; ++n)
        titles.enqueue(u"s"_s + QString::number(n));
    ASSERT_EQ(titles.queued().size(), 20);
    EXPECT_EQ(titles.queued().front(), u"s2"_s);
    EXPECT_EQ(titles.queued().back(), u"s21"_s);
    EXPECT_TRUE(stored(queueKey).startsWith(uR"([{"id":"s2","tries":0},)"_s));

    // An entry from the middle keeps its place; a requeue does not move it to the back.
    titles.enqueue(u"s5"_s);
    EXPECT_EQ(titles.queued().size(), 20);
    EXPECT_EQ(titles.queued().back(), u"s21"_s);
}

TEST_F(AutoTitlesTest, AFailedScriptGoesBehindTheOthersAndTheThirdFailureDropsIt)
{
    // The word harbour marks the one script whose model call fails each time.
    putUntitled(u"a"_s, u"The harbour opens at dawn and the boats go out to sea before the town wakes up."_s);
    putUntitled(u"b"_s);
    putUntitled(u"c"_s);
    backend->setResponder([](const QString &prompt) {
        if (prompt.contains(u"harbour"_s))
            return Answer{.failure = u"decode failed"_s};
        return Answer{.pieces = {title}};
    });
    AutoTitles &titles = start();
    for (const QString &id : {u"a"_s, u"b"_s, u"c"_s})
        titles.enqueue(id);

    // The failed entry moves from the front to the back with one try counted, so a script that
    // keeps failing does not block b and c.
    ASSERT_TRUE(runAttempt());
    EXPECT_EQ(titles.queued(), (QStringList{u"b"_s, u"c"_s, u"a"_s}));
    EXPECT_EQ(stored(queueKey), uR"([{"id":"b","tries":0},{"id":"c","tries":0},{"id":"a","tries":1}])"_s);
    // These two attempts title b and c, which brings a to the front again. It then fails in the
    // fourth and fifth attempts, its second and third tries.
    ASSERT_TRUE(runAttempt());
    ASSERT_TRUE(runAttempt());
    EXPECT_EQ(titleOf(u"b"_s), title);
    EXPECT_EQ(titleOf(u"c"_s), title);
    EXPECT_EQ(titles.queued(), QStringList{u"a"_s});
    ASSERT_TRUE(runAttempt());
    EXPECT_EQ(stored(queueKey), uR"([{"id":"a","tries":2}])"_s);
    ASSERT_TRUE(runAttempt());
    EXPECT_TRUE(titles.queued().isEmpty()) << "three failures: the script leaves the queue";
    EXPECT_EQ(stored(queueKey), u"[]"_s);
    EXPECT_EQ(titleOf(u"a"_s), u""_s);
    // An empty queue sets no further start.
    EXPECT_EQ(settleTimers(), 0);
}

TEST_F(AutoTitlesTest, EachEndOfTheModelCallMovesTheEntryItsOwnWay)
{
    struct Row {
        const char *name;
        std::function<Answer(const QString &prompt)> answer;
        bool heldByInteractiveWork;
        QString queueAfter;
        QString titleAfter;
    };
    // These are the opening words of the script itself, an answer that is refused as a title. A
    // refusal drops the entry at once, while a failed or busy model leaves it queued with one more
    // try.
    const QString notStanding = u"We open the new library"_s;
    const Row rows[] = {
        {"written lands and leaves", [](const QString &) { return Answer{.pieces = {title}}; }, false,
         u"[]"_s, title},
        {"refused leaves at once", [=](const QString &) { return Answer{.pieces = {notStanding}}; }, false,
         u"[]"_s, u""_s},
        {"unavailable counts", [](const QString &) { return Answer{.failure = u"decode failed"_s}; }, false,
         uR"([{"id":"a","tries":1}])"_s, u""_s},
        {"busy counts", [](const QString &) { return Answer{.pieces = {title}}; }, true,
         uR"([{"id":"a","tries":1}])"_s, u""_s},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Removing and putting the script back clears a title that an earlier row saved.
        scripts->remove(u"a"_s);
        putUntitled(u"a"_s);
        backend->setResponder(row.answer);
        std::optional<Running<ModelTake>> taking;
        if (row.heldByInteractiveWork) {
            // Interactive work takes the model before the attempt starts and keeps it throughout,
            // so the attempt finds it busy. The take must be done here, or the model would not be
            // held yet.
            taking.emplace(holder->take(ModelWork::interactive, ModelTags::text.toString()));
            ASSERT_TRUE(taking->done());
        }
        // The old object goes before the queue is replaced, and start() then reads the empty one.
        autoTitles.reset();
        store(queueKey, u"[]"_s);
        AutoTitles &made = start();
        ends = 0;
        made.enqueue(u"a"_s);
        ASSERT_TRUE(runAttempt());
        EXPECT_EQ(stored(queueKey), row.queueAfter);
        EXPECT_EQ(titleOf(u"a"_s), row.titleAfter);
        // The rows share one holder, so the turn is ended before the row is left.
        if (taking)
            taking->result().turn->end();
    }
}

TEST_F(AutoTitlesTest, AScriptThatCannotOrNeedNotTakeATitleLeavesWithoutAModelCall)
{
    struct Row {
        const char *name;
        std::optional<kestrovale::Script> script; // none: no such script
    };
    const auto base = MemoryScriptRepository::script(u"a"_s, {}, kLongEnough);
    // Each script fails on one point alone. The linked file, for instance, is untitled, long
    // enough and equal to its source text, so its source is what rules it out.
    const Row rows[] = {
        {"titled meanwhile", MemoryScriptRepository::script(u"a"_s, u"Opening day"_s, kLongEnough)},
        {"a linked file",
         base.copyWith({.source = ScriptSource::file, .sourceText = Replace<QString>::with(kLongEnough)})},
        {"a mirrored cloud document", base.copyWith({.source = ScriptSource::googleDocs})},
        {"too short", MemoryScriptRepository::script(u"a"_s, {}, u"Welcome to the library."_s)},
        {"gone", std::nullopt},
    };
    AutoTitles &titles = start();
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        scripts->remove(u"a"_s);
        if (row.script)
            scripts->put(*row.script);
        // Queueing does not look at the script, so even the missing one is accepted. The check
        // comes when the attempt runs, and it ends the entry without a counted try.
        titles.enqueue(u"a"_s);
        ASSERT_TRUE(runAttempt());
        EXPECT_TRUE(titles.queued().isEmpty());
        EXPECT_EQ(stored(queueKey), u"[]"_s);
        EXPECT_TRUE(backend->completions().isEmpty());
        EXPECT_EQ(scripts->saves, 0);
    }
}

TEST_F(AutoTitlesTest, ActivityCancelsTheAttemptWithoutCountingItAndItRunsAgainWhenQuiet)
{
    const auto gate = std::make_shared<TestGate>();
    holdAnswers(gate);
    putUntitled(u"a"_s);
    putUntitled(u"b"_s);
    AutoTitles &titles = start();
    titles.enqueue(u"a"_s);
    titles.enqueue(u"b"_s);
    clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return backend->completing(); }));
    EXPECT_EQ(titles.inFlight(), u"a"_s);

    // The signal reaches the object while the answer is held, so the attempt is cancelled in the
    // middle of its model call.
    setQuiet(false); // a read, a dictation or an export begins
    gate->open();
    ASSERT_TRUE(attemptsEnded(1));
    EXPECT_EQ(titleOf(u"a"_s), u""_s);
    // A counted failure would give b, a with one try on a. The unchanged order and the 0 tries
    // show that a cancelled attempt costs nothing.
    EXPECT_EQ(titles.queued(), (QStringList{u"a"_s, u"b"_s})) << "it stays at the head";
    EXPECT_EQ(stored(queueKey), uR"([{"id":"a","tries":0},{"id":"b","tries":0}])"_s);
    EXPECT_EQ(settleTimers(), 0) << "nothing waits while busy";

    // No timer is running, so even a minute brings no attempt; only the next signal can set a
    // start.
    clock->advance(60s);
    EXPECT_FALSE(titles.inFlight());
    setQuiet(true);
    clock->advance(2900ms);
    EXPECT_FALSE(titles.inFlight());
    clock->advance(100ms);
    EXPECT_EQ(titles.inFlight(), u"a"_s) << "3 s after the computer is quiet again";
    // The gate has stayed open since the first attempt, so this answer is not held up.
    ASSERT_TRUE(attemptsEnded(2));
    EXPECT_EQ(titleOf(u"a"_s), title);
}

TEST_F(AutoTitlesTest, WhatComesWhileTheAttemptStartsKeepsItFromTheModel)
{
    struct Row {
        const char *name;
        std::function<void(AutoTitles &)> act;
        QString queueAfter;
    };
    // Each action comes when the script is marked as in flight but the model has not been asked.
    // Activity keeps the entry with its tries unchanged, while stop() and the switch remove it.
    const Row rows[] = {
        {"activity: tried again later", [this](AutoTitles &) { setQuiet(false); },
         uR"([{"id":"a","tries":0}])"_s},
        {"the user takes the title over", [](AutoTitles &titles) { titles.stop(u"a"_s); }, u"[]"_s},
        {"the switch goes off", [](AutoTitles &titles) { titles.setEnabled(false); }, u"[]"_s},
    };
    putUntitled(u"a"_s);
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        autoTitles.reset();
        store(queueKey, u"[]"_s);
        // Without the key titles count as switched on, whatever an earlier row has stored.
        detach(preferences.remove(u"desk.autoTitle.on"_s));
        // The first row leaves the computer busy, and without this no later row would reach an
        // attempt.
        setQuiet(true);
        // attemptsEnded(1) compares with the total, and start() does not reset it; an end from an
        // earlier row would satisfy the wait at once.
        ends = 0;
        AutoTitles &titles = start();
        titles.enqueue(u"a"_s);
        // Nothing is awaited between this and the action, so the attempt gets no chance to move on
        // to the model.
        clock->advance(3s);
        ASSERT_EQ(titles.inFlight(), u"a"_s) << "the in-flight key is being stored";
        row.act(titles);
        ASSERT_TRUE(attemptsEnded(1));
        EXPECT_TRUE(backend->completions().isEmpty()) << "the model is not asked";
        EXPECT_EQ(stored(queueKey), row.queueAfter);
        EXPECT_EQ(titleOf(u"a"_s), u""_s);
    }
}

TEST_F(AutoTitlesTest, StoppingBeforeTheModelIsAskedLeavesATitleTheUserAskedForAlone)
{
    const auto gate = std::make_shared<TestGate>();
    holdAnswers(gate);
    // The user's own request is on the model first and stays there, held at the gate, while the
    // automatic attempt starts.
    Running<TitleResult> asked(engine->writeTitle(TitleRequest(u"en"_s, kLongEnough), true));
    ASSERT_TRUE(backend->completing());
    putUntitled(u"a"_s);
    AutoTitles &titles = start();
    titles.enqueue(u"a"_s);
    clock->advance(3s);
    ASSERT_EQ(titles.inFlight(), u"a"_s);
    // The attempt is in flight but has no turn of its own yet. Stopping whatever is current would
    // cancel the user's title.
    titles.stop(u"a"_s);
    EXPECT_FALSE(holder->current()->stopped()) << "the turn on the model is not this attempt's";
    ASSERT_TRUE(attemptsEnded(1));
    EXPECT_TRUE(titles.queued().isEmpty());
    gate->open();
    ASSERT_TRUE(asked.done());
    EXPECT_EQ(asked.result(), TitleResult::written(title));
    EXPECT_EQ(backend->completions().size(), 1) << "the stopped script never reached the model";
}

TEST_F(AutoTitlesTest, AnInteractiveRequestTakingTheModelCountsAFailedAttempt)
{
    const auto gate = std::make_shared<TestGate>();
    int completions = 0;
    backend->setResponder([&](const QString &) {
        Answer script{.pieces = {title}};
        // Only the first completion, that of the automatic attempt, is held. The user's request is
        // the second and must not wait at the same gate.
        if (++completions == 1)
            script.holds = {{1, gate}};
        return script;
    });
    putUntitled(u"a"_s);
    AutoTitles &titles = start();
    titles.enqueue(u"a"_s);
    clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return backend->completing(); }));
    // The request arrives while the automatic title is on the model and takes it over.
    Running<TitleResult> asked(engine->writeTitle(TitleRequest(u"en"_s, kLongEnough), true));
    gate->open();
    ASSERT_TRUE(attemptsEnded(1));
    ASSERT_TRUE(asked.done());
    EXPECT_EQ(asked.result().status(), TitleStatus::written);
    // Unlike activity, which leaves the tries at 0, losing the model to a request uses up one try.
    EXPECT_EQ(stored(queueKey), uR"([{"id":"a","tries":1}])"_s);
    EXPECT_EQ(titles.queued(), QStringList{u"a"_s});
}

TEST_F(AutoTitlesTest, WhileATranslationRunsTheQueueIsLookedAtEveryThreeSecondsAndNothingStarts)
{
    const auto gate = std::make_shared<TestGate>();
    backend->setResponder([&](const QString &prompt) {
        Answer script{.pieces = {title}};
        // Only the translation's prompt has this sentence, so the title asked for later is not
        // held.
        if (prompt.contains(u"Die Halle"_s))
            script.holds = {{1, gate}};
        return script;
    });
    TranslationRequest request{.from = u"de"_s,
                               .to = u"en"_s,
                               .original = {{u"b1"_s, u"Die Halle ist voll."_s}},
                               .ids = {u"b1"_s}};
    Running<AiResult<TranslationMap>> translating(engine->translate(request, {}));
    ASSERT_EQ(engine->translating(), 1);
    putUntitled(u"a"_s);
    AutoTitles &titles = start();
    titles.enqueue(u"a"_s);
    // Each look finds the translation running and sets the next one. Four looks cover 12 s, and
    // the count of 1 shows that timers replace each other and do not pile up.
    for (int look = 0; look < 4; ++look) {
        EXPECT_EQ(settleTimers(), 1) << look;
        clock->advance(3s);
        EXPECT_FALSE(titles.inFlight()) << look;
    }
    EXPECT_EQ(backend->completions().size(), 1) << "only the translation";

    gate->open();
    ASSERT_TRUE(translating.done());
    ASSERT_EQ(engine->translating(), 0);
    clock->advance(3s); // the look that finds the model free
    EXPECT_FALSE(titles.inFlight());
    // A look does not start anything itself: it sets a fresh wait of 3 s, so the attempt begins
    // one step after the model was found free.
    clock->advance(3s);
    EXPECT_EQ(titles.inFlight(), u"a"_s);
    ASSERT_TRUE(attemptsEnded(1));
    EXPECT_EQ(titleOf(u"a"_s), title);
}

TEST_F(AutoTitlesTest, StopDropsTheScriptInFlightWithoutLandingAndAQueuedOneAtOnce)
{
    const auto gate = std::make_shared<TestGate>();
    holdAnswers(gate);
    putUntitled(u"a"_s);
    putUntitled(u"b"_s);
    AutoTitles &titles = start();
    titles.enqueue(u"a"_s);
    titles.enqueue(u"b"_s);
    // There is no script c in the store, which does not matter here, as it is stopped before an
    // attempt would read it.
    titles.enqueue(u"c"_s);
    clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return backend->completing(); }));

    const int before = notifications;
    // An entry that only waits leaves at once, and the turn that a has on the model goes on.
    titles.stop(u"c"_s);
    EXPECT_EQ(titles.queued(), (QStringList{u"a"_s, u"b"_s}));
    EXPECT_EQ(notifications, before + 1);
    EXPECT_FALSE(holder->current()->stopped());
    titles.stop(u"a"_s);
    EXPECT_TRUE(holder->current()->stopped());
    gate->open();
    ASSERT_TRUE(attemptsEnded(1));
    EXPECT_EQ(titleOf(u"a"_s), u""_s);
    EXPECT_EQ(titles.queued(), QStringList{u"b"_s});
    EXPECT_EQ(stored(queueKey), uR"([{"id":"b","tries":0}])"_s);
    // An id that is not queued changes nothing.
    titles.stop(u"x"_s);
    EXPECT_EQ(titles.queued(), QStringList{u"b"_s});
}

TEST_F(AutoTitlesTest, AnAttemptInFlightOutlivesDisposalAndStillUpdatesTheQueue)
{
    const auto gate = std::make_shared<TestGate>();
    holdAnswers(gate);
    putUntitled(u"a"_s);
    putUntitled(u"b"_s);
    AutoTitles &titles = start();
    titles.enqueue(u"a"_s);
    titles.enqueue(u"b"_s);
    clock->advance(3s);
    ASSERT_TRUE(waitUntil([&] { return backend->completing(); }));
    const int before = notifications;
    // Disposal ends the listening and the notifications, but the attempt goes on and the queue can
    // still be read.
    titles.dispose();
    EXPECT_TRUE(titles.pending());
    setQuiet(false);
    EXPECT_FALSE(holder->current()->stopped()) << "no longer listening: the attempt is not cancelled";
    // The reference titles is dangling from here on. The attempt is still held at the gate, so it
    // has to finish without the object.
    autoTitles.reset();
    gate->open();
    // The end cannot be counted, as observers hear nothing after disposal; the stored queue is
    // what shows that a has landed and left.
    ASSERT_TRUE(waitUntil([&] { return stored(queueKey) == uR"([{"id":"b","tries":0}])"_s; }));
    EXPECT_EQ(titleOf(u"a"_s), title);
    EXPECT_EQ(stored(inFlightKey), u"a"_s) << "the key stays, as after an end of the app";
    EXPECT_EQ(notifications, before);
    // Everything is ready again and b is still stored, so a start would happen if the signal were
    // still followed.
    setQuiet(true);
    clock->advance(10s);
    EXPECT_EQ(backend->completions().size(), 1) << "nothing starts after disposal";
}

TEST_F(AutoTitlesTest, TheScriptOfAnInterruptedAttemptLeavesTheQueueAtTheNextStart)
{
    // Reading skips the second a as a repeat, and the in-flight key takes out the first. The entry
    // b keeps the try it has used.
    store(queueKey, uR"([{"id":"a","tries":0},{"id":"b","tries":1},{"id":"a","tries":0}])"_s);
    store(inFlightKey, u"a"_s);
    ready = false;
    AutoTitles &titles = start();
    EXPECT_EQ(titles.queued(), QStringList{u"b"_s});
    EXPECT_FALSE(preferences.contains(inFlightKey));
    EXPECT_EQ(stored(queueKey), uR"([{"id":"b","tries":1}])"_s);
}

TEST_F(AutoTitlesTest, ASpoiledStoredQueueStartsEmpty)
{
    struct Row {
        QString stored;
        QStringList queued;
    };
    // The bad id in the first row costs one entry. In the second, text in the tries of a also
    // loses b, which is sound in itself.
    const Row rows[] = {
        {uR"([{"id":"a"},{"id":5,"tries":1},{"id":"b","tries":2}])"_s, {u"a"_s, u"b"_s}},
        {uR"([{"id":"a","tries":"2"},{"id":"b"}])"_s, {}},
        {uR"({"a":1})"_s, {}},
        {u"not json"_s, {}},
    };
    // No attempt can start, so queued() shows just what was read from the record.
    ready = false;
    for (const Row &row : rows) {
        store(queueKey, row.stored);
        autoTitles.reset();
        EXPECT_EQ(start().queued(), row.queued) << row.stored.toStdString();
    }
}

} // namespace

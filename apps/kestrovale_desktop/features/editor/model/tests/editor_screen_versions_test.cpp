// The editor screen around the versions editor, in virtual time with a
// versions editor the test closes by hand: when its changes are stored,
// what reaches a live read, the local-edit mark, the copies sent to it and
// what happens to changes once the text is edited elsewhere.
#include "kestrovale/editor_model/testing/hand_gate.h"

#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor_model/editor_screen_model.h"
#include "kestrovale/editor_model/live_reading_signal.h"
#include "kestrovale/editor_model/testing/fake_live_read.h"
#include "kestrovale/engine/detach.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Title and language are fixed, so scripts made here differ only in id and text until withVersion
// adds to one.
Script scriptOf(const QString &id, const QString &text)
{
    return Script(ScriptFields{.id = id, .title = u"Talk"_s, .languageCode = u"en"_s, .text = text});
}

// Works on a copy of the list, so the script passed in keeps its versions. Two calls on the same
// script give two separate results with one new version each; only nested calls add up.
Script withVersion(const Script &script, const QString &lang)
{
    QList<ScriptVersion> versions = script.versions();
    versions.append(ScriptVersion{.lang = lang});
    return script.copyWith({.versions = versions});
}

class EditorScreenVersionsTest : public ::testing::Test
{
protected:
    // Each callback writes down what it was given with the virtual time of the call. The save
    // coroutine finishes without suspending, so a save is over within the clock step that started
    // it and its recorded time is exact.
    EditorScreenParams params(const Script &script)
    {
        return {.script = script,
                .onSave = [this](Script draft) -> QCoro::Task<SaveOutcome> {
                    stored.append({now(), draft});
                    co_return SaveOutcome{};
                },
                .onLocalEdit =
                    [this](const QString &id) {
                        marks.append({now(), u"mark "_s + id});
                    },
                .onLocalEditEnd =
                    [this](const QString &id, const QString &) {
                        marks.append({now(), u"end "_s + id});
                    },
                .onKeepCopy = [this](const Script &other) { copies.append(other); }};
    }
    // Sets the origin before building the model, so anything the model does while being built
    // already counts from zero. A second call restarts the times and destroys the earlier model,
    // but leaves the recorded lists as they are.
    void open(EditorScreenParams p)
    {
        origin = clock->nowMicroseconds() / 1000;
        model = std::make_unique<EditorScreenModel>(std::move(p), EditorScreenClocks{clock, clock});
    }
    /// Opens the versions editor; it stays open until `gate` opens.
    void openVersions()
    {
        // The inputs are moved into the fixture before the coroutine suspends, so a test can play
        // the editor's part through them while it is open. If the model refuses to open the editor
        // this body never runs and `inputs` stays empty, which is how a refusal shows.
        detach(model->openVersions([this](VersionsEditorInputs given) -> QCoro::Task<void> {
            inputs = std::move(given);
            co_await gate.wait();
        }),
               u"the versions editor"_s);
    }
    // The editor counts as closed when its coroutine ends, so opening the gate is the whole act of
    // closing. Tests check the effects on the next line, with no clock step between.
    void closeVersions() { gate.open(true); }
    // Takes a time since the screen opened, not a duration: at(400) after at(100) advances 300 ms.
    // Times within a test must therefore not go backwards.
    void at(qint64 ms) { clock->advance(std::chrono::milliseconds(ms - now())); }
    qint64 now() const { return clock->nowMicroseconds() / 1000 - origin; }
    QList<qint64> storedTimes() const
    {
        QList<qint64> times;
        for (const auto &[at, draft] : stored)
            times.append(at);
        return times;
    }

    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>(1'000'000);
    qint64 origin = 0;
    HandGate<bool> gate;
    std::optional<VersionsEditorInputs> inputs;
    QList<std::pair<qint64, Script>> stored;
    QList<std::pair<qint64, QString>> marks;
    QList<Script> copies;
    // Declared last so that it is destroyed first: the callbacks it may still call while ending
    // write to the lists above.
    std::unique_ptr<EditorScreenModel> model;

    void TearDown() override
    {
        // A test that leaves the editor open would otherwise leave its coroutine suspended on the
        // gate. It is finished while the model, if the test kept it, still exists.
        if (gate.waiting())
            closeVersions();
        model.reset();
        // Sixty seconds is longer than the 600 ms and 5 s delays tested here, so a timer that
        // outlived the model would come due now.
        clock->advance(60s);
    }
};

TEST_F(EditorScreenVersionsTest, ChangesAreStoredOnce600msAfterTheLastAndAtOnceOnClosing)
{
    const Script script = scriptOf(u"s1"_s, u"One."_s);
    open(params(script));
    model->documentChanged(u"One two."_s);
    openVersions();
    ASSERT_TRUE(inputs);
    EXPECT_TRUE(model->versionsOpen());
    EXPECT_TRUE(inputs->addFirst);
    EXPECT_EQ(inputs->script.text(), u"One two."_s) << "the versions editor starts from the screen's draft";
    ASSERT_EQ(storedTimes(), QList<qint64>{0}) << "the pending edit is saved before the editor opens";

    at(100);
    inputs->onChanged(withVersion(inputs->script, u"de"_s));
    at(400);
    // The second change restarts the wait: the save is due at 400 + 600 = 1000, not at 100 + 600 =
    // 700. The checks at 999 and 1000 pin both sides of that moment.
    inputs->onChanged(withVersion(withVersion(inputs->script, u"de"_s), u"fr"_s));
    at(999);
    EXPECT_EQ(storedTimes(), QList<qint64>{0});
    at(1000);
    ASSERT_EQ(storedTimes(), (QList<qint64>{0, 1000}));
    EXPECT_EQ(stored.last().second.versions().size(), 2);
    EXPECT_EQ(model->script().versions().size(), 2) << "the screen holds the stored versions";

    at(1200);
    // Built from the script the editor was opened with, not from what was stored since, so this
    // change carries "it" alone and replaces "de" and "fr". Its own timer would be due at 1800.
    inputs->onChanged(withVersion(inputs->script, u"it"_s));
    at(1300);
    closeVersions();
    EXPECT_FALSE(model->versionsOpen());
    ASSERT_EQ(storedTimes(), (QList<qint64>{0, 1000, 1300})) << "closing stores the pending change at once";
    EXPECT_EQ(stored.last().second.versions().front().lang, u"it"_s);
    // Well past 1800, where the timer of the last change would have fired: closing must have used
    // that change up, or a fourth save would appear.
    at(5000);
    EXPECT_EQ(stored.size(), 3);

    // A later edit of the text keeps the versions the editor stored.
    model->documentChanged(u"One two three."_s);
    model->flushSave();
    ASSERT_EQ(stored.size(), 4);
    // One version, the "it" stored on closing. Two would mean the text edit brought back the
    // earlier pair, none that it started from the script as first opened.
    EXPECT_EQ(stored.last().second.versions().size(), 1);
}

TEST_F(EditorScreenVersionsTest, TheMarkIsHeldWhileOpenAndEndsFiveSecondsAfter)
{
    open(params(scriptOf(u"s1"_s, u"One."_s)));
    model->documentChanged(u"One two."_s);
    at(1000);
    openVersions();
    at(9000);
    closeVersions();
    at(20000);
    // The edit marks at 0 and the opening at 1000, then the mark is repeated every 2 s. At 9000 a
    // repeat falls due just before the editor closes, and closing marks once more, hence two equal
    // entries. The end follows 5 s after that, at 14000.
    const QList<std::pair<qint64, QString>> expected{
        {0, u"mark s1"_s},    {1000, u"mark s1"_s}, {3000, u"mark s1"_s}, {5000, u"mark s1"_s},
        {7000, u"mark s1"_s}, {9000, u"mark s1"_s}, {9000, u"mark s1"_s}, {14000, u"end s1"_s},
    };
    EXPECT_EQ(marks, expected) << "the 5 s end of the first edit is cancelled while the editor is open";
}

TEST_F(EditorScreenVersionsTest, ClosingTheScreenWhileOpenStoresThePendingChangeAndEndsTheMark)
{
    open(params(scriptOf(u"s1"_s, u"One."_s)));
    openVersions();
    at(100);
    inputs->onChanged(withVersion(inputs->script, u"de"_s));
    at(200);
    // Destroys the screen at 200, while the change from 100 would wait until 700 and the versions
    // editor's coroutine is still suspended.
    model.reset();
    ASSERT_EQ(storedTimes(), QList<qint64>{200}) << "a change waiting for its timer is not lost";
    EXPECT_EQ(stored.last().second.versions().size(), 1);
    EXPECT_EQ(marks.last(), (std::pair<qint64, QString>{200, u"end s1"_s}));
    EXPECT_FALSE(inputs->updates) << "the updates end with the screen";
    // The editor's coroutine now ends after its screen is gone. That must store nothing, and
    // neither may the old deadline at 700, so the count stays at one.
    closeVersions();
    at(10000);
    EXPECT_EQ(stored.size(), 1);
}

TEST_F(EditorScreenVersionsTest, OpensNeitherReadOnlyNorTwice)
{
    EditorScreenParams remote = params(scriptOf(u"s1"_s, u"One."_s));
    // A remote editor's name is what makes the screen read-only in these tests.
    remote.remoteEditor = u"Phone"_s;
    open(std::move(remote));
    openVersions();
    EXPECT_FALSE(inputs);
    EXPECT_FALSE(model->versionsOpen());

    // Replaces the read-only screen with an editable one, to show that the refusal came from the
    // screen's state. `inputs` is still empty here, so the check below proves this opening worked.
    open(params(scriptOf(u"s2"_s, u"One."_s)));
    openVersions();
    ASSERT_TRUE(inputs);
    int shownAgain = 0;
    // Uses a callback of its own rather than openVersions(), which would overwrite `inputs` and
    // wait on the same gate. The counter shows whether the model ran it.
    detach(model->openVersions([&](VersionsEditorInputs) -> QCoro::Task<void> {
        ++shownAgain;
        co_return;
    }),
           u"a second versions editor"_s);
    EXPECT_EQ(shownAgain, 0);
    EXPECT_TRUE(model->versionsOpen()) << "the second call leaves the first editor open";
}

TEST_F(EditorScreenVersionsTest, CopiesOfTheScriptStoredElsewhereReachTheOpenEditor)
{
    const Script script = scriptOf(u"s1"_s, u"One."_s);
    open(params(script));
    openVersions();
    ASSERT_TRUE(inputs && inputs->updates);
    QList<Script> arrived;
    QObject::connect(inputs->updates, &VersionsUpdates::arrived,
                     [&](const Script &copy) { arrived.append(copy); });
    const Script elsewhere = withVersion(script, u"uk"_s);
    // Same id and text with one version more, as when another place has stored the script. The
    // copy must arrive during this call, since the clock is not moved before the check.
    model->update(params(elsewhere));
    ASSERT_EQ(arrived.size(), 1);
    EXPECT_EQ(arrived.front(), elsewhere);
    closeVersions();
    EXPECT_FALSE(inputs->updates) << "the stream is closed with the editor";
}

TEST_F(EditorScreenVersionsTest, ChangesAfterTheTextTurnedReadOnlyAreKeptAsACopy)
{
    const Script script = scriptOf(u"s1"_s, u"One."_s);
    open(params(script));
    openVersions();
    at(100);
    const Script changed = withVersion(inputs->script, u"de"_s);
    inputs->onChanged(changed);
    // Another device starts editing the text before the change is stored.
    EditorScreenParams remote = params(script);
    remote.remoteEditor = u"Phone"_s;
    // Comes while the change from 100 is still waiting, and brings the script without that change.
    // The screen turns read-only with something unsaved in hand.
    model->update(std::move(remote));
    // The moment the save would have happened, 100 + 600. The deadline still counts, but what it
    // produces is a copy handed to onKeepCopy instead of a save.
    at(700);
    EXPECT_TRUE(stored.isEmpty()) << "a read-only screen never saves";
    ASSERT_EQ(copies.size(), 1) << "the typed translation is not lost";
    EXPECT_EQ(copies.front().versions(), changed.versions());
    ASSERT_TRUE(model->notice());
    EXPECT_EQ(model->notice()->kind, EditorNoticeKind::versionsKeptAsCopy);
    EXPECT_EQ(model->notice()->text, u"Phone"_s);
}

TEST_F(EditorScreenVersionsTest, DuringALiveReadEachChangeGoesToTheReadAtOnce)
{
    // `handed` is the expected answer both to isOnAir() and to whether onLiveEdit is called. It is
    // true only when the read's script has the id of the script on the screen.
    struct Row {
        const char *name;
        QString readId;
        bool handed;
    };
    for (const Row &row : {Row{"this script on air", u"s1"_s, true}, Row{"another on air", u"s2"_s, false}}) {
        SCOPED_TRACE(row.name);
        FakeLiveReadSession read;
        read.readScript = scriptOf(row.readId, u"One."_s);
        LiveReadingSignal signal(clock);
        signal.bind(1, &read);
        QList<std::pair<qint64, Script>> handed;
        EditorScreenParams p = params(scriptOf(u"s1"_s, u"One."_s));
        p.liveSignal = &signal;
        p.onLiveEdit = [&](const Script &draft) {
            handed.append({now(), draft});
            return true;
        };
        // Both rows share one fixture, so the saves of the first row would otherwise be counted in
        // the second. The times need no reset because open() moves the origin.
        stored.clear();
        open(std::move(p));
        openVersions();
        ASSERT_TRUE(inputs);
        EXPECT_EQ(inputs->isOnAir(), row.handed);
        at(100);
        inputs->onChanged(withVersion(inputs->script, u"de"_s));
        at(150);
        inputs->onChanged(withVersion(inputs->script, u"fr"_s));
        if (row.handed) {
            // Two entries at 100 and 150 show that changes are passed on one by one, without the
            // 600 ms wait that joins them for the save.
            ASSERT_EQ(handed.size(), 2);
            EXPECT_EQ(handed[0].first, 100);
            EXPECT_EQ(handed[1].first, 150);
            EXPECT_EQ(handed[1].second.versions().front().lang, u"fr"_s);
        } else {
            EXPECT_TRUE(handed.isEmpty());
        }
        // The save still waits for the last change: 150 + 600 = 750, once for both.
        at(750);
        EXPECT_EQ(storedTimes(), QList<qint64>{750}) << "the live read does not replace the save";
        closeVersions();
        // The model holds a pointer to this row's signal and a callback that refers to its local
        // list, so it has to go before the row ends. The signal then lets go of the read session.
        model.reset();
        signal.bind(0, nullptr);
    }
}

} // namespace

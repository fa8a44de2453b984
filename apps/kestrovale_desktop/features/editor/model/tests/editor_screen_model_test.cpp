// The editor screen's saving, local-edit mark, live edits and replacement
// from outside, in virtual time and without widgets. The store takes 20 ms
// per write, as a disk would take some.
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/editor_model/editor_screen_model.h"

#include <gtest/gtest.h>

#include <deque>

using namespace kestrovale;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Checks when EditorScreenModel and its ScriptSaver write, retry, mark and push edits, to the
// millisecond of a virtual clock. The fixture types through documentChanged, moves the clock with
// at(), and reads the outcome from FakeStore's calls and from the log that the screen's callbacks
// fill. Times in the tables count from the opening of the screen, not from the clock's own start
// at this value, so open() resets the origin each time. A closed screen may still have a write on
// its way, which is why the tests let the clock run on after letting it go.
constexpr qint64 startMs = 1000;

Script scriptOf(const QString &id, const QString &title, const QString &text)
{
    return Script(ScriptFields{.id = id, .title = title, .languageCode = u"en"_s, .text = text});
}

/// A store on the virtual clock whose next writes may be refused.
struct FakeStore {
    kestrovale::testing::VirtualClock &virtualClock;
    std::chrono::milliseconds writeTime = 20ms;
    /// The virtual time in ms that the recorded times count from.
    qint64 originMs = startMs;
    // One entry is used up by each call, in order; when the queue is empty, writes land.
    std::deque<QString> refusals;
    /// Every call, with its time in ms since the start.
    QList<std::pair<qint64, Script>> calls;
    // Holds just the drafts whose write ended well, so it trails calls by the write time and
    // leaves out the refused ones.
    QList<Script> landed;

    // The returned function keeps a pointer to this store, so the store must outlive each screen
    // and saver that was given it.
    StoreScript fn()
    {
        return [this](Script draft) -> QCoro::Task<SaveOutcome> {
            // Noted before the wait, so the time is that of the call and not of the landing. With
            // the clock at 1,600,000 microseconds and an origin of 1000, the entry reads 600.
            calls.append(std::pair<qint64, Script>(virtualClock.nowMicroseconds() / 1000 - originMs, draft));
            std::optional<QString> refusal;
            if (!refusals.empty()) {
                refusal = refusals.front();
                refusals.pop_front();
            }
            // A refusal takes as long as a success: a save called at 600 is known to have failed
            // at 620.
            co_await delay(virtualClock, writeTime);
            if (refusal)
                co_return SaveFailure{*refusal};
            landed.append(draft);
            co_return SaveOutcome{};
        };
    }
    QList<qint64> callTimes() const
    {
        QList<qint64> times;
        for (const auto &[at, draft] : calls)
            times.append(at);
        return times;
    }
};

class EditorScreenModelTest : public ::testing::Test
{
protected:
    // The callbacks write short words such as "mark s1" into one log, so a test can check their
    // order across different callbacks.
    EditorScreenParams params(const Script &script)
    {
        return {.script = script,
                .onSave = store.fn(),
                .onLocalEdit = [this](const QString &id) { log.append(u"mark "_s + id); },
                .onLocalEditEnd = [this](const QString &id,
                                         const QString &by) { log.append(u"end "_s + id + u" by "_s + by); },
                .onUnsavedChanged = [this](bool unsaved) { lastUnsaved = unsaved; },
                .onOpened = [this](const QString &id) { log.append(u"open "_s + id); },
                .onClosed =
                    [this](const QString &id, std::shared_ptr<ScriptSaver> saver) {
                        log.append(u"close "_s + id);
                        // Holding the saver keeps it alive after its screen is gone, so a refused
                        // draft can still be tried again.
                        keptSavers.append(std::move(saver));
                    },
                .onKeepCopy = [this](const Script &other) { copies.append(other); }};
    }
    void open(const Script &script) { open(params(script)); }
    /// Opens the screen; times count from here.
    void open(EditorScreenParams p)
    {
        // The clock never goes back, so a screen opened later in a loop needs its own zero. It is
        // set before the model is built, so that calls made while opening count from it as well.
        store.originMs = vclock().nowMicroseconds() / 1000;
        model = std::make_unique<EditorScreenModel>(std::move(p), EditorScreenClocks{clock_, clock_});
    }
    // Goes to a time since the opening, not by a step, and so only forward. A failed assertion
    // leaves this helper but not the test that called it.
    void at(qint64 ms)
    {
        const qint64 now = elapsed();
        ASSERT_GE(ms, now);
        vclock().advance(std::chrono::milliseconds(ms - now));
    }
    /// Types one more character at the end of the document.
    void type(QChar character) { model->documentChanged(model->rawText() + character); }
    kestrovale::testing::VirtualClock &vclock() { return *clock_; }
    /// Milliseconds since the screen opened.
    qint64 elapsed() { return vclock().nowMicroseconds() / 1000 - store.originMs; }
    std::optional<EditorNoticeKind> noticeKind() const
    {
        return model->notice() ? std::optional(model->notice()->kind) : std::nullopt;
    }

    // Declared before the store, which binds a reference to the clock when it is built.
    std::shared_ptr<kestrovale::testing::VirtualClock> clock_
        = std::make_shared<kestrovale::testing::VirtualClock>(startMs * 1000);
    FakeStore store{*clock_};
    QStringList log;
    std::optional<bool> lastUnsaved;
    QList<Script> copies;
    QList<std::shared_ptr<ScriptSaver>> keptSavers;
    // Last, so that it goes first and its final save finds the rest.
    std::unique_ptr<EditorScreenModel> model;

    void TearDown() override
    {
        // The screen goes first, since its last save still needs the store and the log.
        model.reset();
        // Lets every write on its way end, so no coroutine is left waiting.
        vclock().advance(60s);
    }
};

struct TypingRow {
    const char *name;
    /// When each key is typed, in ms from the start.
    QList<qint64> keysAt;
    /// When the store is called.
    QList<qint64> savesAt;
};

// The end counts if a step falls on it: every(150, 2850) gives 20 keys, the last at 2850, while
// every(100, 850) stops at 800.
QList<qint64> every(qint64 stepMs, qint64 untilMs)
{
    QList<qint64> times;
    for (qint64 t = 0; t <= untilMs; t += stepMs)
        times.append(t);
    return times;
}

// Two limits compete: 600 ms after the last key and 1 s after the first unsaved one. With a key
// every 150 ms the pause never comes, so the first save is at 1000. The next unsaved key is at
// 1050 and saves at 2050, the one after at 2100 and saves at 3100, still before the last key's
// pause would end at 3450.
const TypingRow typingRows[] = {
    {"one key saves 600 ms after it", {0}, {600}},
    {"a pause shorter than the debounce restarts it", {0, 400}, {1000}},
    {"steady typing saves at the latest 1 s after the first unsaved key",
     every(150, 2850),
     {1000, 2050, 3100}},
    {"the deadline is not restarted by later keys", every(100, 850), {1000}},
    {"two bursts save twice", {0, 2000}, {600, 2600}},
};

TEST_F(EditorScreenModelTest, SavesAfterThePauseOrAtTheDeadline)
{
    for (const TypingRow &row : typingRows) {
        SCOPED_TRACE(row.name);
        store.calls.clear();
        open(scriptOf(u"s1"_s, u"Talk"_s, u"Words"_s));
        int typed = 0;
        for (const qint64 key : row.keysAt) {
            at(key);
            type(u'a');
            ++typed;
        }
        // Long enough after the last key that a save too many would show up in the list as well.
        at(row.keysAt.back() + 5000);
        EXPECT_EQ(store.callTimes(), row.savesAt);
        ASSERT_FALSE(store.calls.isEmpty());
        EXPECT_EQ(store.calls.back().second.text(), u"Words"_s + QString(typed, u'a'))
            << "the last save holds every key";
        EXPECT_EQ(lastUnsaved, false);
        model.reset();
        // Lets whatever the closed screen left behind finish before the next row clears the calls
        // and resets the origin.
        vclock().advance(10s);
    }
}

TEST_F(EditorScreenModelTest, EverySaveHoldsEveryKeyTypedUpToOneSecondBefore)
{
    open(scriptOf(u"s1"_s, u"Talk"_s, u""_s));
    QList<qint64> keyTimes;
    // Keys 70 ms apart never leave a 600 ms pause, so the deadline alone has to bring them in.
    for (qint64 t = 0; t < 6000; t += 70) {
        at(t);
        type(u'k');
        keyTimes.append(t);
        // Every key typed up to 1 s (and one write) ago has landed.
        const qint64 due = t - 1000 - store.writeTime.count();
        // The text starts out empty, so its stored length is the number of keys that landed. At
        // 1050 the due time is 30 and one key is owed; the save called at 1000 has landed at 1020
        // and holds 15.
        const qsizetype owed = std::count_if(keyTimes.begin(), keyTimes.end(),
                                             [&](qint64 k) { return k <= due; });
        const qsizetype stored = store.landed.isEmpty() ? 0 : store.landed.back().text().size();
        EXPECT_GE(stored, owed) << "at " << t;
    }
}

TEST_F(EditorScreenModelTest, ABlankTitleSavesTheOldOne)
{
    open(scriptOf(u"s1"_s, u"Talk"_s, u"Words"_s));
    // Spaces alone do not count as a title. The typed key makes sure there is a save to look at.
    model->titleEdited(u"   "_s);
    type(u'!');
    at(700);
    ASSERT_EQ(store.calls.size(), 1);
    EXPECT_EQ(store.calls.front().second.title(), u"Talk"_s);
}

TEST_F(EditorScreenModelTest, SaveNowOnAnUnchangedScriptSaysSavedAndStoresNothing)
{
    open(scriptOf(u"s1"_s, u"Talk"_s, u"Words"_s));
    model->saveNow();
    EXPECT_EQ(noticeKind(), EditorNoticeKind::saved);
    EXPECT_TRUE(store.calls.isEmpty());
    at(1600);
    EXPECT_EQ(noticeKind(), std::nullopt) << "the notice goes after 1.5 s";
}

TEST_F(EditorScreenModelTest, SaveNowSaysSavedOnlyOnceTheSaveLanded)
{
    open(scriptOf(u"s1"_s, u"Talk"_s, u"Words"_s));
    type(u'!');
    // Saves without waiting for the pause, so the call is at 0, but the notice has to wait for the
    // landing at 20.
    model->saveNow();
    ASSERT_EQ(store.callTimes(), QList<qint64>{0});
    EXPECT_EQ(noticeKind(), std::nullopt) << "the write is still on its way";
    EXPECT_TRUE(model->hasUnsaved());
    at(20);
    EXPECT_EQ(noticeKind(), EditorNoticeKind::saved);
    EXPECT_FALSE(model->hasUnsaved());
    // Past both the pause and the deadline of the key at 0; neither may store the same draft
    // again.
    at(3000);
    EXPECT_EQ(store.calls.size(), 1) << "the timers went with the flush";
}

TEST_F(EditorScreenModelTest, ARefusedSaveShowsWhyKeepsTheMarkAndRetriesUntilItLands)
{
    store.refusals = {u"disk full"_s, u"disk full"_s};
    open(scriptOf(u"s1"_s, u"Talk"_s, u"Words"_s));
    type(u'!');
    at(620);
    ASSERT_EQ(noticeKind(), EditorNoticeKind::saveFailed);
    EXPECT_EQ(model->notice()->text, u"disk full"_s);
    EXPECT_TRUE(model->hasUnsaved());
    EXPECT_EQ(lastUnsaved, true);
    // Called at 620, just after the first refusal, it tries at once instead of waiting for the
    // retry, and uses up the second refusal.
    model->saveNow();
    at(640);
    EXPECT_EQ(noticeKind(), EditorNoticeKind::saveFailed)
        << "save now never says Saved while the store refuses";
    at(5000);
    // 600 is the pause after the key, 620 is the save asked for by hand, and 2640 is the retry 2 s
    // after that one failed at 640. It lands at 2660, which clears the notice and the mark.
    EXPECT_EQ(store.callTimes(), (QList<qint64>{600, 620, 2640}));
    ASSERT_EQ(store.landed.size(), 1);
    EXPECT_EQ(store.landed.front().text(), u"Words!"_s);
    EXPECT_EQ(noticeKind(), std::nullopt);
    EXPECT_FALSE(model->hasUnsaved());
    EXPECT_EQ(lastUnsaved, false);
}

TEST_F(EditorScreenModelTest, ClosingWithinTheDebounceStoresTheEditOnceAndEndsTheMarkAtOnce)
{
    open(scriptOf(u"s1"_s, u"Talk"_s, u"Words"_s));
    type(u'!');
    at(200);
    // Stores the waiting edit at once and ends the mark now, not five seconds after the key. The
    // log also fixes the order: the mark ends before the screen reports that it closed.
    model->dispose();
    EXPECT_EQ(store.callTimes(), QList<qint64>{200});
    EXPECT_EQ(log, (QStringList{u"open s1"_s, u"mark s1"_s, u"end s1 by editor"_s, u"close s1"_s}));
    // Destroying a screen already disposed of must not store or report a second time.
    model.reset();
    at(5000);
    EXPECT_EQ(store.calls.size(), 1);
    ASSERT_EQ(store.landed.size(), 1);
    EXPECT_EQ(store.landed.front().text(), u"Words!"_s);
}

TEST_F(EditorScreenModelTest, AScreenClosedWithARefusedSaveLeavesItsDraftWithTheHost)
{
    store.refusals = {u"disk full"_s};
    open(scriptOf(u"s1"_s, u"Talk"_s, u"Words"_s));
    type(u'!');
    // Destroyed without dispose() being called first; the final save starts at 0 all the same and
    // is refused at 20.
    model.reset();
    at(30);
    ASSERT_EQ(keptSavers.size(), 1);
    EXPECT_EQ(keptSavers.front()->failure(), u"disk full"_s);
    // A saver with a draft that has not landed is not idle, so whoever keeps it must not let it go
    // yet. The retry comes 2 s after the refusal, at 2020, and has landed well before 3000.
    EXPECT_FALSE(keptSavers.front()->isIdle());
    at(3000);
    EXPECT_TRUE(keptSavers.front()->isIdle());
    ASSERT_EQ(store.landed.size(), 1);
    EXPECT_EQ(store.landed.front().text(), u"Words!"_s);
}

TEST_F(EditorScreenModelTest, TheLocalEditMarkEndsFiveSecondsAfterTheLastEdit)
{
    open(scriptOf(u"s1"_s, u"Talk"_s, u"Words"_s));
    type(u'a');
    at(3000);
    // Starts the five seconds anew, so the mark ends at 8000 and not at 5000; the two checks stand
    // on either side of that millisecond.
    type(u'b');
    at(7999);
    EXPECT_FALSE(log.contains(u"end s1 by editor"_s));
    at(8000);
    EXPECT_EQ(log.count(u"end s1 by editor"_s), 1);
}

TEST_F(EditorScreenModelTest, AReadOnlyScreenNeverSavesNorMarks)
{
    EditorScreenParams p = params(scriptOf(u"s1"_s, u"Talk"_s, u"Words"_s));
    p.remoteEditor = u"Studio iPad"_s;
    open(std::move(p));
    EXPECT_TRUE(model->readOnly());
    // The document may still report a change on a read-only screen. Neither it, nor saving by
    // hand, nor closing may lead to a write or a mark.
    type(u'!');
    model->saveNow();
    model->dispose();
    EXPECT_TRUE(store.calls.isEmpty());
    EXPECT_FALSE(log.contains(u"mark s1"_s));
    EXPECT_EQ(noticeKind(), std::nullopt);
}

struct ReplaceRow {
    const char *name;
    /// Typed before the outside change.
    QString typed;
    /// When the outside change comes.
    qint64 replaceAt;
    QString outsideText;
    /// The text the screen then shows.
    QString shown;
    /// The last text stored, and whether the outside text was kept as a copy.
    QString stored;
    bool copied;
};

// The times pick the state of the save: at 100 the pause is still running, at 610 the write called
// at 600 is on its way until 620, and at 700 it has landed. In the last row the text from outside
// equals what was just stored, so it is taken as the store's answer and not as someone else's
// change.
const ReplaceRow replaceRows[] = {
    {"a change elsewhere with nothing pending shows the new text", u""_s, 0, u"Theirs"_s, u"Theirs"_s, u""_s,
     false},
    {"a change elsewhere while a save is pending keeps the user's text and the other as a copy", u"!"_s, 100,
     u"Theirs"_s, u"Words!"_s, u"Words!"_s, true},
    {"a change elsewhere while the save is in flight keeps both the same way", u"!"_s, 610, u"Theirs"_s,
     u"Words!"_s, u"Words!"_s, true},
    {"the store's echo of this screen's own save is no change", u"!"_s, 700, u"Words!"_s, u"Words!"_s,
     u"Words!"_s, false},
};

TEST_F(EditorScreenModelTest, AScriptReplacedFromOutside)
{
    for (const ReplaceRow &row : replaceRows) {
        SCOPED_TRACE(row.name);
        store.landed.clear();
        copies.clear();
        const Script mine = scriptOf(u"s1"_s, u"Talk"_s, u"Words"_s);
        open(mine);
        for (const QChar c : row.typed)
            type(c);
        at(elapsed() + row.replaceAt);
        // Read right before the update, so that a change of the number can come from nothing else
        // but the update and what follows it.
        const int revision = model->revision();
        model->update(params(mine.withText(row.outsideText)));
        vclock().advance(5s);
        EXPECT_EQ(model->rawText(), row.shown);
        // The document is to reload just when the shown text differs from what the user has in
        // front of them. "Theirs" reloads it; "Words!" is already there, and a reload would
        // disturb the typing for nothing.
        EXPECT_EQ(model->revision() != revision, row.shown != u"Words"_s + row.typed);
        EXPECT_EQ(store.landed.isEmpty() ? QString() : store.landed.back().text(), row.stored);
        EXPECT_EQ(copies.size(), row.copied ? 1 : 0);
        if (row.copied) {
            EXPECT_EQ(copies.front().text(), row.outsideText);
            EXPECT_EQ(noticeKind(), std::nullopt) << "the notice went after its time";
        }
        model.reset();
        vclock().advance(10s);
    }
}

TEST_F(EditorScreenModelTest, ANewReloadEpochStoresThePendingEditFirst)
{
    const Script mine = scriptOf(u"s1"_s, u"Talk"_s, u"Words"_s);
    open(mine);
    type(u'!');
    at(100);
    EditorScreenParams p = params(mine.withText(u"Newer"_s));
    // A new epoch makes the incoming text win even over a pending edit, unlike a plain change from
    // outside. The edit is therefore stored first, at 100, or it would be lost.
    p.reloadEpoch = 1;
    model->update(std::move(p));
    EXPECT_EQ(store.callTimes(), QList<qint64>{100});
    EXPECT_EQ(store.calls.front().second.text(), u"Words!"_s);
    EXPECT_EQ(model->rawText(), u"Newer"_s);
    at(3000);
    EXPECT_EQ(store.calls.size(), 1) << "the new text is not saved back";
}

TEST_F(EditorScreenModelTest, AnotherScriptStoresThePendingEditAgainstTheOldOne)
{
    open(scriptOf(u"s1"_s, u"Talk"_s, u"Words"_s));
    type(u'!');
    at(100);
    // A different id means the screen moves on to another script. The waiting edit must be stored
    // under the old id before the new text comes in, or it would be written into the wrong script.
    model->update(params(scriptOf(u"s2"_s, u"Other"_s, u"Else"_s)));
    ASSERT_EQ(store.calls.size(), 1);
    EXPECT_EQ(store.calls.front().second.id(), u"s1"_s);
    EXPECT_EQ(store.calls.front().second.text(), u"Words!"_s);
    EXPECT_EQ(model->rawText(), u"Else"_s);
    EXPECT_EQ(model->titleText(), u"Other"_s);
    // Skips the first two entries, the opening and the mark of s1.
    EXPECT_EQ(log.mid(2), (QStringList{u"close s1"_s, u"open s2"_s}));
    // The last key was at 0, so the old mark is due at 5000, although the screen has been showing
    // s2 since 100.
    at(6000);
    EXPECT_TRUE(log.contains(u"end s1 by editor"_s)) << "the old script's mark ends on its own time";
    EXPECT_EQ(store.calls.size(), 1);
}

struct LiveRow {
    const char *name;
    /// The document's texts, each typed at its time.
    QList<std::pair<qint64, QString>> edits;
    QList<qint64> pushedAt;
};

// An edit that ends at a word boundary goes after 350 ms of quiet: the space at 100 goes at 450.
// One that stops inside a word waits for 1400 ms from the first edit not yet pushed. In the long
// row the quiet never comes, so the first push is at 1400; the next edit, at 1500, leads to 2900,
// and the one at 3000 to 4400.
const LiveRow liveRows[] = {
    {"a word and a space go 350 ms after the space", {{0, u"Hello wor"_s}, {100, u"Hello world "_s}}, {450}},
    {"a pause inside a word waits for the deadline of the first edit",
     {{0, u"Hello w"_s}, {500, u"Hello wo"_s}},
     {1400}},
    {"typing without a pause still goes every 1400 ms",
     {{0, u"a"_s},
      {300, u"ab"_s},
      {600, u"abc"_s},
      {900, u"abcd"_s},
      {1200, u"abcde"_s},
      {1500, u"abcdef"_s},
      {1800, u"abcdefg"_s},
      {2100, u"abcdefgh"_s},
      {2400, u"abcdefghi"_s},
      {2700, u"abcdefghij"_s},
      {3000, u"abcdefghijk"_s}},
     {1400, 2900, 4400}},
};

TEST_F(EditorScreenModelTest, LiveEditsReachTheReadAfterAQuietBoundaryOrTheDeadline)
{
    for (const LiveRow &row : liveRows) {
        SCOPED_TRACE(row.name);
        QList<qint64> pushed;
        EditorScreenParams p = params(scriptOf(u"s1"_s, u"Talk"_s, u"Hello"_s));
        // Returning true tells the screen that the read took the edit. The callback refers to a
        // local of this loop, so the screen is let go before the round ends.
        p.onLiveEdit = [&](const Script &) {
            pushed.append(elapsed());
            return true;
        };
        open(std::move(p));
        for (const auto &[t, text] : row.edits) {
            at(t);
            model->documentChanged(text);
        }
        at(row.edits.back().first + 3000);
        EXPECT_EQ(pushed, row.pushedAt);
        model.reset();
        vclock().advance(10s);
    }
}

TEST_F(EditorScreenModelTest, AFormattingOnlyChangeReachesTheReadAfterTheQuiet)
{
    std::optional<qint64> pushedAt;
    EditorScreenParams p = params(scriptOf(u"s1"_s, u"Talk"_s, u"Hello world"_s));
    p.onLiveEdit = [&](const Script &) {
        pushedAt = elapsed();
        return true;
    };
    open(std::move(p));
    // This first call also shortens the text, and it stops inside "world", so it follows the
    // deadline and not the quiet.
    model->documentFormatted(u"Hello wor"_s, ScriptFormat::empty(u"Hello wor"_s));
    at(2000);
    ASSERT_EQ(pushedAt, 1400) << "a mid-word edit waits for the deadline";
    pushedAt.reset();
    // The same text as before, so only the formatting is reported. No word is left half typed by
    // it, and 350 ms of quiet are enough: 2000 becomes 2350.
    model->documentFormatted(u"Hello wor"_s, ScriptFormat::empty(u"Hello wor"_s));
    at(2350);
    EXPECT_EQ(pushedAt, 2350);
}

TEST_F(EditorScreenModelTest, ALinkedFileIsEditedThroughItsShownTextAndSavesItsSource)
{
    const Script linked(ScriptFields{.id = u"file_1"_s,
                                     .title = u"Notes"_s,
                                     .source = ScriptSource::file,
                                     .languageCode = u"en"_s,
                                     .text = u"One two\n\nThree"_s,
                                     .sourceText = u"One  two\r\n\r\n\r\nThree\r\n"_s});
    open(linked);
    ASSERT_TRUE(model->linked());
    EXPECT_EQ(model->shownText(), u"One two\n\nThree"_s);
    EXPECT_TRUE(model->titleReadOnly()) << "a linked file keeps its file's name";
    // The edit is made in the shown text and carried over to the source at the matching place. The
    // double space, the extra line break and the final CRLF, none of which are shown, must come
    // through unchanged.
    model->documentChanged(u"One two\n\nThree four"_s);
    at(700);
    ASSERT_EQ(store.landed.size(), 1);
    EXPECT_EQ(store.landed.front().sourceText(), u"One  two\r\n\r\n\r\nThree four\r\n"_s);
    EXPECT_EQ(store.landed.front().text(), u"One two\n\nThree four"_s);
}

} // namespace

namespace {

// A keeper that lets a saver go as soon as it says it is idle, as the host
// does once a closed screen's drafts have landed, must find the saver's run
// already done with it.
TEST(ScriptSaverTest, ASaverLetGoOnceItIsIdleEndsItsRunWithoutTouchingItself)
{
    auto clock = std::make_shared<kestrovale::testing::VirtualClock>(startMs * 1000);
    FakeStore store{*clock};
    auto saver = std::make_shared<ScriptSaver>(store.fn(), clock);
    std::shared_ptr<ScriptSaver> keeper = saver;
    // The keeper is captured by reference and may drop the last owner inside the saver's own
    // signal. It is checked before use, since the signal may come again after the release, and
    // isIdle() is asked because the state can change before the draft has landed.
    QObject::connect(saver.get(), &ScriptSaver::stateChanged, [&keeper] {
        if (keeper && keeper->isIdle())
            keeper.reset();
    });
    saver->submit(scriptOf(u"s1"_s, u"Talk"_s, u"Hello"_s));
    // Leaves the keeper as the one owner, so its reset really destroys the saver.
    saver.reset();
    clock->advance(100ms);
    EXPECT_EQ(keeper, nullptr);
    ASSERT_EQ(store.landed.size(), 1);
    EXPECT_EQ(store.landed.at(0).text(), u"Hello"_s);
}

} // namespace

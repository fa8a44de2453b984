// The dictation of one script in virtual time over scripts in memory, a
// fake pen and a sitting of scripted engines: loading, the pen, writes,
// staleness, new texts and the exits of saving and leaving.

#include "dictation_fixture.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/data/testing/memory_script_repository.h"

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace kestrovale::testing {
namespace {

// Tests of an existing script put and load it under this one id. A second `store.put` of a
// `stored()` script replaces the first, so `store.scripts().constFirst()` is the script under
// test.
const QString scriptId = u"s1"_s;
const QString ipad = u"Studio iPad"_s;

// Only the text varies between calls, so two scripts made from the same text compare equal. The
// tests rely on this when they compare a state or an exit with a freshly built script.
Script stored(const QString &text)
{
    return MemoryScriptRepository::script(scriptId, u"Talk"_s, text);
}

class DictationCubitTest : public DictationFixture
{
protected:
    /// A script mode panel that has loaded "Hello there."
    DictationCubit &loaded(const QString &text = u"Hello there."_s)
    {
        // The script has to be in the store before `load()` runs, since loading reads it from
        // there.
        store.put(stored(text));
        make(store, scriptId);
        const std::optional<DictationExit> exit = finish(cubit->load());
        // No exit means the panel stays open. This is an EXPECT because an ASSERT returns without
        // a value, which does not compile in a function that returns a reference.
        EXPECT_EQ(exit, std::nullopt);
        return *cubit;
    }

    // Members of the derived fixture are destroyed before those of the base, where the cubit
    // lives. The cubit was given a reference to this store, so it must be gone first; TearDown
    // resets it in time.
    MemoryScriptRepository store;
};

// ---- the state -----------------------------------------------------------

TEST(DictationStateValue, copyWithReplacesWhatIsGivenAndClearsWhatIsGivenEmpty)
{
    const Script script = stored(u"Hello."_s);
    const DictationState held{.script = script, .heldBy = ipad, .lastHolder = ipad, .wrote = true};

    // An argument left out keeps the field, `none()` clears it and a value sets it. Here `heldBy`
    // goes, `busy` is set, and `script`, `lastHolder` and `wrote` carry over.
    const DictationState back = held.copyWith({.heldBy = Replace<QString>::none(), .busy = true});
    EXPECT_EQ(back, (DictationState{.script = script, .lastHolder = ipad, .wrote = true, .busy = true}));
    EXPECT_EQ(held.copyWith({}), held);
    EXPECT_EQ(held.copyWith({.script = Replace<Script>::none()}).script, std::nullopt);
}

// ---- loading -----------------------------------------------------------

TEST_F(DictationCubitTest, aLoadedScriptIsOpenedUnderItsPen)
{
    loaded();
    // This must be an ASSERT: the next line indexes the list, which would be out of range if
    // nothing had been opened.
    ASSERT_EQ(panel.opened.size(), 1);
    EXPECT_EQ(panel.opened[0].text(), u"Hello there."_s);
    // Comparing the whole state also proves that the fields not named here, such as `loading`,
    // `busy` and `stale`, are back at their defaults after the load.
    EXPECT_EQ(cubit->state(), (DictationState{.script = stored(u"Hello there."_s)}));
    EXPECT_EQ(pen.takes, QStringList{scriptId});
    EXPECT_TRUE(cubit->mayListen());

    // The lease is renewed every two seconds while the panel is open.
    clock->advance(4s);
    // One take from the load, then one renewal at two seconds and one at four, makes three.
    EXPECT_EQ(pen.takes.size(), 3);

    cubit->close();
    EXPECT_EQ(pen.givenBack, QStringList{scriptId});
    // Four more seconds would add two renewals if closing had left the timer running.
    clock->advance(4s);
    EXPECT_EQ(pen.takes.size(), 3);
}

TEST_F(DictationCubitTest, listeningWaitsForTheLoad)
{
    store.put(stored(u"Hello there."_s));
    make(store, scriptId);
    TestGate gate;
    store.getGate = &gate;
    // `Running` starts the task in its constructor, so the load has already reached the closed
    // gate when the next line looks at the state. `finish` would not do here, since it waits for
    // the end.
    Running<std::optional<DictationExit>> loading(cubit->load());
    EXPECT_TRUE(cubit->state().loading);
    EXPECT_FALSE(cubit->mayListen());
    // A refused toggle answers false and creates no engine, which the empty list below confirms.
    EXPECT_FALSE(cubit->toggleListening());
    EXPECT_TRUE(engines.isEmpty());

    gate.open();
    ASSERT_TRUE(loading.done());
    EXPECT_FALSE(cubit->state().loading);
    EXPECT_TRUE(cubit->toggleListening());
    EXPECT_EQ(engines.size(), 1);
}

// One reason why a script cannot be dictated into. An empty `script` leaves the store without one,
// and `holder` names the device that has the pen before loading starts.
struct CannotDictateRow {
    std::string name;
    std::optional<Script> script;
    std::optional<QString> holder;
    bool readFails = false;
};

// Builds a script that differs from `stored()` only in its source and its own source text. For a
// linked file the second argument decides: without it the panel leaves at once, with it the file
// can be dictated into.
Script mirrored(ScriptSource source, std::optional<QString> sourceText)
{
    ScriptFields fields = stored(u"Mirrored words."_s).fields();
    fields.source = source;
    fields.sourceText = std::move(sourceText);
    return Script(fields);
}

class CannotDictate : public DictationCubitTest, public ::testing::WithParamInterface<CannotDictateRow>
{};

TEST_P(CannotDictate, theScriptLeavesAtOnce)
{
    const CannotDictateRow &row = GetParam();
    if (row.script)
        store.put(*row.script);
    if (row.readFails)
        store.getFailure = RepositoryError::format(u"unreadable"_s);
    // The holder is set without the `changed` signal, so the load itself has to ask the pen.
    pen.holder = row.holder;
    make(store, scriptId);

    // The exit carries no script, even in the rows where the store holds a readable one.
    EXPECT_EQ(finish(cubit->load()), std::optional<DictationExit>(DictationBack{}));
    // `busy` stays set after an exit that ends the panel, which keeps later calls from starting
    // anything. The tests below use it to tell an ended panel from one that stays.
    EXPECT_TRUE(cubit->state().busy);
    EXPECT_TRUE(panel.opened.isEmpty());
    EXPECT_FALSE(cubit->mayListen());
    EXPECT_EQ(store.saves, 0);
}

// Three rows fail by the script's source, one by the pen and two by the read. The last row stores
// a script that could be dictated into, so only the failing read can explain its exit.
INSTANTIATE_TEST_SUITE_P(
    Rows, CannotDictate,
    ::testing::Values(
        CannotDictateRow{.name = "a Notion page", .script = mirrored(ScriptSource::notion, std::nullopt)},
        CannotDictateRow{.name = "a Google document",
                         .script = mirrored(ScriptSource::googleDocs, std::nullopt)},
        CannotDictateRow{.name = "a linked file without its own text",
                         .script = mirrored(ScriptSource::file, std::nullopt)},
        CannotDictateRow{.name = "a pen held elsewhere", .script = stored(u"Hi."_s), .holder = ipad},
        CannotDictateRow{.name = "no such script"},
        CannotDictateRow{.name = "a store that cannot read", .script = stored(u"Hi."_s), .readFails = true}),
    RowName{});

TEST_F(DictationCubitTest, aLinkedFileWithItsOwnTextCanBeDictatedInto)
{
    store.put(mirrored(ScriptSource::file, u"Alpha."_s));
    make(store, scriptId);
    EXPECT_EQ(finish(cubit->load()), std::nullopt);
    // The panel is opened with the file's own text, "Alpha.", and not with "Mirrored words.",
    // which is the script's plain text.
    EXPECT_EQ(panel.field, u"Alpha."_s);

    panel.field = u"Alpha. Beta."_s;
    EXPECT_EQ(finish(cubit->write()), DictationWrite::written);
    const Script written = store.scripts().constFirst();
    // A write to a linked file has to change both texts. Were `text()` left behind, it would still
    // say "Mirrored words.".
    EXPECT_EQ(written.sourceText(), u"Alpha. Beta."_s);
    EXPECT_EQ(written.text(), u"Alpha. Beta."_s);
    // `unsaved` compares with the last text written, not the one loaded: after the write "Alpha.
    // Beta." counts as saved and the loaded "Alpha." as unsaved.
    EXPECT_FALSE(cubit->state().unsaved(u"Alpha. Beta."_s));
    EXPECT_TRUE(cubit->state().unsaved(u"Alpha."_s));
}

// ---- the stored script changed -----------------------------------------

TEST_F(DictationCubitTest, aStaleScriptIsNeverOverwrittenAndLeavingHandsBackTheDiskVersion)
{
    loaded();
    const Script elsewhere = stored(u"Rewritten on the phone."_s);
    // The store changes behind the cubit's back. Nothing announces it, so the write has to read
    // the script again and compare before it saves.
    store.put(elsewhere);
    panel.field = u"Hello there. And welcome."_s;

    EXPECT_EQ(finish(cubit->write()), DictationWrite::stale);
    EXPECT_TRUE(cubit->state().stale);
    EXPECT_EQ(cubit->state().onDisk, elsewhere);
    EXPECT_FALSE(cubit->mayListen());
    EXPECT_FALSE(cubit->toggleListening());
    // A save of a stale script stays in the panel and clears `busy`, so the user can still act.
    // Leaving, below, does end the panel, but with a copy of the text instead of a write.
    EXPECT_EQ(finish(cubit->save()), std::optional<DictationExit>(DictationStay{DictationTrouble::locked}));
    EXPECT_FALSE(cubit->state().busy);

    EXPECT_EQ(finish(cubit->leave()),
              std::optional<DictationExit>(DictationLeftWithCopy{.text = u"Hello there. And welcome."_s,
                                                                 .script = elsewhere}));
    // Neither the write, the save nor the leave reached the store, so the version from elsewhere
    // is intact.
    EXPECT_EQ(store.saves, 0);
    EXPECT_EQ(store.scripts(), QList<Script>{elsewhere});
    EXPECT_TRUE(cubit->state().busy);
}

TEST_F(DictationCubitTest, staleStaysSetEvenWhenTheStoreComesBackToTheLoadedText)
{
    loaded();
    store.put(stored(u"Changed."_s));
    panel.field = u"Hello there. More."_s;
    EXPECT_EQ(finish(cubit->write()), DictationWrite::stale);

    // The stored text equals the loaded one again, so a plain comparison would now allow the
    // write. Once set, `stale` has to win over that comparison.
    store.put(stored(u"Hello there."_s));
    EXPECT_EQ(finish(cubit->write()), DictationWrite::stale);
    // The second write still read the store: `onDisk` moved on from "Changed." although the answer
    // stayed the same.
    EXPECT_EQ(cubit->state().onDisk, stored(u"Hello there."_s));
    EXPECT_EQ(store.saves, 0);
}

// ---- the pen -------------------------------------------------------------

TEST_F(DictationCubitTest, aPenTakenElsewhereBlocksWritesStopsListeningAndComesBackWithinTwoSeconds)
{
    loaded();
    ScriptedDictationEngine &engine = listen();
    clock->advance(500ms);

    // This emits `changed`, so the state and the engine's stop can be checked at once, with no
    // virtual time passing.
    pen.holdElsewhere(ipad);
    EXPECT_EQ(cubit->state().heldBy, ipad);
    EXPECT_EQ(cubit->state().lastHolder, ipad);
    EXPECT_EQ(engine.stops, 1);
    // The stop has only been asked for so far. Moving past this limit lets the sitting drop the
    // engine.
    clock->advance(DictationSittingCubit::streamEndLimit);
    EXPECT_FALSE(sitting->hasEngine());
    EXPECT_FALSE(cubit->mayListen());
    EXPECT_FALSE(cubit->toggleListening());

    panel.field = u"Hello there. Mine."_s;
    // The same obstacle has two names: a write answers `blocked`, while a save turns it into a
    // stay with `locked`.
    EXPECT_EQ(finish(cubit->write()), DictationWrite::blocked);
    EXPECT_EQ(finish(cubit->save()), std::optional<DictationExit>(DictationStay{DictationTrouble::locked}));
    EXPECT_EQ(store.saves, 0);

    // No signal is sent, so only the next renewal can notice that the pen is free. Two seconds of
    // virtual time cover one renewal.
    pen.letGoQuietly();
    clock->advance(2s);
    EXPECT_EQ(cubit->state().heldBy, std::nullopt);
    EXPECT_EQ(cubit->state().lastHolder, ipad);
    // Nobody wrote while the pen was away, so the text as loaded still matches the store and the
    // write below may go ahead. `lastHolder` remains as a record after `heldBy` is cleared.
    EXPECT_FALSE(cubit->state().stale);
    EXPECT_TRUE(cubit->mayListen());
    EXPECT_EQ(finish(cubit->write()), DictationWrite::written);
    EXPECT_EQ(store.scripts().constFirst().text(), u"Hello there. Mine."_s);
}

TEST_F(DictationCubitTest, aPenTakenElsewhereDuringTheReadStillBlocksTheWrite)
{
    loaded();
    TestGate gate;
    store.getGate = &gate;
    panel.field = u"Hello there. Mine."_s;
    Running<DictationWrite> writing(cubit->write());
    // The write must be waiting in its read here. Had it ended already, taking the pen afterwards
    // would prove nothing.
    ASSERT_FALSE(writing.done());

    // Nobody is told; the write asks the pen again after the read.
    pen.holder = ipad;
    gate.open();
    ASSERT_TRUE(writing.done());
    EXPECT_EQ(writing.value(), DictationWrite::blocked);
    EXPECT_EQ(cubit->state().heldBy, ipad);
    EXPECT_EQ(store.saves, 0);
}

TEST_F(DictationCubitTest, whatTheOtherDeviceWroteWhileItHeldThePenMakesTheScriptStale)
{
    loaded();
    pen.holdElsewhere(ipad);
    const Script elsewhere = stored(u"Written on the iPad."_s);
    store.put(elsewhere);

    pen.letGoQuietly();
    // No write is called in this test. When the renewal finds the pen free, the cubit reads the
    // store by itself and sees the other device's text.
    clock->advance(2s);
    EXPECT_EQ(cubit->state().heldBy, std::nullopt);
    EXPECT_TRUE(cubit->state().stale);
    EXPECT_EQ(cubit->state().onDisk, elsewhere);
}

TEST_F(DictationCubitTest, leavingWhileThePenIsElsewhereCopiesTheText)
{
    loaded();
    pen.holdElsewhere(ipad);
    panel.field = u"Hello there. Unsaved words."_s;
    // The copy comes without a script, unlike the one from a stale script, which also carries the
    // version found in the store.
    EXPECT_EQ(finish(cubit->leave()),
              std::optional<DictationExit>(DictationLeftWithCopy{.text = u"Hello there. Unsaved words."_s}));
    EXPECT_EQ(store.saves, 0);
}

// ---- failing writes --------------------------------------------------------

struct FailingWriteRow {
    std::string name;
    bool readFails = false;
};

class FailingWrite : public DictationCubitTest, public ::testing::WithParamInterface<FailingWriteRow>
{};

TEST_P(FailingWrite, aLeaveStaysOnceThenLeavesWithACopy)
{
    loaded();
    panel.field = u"Hello there. One."_s;
    // A good write comes first so that the failure has something to leave intact: `wrote` must
    // stay true and the store must keep "Hello there. One." to the end.
    EXPECT_EQ(finish(cubit->write()), DictationWrite::written);

    if (GetParam().readFails)
        store.getFailure = RepositoryError::format(u"unreadable"_s);
    else
        store.saveFailure = RepositoryError::format(u"disk full"_s);
    panel.field = u"Hello there. One. Two."_s;

    // The first failing leave keeps the panel open and records `writeFailed`. The second meets the
    // same failure and ends with the copy, so a broken store cannot hold the user in the panel.
    EXPECT_EQ(finish(cubit->leave()),
              std::optional<DictationExit>(DictationStay{DictationTrouble::writeFailed}));
    EXPECT_TRUE(cubit->state().writeFailed);
    EXPECT_TRUE(cubit->state().wrote);
    EXPECT_FALSE(cubit->state().busy);

    EXPECT_EQ(finish(cubit->leave()),
              std::optional<DictationExit>(DictationLeftWithCopy{.text = u"Hello there. One. Two."_s}));
    EXPECT_TRUE(cubit->state().busy);
    EXPECT_EQ(store.scripts().constFirst().text(), u"Hello there. One."_s);
}

INSTANTIATE_TEST_SUITE_P(Rows, FailingWrite,
                         ::testing::Values(FailingWriteRow{.name = "the save fails"},
                                           FailingWriteRow{.name = "the read fails", .readFails = true}),
                         RowName{});

TEST_F(DictationCubitTest, aGoodWriteClearsTheFailure)
{
    loaded();
    store.saveFailure = RepositoryError::format(u"disk full"_s);
    panel.field = u"Hello there. One."_s;
    EXPECT_EQ(finish(cubit->save()),
              std::optional<DictationExit>(DictationStay{DictationTrouble::writeFailed}));

    store.saveFailure.reset();
    const std::optional<DictationExit> exit = finish(cubit->save());
    EXPECT_EQ(store.scripts().constFirst().text(), u"Hello there. One."_s);
    // The exit carries the script as written, so the caller need not read the store again.
    EXPECT_EQ(exit, std::optional<DictationExit>(DictationBack{store.scripts().constFirst()}));
    EXPECT_FALSE(cubit->state().writeFailed);
}

// ---- writing ---------------------------------------------------------------

TEST_F(DictationCubitTest, leavingWithoutAChangeHandsBackTheScriptAsStoredNow)
{
    loaded();
    // A change of the title alone leaves the text as loaded.
    const Script retitled = stored(u"Hello there."_s).copyWith({.title = u"Renamed"_s});
    store.put(retitled);
    // `mayPopNow` looks at the text alone, so a new title does not keep the panel open.
    EXPECT_TRUE(cubit->mayPopNow(panel.field));

    // The exit holds the new title, so leaving reads the store even when there is nothing to
    // write. Handing back the loaded script would bring back the old title.
    EXPECT_EQ(finish(cubit->leave()), std::optional<DictationExit>(DictationBack{retitled}));
    EXPECT_EQ(store.saves, 0);
}

TEST_F(DictationCubitTest, aLifecycleWriteAndASaveNeverOverlap)
{
    loaded();
    TestGate gate;
    store.saveGate = &gate;
    panel.field = u"Hello there. Switched away."_s;

    cubit->appStateChanged(DictationAppState::inactive);
    // The quick write has reached the store by the time `appStateChanged` returns, without a turn
    // of the event loop.
    EXPECT_EQ(store.savesInFlight, 1);
    Running<std::optional<DictationExit>> saving(cubit->save());
    // Gives a save that failed to wait the time to start a second write, which the counts below
    // would show.
    clock->advance(1s);
    EXPECT_EQ(store.saves, 1);
    EXPECT_EQ(store.savesInFlight, 1);
    EXPECT_FALSE(saving.done());

    gate.open();
    ASSERT_TRUE(saving.done());
    // The save's write compared against what the quick write stored, and
    // found nothing more to write.
    EXPECT_EQ(store.saves, 1);
    // The text to compare with has to move on with each write. If it were still "Hello there.",
    // the save would take the quick write's own text for a change made elsewhere.
    EXPECT_FALSE(cubit->state().stale);
    const Script written = store.scripts().constFirst();
    EXPECT_EQ(written.text(), u"Hello there. Switched away."_s);
    EXPECT_EQ(saving.value(), std::optional<DictationExit>(DictationBack{written}));
}

TEST_F(DictationCubitTest, aWriteFromThePanelWaitsForTheOneBeforeIt)
{
    loaded();
    TestGate gate;
    store.saveGate = &gate;
    panel.field = u"Hello there. First."_s;
    Running<DictationWrite> first(cubit->write());
    // The field changes while the first write is held in its save. That write keeps the text it
    // began with: had it stored this one, the second would answer `unchanged` instead of
    // `written`.
    panel.field = u"Hello there. First. Second."_s;
    Running<DictationWrite> second(cubit->write());
    EXPECT_EQ(store.saves, 1);

    gate.open();
    ASSERT_TRUE(first.done() && second.done());
    EXPECT_EQ(first.value(), DictationWrite::written);
    EXPECT_EQ(second.value(), DictationWrite::written);
    EXPECT_EQ(store.scripts().constFirst().text(), u"Hello there. First. Second."_s);
}

/// Numbered German paragraphs, more than the language detection reads on
/// the event loop.
QString longGerman(int first)
{
    QStringList paragraphs;
    for (int i = 0; i < 24; ++i) {
        QString paragraph = QString::number(first + i);
        // A four-digit number and 17 sentences of 60 characters make 1024, the first length not
        // below 1000. With `first` at 1000, the 24 paragraphs and their separators come to 24,622
        // characters.
        while (paragraph.size() < 1000)
            paragraph += u" Wir sind sehr froh, dass ihr heute alle bei uns sein könnt."_s;
        paragraphs.append(paragraph);
    }
    return paragraphs.join(u"\n\n"_s);
}

TEST_F(DictationCubitTest, aQuickWriteOfAnUnchangedTextWritesNothingEvenWithAReseedOwed)
{
    loaded();
    panel.field = longGerman(1000);
    cubit->appStateChanged(DictationAppState::inactive);
    ASSERT_EQ(store.saves, 1);
    // Too much to read at once: the quick write kept the language.
    EXPECT_EQ(store.scripts().constFirst().languageCode(), u"en"_s);

    // The text matches what was stored, so the quick write leaves the store alone although the
    // language is still to be detected.
    EXPECT_EQ(finish(cubit->write(true)), DictationWrite::unchanged);
    EXPECT_EQ(store.saves, 1);

    // Leaving settles the language: the text is unchanged, yet a second save stores the script as
    // "de".
    const std::optional<DictationExit> exit = finish(cubit->leave());
    EXPECT_EQ(store.saves, 2);
    const Script written = store.scripts().constFirst();
    EXPECT_EQ(written.languageCode(), u"de"_s);
    EXPECT_EQ(exit, std::optional<DictationExit>(DictationBack{written}));
}

TEST_F(DictationCubitTest, aShortDictationReseedsTheLanguageAtOnce)
{
    loaded();
    panel.field = u"Wir sind sehr froh, dass ihr heute alle bei uns sein könnt. Das ist nicht das Ende."_s;
    // The same quick write as in the test above, but this text is short enough to be read on the
    // spot, so the language is stored along with the words.
    EXPECT_EQ(finish(cubit->write(true)), DictationWrite::written);
    EXPECT_EQ(store.scripts().constFirst().languageCode(), u"de"_s);
    // Nothing owed: an unchanged text is not written again on leaving.
    EXPECT_EQ(finish(cubit->write()), DictationWrite::unchanged);
    EXPECT_EQ(store.saves, 1);
}

TEST_F(DictationCubitTest, hidingTheAppStopsListeningAndWritesWhatWasHeard)
{
    loaded();
    ScriptedDictationEngine &engine = listen();
    engine.send(RecognitionResult{TranscriptionResult::fromText(u"heard"_s, true)});
    // The words went through the sitting into the panel's field, with a capital after the full
    // stop. The cubit writes from that field, so the store has to end up with the same text.
    ASSERT_EQ(panel.field, u"Hello there. Heard"_s);

    cubit->appStateChanged(DictationAppState::hidden);
    EXPECT_EQ(engine.stops, 1);
    EXPECT_FALSE(cubit->mayListen());
    // The quick write at hiding went first; the one after the stop finds
    // nothing new.
    EXPECT_EQ(store.saves, 1);
    // Lets the stop finish, and with it the write that follows the stop; the save count must still
    // be one afterwards.
    clock->advance(DictationSittingCubit::streamEndLimit);
    EXPECT_FALSE(sitting->hasEngine());
    EXPECT_EQ(store.scripts().constFirst().text(), u"Hello there. Heard"_s);
    EXPECT_EQ(store.saves, 1);

    cubit->appStateChanged(DictationAppState::resumed);
    EXPECT_TRUE(cubit->mayListen());
}

// One question to `mayPopNow`. Without a `scriptId` the panel is for a new text, and `written`
// makes the test store "Hello there. More." before it asks.
struct MayPopRow {
    std::string name;
    std::optional<QString> scriptId;
    bool title = false;
    QString field;
    bool written = false;
    bool expected = false;
};

class MayPop : public DictationCubitTest, public ::testing::WithParamInterface<MayPopRow>
{};

TEST_P(MayPop, answersWhetherThePanelMayCloseAtOnce)
{
    const MayPopRow &row = GetParam();
    store.put(stored(u"Hello there."_s));
    make(store, row.scriptId, row.title);
    EXPECT_EQ(finish(cubit->load()), std::nullopt);
    if (row.written) {
        panel.field = u"Hello there. More."_s;
        EXPECT_EQ(finish(cubit->write()), DictationWrite::written);
    }
    // The row's field is passed directly and need not match what the fake panel holds.
    EXPECT_EQ(cubit->mayPopNow(row.field), row.expected);
}

// In the "script written" row the field equals the stored text and the answer is still no: after a
// write the panel has to close through an exit. For titles and new texts, white space counts as
// blank.
INSTANTIATE_TEST_SUITE_P(
    Rows, MayPop,
    ::testing::Values(
        MayPopRow{.name = "script unchanged",
                  .scriptId = scriptId,
                  .field = u"Hello there."_s,
                  .expected = true},
        MayPopRow{.name = "script unsaved", .scriptId = scriptId, .field = u"Hello there. Oh"_s},
        MayPopRow{.name = "script written",
                  .scriptId = scriptId,
                  .field = u"Hello there. More."_s,
                  .written = true},
        MayPopRow{.name = "title blank",
                  .scriptId = scriptId,
                  .title = true,
                  .field = u" \n"_s,
                  .expected = true},
        MayPopRow{.name = "title words", .scriptId = scriptId, .title = true, .field = u"Keynote"_s},
        MayPopRow{.name = "new text blank", .field = u"\t"_s, .expected = true},
        MayPopRow{.name = "new text words", .field = u"Hello"_s}),
    RowName{});

TEST_F(DictationCubitTest, leavingWaitsTenSecondsAtMostForTheSittingToStop)
{
    // This has to be set before `listen()`, because the engine factory copies the flag when it
    // makes an engine.
    holdStops = true;
    loaded();
    ScriptedDictationEngine &engine = listen();
    engine.send(RecognitionResult{TranscriptionResult::fromText(u"heard"_s, true)});

    Running<std::optional<DictationExit>> leaving(cubit->leave());
    // One millisecond short of the limit, the leave is still waiting and has saved nothing: the
    // write comes after the stop, so that late words are not lost.
    clock->advance(DictationCubit::leavingStopLimit - 1ms);
    EXPECT_FALSE(leaving.done());
    EXPECT_EQ(store.saves, 0);
    clock->advance(1ms);
    ASSERT_TRUE(leaving.done());
    // The engine never confirmed its stop, yet the words heard so far are stored and the exit is
    // an ordinary one.
    EXPECT_EQ(store.scripts().constFirst().text(), u"Hello there. Heard"_s);
    EXPECT_EQ(leaving.value(), std::optional<DictationExit>(DictationBack{store.scripts().constFirst()}));
}

TEST_F(DictationCubitTest, aRunningEngineKeepsThePanelFromClosingAtOnce)
{
    loaded();
    listen();
    // The field still equals the loaded text, so the running engine is the only reason for the
    // refusal.
    EXPECT_FALSE(cubit->mayPopNow(panel.field));
}

// ---- title mode --------------------------------------------------------------

TEST_F(DictationCubitTest, aTitleIsHandedBackAndTheScriptIsNeverWritten)
{
    store.put(stored(u"Hello there."_s));
    make(store, scriptId, true);
    EXPECT_EQ(finish(cubit->load()), std::nullopt);
    // A title never writes the script, so the panel leaves the pen to others even though it was
    // given a script id.
    EXPECT_TRUE(pen.takes.isEmpty());

    panel.field = u"  "_s;
    // A field of blanks gives an exit without a title, where real words are carried along as in
    // the next test.
    EXPECT_EQ(finish(cubit->save()), std::optional<DictationExit>(DictationTitleBack{}));
    panel.field = u"Opening words"_s;
    EXPECT_EQ(finish(cubit->write()), DictationWrite::unchanged);
    // The first save ended the panel: busy stays set and nothing more runs.
    EXPECT_EQ(finish(cubit->leave()), std::nullopt);
    EXPECT_EQ(store.saves, 0);
}

TEST_F(DictationCubitTest, aTitleLeaveCarriesTheWords)
{
    store.put(stored(u"Hello there."_s));
    make(store, scriptId, true);
    EXPECT_EQ(finish(cubit->load()), std::nullopt);
    panel.field = u"Opening words"_s;
    EXPECT_EQ(finish(cubit->leave()), std::optional<DictationExit>(DictationTitleBack{u"Opening words"_s}));
}

// ---- new texts ---------------------------------------------------------------

constexpr qint64 startMilliseconds = VirtualClock::wallStartMicroseconds / 1000;
// The id of a new text is "local-" and the wall clock in milliseconds. It matches only while no
// virtual time has passed since the clock was made, so tests that use it must save before moving
// the clock on.
const QString firstId = u"local-"_s + QString::number(startMilliseconds);

// How a new text is left: what the field holds, what the user answers and which exit follows. An
// empty `answer` is a dismissed question, and an empty `expected` means the panel stays.
struct NewTextRow {
    std::string name;
    QString field;
    std::optional<DictationAnswer> answer;
    std::optional<DictationExit> expected;
    int asked = 1;
};

class NewText : public DictationCubitTest, public ::testing::WithParamInterface<NewTextRow>
{};

TEST_P(NewText, leavingAsksWhatToDo)
{
    const NewTextRow &row = GetParam();
    make(store, std::nullopt);
    // There is no script to read, so the panel is ready from the start and `load()` has nothing to
    // wait for.
    EXPECT_FALSE(cubit->state().loading);
    EXPECT_EQ(finish(cubit->load()), std::nullopt);
    panel.field = row.field;
    panel.answer = row.answer;

    EXPECT_EQ(finish(cubit->leave()), row.expected);
    EXPECT_EQ(panel.asked, row.asked);
    // Only a dismissed question keeps the panel open.
    EXPECT_EQ(cubit->state().busy, row.expected.has_value());
    EXPECT_TRUE(pen.takes.isEmpty());
}

// The blank row expects no question at all, as there is nothing to lose. The "save" row gets
// `firstId` unchanged because the store is empty and the id is free.
INSTANTIATE_TEST_SUITE_P(
    Rows, NewText,
    ::testing::Values(
        NewTextRow{.name = "blank", .field = u" \n\t"_s, .expected = DictationBack{}, .asked = 0},
        NewTextRow{.name = "delete",
                   .field = u"Words"_s,
                   .answer = DictationAnswer::remove,
                   .expected = DictationBack{}},
        NewTextRow{.name = "dismissed", .field = u"Words"_s},
        NewTextRow{.name = "save",
                   .field = u"Words"_s,
                   .answer = DictationAnswer::save,
                   .expected = DictationSaved{firstId}}),
    RowName{});

TEST_F(DictationCubitTest, aSavedNewTextIsALocalScriptOfItsTrimmedText)
{
    make(store, std::nullopt);
    panel.field = u"\n  Dictated words.  \n"_s;
    // The loaded scripts in this file start as "en"; a new text takes its language from the panel.
    panel.language = u"de"_s;
    EXPECT_EQ(finish(cubit->save()), std::optional<DictationExit>(DictationSaved{firstId}));

    ASSERT_EQ(store.scripts().size(), 1);
    const Script made = store.scripts().constFirst();
    EXPECT_EQ(made.id(), firstId);
    EXPECT_EQ(made.title(), QString());
    EXPECT_EQ(made.text(), u"Dictated words."_s);
    EXPECT_EQ(made.languageCode(), u"de"_s);
    EXPECT_EQ(made.source(), ScriptSource::local);
    EXPECT_EQ(made.coverColor(), 0xFF0A84FF);
    EXPECT_TRUE(made.collectionIds().isEmpty());
    // The id and the time of the update both come from the injected wall clock, so the test can
    // name them exactly.
    EXPECT_EQ(made.updatedAt().millisecondsSinceEpoch(), startMilliseconds);
}

TEST_F(DictationCubitTest, newTextsOfOneMillisecondTakeTheSmallestFreeNumber)
{
    // Takes the plain id in advance. The numbering then starts at 2: the next text becomes "-2"
    // and the one after it "-3".
    const Script earlier = MemoryScriptRepository::script(firstId, u"Earlier"_s, u"Kept."_s);
    store.put(earlier);
    make(store, std::nullopt);
    panel.field = u"Second."_s;
    EXPECT_EQ(finish(cubit->save()), std::optional<DictationExit>(DictationSaved{firstId + u"-2"_s}));

    // The old cubit has to go first. `make` replaces the sitting before the cubit, and the old
    // cubit was built on a reference to the old sitting.
    cubit.reset();
    make(store, std::nullopt);
    panel.field = u"Third."_s;
    EXPECT_EQ(finish(cubit->save()), std::optional<DictationExit>(DictationSaved{firstId + u"-3"_s}));

    ASSERT_EQ(store.scripts().size(), 3);
    // The earlier script must come through untouched, as a save under a taken id would have
    // overwritten it.
    EXPECT_EQ(store.scripts()[0], earlier);
    EXPECT_EQ(store.scripts()[1].text(), u"Second."_s);
    EXPECT_EQ(store.scripts()[2].text(), u"Third."_s);
}

struct NewTextFailureRow {
    std::string name;
    bool readFails = false;
};

class NewTextFailure : public DictationCubitTest, public ::testing::WithParamInterface<NewTextFailureRow>
{};

TEST_P(NewTextFailure, theTextStaysInThePanel)
{
    make(store, std::nullopt);
    panel.field = u"Words."_s;
    if (GetParam().readFails)
        store.getFailure = RepositoryError::format(u"unreadable"_s);
    else
        store.saveFailure = RepositoryError::format(u"disk full"_s);
    // A new text has its own trouble, `saveFailed`, where an existing script reports
    // `writeFailed`. The stay clears `busy`, so the user can try again.
    EXPECT_EQ(finish(cubit->save()),
              std::optional<DictationExit>(DictationStay{DictationTrouble::saveFailed}));
    EXPECT_FALSE(cubit->state().busy);
    EXPECT_TRUE(store.scripts().isEmpty());
    EXPECT_EQ(panel.field, u"Words."_s);
}

INSTANTIATE_TEST_SUITE_P(Rows, NewTextFailure,
                         ::testing::Values(NewTextFailureRow{.name = "the save fails"},
                                           // An id that cannot be checked could be taken.
                                           NewTextFailureRow{.name = "the id cannot be checked",
                                                             .readFails = true}),
                         RowName{});

// ---- the busy guard and closing --------------------------------------------

TEST_F(DictationCubitTest, aSecondSaveWhileOneRunsDoesNothing)
{
    loaded();
    TestGate gate;
    store.saveGate = &gate;
    panel.field = u"Hello there. Once."_s;
    Running<std::optional<DictationExit>> first(cubit->save());
    EXPECT_TRUE(cubit->state().busy);
    // The second call ends at once with no exit instead of queueing behind the save. Only the
    // first call may decide how the panel closes.
    EXPECT_EQ(finish(cubit->leave()), std::nullopt);

    gate.open();
    ASSERT_TRUE(first.done());
    EXPECT_EQ(first.value(), std::optional<DictationExit>(DictationBack{store.scripts().constFirst()}));
    EXPECT_EQ(store.saves, 1);
}

TEST_F(DictationCubitTest, closingDuringASaveEndsItWithoutAnExitOrAState)
{
    loaded();
    TestGate gate;
    store.saveGate = &gate;
    panel.field = u"Hello there. Closing."_s;
    Running<std::optional<DictationExit>> saving(cubit->save());
    const qsizetype seen = states.size();

    // The pen is given back at once, without waiting for the save that is still held. TearDown
    // closes the cubit again, so a second `close()` has to be tolerated.
    cubit->close();
    EXPECT_EQ(pen.givenBack, QStringList{scriptId});
    // The signal comes after closing and must not produce a new state, just as the end of the held
    // save must not. The count taken before closing covers both.
    pen.holdElsewhere(ipad);
    gate.open();
    ASSERT_TRUE(saving.done());
    EXPECT_EQ(saving.value(), std::nullopt);
    EXPECT_EQ(states.size(), seen);
    EXPECT_FALSE(cubit->mayListen());
    EXPECT_FALSE(cubit->toggleListening());
}

} // namespace
} // namespace kestrovale::testing

/*
 * Drives the collection namer through its rules for when to ask the model, when to drop an answer
 * and what to remember. The fixture supplies every input as a callback over a plain member, so a
 * test sets a flag and then either emits a change or lets the poll find it. Time is virtual, and a
 * gate can hold the model's answer so that something can happen in the middle of a naming. The
 * rename itself goes to a real file, which is why tests wait with landRename() before they look at
 * the stores. Parameterised suites run the same scenario for several causes.
 */
#include "kestrovale/desktop_ai/collection_namer.h"

#include "collection_asks.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/test_gate.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/desktop_ai/group_named_record.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/library_stores/collection_list_record.h"
#include "kestrovale/llm/testing/running_task.h"
#include "kestrovale/llm/testing/scripted_llm_backend.h"

#include <QTemporaryDir>

#include <stdexcept>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

using Marks = QMap<QString, QString>;

Collection automatic(const QString &id, const QString &name = u"New collection"_s)
{
    return Collection{.id = id, .name = name, .nameIsAuto = true};
}

Script member(const QString &id, const QString &title, const QStringList &collections,
              const QString &language = u"en"_s)
{
    return Script(ScriptFields{.id = id,
                               .title = title,
                               .languageCode = language,
                               .text = u"Words to read aloud."_s,
                               .collectionIds = collections});
}

/// A namer over a scripted model, scripts in memory and the real
/// collection and layout stores, in virtual time.
class CollectionNamerTest : public TestFixture
{
public:
    // Public: the rows of the tables below act on the fixture.
    void SetUp() override
    {
        // Runs for each prompt and reads the answer and the gate at that moment. A test may
        // therefore change either between two namings, while an answer already under way keeps the
        // gate it was given.
        backend->setResponder([this](const QString &) {
            ScriptedLlmBackend::Script script{.pieces = {answer}};
            if (gate)
                script.holds = {{1, gate}};
            return script;
        });
    }
    // Ends the namer while everything its callbacks reach still exists. Left to the destructor,
    // the members declared after it would be gone first.
    void TearDown() override { namer.reset(); }

    /// The stores as start-up would find them with these collections.
    void withCollections(const QList<Collection> &list)
    {
        // The list is written before the stores are made, so that both begin from it; stores made
        // earlier would belong to another state.
        resultOf(preferences.setText(u"collections.v1"_s, encodeCollectionList(list)));
        collections = std::make_shared<CollectionStore>(preferences);
        layout = std::make_shared<LibraryLayoutStore>(preferences);
    }
    /// "p1", automatic, with two titled members, and the namer started.
    void startWithTwoMembers()
    {
        // Both scripts are in the repository before the namer starts, so the collection is a
        // candidate from the first moment and the five quiet seconds count from the start.
        withCollections({automatic(u"p1"_s)});
        repository->put(member(u"s1"_s, u"Opening night"_s, {u"p1"_s}));
        repository->put(member(u"s2"_s, u"Closing remarks"_s, {u"p1"_s}));
        startNamer();
    }
    void startNamer()
    {
        // The flags are read through the fixture each time the namer asks. Changing one makes no
        // signal: a test that wants it noticed at once has to emit one of the observables as well.
        namer = std::make_unique<CollectionNamer>(CollectionNamerInputs{
            .changes = {changeFeedOf(otherChanges)},
            .collections = collections,
            .layout = layout,
            .enabled = [this] { return enabled; },
            .ready = [this] { return ready; },
            .titlesBusy = [this] { return titlesBusy; },
            .quiet =
                [this] {
                    return CollectionNamerQuiet{{changeFeedOf(quietChanges)}, [this] { return free; }};
                },
            .lifecycle = changeFeedOf(lifecycleChanges),
            .appLanguage = [] { return u"fr"_s; },
            .scripts = [this] { return std::static_pointer_cast<ScriptRepository>(repository); },
            .readNamed = [this] { return storedNamed; },
            .writeNamed =
                [this](const QString &json) {
                    // Counting the writes tells an untouched memory from one that was rewritten
                    // with the same content.
                    storedNamed = json;
                    ++namedWrites;
                },
            .engine = engine,
            .timers = clock});
        // Attached before the start so that the first naming is caught. Notifications that arrive
        // with no naming under way, such as the one at its end, add nothing.
        heard = namer->observe([this] {
            if (namer->naming())
                starts.append(*namer->naming());
        });
        namer->start();
    }
    /// Lets the rename reach the disk, which the naming waits for.
    void landRename()
    {
        // Advancing the virtual clock does not complete a disk write, so this waits in real time.
        // A failed ASSERT returns from this helper only; the calling test runs on to its own
        // checks.
        ASSERT_TRUE(waitUntil([this] { return !namer->naming(); }));
    }
    // The collection must exist, because the optional is dereferenced without a check.
    QString nameOf(const QString &id) const { return collections->byId(id)->name; }
    Marks remembered() const { return GroupNamedRecord::read(storedNamed); }
    QString markNow(const QString &id) const
    {
        // Computed from the scripts as they are now, with the same fallback language as the
        // namer's own input. Called after a change, it gives the mark of the new membership.
        return collection_asks::askOf(repository->scripts(), id, u"fr"_s).mark;
    }

    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    /// The model's own clock, so that its unload timer stays out of the namer's count.
    std::shared_ptr<VirtualClock> modelClock = std::make_shared<VirtualClock>();
    std::shared_ptr<ScriptedLlmBackend> backend = std::make_shared<ScriptedLlmBackend>();
    // Read through a callback, so a test can take the model away and give it back while the namer
    // runs.
    std::optional<QString> modelPath = u"/packs/device/model.gguf"_s;
    std::shared_ptr<ModelHolder> holder = std::make_shared<ModelHolder>(
        ModelHolderSettings{.backend = backend,
                            .modelPath = [this] { return modelPath; },
                            .timers = modelClock});
    std::shared_ptr<DeviceTranslationEngine> engine = std::make_shared<DeviceTranslationEngine>(holder);
    std::shared_ptr<MemoryScriptRepository> repository = std::make_shared<MemoryScriptRepository>();
    std::shared_ptr<CollectionStore> collections;
    std::shared_ptr<LibraryLayoutStore> layout;

    // These four start out favourable, so each test spoils just the condition it is about.
    bool enabled = true;
    bool ready = true;
    bool titlesBusy = false;
    bool free = true;
    Observable quietChanges;
    Observable otherChanges;
    Observable lifecycleChanges;
    // The remembered marks as JSON, or none until the namer first writes or a test fills it in.
    std::optional<QString> storedNamed;
    int namedWrites = 0;
    /// When set, every answer waits at it.
    std::shared_ptr<TestGate> gate;
    // The default differs from every title used here, since an answer that repeats one of several
    // titles is refused.
    QString answer = u"Gala Evening"_s;

    std::unique_ptr<CollectionNamer> namer;
    ScopedConnection heard;
    /// The collection of each naming that started.
    QStringList starts;
};

TEST_F(CollectionNamerTest, AnAutomaticNameWithTwoTitledMembersIsReplacedAfterFiveQuietSeconds)
{
    startWithTwoMembers();
    // With the single millisecond below this makes exactly 5000 ms, which pins the limit from both
    // sides.
    clock->advance(4999ms);
    EXPECT_TRUE(backend->completions().isEmpty());
    EXPECT_TRUE(clock->hasPendingTimerOf(500ms)) << "the poll runs while a candidate waits";
    clock->advance(1ms);
    EXPECT_EQ(namer->naming(), u"p1"_s);
    landRename();
    ASSERT_EQ(backend->completions().size(), 1);
    // The prompt carries the titles in script order and the members' language "en", not the app's
    // "fr".
    EXPECT_EQ(backend->completions().front().prompt,
              GroupNameRequest({u"Opening night"_s, u"Closing remarks"_s}, u"en"_s).prompt(false));
    EXPECT_EQ(nameOf(u"p1"_s), u"Gala Evening"_s);
    EXPECT_FALSE(collections->byId(u"p1"_s)->nameIsAuto);
    // A successful naming is remembered too, under the mark of the members it was made for.
    EXPECT_EQ(remembered(), (Marks{{u"p1"_s, markNow(u"p1"_s)}}));
    EXPECT_EQ(starts, QStringList{u"p1"_s});

    clock->advance(60s);
    EXPECT_EQ(backend->completions().size(), 1) << "a named collection is not named again";
    EXPECT_EQ(clock->pendingTimerCount(), 0) << "no candidate: no poll";
}

TEST_F(CollectionNamerTest, NothingHappensBeforeStart)
{
    // The same candidate as in startWithTwoMembers(), but start() is left out. A repeating poll
    // armed by the constructor would still be pending after the minute and fail the count.
    withCollections({automatic(u"p1"_s)});
    repository->put(member(u"s1"_s, u"Opening night"_s, {u"p1"_s}));
    repository->put(member(u"s2"_s, u"Closing remarks"_s, {u"p1"_s}));
    namer = std::make_unique<CollectionNamer>(CollectionNamerInputs{.collections = collections,
                                                                    .layout = layout,
                                                                    .engine = engine,
                                                                    .timers = clock});
    otherChanges.changed();
    clock->advance(60s);
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    EXPECT_TRUE(backend->completions().isEmpty());
}

TEST_F(CollectionNamerTest, ASingleMemberIsNamedOnlyOnRequest)
{
    withCollections({automatic(u"p1"_s)});
    repository->put(member(u"s1"_s, u"Opening night"_s, {u"p1"_s}));
    startNamer();
    clock->advance(60s);
    EXPECT_TRUE(backend->completions().isEmpty());
    // One titled member is enough for a request, while the background waits for two. An unknown
    // collection has none and cannot be named.
    EXPECT_TRUE(namer->canName(u"p1"_s));
    EXPECT_FALSE(namer->canName(u"p9"_s));

    answer = u"Opening Night"_s; // a single title may be the name
    const std::optional<TitleResult> result = resultOf(namer->nameNow(u"p1"_s));
    EXPECT_EQ(result, TitleResult::written(u"Opening Night"_s));
    EXPECT_EQ(nameOf(u"p1"_s), u"Opening Night"_s);
    EXPECT_EQ(namer->naming(), std::nullopt);
    EXPECT_EQ(resultOf(namer->nameNow(u"p9"_s)), std::nullopt) << "no titled member";
}

struct QuietRow {
    // The flag says whether the row spoils the conditions (true) or restores them (false), so one
    // function serves both halves of the test.
    const char *name;
    /// Makes the computer unfit for background naming, or fit again.
    std::function<void(CollectionNamerTest &, bool)> set;
};

class CollectionNamerQuietTest : public CollectionNamerTest, public ::testing::WithParamInterface<QuietRow>
{};

TEST_P(CollectionNamerQuietTest, StopsABackgroundNamingWithoutRememberingAndNamesAgainAfterFiveQuietSeconds)
{
    // The gate has to exist before the naming begins, because the responder hands it out with the
    // prompt.
    gate = std::make_shared<TestGate>();
    startWithTwoMembers();
    clock->advance(5s);
    ASSERT_EQ(namer->naming(), u"p1"_s);
    // The conditions turn bad while the answer is still held; the gate opens afterwards so that
    // the stopped turn can come to its end.
    GetParam().set(*this, true);
    gate->open();
    EXPECT_EQ(namer->naming(), std::nullopt) << "the turn was stopped";
    EXPECT_EQ(nameOf(u"p1"_s), u"New collection"_s);
    EXPECT_EQ(namedWrites, 0) << "an interruption is not remembered";

    // A minute is twelve times the quiet period, so a naming that ignored the conditions would
    // show up as a second completion.
    clock->advance(60s);
    EXPECT_EQ(backend->completions().size(), 1) << "nothing starts while unfit";
    // Without a gate the second answer arrives unheld. The five seconds then start over from the
    // moment the conditions are good again, not from the interruption.
    gate.reset();
    GetParam().set(*this, false);
    clock->advance(4999ms);
    EXPECT_EQ(backend->completions().size(), 1);
    clock->advance(1ms);
    landRename();
    EXPECT_EQ(nameOf(u"p1"_s), u"Gala Evening"_s);
}

INSTANTIATE_TEST_SUITE_P(DesktopAi, CollectionNamerQuietTest,
                         ::testing::Values(QuietRow{"a_read_dictation_or_export",
                                                    [](CollectionNamerTest &test, bool unfit) {
                                                        // The flag is set before the signal because a
                                                        // listener may read it at once.
                                                        test.free = !unfit;
                                                        Q_EMIT test.quietChanges.changed();
                                                    }},
                                           QuietRow{"a_translation_heard_by_the_poll",
                                                    [](CollectionNamerTest &test, bool unfit) {
                                                        test.free = !unfit;
                                                        // No signal is sent here. One poll period of 500 ms
                                                        // passes instead, so the poll is the only way for
                                                        // the namer to hear of it.
                                                        test.clock->advance(500ms);
                                                    }},
                                           QuietRow{"auto_titles_switched_off",
                                                    [](CollectionNamerTest &test, bool unfit) {
                                                        test.enabled = !unfit;
                                                        Q_EMIT test.otherChanges.changed();
                                                    }}),
                         RowName());

TEST_F(CollectionNamerTest, AUsersNamingGoesOnWhenTheComputerTurnsBusy)
{
    gate = std::make_shared<TestGate>();
    startWithTwoMembers();
    // The request is made before five quiet seconds have passed, so this naming is the user's and
    // not one that the background had already begun.
    Running<std::optional<TitleResult>> asked(namer->nameNow(u"p1"_s));
    free = false;
    enabled = false;
    Q_EMIT quietChanges.changed();
    // Two poll periods pass after the signal, so both ways of hearing about the busy computer have
    // had their chance to stop the naming.
    clock->advance(1s);
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return asked.done(); }));
    EXPECT_EQ(asked.result(), TitleResult::written(u"Gala Evening"_s));
    EXPECT_EQ(nameOf(u"p1"_s), u"Gala Evening"_s);
}

// A change of where things lie, made while the model's answer is being held.
struct MoveRow {
    const char *name;
    std::function<void(CollectionNamerTest &)> move;
    /// The collection is still a candidate with its new membership.
    bool namedAgain;
};

class CollectionNamerMoveTest : public CollectionNamerTest, public ::testing::WithParamInterface<MoveRow>
{};

TEST_P(CollectionNamerMoveTest, InterruptsABackgroundNaming)
{
    gate = std::make_shared<TestGate>();
    startWithTwoMembers();
    clock->advance(5s);
    ASSERT_EQ(namer->naming(), u"p1"_s);
    // The scripts and stores report the change themselves, so the rows need no signal from the
    // fixture.
    GetParam().move(*this);
    gate->open();
    EXPECT_EQ(namer->naming(), std::nullopt) << "the turn was stopped";
    EXPECT_EQ(nameOf(u"p1"_s), u"New collection"_s);
    EXPECT_EQ(namedWrites, 0);

    gate.reset();
    // The quiet period counts anew from the move, which made the clock stand still, so five
    // seconds are enough for a second naming.
    clock->advance(5s);
    if (GetParam().namedAgain) {
        landRename();
        EXPECT_EQ(nameOf(u"p1"_s), u"Gala Evening"_s);
        EXPECT_EQ(remembered().value(u"p1"_s), markNow(u"p1"_s));
    } else {
        // The one completion is the interrupted naming; with a single member left, the collection
        // no longer qualifies.
        EXPECT_EQ(backend->completions().size(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(
    DesktopAi, CollectionNamerMoveTest,
    ::testing::Values(
        MoveRow{"a_script_moved_in",
                [](CollectionNamerTest &test) {
                    test.repository->put(member(u"s3"_s, u"Thanks to the sponsors"_s, {u"p1"_s}));
                },
                true},
        MoveRow{"a_script_moved_out",
                [](CollectionNamerTest &test) {
                    // Putting the same id again replaces the script, here with one that lies in no
                    // collection. That leaves "p1" with one titled member, below the two the
                    // background needs.
                    test.repository->put(member(u"s2"_s, u"Closing remarks"_s, {}));
                },
                false},
        MoveRow{"the_arrangement_changed",
                [](CollectionNamerTest &test) {
                    // No script changes its collection here. Editing the layout is enough to
                    // interrupt, and the two members still make "p1" a candidate.
                    resultOf(test.layout->edit([](const LibraryLayout &now) {
                        return now.withPlaced({{u"notion:1"_s, u"p1"_s}});
                    }));
                },
                true},
        MoveRow{"another_collection_made",
                [](CollectionNamerTest &test) { resultOf(test.collections->create(u"Later"_s)); }, true}),
    RowName());

TEST_F(CollectionNamerTest, AMemberRetitledDuringABackgroundNamingDiscardsTheName)
{
    gate = std::make_shared<TestGate>();
    startWithTwoMembers();
    clock->advance(5s);
    // The placing stays "s1>p1;s2>p1", so the naming goes on, but the mark of the titles is now
    // another one. The answer is therefore dropped when it arrives, not before.
    repository->put(member(u"s2"_s, u"Final remarks"_s, {u"p1"_s}));
    EXPECT_EQ(namer->naming(), u"p1"_s) << "a new title is no move";
    gate->open();
    EXPECT_EQ(namer->naming(), std::nullopt);
    EXPECT_EQ(nameOf(u"p1"_s), u"New collection"_s);
    // Nothing is remembered for a dropped name, as a mark would keep the collection from being
    // offered again.
    EXPECT_EQ(namedWrites, 0);

    gate.reset();
    clock->advance(5s);
    landRename();
    EXPECT_EQ(nameOf(u"p1"_s), u"Gala Evening"_s);
    // The last prompt has the new title, which shows that the titles are gathered afresh for the
    // second naming.
    EXPECT_EQ(backend->completions().back().prompt,
              GroupNameRequest({u"Opening night"_s, u"Final remarks"_s}, u"en"_s).prompt(false));
}

TEST_F(CollectionNamerTest, MembersChangingDuringAUsersNamingDiscardTheName)
{
    gate = std::make_shared<TestGate>();
    startWithTwoMembers();
    Running<std::optional<TitleResult>> asked(namer->nameNow(u"p1"_s));
    // A third member would have interrupted a background naming at once. The user's naming runs to
    // its end, and the changed membership is noticed only when the name is to be stored.
    repository->put(member(u"s3"_s, u"Thanks to the sponsors"_s, {u"p1"_s}));
    EXPECT_EQ(namer->naming(), u"p1"_s) << "a move does not interrupt the user's naming";
    gate->open();
    // No rename is written in this case, so the request is finished as soon as the gate opens and
    // needs no waiting.
    ASSERT_TRUE(asked.done());
    // The result tells what the model produced, not what the store kept: it says written although
    // the collection's name stays as it was.
    EXPECT_EQ(asked.result(), TitleResult::written(u"Gala Evening"_s));
    EXPECT_EQ(nameOf(u"p1"_s), u"New collection"_s) << "the name was for another membership";
    EXPECT_EQ(namedWrites, 0);
}

struct RefusedRow {
    const char *name;
    /// A change of the membership, or none.
    std::function<void(CollectionNamerTest &)> change;
    // Whether the change gives the collection another mark and so a new chance.
    bool offeredAgain;
};

class CollectionNamerRefusedTest : public CollectionNamerTest,
                                   public ::testing::WithParamInterface<RefusedRow>
{};

TEST_P(CollectionNamerRefusedTest, IsOfferedAgainOnlyForAnotherMembership)
{
    answer = u"Closing Remarks"_s; // one of the titles, twice: refused
    startWithTwoMembers();
    clock->advance(5s);
    // One naming makes two completions here, because a refused first answer is followed by a
    // second attempt. The scripted model repeats itself, so both are refused.
    ASSERT_EQ(backend->completions().size(), 2);
    EXPECT_EQ(namer->naming(), std::nullopt);
    // A refusal is remembered like a success. Without that the same titles would be sent to the
    // model again after every quiet period.
    EXPECT_EQ(remembered(), (Marks{{u"p1"_s, markNow(u"p1"_s)}}));

    GetParam().change(*this);
    clock->advance(60s);
    // Each naming costs two completions, so a renewed offer brings the total to 2 + 2 = 4, and 2
    // means that the model was left alone.
    EXPECT_EQ(backend->completions().size(), GetParam().offeredAgain ? 4 : 2);
    // Holds in both cases: either the mark did not change, or the second refusal stored the new
    // one.
    EXPECT_EQ(remembered(), (Marks{{u"p1"_s, markNow(u"p1"_s)}}));
}

INSTANTIATE_TEST_SUITE_P(
    DesktopAi, CollectionNamerRefusedTest,
    ::testing::Values(
        RefusedRow{"nothing_changed", [](CollectionNamerTest &test) { Q_EMIT test.otherChanges.changed(); },
                   false},
        RefusedRow{"a_text_changed_but_not_its_title",
                   [](CollectionNamerTest &test) {
                       Script same = member(u"s1"_s, u"Opening night"_s, {u"p1"_s});
                       test.repository->put(Script(ScriptFields{same.fields()}));
                   },
                   false},
        RefusedRow{"a_title_changed",
                   [](CollectionNamerTest &test) {
                       test.repository->put(member(u"s1"_s, u"Opening evening"_s, {u"p1"_s}));
                   },
                   true},
        RefusedRow{"a_member_more",
                   [](CollectionNamerTest &test) {
                       // The count at the front of the mark goes from 2 to 3, and the hash covers
                       // one title more.
                       test.repository->put(member(u"s3"_s, u"Toasts"_s, {u"p1"_s}));
                   },
                   true},
        RefusedRow{"the_language_changed",
                   [](CollectionNamerTest &test) {
                       // The titles stay the same, but the language is part of the hash. No
                       // virtual time passes between the two puts, so the namer asks only after
                       // both members have changed.
                       test.repository->put(member(u"s1"_s, u"Opening night"_s, {u"p1"_s}, u"de"_s));
                       test.repository->put(member(u"s2"_s, u"Closing remarks"_s, {u"p1"_s}, u"de"_s));
                   },
                   true}),
    RowName());

TEST_F(CollectionNamerTest, PendingTitlesHoldTheNamerBack)
{
    titlesBusy = true;
    startWithTwoMembers();
    clock->advance(60s);
    EXPECT_TRUE(backend->completions().isEmpty());
    // The collection remains a candidate while titles are pending, so the poll keeps running. It
    // has to, as no signal follows when the flag falls.
    EXPECT_TRUE(clock->hasPendingTimerOf(500ms));
    titlesBusy = false; // heard by the poll alone
    // One period lets the poll notice that the titles are done. The full five seconds start there,
    // so the naming comes 5.5 s after the flag was cleared.
    clock->advance(500ms);
    clock->advance(4999ms);
    EXPECT_TRUE(backend->completions().isEmpty());
    clock->advance(1ms);
    landRename();
    EXPECT_EQ(nameOf(u"p1"_s), u"Gala Evening"_s);
}

struct SourceRow {
    const char *name;
    // Names the observable by a pointer to member, because the table is built before any fixture
    // exists.
    Observable CollectionNamerTest::*source;
};

class CollectionNamerSourceTest : public CollectionNamerTest, public ::testing::WithParamInterface<SourceRow>
{};

TEST_P(CollectionNamerSourceTest, NotReadyNamesNothingAndLooksAgainOnAChange)
{
    // Unlike pending titles or a busy computer, this stops the poll as well. The namer then
    // depends on a signal to look again, and each row supplies it from another source.
    ready = false;
    startWithTwoMembers();
    clock->advance(60s);
    EXPECT_EQ(clock->pendingTimerCount(), 0) << "no candidate test holds: no poll";
    ready = true;
    // The parentheses are needed: a call binds more tightly than the pointer-to-member operator.
    Q_EMIT(this->*GetParam().source).changed();
    clock->advance(5s);
    landRename();
    EXPECT_EQ(nameOf(u"p1"_s), u"Gala Evening"_s);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopAi, CollectionNamerSourceTest,
    ::testing::Values(SourceRow{"titles_model_or_choices", &CollectionNamerTest::otherChanges},
                      SourceRow{"activity_or_read", &CollectionNamerTest::quietChanges},
                      SourceRow{"app_lifecycle", &CollectionNamerTest::lifecycleChanges}),
    RowName());

struct RestRow {
    const char *name;
    /// Makes the model refuse the background turn; answers the undoing.
    std::function<std::function<void()>(CollectionNamerTest &)> refuse;
};

class CollectionNamerRestTest : public CollectionNamerTest, public ::testing::WithParamInterface<RestRow>
{};

TEST_P(CollectionNamerRestTest, RestsTheCollectionFor120Seconds)
{
    // "p2" has no members and is no candidate, so "p1" is the one collection that could be
    // started.
    withCollections({automatic(u"p1"_s), automatic(u"p2"_s)});
    repository->put(member(u"s1"_s, u"Opening night"_s, {u"p1"_s}));
    repository->put(member(u"s2"_s, u"Closing remarks"_s, {u"p1"_s}));
    const std::function<void()> undo = GetParam().refuse(*this);
    startNamer();
    clock->advance(5s);
    // The naming did start and was refused by the model, which ends it without a new name.
    EXPECT_EQ(starts, QStringList{u"p1"_s});
    EXPECT_EQ(namedWrites, 0) << "busy is not remembered";
    undo();
    clock->advance(119s);
    EXPECT_EQ(starts, QStringList{u"p1"_s}) << "the collection rests";
    // The refusal came at 5 s, so the rest lasts until 125 s. The second naming follows five quiet
    // seconds later, at 130 s: 5 + 119 + 1 + 5.
    clock->advance(1s + 5s);
    landRename();
    EXPECT_EQ(starts, (QStringList{u"p1"_s, u"p1"_s}));
    EXPECT_EQ(nameOf(u"p1"_s), u"Gala Evening"_s);
}

INSTANTIATE_TEST_SUITE_P(
    DesktopAi, CollectionNamerRestTest,
    ::testing::Values(RestRow{"busy",
                              [](CollectionNamerTest &test) -> std::function<void()> {
                                  // Interactive work occupies the model. The running take is
                                  // shared with the returned function, which keeps the turn held
                                  // until it is ended there.
                                  auto taking = std::make_shared<Running<ModelTake>>(
                                      test.holder->take(ModelWork::interactive, ModelTags::text.toString()));
                                  return [taking] { taking->result().turn->end(); };
                              }},
                      RestRow{"unavailable",
                              [](CollectionNamerTest &test) -> std::function<void()> {
                                  // Without a path the holder has no model to give, and the namer
                                  // treats this like a busy one.
                                  test.modelPath.reset();
                                  return [&test] { test.modelPath = u"/packs/device/model.gguf"_s; };
                              }}),
    RowName());

TEST_F(CollectionNamerTest, AUsersNamingOfABusyModelReturnsBusyAndDoesNotRest)
{
    startWithTwoMembers();
    // The turn is taken before the request, so the request returns at once with the busy status
    // instead of waiting for the model.
    Running<ModelTake> taking(holder->take(ModelWork::interactive, ModelTags::text.toString()));
    EXPECT_EQ(resultOf(namer->nameNow(u"p1"_s)), TitleResult::without(TitleStatus::busy));
    taking.result().turn->end();
    // Five seconds are enough for the background to name the collection. Had the request caused a
    // rest, this would take 120 s longer.
    clock->advance(5s);
    landRename();
    EXPECT_EQ(nameOf(u"p1"_s), u"Gala Evening"_s) << "no rest after a user's request";
}

TEST_F(CollectionNamerTest, OnlyAutomaticNamesAreReplaced)
{
    // The automatic flag is not set, which marks the name as the user's own.
    withCollections({Collection{.id = u"p1"_s, .name = u"Mine"_s}});
    repository->put(member(u"s1"_s, u"Opening night"_s, {u"p1"_s}));
    repository->put(member(u"s2"_s, u"Closing remarks"_s, {u"p1"_s}));
    startNamer();
    clock->advance(60s);
    EXPECT_TRUE(backend->completions().isEmpty()) << "a name the user gave is never named in the background";

    // A request is still put to the model and reports its answer. The store is what protects the
    // user's name, so the result and the stored name differ.
    EXPECT_EQ(resultOf(namer->nameNow(u"p1"_s)), TitleResult::written(u"Gala Evening"_s));
    EXPECT_EQ(nameOf(u"p1"_s), u"Mine"_s) << "the store keeps the user's name";
}

TEST_F(CollectionNamerTest, ACollectionTheUserNamedDuringTheNamingKeepsItsName)
{
    gate = std::make_shared<TestGate>();
    startWithTwoMembers();
    Running<std::optional<TitleResult>> asked(namer->nameNow(u"p1"_s));
    // The user's rename arrives while the answer is held, so by the time the model's name is
    // offered the collection is no longer automatic.
    resultOf(collections->update(u"p1"_s, u"Mine"_s));
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return asked.done(); }));
    EXPECT_EQ(nameOf(u"p1"_s), u"Mine"_s);
}

TEST_F(CollectionNamerTest, NameNowForTheCollectionBeingNamedReturnsNone)
{
    gate = std::make_shared<TestGate>();
    startWithTwoMembers();
    clock->advance(5s);
    ASSERT_EQ(namer->naming(), u"p1"_s);
    // Answers at once, with the gate still closed. No result can therefore mean that the
    // collection is already being named, as well as that it has no titled member.
    Running<std::optional<TitleResult>> again(namer->nameNow(u"p1"_s));
    ASSERT_TRUE(again.done());
    EXPECT_EQ(again.result(), std::nullopt);
    EXPECT_EQ(namer->naming(), u"p1"_s) << "the naming goes on";
    gate->open();
    landRename();
    EXPECT_EQ(nameOf(u"p1"_s), u"Gala Evening"_s);
}

TEST_F(CollectionNamerTest, NameNowStopsABackgroundNamingOfAnotherCollectionThenNamesTheAskedOne)
{
    gate = std::make_shared<TestGate>();
    withCollections({automatic(u"p1"_s), automatic(u"p2"_s)});
    repository->put(member(u"s1"_s, u"Opening night"_s, {u"p1"_s}));
    repository->put(member(u"s2"_s, u"Closing remarks"_s, {u"p1"_s}));
    // With one member "p2" is not named in the background, so "p1" is sure to be the naming that
    // gets interrupted.
    repository->put(member(u"s3"_s, u"Tax checklist"_s, {u"p2"_s}));
    startNamer();
    clock->advance(5s);
    ASSERT_EQ(namer->naming(), u"p1"_s);
    // The answer for "p1" waits at the first gate, so a handle to it is kept. The new gate has to
    // be in place before the request, since the prompt for "p2" picks up whichever is set when it
    // is sent.
    const std::shared_ptr<TestGate> first = gate;
    gate = std::make_shared<TestGate>();
    Running<std::optional<TitleResult>> asked(namer->nameNow(u"p2"_s));
    EXPECT_FALSE(asked.done()) << "it waits for the stopped naming to end";
    first->open();
    // The request takes over as soon as the stopped naming has ended. The second gate holds its
    // answer, which leaves time to see it under way.
    EXPECT_EQ(namer->naming(), u"p2"_s);
    gate->open();
    ASSERT_TRUE(waitUntil([&] { return asked.done(); }));
    EXPECT_EQ(asked.result(), TitleResult::written(u"Gala Evening"_s));
    EXPECT_EQ(nameOf(u"p2"_s), u"Gala Evening"_s);
    EXPECT_EQ(nameOf(u"p1"_s), u"New collection"_s);
    EXPECT_FALSE(remembered().contains(u"p1"_s)) << "the interrupted naming is not remembered";

    gate.reset();
    answer = u"Evening Talks"_s;
    clock->advance(5s);
    landRename();
    EXPECT_EQ(nameOf(u"p1"_s), u"Evening Talks"_s) << "the stopped collection comes up again";
}

TEST_F(CollectionNamerTest, AUsersStopOfABackgroundNamingIsRemembered)
{
    gate = std::make_shared<TestGate>();
    startWithTwoMembers();
    clock->advance(5s);
    namer->stop(u"p2"_s);
    EXPECT_FALSE(backend->completions().isEmpty());
    // A stop by the user counts as a decision: the mark is stored although no name was made. An
    // interruption by a busy computer or a move leaves the memory untouched instead.
    namer->stop(u"p1"_s);
    gate->open();
    EXPECT_EQ(namer->naming(), std::nullopt);
    EXPECT_EQ(remembered(), (Marks{{u"p1"_s, markNow(u"p1"_s)}}));
    clock->advance(60s);
    EXPECT_EQ(backend->completions().size(), 1) << "not offered again";
}

TEST_F(CollectionNamerTest, RememberingForgetsCollectionsThatAreGone)
{
    // "gone" is in no store, while "p2" exists but has no members. Only the first is dropped when
    // the map is next written, so a mark outlives an empty collection but not a missing one.
    storedNamed = GroupNamedRecord::write({{u"gone"_s, u"2:abc"_s}, {u"p2"_s, u"1:ff"_s}});
    withCollections({automatic(u"p1"_s), automatic(u"p2"_s)});
    repository->put(member(u"s1"_s, u"Opening night"_s, {u"p1"_s}));
    repository->put(member(u"s2"_s, u"Closing remarks"_s, {u"p1"_s}));
    startNamer();
    clock->advance(5s);
    landRename();
    EXPECT_EQ(remembered(), (Marks{{u"p1"_s, markNow(u"p1"_s)}, {u"p2"_s, u"1:ff"_s}}));
}

TEST_F(CollectionNamerTest, ACorruptStoredMapReadsAsEmpty)
{
    // The JSON breaks off after the key. Read as an empty map it holds no mark for "p1", so the
    // collection is offered as if for the first time.
    storedNamed = u"{\"p1\":"_s;
    startWithTwoMembers();
    clock->advance(5s);
    landRename();
    EXPECT_EQ(nameOf(u"p1"_s), u"Gala Evening"_s);
}

TEST_F(CollectionNamerTest, DisposingInterruptsTheNamingAndStopsEverything)
{
    gate = std::make_shared<TestGate>();
    withCollections({automatic(u"p1"_s), automatic(u"p2"_s)});
    // Both scripts lie in both collections, which makes each of the two a candidate.
    repository->put(member(u"s1"_s, u"Opening night"_s, {u"p1"_s, u"p2"_s}));
    repository->put(member(u"s2"_s, u"Closing remarks"_s, {u"p1"_s, u"p2"_s}));
    // Taking the model away for the first naming sends "p1" into its rest. Once the path is back,
    // "p2" comes up while "p1" still rests, so a naming, a poll and a rest are all under way when
    // the namer is disposed of.
    modelPath.reset();
    startNamer();
    clock->advance(5s); // p1 rests
    modelPath = u"/packs/device/model.gguf"_s;
    clock->advance(5s);
    ASSERT_EQ(namer->naming(), u"p2"_s);
    const int heardBefore = int(starts.size());
    int notified = 0;
    // Attached before the disposal, so a notification from the disposal itself or from the answer
    // that ends later would be counted.
    const ScopedConnection counting = namer->observe([&] { ++notified; });
    namer->dispose();
    EXPECT_EQ(clock->pendingTimerCount(), 0) << "the poll, the quiet hold and the rest are cancelled";
    // The held answer is let go after the disposal and must neither rename anything nor tell the
    // observers.
    gate->open();
    EXPECT_EQ(namer->naming(), std::nullopt);
    EXPECT_EQ(notified, 0);
    repository->put(member(u"s3"_s, u"Toasts"_s, {u"p1"_s}));
    Q_EMIT quietChanges.changed();
    // Well past the 120 s rest and the quiet period, so a timer that survived would have started a
    // naming by now.
    clock->advance(300s);
    EXPECT_EQ(int(starts.size()), heardBefore);
    EXPECT_EQ(resultOf(namer->nameNow(u"p1"_s)), std::nullopt);
    namer->start(); // never after disposal
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

/// A repository that fails to be watched.
class UnwatchableRepository final : public ScriptRepository
{
public:
    QCoro::Task<RepositoryResult<std::optional<Script>>> getScript(QString) override
    {
        co_return std::optional<Script>();
    }
    QCoro::Task<RepositoryResult<Script>> createScript(QString, LanguageScope) override
    {
        co_return RepositoryError::format(u"no"_s);
    }
    QCoro::Task<RepositoryResult<void>> saveScript(Script) override { co_return {}; }
    QCoro::Task<RepositoryResult<void>> deleteScript(QString) override { co_return {}; }
    // Throws from the call itself, so the caller gets no stream that could report the error later.
    std::unique_ptr<ScriptStream> watchScripts() override { throw std::runtime_error("no watching"); }
};

TEST_F(CollectionNamerTest, AFailureToWatchTheScriptsLeavesNothingToName)
{
    withCollections({automatic(u"p1"_s)});
    auto unwatchable = std::make_shared<UnwatchableRepository>();
    namer = std::make_unique<CollectionNamer>(CollectionNamerInputs{
        .collections = collections,
        .layout = layout,
        .enabled = [] { return true; },
        .ready = [] { return true; },
        .scripts = [unwatchable] { return std::static_pointer_cast<ScriptRepository>(unwatchable); },
        .engine = engine,
        .timers = clock});
    // An exception that left the namer would fail the test, so the failure has to be dealt with
    // inside. The namer then goes on with no scripts at all, and even an automatic collection has
    // nothing to be named from.
    namer->start();
    clock->advance(60s);
    EXPECT_FALSE(namer->canName(u"p1"_s));
    EXPECT_TRUE(backend->completions().isEmpty());
}

} // namespace

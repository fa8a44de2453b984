// Drafts of linked devices' texts and their settling, in virtual time: the
// clean, already-home and conflict outcomes, the pen's answers, drafts
// saved again meanwhile, the settle delay after a burst of library reports
// and drafts of the earlier format.
#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "hub_texts_fakes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Poses situations around one device, "tab", and checks what HubTexts does with the drafts kept
// for it. A test seeds home copies and saves drafts against a base revision, then starts a
// settlement directly or through reports of the library. The outcome is read from what the fakes
// recorded: pen calls, imports, reported conflicts, log lines and the drafts still in the store.
// The fake pen and import answer at once unless told to wait, so their behaviour has to be set
// before the settlement reaches them. Where they wait, the test resumes the settlement by
// answering or by advancing the virtual clock.
const QString tab = u"tab"_s;

/// One hub's texts over kept texts in memory, a pen and an import the test
/// plays, and virtual time.
struct Bench {
    // One clock serves as both timers and wall clock, so delays and draft stamps move only when a
    // test advances it.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<MemoryKeptTexts> kept = std::make_shared<MemoryKeptTexts>();
    std::shared_ptr<FakePen> pen = std::make_shared<FakePen>();
    // The function handed to HubTexts points back at this member, and the log and conflict
    // callbacks point at the bench, so a bench must stay where it was built.
    FakeImport import;
    QStringList log;
    std::vector<HubDraftConflict> conflicts;
    // Declared last and so destroyed first: the import, log and conflicts that its callbacks reach
    // are still alive while it goes.
    std::unique_ptr<HubTexts> texts;

    explicit Bench(bool withPen = true)
    {
        texts = std::make_unique<HubTexts>(HubTextsSettings{.kept = kept,
                                                            .pen = withPen ? pen : nullptr,
                                                            .importScript = import.function(),
                                                            .timers = clock,
                                                            .wallClock = clock,
                                                            .debugLog = [this](const QString &line) {
                                                                log.append(line);
                                                            }});
        // The texts are also the context object of the connection, so it ends with them when a
        // test resets the pointer.
        QObject::connect(texts.get(), &HubTexts::conflicts, texts.get(),
                         [this](const HubDraftConflict &conflict) { conflicts.push_back(conflict); });
    }
    // The device is seeded as synced even when the list is empty; this is how a test poses a text
    // that has no home copy.
    void home(QList<LibraryEntry> entries)
    {
        kept->seed(
            {.deviceId = tab, .kind = DeviceKind::tablet, .synced = true, .entries = std::move(entries)});
    }
    // Saves through HubTexts and finishes the write before returning. The base goes in twice, as
    // the revision inside the script's JSON and as the draft's own base revision, which the home
    // copy's revision is later compared with.
    void draft(const QString &id, const QString &text, qint64 base,
               std::optional<QString> sourceText = std::nullopt)
    {
        resultOf(texts->saveDraft(tab, deviceScript(id, text, base, std::move(sourceText)), base));
    }
    // Lists the remaining drafts as "a=Mine", in the store's order. The text is read through
    // HubTexts, so a draft that is there but unreadable shows as "a=-" instead of vanishing from
    // the list.
    QStringList draftTexts() const
    {
        QStringList shown;
        for (const KeptTexts::Draft &draft : kept->draftsOf(tab))
            shown.append(draft.scriptId + u'=' + texts->draftText(tab, draft.scriptId).value_or(u"-"_s));
        return shown;
    }
};

class HubTextsTest : public TestFixture
{};

// Base and home revision decide first: 5 against 5 is clean and is pushed. With home at 6 the
// contents decide: the same content is already home, other content is a conflict. A text missing
// at home counts as a conflict as well.
TEST_F(HubTextsTest, ADraftSettlesCleanAlreadyHomeOrInConflictByItsHomeCopy)
{
    const struct {
        const char *name;
        std::optional<LibraryEntry> home;
        qint64 base;
        QString text;
        std::optional<QString> sourceText;
        DraftSettlement expected;
    } rows[] = {
        {"home still at the base revision",
         homeCopy(u"a"_s, u"Home"_s, 5),
         5,
         u"Mine"_s,
         {},
         DraftSettlement::clean},
        {"home moved on", homeCopy(u"a"_s, u"Home"_s, 6), 5, u"Mine"_s, {}, DraftSettlement::conflict},
        {"home moved on to the same text",
         homeCopy(u"a"_s, u"Mine"_s, 6),
         5,
         u"Mine"_s,
         {},
         DraftSettlement::alreadyHome},
        {"home deleted the text", std::nullopt, 5, u"Mine"_s, {}, DraftSettlement::conflict},
        // A linked file is edited in its source text, whatever its text shows.
        {"same source text", homeCopy(u"a"_s, u"Shown"_s, 6, u"# Mine"_s), 5, u"Other"_s, u"# Mine"_s,
         DraftSettlement::alreadyHome},
        {"same text, other source text", homeCopy(u"a"_s, u"Mine"_s, 6, u"# Home"_s), 5, u"Mine"_s,
         u"# Mine"_s, DraftSettlement::conflict},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Bench bench;
        bench.home(row.home ? QList{*row.home} : QList<LibraryEntry>{});
        bench.draft(u"a"_s, row.text, row.base, row.sourceText);
        // Starts at -1 so that a push that never came differs from one made with no send running,
        // which would read 0.
        int sendsAtPush = -1;
        // The count has to be taken inside the push, because it is back at 0 by the time the
        // settlement is done.
        bench.pen->onPush = [&] { sendsAtPush = bench.kept->sendsRunning; };

        resultOf(bench.texts->settle(tab));

        EXPECT_EQ(bench.kept->draftOf(tab, u"a"_s), std::nullopt) << "every outcome drops the draft";
        switch (row.expected) {
        case DraftSettlement::clean:
            EXPECT_EQ(bench.pen->calls,
                      (QStringList{u"acquire tab/a"_s, u"push tab/a Mine"_s, u"release tab/a"_s}));
            EXPECT_EQ(sendsAtPush, 1) << "sent inside the store's sending scope";
            EXPECT_EQ(bench.kept->sendsRunning, 0);
            EXPECT_TRUE(bench.conflicts.empty());
            break;
        case DraftSettlement::alreadyHome:
            EXPECT_TRUE(bench.pen->calls.isEmpty()) << "the pen is not taken";
            EXPECT_TRUE(bench.import.asked.isEmpty());
            EXPECT_TRUE(bench.conflicts.empty());
            break;
        case DraftSettlement::conflict: {
            EXPECT_TRUE(bench.pen->calls.isEmpty());
            // Asserted and not just expected, since the next line takes the first element of the
            // list.
            ASSERT_EQ(bench.import.asked.size(), 1);
            const std::optional<Script> imported = ScriptJson::tryDecode(bench.import.asked.first());
            ASSERT_TRUE(imported);
            EXPECT_EQ(imported->text(), row.text);
            // Matters for the last row, whose draft carries the source text "# Mine": the imported
            // copy keeps the text "Mine" but is no linked file any more.
            EXPECT_EQ(imported->sourceText(), std::nullopt) << "kept here as a text of its own";
            ASSERT_EQ(bench.conflicts.size(), 1u);
            EXPECT_EQ(bench.conflicts[0].deviceId, tab);
            EXPECT_EQ(bench.conflicts[0].scriptId, u"a"_s);
            // The fake import names its results by count, so "copy-1" shows that the report
            // carries the script the import returned, not the draft under its old id "a".
            EXPECT_EQ(bench.conflicts[0].copy.id(), u"copy-1"_s);
            break;
        }
        }
    }
}

// Two drafts are equally ready to settle, but the pen state of "a" is already holding or pending.
// Only "b" may be asked for, which also shows that a text being edited is passed over without
// ending the round.
TEST_F(HubTextsTest, ATextWhoseEditorHoldsOrAsksForThePenIsNotSettled)
{
    for (const EditLeaseState &atWork :
         {EditLeaseState(EditLeaseHolding{}), EditLeaseState(EditLeasePending{})}) {
        SCOPED_TRACE(atWork.index());
        Bench bench;
        bench.home({homeCopy(u"a"_s, u"Home"_s, 5), homeCopy(u"b"_s, u"Home"_s, 5)});
        bench.draft(u"a"_s, u"Mine"_s, 5);
        bench.draft(u"b"_s, u"Mine"_s, 5);
        // Set directly in the fake's states, so that no acquire call is recorded for the editor's
        // own pen.
        bench.pen->states.insert(u"tab/a"_s, atWork);

        resultOf(bench.texts->settle(tab));

        EXPECT_EQ(bench.pen->calls,
                  (QStringList{u"acquire tab/b"_s, u"push tab/b Mine"_s, u"release tab/b"_s}));
        EXPECT_EQ(bench.draftTexts(), QStringList{u"a=Mine"_s});
    }
}

// Without a pen even a draft that would settle clean stays. With one, the ability to deliver is
// looked at again between texts, not just at the start.
TEST_F(HubTextsTest, TheSettlementStopsWhileThePenCannotDeliver)
{
    {
        SCOPED_TRACE("no pen at all");
        Bench bench(false);
        bench.home({homeCopy(u"a"_s, u"Home"_s, 5)});
        bench.draft(u"a"_s, u"Mine"_s, 5);
        resultOf(bench.texts->settle(tab));
        EXPECT_EQ(bench.draftTexts(), QStringList{u"a=Mine"_s});
    }
    {
        SCOPED_TRACE("the device went between two texts");
        Bench bench;
        // Home is at 9 for "b" against a draft base of 5, so "b" would be imported as a conflict
        // if the round went on.
        bench.home({homeCopy(u"a"_s, u"Home"_s, 5), homeCopy(u"b"_s, u"Home"_s, 9)});
        bench.draft(u"a"_s, u"Mine"_s, 5);
        // A conflict does not need the pen, but the settlement stops anyway.
        bench.draft(u"b"_s, u"Mine"_s, 5);
        // The device goes during the first push: "a" is still completed and its pen released, and
        // the round ends before "b".
        bench.pen->onPush = [&] { bench.pen->deliverable = false; };
        resultOf(bench.texts->settle(tab));
        EXPECT_EQ(bench.pen->calls,
                  (QStringList{u"acquire tab/a"_s, u"push tab/a Mine"_s, u"release tab/a"_s}));
        EXPECT_EQ(bench.draftTexts(), QStringList{u"b=Mine"_s});
        EXPECT_TRUE(bench.import.asked.isEmpty());
    }
}

TEST_F(HubTextsTest, ARefusedOrUnansweredPenLeavesTheDraftForTheNextReport)
{
    const struct {
        const char *name;
        // None makes the fake hold the ask open, so that only the wait's time limit can end the
        // settlement.
        std::optional<EditLeaseState> answer;
    } rows[] = {
        {"another editor holds it", EditLeaseDeniedState{.holder = u"Phone"_s}},
        {"taken back", EditLeaseRevokedState{}},
        {"no answer", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Bench bench;
        bench.home({homeCopy(u"a"_s, u"Home"_s, 5)});
        bench.draft(u"a"_s, u"Mine"_s, 5);
        bench.pen->answer = row.answer;

        auto settling = bench.texts->settle(tab);
        if (!row.answer) {
            // Stops one millisecond short of the limit, and the next step reaches it, which pins
            // the limit exactly.
            bench.clock->advance(HubTexts::penWait - 1ms);
            EXPECT_FALSE(settling.isReady()) << "waits for the answer";
            bench.clock->advance(1ms);
        }
        ASSERT_TRUE(settling.isReady());
        // No release follows, because a pen that was not granted must not be given back.
        EXPECT_EQ(bench.pen->calls, QStringList{u"acquire tab/a"_s});
        EXPECT_EQ(bench.draftTexts(), QStringList{u"a=Mine"_s});
        EXPECT_EQ(bench.log, QStringList{u"[texts] tab refused the pen on a"_s});
        // The fake's acquire is still suspended although the settlement has given up on it; this
        // answer lets it finish.
        if (!row.answer)
            bench.pen->answerWith(EditLeaseIdle{}); // as the channel's close settles it
    }
}

// The settlement gives up after the wait, but the ask lives on and can still be granted. If that
// late pen were kept, the text would read as held, and later settlements would pass it over as if
// an editor were at work.
TEST_F(HubTextsTest, APenGrantedAfterTheWaitIsGivenBackSoTheDraftCanSettleLater)
{
    Bench bench;
    bench.home({homeCopy(u"a"_s, u"Home"_s, 5)});
    bench.draft(u"a"_s, u"Mine"_s, 5);
    bench.pen->answer = std::nullopt;
    auto settling = bench.texts->settle(tab);
    bench.clock->advance(HubTexts::penWait);
    ASSERT_TRUE(settling.isReady());

    // The settlement is already over here, so the release must come from whatever still waits for
    // the late answer.
    bench.pen->answerWith(EditLeaseHolding{});
    EXPECT_EQ(bench.pen->calls, (QStringList{u"acquire tab/a"_s, u"release tab/a"_s}));
    EXPECT_EQ(bench.pen->stateOf(tab, u"a"_s), EditLeaseState(EditLeaseIdle{}));

    bench.pen->answer = EditLeaseHolding{};
    resultOf(bench.texts->settle(tab));
    EXPECT_EQ(bench.pen->pushed.size(), 1);
    EXPECT_TRUE(bench.draftTexts().isEmpty());
}

TEST_F(HubTextsTest, APenGrantedWhenTheDeviceCanNoLongerTakeTheTextIsGivenBack)
{
    Bench bench;
    bench.home({homeCopy(u"a"_s, u"Home"_s, 5)});
    bench.draft(u"a"_s, u"Mine"_s, 5);
    // Runs after the grant is recorded and before acquire returns, so the device goes in the gap
    // between being granted the pen and pushing. The ability to deliver must therefore be checked
    // again after the wait.
    bench.pen->onGranted = [&] { bench.pen->deliverable = false; };

    resultOf(bench.texts->settle(tab));

    EXPECT_EQ(bench.pen->calls, (QStringList{u"acquire tab/a"_s, u"release tab/a"_s}));
    EXPECT_EQ(bench.draftTexts(), QStringList{u"a=Mine"_s});
}

// The draft to push has to be read after the pen is granted; a copy taken before the ask would
// send "Mine" and lose "Newer".
TEST_F(HubTextsTest, ADraftSavedAgainWhileThePenIsAskedForGoesHomeInItsNewestForm)
{
    Bench bench;
    bench.home({homeCopy(u"a"_s, u"Home"_s, 5)});
    bench.draft(u"a"_s, u"Mine"_s, 5);
    bench.pen->answer = std::nullopt;
    auto settling = bench.texts->settle(tab);
    bench.clock->advance(1s);
    // Saved with base 7 while the first save had 5. The draft keeps 5, the revision its editing
    // started from, and so still matches the home copy at 5.
    bench.draft(u"a"_s, u"Newer"_s, 7);
    EXPECT_EQ(bench.kept->draftOf(tab, u"a"_s)->baseRev, 5) << "the first base revision stays";

    // Completing the answer resumes the settlement within this call, so the checks below need no
    // event loop or clock step.
    bench.pen->answerWith(EditLeaseHolding{});

    ASSERT_TRUE(settling.isReady());
    EXPECT_EQ(bench.pen->calls, (QStringList{u"acquire tab/a"_s, u"push tab/a Newer"_s, u"release tab/a"_s}));
    EXPECT_TRUE(bench.draftTexts().isEmpty());
}

// The import works on the draft as it was when the conflict was found. Afterwards the draft may be
// dropped only if it is still that same one, or the text saved in between would be lost.
TEST_F(HubTextsTest, ADraftSavedAgainWhileItsConflictIsKeptStaysInPlace)
{
    Bench bench;
    bench.home({homeCopy(u"a"_s, u"Home"_s, 6)});
    bench.draft(u"a"_s, u"Mine"_s, 5);
    bench.import.hold = true;
    auto settling = bench.texts->settle(tab);
    // Makes sure the settlement really is waiting inside the import before the draft is saved
    // again.
    ASSERT_TRUE(bench.import.holding());
    bench.draft(u"a"_s, u"Newer"_s, 5);

    bench.import.finish();

    ASSERT_TRUE(settling.isReady());
    ASSERT_EQ(bench.conflicts.size(), 1u);
    EXPECT_EQ(bench.conflicts[0].copy.text(), u"Mine"_s);
    EXPECT_EQ(bench.draftTexts(), QStringList{u"a=Newer"_s});
}

// The draft is the only copy of the text until the import succeeds, so a failed import must
// neither drop it nor report a conflict.
TEST_F(HubTextsTest, AConflictThatCannotBeKeptLeavesTheDraftUnreported)
{
    Bench bench;
    bench.home({homeCopy(u"a"_s, u"Home"_s, 6)});
    bench.draft(u"a"_s, u"Mine"_s, 5);
    bench.import.failure = u"disk full"_s;

    resultOf(bench.texts->settle(tab));

    EXPECT_TRUE(bench.conflicts.empty());
    EXPECT_EQ(bench.draftTexts(), QStringList{u"a=Mine"_s});
    EXPECT_EQ(bench.log, QStringList{u"[texts] could not keep a draft as a copy: disk full"_s});
}

// Each report starts the delay anew. Reports come at 0, 200 and 400 ms, so the settlement is due
// at 400 ms plus the delay; counted from the first report, it would already have run at the check
// one millisecond earlier.
TEST_F(HubTextsTest, ABurstOfLibraryReportsLeadsToOneSettlementAfterTheLast)
{
    Bench bench;
    bench.home({homeCopy(u"a"_s, u"Home"_s, 5)});
    bench.texts->homeSaid(tab);
    EXPECT_EQ(bench.clock->pendingTimerCount(), 0) << "a device without drafts is left alone";

    bench.draft(u"a"_s, u"Mine"_s, 5);
    bench.texts->homeSaid(tab);
    bench.clock->advance(200ms);
    bench.texts->homeSaid(tab);
    bench.clock->advance(200ms);
    bench.texts->homeSaid(tab);
    bench.clock->advance(HubTexts::settleDelay - 1ms);
    EXPECT_TRUE(bench.pen->calls.isEmpty());
    bench.clock->advance(1ms);

    EXPECT_EQ(bench.pen->calls, (QStringList{u"acquire tab/a"_s, u"push tab/a Mine"_s, u"release tab/a"_s}));
    EXPECT_EQ(bench.clock->pendingTimerCount(), 0);
}

// A second settlement of the same device returns at once without asking for the pen. The mark that
// causes this must be cleared when the first one ends, also after a refusal, or the device would
// never settle again.
TEST_F(HubTextsTest, ADeviceIsSettledOnceAtATime)
{
    Bench bench;
    bench.home({homeCopy(u"a"_s, u"Home"_s, 5)});
    bench.draft(u"a"_s, u"Mine"_s, 5);
    bench.pen->answer = std::nullopt;
    auto first = bench.texts->settle(tab);
    auto second = bench.texts->settle(tab);
    EXPECT_TRUE(second.isReady()) << "dropped while the first runs";
    EXPECT_EQ(bench.pen->waitingAsks(), 1);

    // A refusal leaves the draft in place, so the third settlement has something to send.
    bench.pen->answerWith(EditLeaseDeniedState{});
    ASSERT_TRUE(first.isReady());
    bench.pen->answer = EditLeaseHolding{};
    resultOf(bench.texts->settle(tab));
    EXPECT_TRUE(bench.draftTexts().isEmpty()) << "the mark went with the first settlement";
}

// A draft of the earlier format holds just a body, so it needs a readable home copy to become a
// script. Without one it stays, even when the revisions match, as in the row whose JSON is "{" at
// revision 3. With a readable copy the usual comparison applies: 3 against 3 is pushed, 3 against
// 4 is a conflict.
TEST_F(HubTextsTest, ADraftOfTheEarlierFormatWaitsForItsHomeCopy)
{
    const struct {
        const char *name;
        std::optional<LibraryEntry> home;
        /// What goes home, as "<text>|<source text>", or none.
        std::optional<QString> pushed;
        bool conflict;
    } rows[] = {
        {"home copy not kept", std::nullopt, std::nullopt, false},
        {"home copy no script", LibraryEntry{.id = u"a"_s, .rev = 3, .json = u"{"_s}, std::nullopt, false},
        {"home copy of a text", homeCopy(u"a"_s, u"Home"_s, 3), u"Body|-"_s, false},
        {"home copy of a linked file", homeCopy(u"a"_s, u"Home"_s, 3, u"Home"_s), u"Body|Body"_s, false},
        {"home copy moved on", homeCopy(u"a"_s, u"Home"_s, 4), std::nullopt, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        Bench bench;
        bench.home(row.home ? QList{*row.home} : QList<LibraryEntry>{});
        // Goes straight to the store, because saving through HubTexts takes a script and could not
        // produce this format.
        resultOf(bench.kept->saveDraft(
            tab, {.scriptId = u"a"_s, .json = uR"({"legacyBody":"Body"})"_s, .baseRev = 3, .atMs = 1}));
        // The body can be shown to the editor in every row, also while no home copy can complete
        // it.
        EXPECT_EQ(bench.texts->draftText(tab, u"a"_s), u"Body"_s);

        resultOf(bench.texts->settle(tab));

        if (row.pushed) {
            ASSERT_EQ(bench.pen->pushed.size(), 1);
            const std::optional<Script> sent = ScriptJson::tryDecode(bench.pen->pushed.first());
            ASSERT_TRUE(sent);
            // "-" stands for no source text. For a linked file the body ends up as both text and
            // source text, giving "Body|Body".
            EXPECT_EQ(sent->text() + u'|' + sent->sourceText().value_or(u"-"_s), *row.pushed);
            EXPECT_EQ(sent->title(), u"Title of a"_s) << "the home copy's script";
        } else {
            EXPECT_TRUE(bench.pen->pushed.isEmpty());
        }
        ASSERT_EQ(bench.conflicts.size(), row.conflict ? 1u : 0u);
        if (row.conflict) {
            EXPECT_EQ(bench.conflicts[0].copy.text(), u"Body"_s);
        }
        // A draft leaves the store once it is pushed or kept as a conflict copy; in the other rows
        // it waits.
        const bool settled = row.pushed || row.conflict;
        EXPECT_EQ(bench.draftTexts(), settled ? QStringList{} : QStringList{u"a=Body"_s});
    }
}

TEST_F(HubTextsTest, DraftTextShowsWhatTheEditorEdits)
{
    Bench bench;
    const struct {
        const char *name;
        std::optional<QString> json;
        std::optional<QString> shown;
    } rows[] = {
        {"no draft", std::nullopt, std::nullopt},
        {"a text", ScriptJson::encode(deviceScript(u"a"_s, u"Plain"_s)), u"Plain"_s},
        {"a linked file", ScriptJson::encode(deviceScript(u"a"_s, u"Shown"_s, 1, u"# Source"_s)),
         u"# Source"_s},
        {"earlier format", uR"({"legacyBody":"Body"})"_s, u"Body"_s},
        {"not a script", u"[1,2]"_s, std::nullopt},
        // A key besides the body is no draft of the earlier format.
        {"body and more", uR"({"legacyBody":"Body","x":1})"_s, std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // The bench is shared by all rows, so the draft of the row before has to go first.
        resultOf(bench.kept->clearDraft(tab, u"a"_s));
        if (row.json)
            resultOf(bench.kept->saveDraft(tab,
                                           {.scriptId = u"a"_s, .json = *row.json, .baseRev = 1, .atMs = 1}));
        EXPECT_EQ(bench.texts->draftText(tab, u"a"_s), row.shown);
    }
}

TEST_F(HubTextsTest, SavingADraftStampsItWithTheWallClock)
{
    Bench bench;
    bench.draft(u"a"_s, u"Mine"_s, 4);
    const std::optional<KeptTexts::Draft> draft = bench.texts->draftOf(tab, u"a"_s);
    ASSERT_TRUE(draft);
    // The store counts milliseconds and the clock microseconds; the clock has not been advanced,
    // so its start is the expected stamp.
    EXPECT_EQ(draft->atMs, VirtualClock::wallStartMicroseconds / 1000);
    EXPECT_EQ(draft->baseRev, 4);
    EXPECT_EQ(textOf(draft->json), u"Mine"_s);

    resultOf(bench.texts->clearDraft(tab, u"a"_s));
    EXPECT_EQ(bench.texts->draftOf(tab, u"a"_s), std::nullopt);
}

// The settlement is suspended in the import when its HubTexts is destroyed. Once resumed it must
// notice this and finish without touching the object or reporting a conflict.
TEST_F(HubTextsTest, ASettlementUnderWayWhenTheTextsGoEndsQuietly)
{
    Bench bench;
    bench.home({homeCopy(u"a"_s, u"Home"_s, 6)});
    bench.draft(u"a"_s, u"Mine"_s, 5);
    bench.import.hold = true;
    auto settling = bench.texts->settle(tab);
    bench.texts.reset();

    // The import belongs to the bench and outlives the texts, so it can still complete and resume
    // the settlement.
    bench.import.finish();

    EXPECT_TRUE(settling.isReady());
    EXPECT_TRUE(bench.conflicts.empty());
}

} // namespace

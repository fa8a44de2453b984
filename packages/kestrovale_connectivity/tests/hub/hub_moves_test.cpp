// Texts moving between this computer and its members over the in-memory
// LAN leg, in virtual time: reaching a device, giving and taking, copying,
// and the answers this computer gives to the moves members ask of it.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/script_json.h"
#include "hub_log_capture.h"
#include "hub_test_support.h"
#include "kestrovale/data/testing/memory_script_repository.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

/// Keeps the end of a task that the test lets run while it plays the
/// member's side.
template <typename T>
QCoro::Task<> keepEnd(QCoro::Task<T> task, std::optional<T> &into)
{
    // `into` is a reference held in the coroutine's frame, so the optional must outlive the task.
    // The tests declare it before the task, which makes it the later of the two to be destroyed.
    into = co_await task;
}

// The test plays the members: joinLinked() brings one in that may move texts, asksTo() and
// answersTo() read what the hub sent it, and from() speaks for it. The library is shared with the
// hub, so stored() shows at once what a move kept or removed.
class HubMovesTest : public TestFixture
{
protected:
    std::shared_ptr<MemoryScriptRepository> repository = std::make_shared<MemoryScriptRepository>();
    HubFixture f{HubLan::inMemory};
    LogCapture log;

    void SetUp() override
    {
        // Revision 3 matters to the release tests, where an ask must name the current revision to
        // be granted.
        repository->put(MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, u"Good evening."_s, 3));
        f.settings.scripts = repository;
        // Built on the same repository as the scripts setting, so both ways into the library see
        // the same texts.
        f.settings.sharedLibrary = std::make_shared<SharedLibrary>(repository);
        f.build();
        f.host();
    }

    // Goes the whole way to a linked device: remembered, noted with its abilities, promoted, and
    // then joined as a controller with its stored token instead of the PIN. With saysItMoves false
    // the device is linked just the same but has not announced that it moves texts.
    void joinLinked(const QString &peer, const QString &deviceId, bool saysItMoves = true)
    {
        // If no token was given, the empty string used in its place makes the join below fail, and
        // the test shows it there.
        const std::optional<QString> token = f.knownDevices->remember(deviceId, deviceId);
        f.knownDevices->note(deviceId, DeviceCapabilities{DeviceCapability::control}, DeviceKind::phone);
        ASSERT_TRUE(f.knownDevices->promote(deviceId));
        ASSERT_TRUE(joinInMemory(f, peer, deviceId, token.value_or(QString()), SessionRole::controller,
                                 LanCredentialPlace::storedToken));
        // Sent after the join, because the announcement travels over the connection that the join
        // sets up.
        if (saysItMoves)
            from(peer, PeerCapabilities{.caps = {DeviceCapability::meshPen, DeviceCapability::textMoves}});
    }
    void from(const QString &peer, const SessionMessage &message)
    {
        f.lan()->receive(peer, message);
        f.stepUntil([] { return true; });
    }
    QList<TextMoveAsk> asksTo(const QString &peer) const { return f.lan()->sentOf<TextMoveAsk>(peer); }
    QList<TextMoveAnswer> answersTo(const QString &peer) const
    {
        return f.lan()->sentOf<TextMoveAnswer>(peer);
    }
    // An absent text gives an empty optional, so the tests also use this as a check for existence.
    std::optional<Script> stored(const QString &id) { return f.run(repository->getScript(id)).value(); }
    // Needs the text to be in the library; after a give that moved it away there is nothing to
    // dereference.
    Script talk() { return *stored(u"talk"_s); }
};

TEST_F(HubMovesTest, ReachAnswersAtOnceForAConnectedDeviceAndGivesUpOnAnAbsentOneAfterItsTimeout)
{
    joinLinked(u"t"_s, u"tab"_s);
    // Drops what the joining logged, so that the checks below see the lines of reach() alone.
    LogCapture::lines().clear();
    const qint64 start = f.clock->nowMicroseconds();
    EXPECT_TRUE(f.run(f.hub->reach(u"tab"_s)));
    // Not one microsecond of virtual time may pass: a connected device is answered for without any
    // waiting.
    EXPECT_EQ(f.clock->nowMicroseconds(), start);
    EXPECT_TRUE(LogCapture::containing(u"[reach]"_s).isEmpty()) << "nobody was called";
    EXPECT_TRUE(LogCapture::containing(u"[reverse-dial]"_s).isEmpty());

    struct Row {
        const char *name;
        std::chrono::milliseconds within;
    };
    for (const Row &row : {Row{"the default", 8'000ms}, Row{"a shorter wait", 1'000ms}}) {
        LogCapture::lines().clear();
        const qint64 asked = f.clock->nowMicroseconds();
        // The first row calls reach() without a span, so it is the built-in default that gets
        // measured; passing 8 s here would prove nothing about it.
        const bool reached = row.within == 8'000ms ? f.run(f.hub->reach(u"away"_s))
                                                   : f.run(f.hub->reach(u"away"_s, row.within));
        EXPECT_FALSE(reached) << row.name;
        // The clock counts microseconds. A default wait of 8,000,000 of them becomes 8000 ms,
        // which must lie between 8000 and 8199.
        const qint64 waitedMs = (f.clock->nowMicroseconds() - asked) / 1000;
        EXPECT_GE(waitedMs, row.within.count()) << row.name;
        EXPECT_LT(waitedMs, row.within.count() + 200) << row.name;
        EXPECT_EQ(LogCapture::containing(u"[reach] away: "_s),
                  (QStringList{u"kestrovale.connectivity: [reach] away: calling"_s,
                               u"kestrovale.connectivity: [reach] away: not reached"_s}))
            << row.name;
        EXPECT_FALSE(LogCapture::containing(u"[reverse-dial] away"_s).isEmpty())
            << row.name << ": the reconnect dialled it";
    }
}

// Each row has its own reason for refusing, and all must be settled before anything is sent:
// asking first and refusing later could leave the text on both sides.
TEST_F(HubMovesTest, AGiveIsRefusedWithNothingSentWhileAnyoneEditsTheTextOrItCannotMove)
{
    joinLinked(u"t"_s, u"tab"_s);
    // Joined with the PIN and not linked, which sets it apart from "tab".
    ASSERT_TRUE(joinInMemory(f, u"s"_s, u"screen"_s, f.hub->pin()));
    // The helper makes a plain text, so its fields are taken out, the source is changed, and a new
    // script is built from them.
    ScriptFields file = MemoryScriptRepository::script(u"file"_s, u"File"_s, u"x"_s).fields();
    file.source = ScriptSource::file;
    repository->put(Script(file));

    struct Row {
        const char *name;
        QString device;
        QString scriptId;
        std::function<void()> before;
        std::function<void()> after;
    };
    const Row rows[] = {
        {"dictation holds it", u"tab"_s, u"talk"_s, [&] { f.hub->noteLocalEdit(u"talk"_s, u"dictation"_s); },
         [&] { f.hub->endLocalEdit(u"talk"_s, u"dictation"_s); }},
        {"a linked file", u"tab"_s, u"file"_s, {}, {}},
        {"a screen", u"screen"_s, u"talk"_s, {}, {}},
        {"an unknown device", u"nobody"_s, u"talk"_s, {}, {}},
    };
    for (const Row &row : rows) {
        if (row.before)
            row.before();
        EXPECT_EQ(f.run(f.hub->giveText(row.device, *stored(row.scriptId))), TextMoveOutcome::refused)
            << row.name;
        // Ends the dictation hold at once. Later rows give "talk" too and would otherwise be
        // refused for the hold and not for their own device.
        if (row.after)
            row.after();
        EXPECT_TRUE(asksTo(u"t"_s).isEmpty()) << row.name;
        EXPECT_TRUE(asksTo(u"s"_s).isEmpty()) << row.name;
        EXPECT_TRUE(stored(row.scriptId)) << row.name;
    }
}

TEST_F(HubMovesTest, AMemberHoldingThePenAlsoStopsAGive)
{
    joinLinked(u"t"_s, u"tab"_s);
    from(u"t"_s, EditLeaseRequest{.id = u"talk"_s});
    // Checked first, so that the refusal below can be put down to the granted pen. The holder is
    // the very device that would receive the text, and even that does not help.
    ASSERT_EQ(f.lan()->sentOf<EditLeaseGranted>(u"t"_s).size(), 1);
    EXPECT_EQ(f.run(f.hub->giveText(u"tab"_s, talk())), TextMoveOutcome::refused);
    EXPECT_TRUE(asksTo(u"t"_s).isEmpty());
}

TEST_F(HubMovesTest, AGivenTextLeavesOnceTheDeviceKeptItAndOnlyThatDevicesAnswerCounts)
{
    joinLinked(u"t"_s, u"tab"_s);
    // Linked in the same way as "tab", so its answer below can be turned down only because it is
    // not the device that was asked.
    joinLinked(u"o"_s, u"other"_s);
    std::optional<TextMoveOutcome> outcome;
    // The give runs on its own and stays suspended until an answer comes, which lets the test act
    // as the device in between.
    auto giving = keepEnd(f.hub->giveText(u"tab"_s, talk()), outcome);
    ASSERT_TRUE(f.stepUntil([&] { return !asksTo(u"t"_s).isEmpty(); }));
    const TextMoveAsk ask = asksTo(u"t"_s).first();
    EXPECT_EQ(ask.kind, TextMoveKind::give);
    EXPECT_EQ(ScriptJson::tryDecode(ask.json.value_or(QString()))->text(), u"Good evening."_s);

    // Another linked member cannot confirm a give it was never asked.
    from(u"o"_s, TextMoveAnswer{.req = ask.req, .verdict = TextMoveVerdict::kept, .id = u"x"_s, .rev = 1});
    EXPECT_FALSE(outcome);
    EXPECT_TRUE(stored(u"talk"_s));

    // The id is the device's own name for its new copy. The local text is removed only on this
    // answer, so until then a copy surely exists here.
    from(u"t"_s,
         TextMoveAnswer{.req = ask.req, .verdict = TextMoveVerdict::kept, .id = u"theirs"_s, .rev = 1});
    ASSERT_TRUE(f.stepUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, TextMoveOutcome::moved);
    EXPECT_FALSE(stored(u"talk"_s));
    EXPECT_FALSE(LogCapture::containing(u"[move] give talk"_s).isEmpty());
}

TEST_F(HubMovesTest, AGiveWhoseDeviceLeavesBeforeItAnswersEndsUnconfirmedAndKeepsTheText)
{
    joinLinked(u"t"_s, u"tab"_s);
    std::optional<TextMoveOutcome> outcome;
    auto giving = keepEnd(f.hub->giveText(u"tab"_s, talk()), outcome);
    // The ask must be out before the device leaves; an earlier loss would be another case, in
    // which the device cannot have kept anything.
    ASSERT_TRUE(f.stepUntil([&] { return !asksTo(u"t"_s).isEmpty(); }));
    f.lan()->leave(u"t"_s);
    ASSERT_TRUE(f.stepUntil([&] { return outcome.has_value(); }));
    EXPECT_EQ(*outcome, TextMoveOutcome::unconfirmed);
    // The device may have kept the text without getting to say so. Keeping it here risks two
    // copies, while removing it could lose the only one.
    EXPECT_TRUE(stored(u"talk"_s));
}

TEST_F(HubMovesTest, AGiveToADeviceThatNeverSaidItMovesIsRefusedAfterTwoSeconds)
{
    joinLinked(u"t"_s, u"tab"_s, false);
    EXPECT_FALSE(f.hub->movesTextsWith(u"tab"_s));
    const qint64 start = f.clock->nowMicroseconds();
    EXPECT_EQ(f.run(f.hub->giveText(u"tab"_s, talk())), TextMoveOutcome::refused);
    // The hub gives the device 2 s, that is 2,000,000 microseconds, to announce that it moves
    // texts, since the announcement comes only after the join.
    EXPECT_GE(f.clock->nowMicroseconds() - start, 2'000'000);
    EXPECT_TRUE(asksTo(u"t"_s).isEmpty());
    EXPECT_TRUE(stored(u"talk"_s));
}

TEST_F(HubMovesTest, AGiveToADeviceOutOfReachEndsUnreachableAndKeepsTheText)
{
    f.knownDevices->remember(u"tab"_s, u"Tab"_s);
    // Linked but not joined, so the device is known and would be allowed, and the missing
    // connection alone decides the outcome.
    ASSERT_TRUE(f.knownDevices->promote(u"tab"_s));
    EXPECT_EQ(f.run(f.hub->giveText(u"tab"_s, talk())), TextMoveOutcome::unreachable);
    EXPECT_TRUE(stored(u"talk"_s));
}

TEST_F(HubMovesTest, ATakenTextIsTheDevicesFreshestCopyKeptHereAsANewLocalText)
{
    joinLinked(u"t"_s, u"tab"_s);
    const Script older = MemoryScriptRepository::script(u"their"_s, u"Theirs"_s, u"Old words."_s, 4);
    const Script fresher = MemoryScriptRepository::script(u"their"_s, u"Theirs"_s, u"New words."_s, 5);
    // The snapshot tells the hub the device's present copy, revision 5, while the caller below
    // still holds revision 4. The hub has to prefer the snapshot, or old words would be kept and
    // the release would name a stale revision.
    from(u"t"_s,
         LibrarySnapshot{.entries = {{.id = u"their"_s, .rev = 5, .json = ScriptJson::encode(fresher)}}});

    std::optional<TakenText> taken;
    auto taking = keepEnd(f.hub->takeText(u"tab"_s, older), taken);
    ASSERT_TRUE(f.stepUntil([&] { return !asksTo(u"t"_s).isEmpty(); }));
    const TextMoveAsk ask = asksTo(u"t"_s).first();
    EXPECT_EQ(ask.kind, TextMoveKind::release);
    EXPECT_EQ(ask.id, u"their"_s);
    EXPECT_EQ(ask.rev, 5) << "the freshest copy's revision";
    // The answer carries no text, so the words checked below come from the copy that the hub
    // already had.
    from(u"t"_s, TextMoveAnswer{.req = ask.req, .verdict = TextMoveVerdict::released, .id = u"their"_s});
    ASSERT_TRUE(f.stepUntil([&] { return taken.has_value(); }));
    EXPECT_EQ(taken->outcome, TextMoveOutcome::moved);
    ASSERT_TRUE(taken->script);
    EXPECT_EQ(taken->script->text(), u"New words."_s);
    EXPECT_NE(taken->script->id(), u"their"_s);
    EXPECT_TRUE(stored(taken->script->id()));
}

TEST_F(HubMovesTest, ATakeTheDeviceTurnsDownRollsTheCopyBack)
{
    joinLinked(u"t"_s, u"tab"_s);
    // Counted before the take, so that the same number at the end shows that no copy stayed
    // behind, whenever it was made.
    const qsizetype before = repository->scripts().size();
    std::optional<TakenText> taken;
    auto taking = keepEnd(
        f.hub->takeText(u"tab"_s, MemoryScriptRepository::script(u"their"_s, u"Theirs"_s, u"Words."_s, 2)),
        taken);
    ASSERT_TRUE(f.stepUntil([&] { return !asksTo(u"t"_s).isEmpty(); }));
    // "held" means that the text is in use on the device, which keeps it; the caller sees this as
    // a plain refusal without a script.
    from(u"t"_s, TextMoveAnswer{.req = asksTo(u"t"_s).first().req, .verdict = TextMoveVerdict::held});
    ASSERT_TRUE(f.stepUntil([&] { return taken.has_value(); }));
    EXPECT_EQ(*taken, (TakenText{.outcome = TextMoveOutcome::refused, .script = std::nullopt}));
    EXPECT_EQ(repository->scripts().size(), before);
}

/// The moves with the drafts of linked devices' texts kept.
class HubMovesWithDraftsTest : public HubMovesTest
{
protected:
    std::shared_ptr<MemoryKeptTexts> kept = std::make_shared<MemoryKeptTexts>();

    void SetUp() override
    {
        // Must come before the base SetUp(), which builds the hub from the settings; set
        // afterwards, the store of drafts would not be there when the hub is made.
        f.settings.keptTexts = kept;
        HubMovesTest::SetUp();
    }
};

TEST_F(HubMovesWithDraftsTest, ATakeIsRefusedWithNothingSentWhileADraftOfTheTextWaits)
{
    joinLinked(u"t"_s, u"tab"_s);
    const Script theirs = MemoryScriptRepository::script(u"their"_s, u"Theirs"_s, u"Words."_s, 2);
    from(u"t"_s,
         LibrarySnapshot{.entries = {{.id = u"their"_s, .rev = 2, .json = ScriptJson::encode(theirs)}}});
    // The draft is based on revision 2, the same as in the snapshot, so it is the waiting draft
    // itself that blocks the take and not a difference of revisions.
    f.run(f.hub->texts()->saveDraft(u"tab"_s, theirs.copyWith({.text = u"My words."_s}), 2));
    const qsizetype before = repository->scripts().size();

    EXPECT_EQ(f.run(f.hub->takeText(u"tab"_s, theirs)),
              (TakenText{.outcome = TextMoveOutcome::refused, .script = std::nullopt}));
    EXPECT_TRUE(asksTo(u"t"_s).isEmpty());
    EXPECT_EQ(repository->scripts().size(), before);
    EXPECT_TRUE(kept->draftOf(u"tab"_s, u"their"_s));

    // Without the draft the same take is asked for.
    f.run(f.hub->texts()->clearDraft(u"tab"_s, u"their"_s));
    std::optional<TakenText> taken;
    auto taking = keepEnd(f.hub->takeText(u"tab"_s, theirs), taken);
    ASSERT_TRUE(f.stepUntil([&] { return !asksTo(u"t"_s).isEmpty(); }));
    // Any verdict would do here; it ends the take, so the task is not left suspended when the test
    // finishes.
    from(u"t"_s, TextMoveAnswer{.req = asksTo(u"t"_s).first().req, .verdict = TextMoveVerdict::held});
    ASSERT_TRUE(f.stepUntil([&] { return taken.has_value(); }));
}

TEST_F(HubMovesTest, ACopyIsANewLocalTextAndTheOriginalStays)
{
    ScriptFields file = MemoryScriptRepository::script(u"file"_s, u"File"_s, u"From disk."_s).fields();
    file.source = ScriptSource::file;
    // No device is joined and the script is not in the repository: a copy is made from the script
    // handed in. Unlike a give, it accepts a linked file, and the copy becomes a local text.
    const std::optional<Script> copy = f.run(f.hub->copyToLibrary(Script(file)));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy->id(), u"file"_s);
    EXPECT_EQ(copy->source(), ScriptSource::local);
    EXPECT_EQ(copy->text(), u"From disk."_s);
}

TEST_F(HubMovesTest, AGiftFromALinkedMemberIsKeptAsANewTextAndARetryGetsTheSameAnswer)
{
    joinLinked(u"t"_s, u"tab"_s);
    const QString json = ScriptJson::encode(MemoryScriptRepository::script(u"gift"_s, u"Gift"_s, u"Hi."_s));
    // A give carries the whole text in json, so id and rev stay empty and 0. The id of the new
    // text is chosen here and goes back in the answer.
    const TextMoveAsk ask{.req = u"move-1-0"_s, .kind = TextMoveKind::give, .id = {}, .rev = 0, .json = json};
    from(u"t"_s, ask);
    ASSERT_TRUE(f.stepUntil([&] { return !answersTo(u"t"_s).isEmpty(); }));
    const TextMoveAnswer answer = answersTo(u"t"_s).first();
    EXPECT_EQ(answer.verdict, TextMoveVerdict::kept);
    const std::optional<Script> kept = stored(answer.id);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->text(), u"Hi."_s);
    EXPECT_EQ(answer.rev, kept->rev());
    EXPECT_EQ(LogCapture::containing(u"[move] kept a text given by tab as "_s + answer.id).size(), 1);

    const qsizetype count = repository->scripts().size();
    // The very same ask with the same req, as a member would repeat it after losing the answer.
    // Were it handled as new, the library would gain a second copy.
    from(u"t"_s, ask);
    ASSERT_TRUE(f.stepUntil([&] { return answersTo(u"t"_s).size() == 2; }));
    // The whole answer is compared, so the retry also learns the same id and revision as before.
    EXPECT_EQ(answersTo(u"t"_s).last(), answer);
    EXPECT_EQ(repository->scripts().size(), count) << "kept once";
}

TEST_F(HubMovesTest, MoveAsksFromAMemberThatMayNotMoveTextsGoUnanswered)
{
    ASSERT_TRUE(joinInMemory(f, u"s"_s, u"screen"_s, f.hub->pin()));
    const qsizetype count = repository->scripts().size();
    // The release names the right text at its current revision 3, so a linked member would get it;
    // what this member lacks is the link.
    from(u"s"_s, TextMoveAsk{.req = u"move-1-0"_s, .kind = TextMoveKind::release, .id = u"talk"_s, .rev = 3});
    from(u"s"_s,
         TextMoveAsk{.req = u"move-1-1"_s,
                     .kind = TextMoveKind::give,
                     .id = {},
                     .rev = 0,
                     .json = ScriptJson::encode(talk())});
    // Silence can be shown only by letting time pass: a full virtual second goes by, and not even
    // a refusal is sent.
    f.clock->advance(1s);
    f.stepUntil([] { return true; });
    EXPECT_TRUE(answersTo(u"s"_s).isEmpty());
    EXPECT_EQ(repository->scripts().size(), count);
    EXPECT_TRUE(stored(u"talk"_s));
}

// The checks run in this order: missing, refused for a linked file, changed, held, released. Two
// rows meet two conditions at once to pin it down. The file is at revision 3 but asked for at 9
// and gives refused, not changed; "talk" is asked for at 2 while being edited and gives changed,
// not held.
TEST_F(HubMovesTest, AReleaseAskIsAnsweredInTheOrderOfItsChecks)
{
    joinLinked(u"t"_s, u"tab"_s);
    ScriptFields file = MemoryScriptRepository::script(u"file"_s, u"File"_s, u"x"_s, 3).fields();
    file.source = ScriptSource::file;
    repository->put(Script(file));

    struct Row {
        const char *name;
        QString id;
        qint64 rev;
        bool editedHere;
        TextMoveVerdict verdict;
        // False for "gone" because it was never here, and false for the released text because the
        // release removes it. That row must stay last, as the rows before it need "talk".
        bool staysHere;
    };
    const Row rows[] = {
        {"no such text", u"gone"_s, 3, false, TextMoveVerdict::missing, false},
        {"a linked file, even at another rev", u"file"_s, 9, false, TextMoveVerdict::refused, true},
        {"another revision, even while edited", u"talk"_s, 2, true, TextMoveVerdict::changed, true},
        {"edited here", u"talk"_s, 3, true, TextMoveVerdict::held, true},
        {"free at that revision", u"talk"_s, 3, false, TextMoveVerdict::released, false},
    };
    int asked = 0;
    for (const Row &row : rows) {
        if (row.editedHere)
            f.hub->noteLocalEdit(row.id);
        // The number is raised within the ask, so the first row sends "move-2-0" and then waits
        // for one answer. Each req is new, since a repeated one could be taken for a retry.
        from(u"t"_s,
             TextMoveAsk{.req = u"move-2-"_s + QString::number(asked++),
                         .kind = TextMoveKind::release,
                         .id = row.id,
                         .rev = row.rev});
        ASSERT_TRUE(f.stepUntil([&] { return answersTo(u"t"_s).size() == asked; })) << row.name;
        EXPECT_EQ(answersTo(u"t"_s).last().verdict, row.verdict) << row.name;
        EXPECT_EQ(stored(row.id).has_value(), row.staysHere) << row.name;
        // Without this the hold would last into the final row, which would then get held instead
        // of released.
        if (row.editedHere)
            f.hub->endLocalEdit(row.id);
    }
    // Exactly one line: the earlier ask for revision 3 was held, and only the last one was
    // released.
    EXPECT_EQ(LogCapture::containing(u"[move] tab asked to take talk@3: released"_s).size(), 1);
}

} // namespace

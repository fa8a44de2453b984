// Text moves between two devices played in one process: the caller's
// waits, the desk's memory of answers, and gives and takes with lost
// answers, edits meanwhile and roll-backs, in virtual time.
#include "kestrovale/session/services/text_move_caller.h"
#include "kestrovale/session/services/text_move_desk.h"
#include "kestrovale/session/services/text_mover.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "task_result.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using testing::VirtualClock;

/// Runs a task that waits on virtual timers: the clock moves from timer to
/// timer until the task ends.
template <typename T>
T runInVirtualTime(VirtualClock &clock, QCoro::Task<T> task)
{
    // Lives outside the coroutine, which fills it through a reference, so the loop below can see
    // when the task has ended.
    std::optional<T> result;
    // The task and the target come in as parameters, which the coroutine frame keeps, and not as
    // captures, which would stay in the lambda object.
    auto keep = [](QCoro::Task<T> running, std::optional<T> &into) -> QCoro::Task<> {
        T value = co_await running;
        into.emplace(std::move(value));
    };
    // QCoro starts a task at once, so one that never has to wait has filled `result` before the
    // loop is reached and the clock does not move.
    auto kept = keep(std::move(task), result);
    // Stops as well when no timer is left. Nothing could then wake the task, so a stuck one fails
    // the check below and does not hang the test.
    while (!result && clock.advanceToNextTimer()) {}
    EXPECT_TRUE(result.has_value()) << "the task never ended";
    // The empty value lets the test go on after the failure has been noted; it asks for a `T` that
    // can be made from nothing.
    return result ? std::move(*result) : T{};
}

/// The other device: its texts, its desk, and whether it is there and
/// answers.
struct Peer {
    std::map<QString, LibraryEntry> texts;
    // Counts stores and never goes down, not even when a text is released, so a copy stored twice
    // shows up and one taken back still counts.
    int stored = 0;
    bool reachable = true;
    /// Answers dropped on the way back, counted down.
    int answersLost = 0;
    // While this is false the ask does not even reach the desk. With `answersLost` the desk does
    // its work and just the answer disappears.
    bool answers = true;
    QSet<QString> held;
    // Both callbacks hold `this`, so a peer must not move once built; the test class therefore
    // keeps it behind a pointer. The first stores a text and names its new id and revision, the
    // second decides on a release.
    TextMoveDesk desk{
        TextMoveDeskSettings{[this](QString, QString json) -> QCoro::Task<std::optional<TextMoveKept>> {
                                 const QString id = u"there-%1"_s.arg(++stored);
                                 texts[id] = {id, 1, json};
                                 co_return TextMoveKept{id, 1};
                             },
                             [this](QString, QString id, qint64 rev) -> QCoro::Task<TextMoveVerdict> {
                                 // The order of the checks decides the verdict: a text that is
                                 // held and also at another revision is reported as held. Only a
                                 // release that passes all three erases the text, so running it a
                                 // second time would find it missing.
                                 const auto found = texts.find(id);
                                 if (found == texts.end())
                                     co_return TextMoveVerdict::missing;
                                 if (held.contains(id))
                                     co_return TextMoveVerdict::held;
                                 if (found->second.rev != rev)
                                     co_return TextMoveVerdict::changed;
                                 texts.erase(found);
                                 co_return TextMoveVerdict::released;
                             }}};
};

// Joins the two devices without a network: the mover asks through `caller`, whose messages go to
// `deliver`, on to the peer's desk, and back into `caller.handle`. Waits run on the one virtual
// clock.
class TextMoveTest : public testing::TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    TextMoveCaller caller{clock};
    std::unique_ptr<Peer> peerHolder = std::make_unique<Peer>();
    Peer *peerPtr = peerHolder.get();
    // Replaces texts, counters and the desk with its remembered answers. The mover's callbacks
    // look the peer up on each call and so follow the change, but a reference taken from `peer()`
    // earlier is dead afterwards.
    void freshPeer()
    {
        peerHolder = std::make_unique<Peer>();
        peerPtr = peerHolder.get();
    }
    Peer &peer() { return *peerPtr; }
    std::vector<TextMoveAsk> asks;
    std::vector<QString> lines;
    int reaches = 0;

    // Each mover has an id source of its own, so request ids can recur from one table row to the
    // next. That is why rows call `freshPeer`: a desk that remembered an earlier row would answer
    // from it.
    TextMover mover()
    {
        TextMoverSettings settings;
        // Answers at once and ignores the time it is allowed, so reaching adds nothing to the
        // measured waits.
        settings.reach = [this](QString, std::chrono::microseconds) -> QCoro::Task<bool> {
            ++reaches;
            co_return peer().reachable;
        };
        settings.ask = [this](QString device, TextMoveAsk ask) -> QCoro::Task<TextMoveReply> {
            // The desk runs inside the send callback, so an answer may arrive before the wait for
            // it is awaited.
            auto asking = caller.ask(
                device, [this, device](const SessionMessage &m) { deliver(device, m); }, ask);
            TextMoveReply reply = co_await asking;
            co_return reply;
        };
        settings.log = [this](const QString &line) { lines.push_back(line); };
        settings.clock = clock;
        settings.ids = std::make_shared<SessionIdSource>(clock);
        return TextMover(settings);
    }

    void deliver(const QString &device, const SessionMessage &message)
    {
        // Throws if the caller sends anything but a move ask, which would fail the test.
        const auto &ask = std::get<TextMoveAsk>(message);
        // Recorded before the peer gets a chance to stay silent, so `asks` counts tries, whether
        // answered or not.
        asks.push_back(ask);
        if (!peer().answers)
            return;
        peer().desk.handle(device, ask, [this](const TextMoveAnswer &answer) {
            // The desk has already acted and remembered its answer here. With 1 to lose, the first
            // answer vanishes and the retry's gets through.
            if (peer().answersLost > 0) {
                --peer().answersLost;
                return;
            }
            caller.handle(answer);
        });
    }
};

// This device's side of a give: one entry, and callbacks that read and delete it. They hold
// `this`, so it must outlive the move.
struct Local {
    std::optional<LibraryEntry> entry;
    /// Applied to the entry once it has been read this many times.
    std::function<void(LibraryEntry &)> editAfterFirstRead;
    int reads = 0;
    std::vector<QString> deleted;

    TextMover::ReadLocal read()
    {
        return [this]() -> QCoro::Task<std::optional<LibraryEntry>> {
            // The change is made on the second read, before the copy is taken, so that read
            // already returns it: revision 1 first, then 2, or nothing at all if the change
            // removed the entry.
            if (++reads == 2 && editAfterFirstRead && entry)
                editAfterFirstRead(*entry);
            // A copy: QCoro moves what `co_return` names.
            std::optional<LibraryEntry> current = entry;
            co_return current;
        };
    }
    TextMover::DeleteLocal remove()
    {
        return [this](QString id) -> QCoro::Task<> {
            // Noted apart from the entry, because an entry may also vanish by an edit; `deleted`
            // shows that the mover itself asked for it.
            deleted.push_back(id);
            entry.reset();
            co_return;
        };
    }
};

TEST_F(TextMoveTest, AGiveEndsByItsVerdictsAndALostAnswerIsRetriedWithoutAStoreTwice)
{
    struct Row {
        const char *name;
        std::function<void(Peer &, Local &)> arrange;
        TextMoveOutcome outcome;
        QString line;
        bool deletedHere;
        // Stores made at the peer, not texts left there: the row edited meanwhile expects 1
        // although its copy is taken back.
        int storedThere;
    };
    // In the row with a lost answer the desk stores there-1, the answer is dropped, and the retry
    // with the same id gets the remembered answer. So the outcome is moved, with one store.
    const std::vector<Row> rows = {
        {"moved", [](Peer &, Local &) {}, TextMoveOutcome::moved, u"give s1 → tv: moved, there-1 there"_s,
         true, 1},
        {"the first answer lost", [](Peer &p, Local &) { p.answersLost = 1; }, TextMoveOutcome::moved,
         u"give s1 → tv: moved, there-1 there"_s, true, 1},
        {"unreachable", [](Peer &p, Local &) { p.reachable = false; }, TextMoveOutcome::unreachable,
         u"give s1 → tv: unreachable"_s, false, 0},
        {"never answered", [](Peer &p, Local &) { p.answers = false; }, TextMoveOutcome::unconfirmed,
         u"give s1 → tv: no answer (unconfirmed)"_s, false, 0},
        {"edited here meanwhile",
         [](Peer &, Local &l) { l.editAfterFirstRead = [](LibraryEntry &e) { e.rev = 2; }; },
         TextMoveOutcome::refused, u"give s1 → tv: edited here meanwhile, copy taken back"_s, false, 1},
        {"gone here meanwhile",
         [](Peer &, Local &l) { l.editAfterFirstRead = [&l](LibraryEntry &) { l.entry.reset(); }; },
         TextMoveOutcome::moved, u"give s1 → tv: kept, already gone here"_s, false, 1},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        freshPeer();
        asks.clear();
        lines.clear();
        Local local{LibraryEntry{u"s1"_s, 1, u"{\"text\":\"hi\"}"_s}};
        // Must follow the fresh peer and the new local entry, since it changes both, and come
        // before the move that is to meet the changes.
        row.arrange(peer(), local);
        TextMover m = mover();
        EXPECT_EQ(runInVirtualTime(*clock, m.give(u"tv"_s, local.read(), local.remove())), row.outcome);
        // Each move writes exactly one line, whatever number of tries it took.
        EXPECT_EQ(lines, std::vector<QString>{row.line});
        EXPECT_EQ(!local.deleted.empty(), row.deletedHere);
        EXPECT_EQ(peer().stored, row.storedThere);
        // Every try of one ask bears its request id.
        for (const TextMoveAsk &ask : asks) {
            // Taking back an edited copy is a release, another ask with its own id, so gives alone
            // are compared. In the unreachable row `asks` is empty and `front()` is not reached.
            if (ask.kind == TextMoveKind::give) {
                EXPECT_EQ(ask.req, asks.front().req);
            }
        }
    }
}

TEST_F(TextMoveTest, ADeviceThatNeverAnswersIsAskedThreeTimesWithinThePatience)
{
    peer().answers = false;
    Local local{LibraryEntry{u"s1"_s, 1, u"{}"_s}};
    TextMover m = mover();
    const qint64 start = clock->nowMicroseconds();
    EXPECT_EQ(runInVirtualTime(*clock, m.give(u"tv"_s, local.read(), local.remove())),
              TextMoveOutcome::unconfirmed);
    EXPECT_EQ(asks.size(), 3u);
    // Three tries of 8 s each make 24 s, and nothing else may add to it. The 8 s are those of the
    // caller's own test further down.
    EXPECT_EQ(clock->nowMicroseconds() - start, std::chrono::microseconds(24s).count());
    // The id is made before the first wait, so it bears the clock's starting time although 24 s
    // have passed by now.
    EXPECT_TRUE(asks[0].req.startsWith(u"move-"_s + QString::number(VirtualClock::wallStartMicroseconds)
                                       + u"-"_s));
}

// A take has its copy here before it asks the device to release the text, so a refusal has to
// delete that copy again. Silence must not: the device may have let go already, and two copies are
// better than none.
TEST_F(TextMoveTest, ATakeKeepsItsCopyOnlyWhenTheDeviceLetsGoOrCannotSay)
{
    struct Row {
        const char *name;
        std::function<void(Peer &)> arrange;
        TextTakeResult result;
        QString line;
        bool rolledBack;
    };
    const std::vector<Row> rows = {
        {"released",
         [](Peer &) {},
         {TextMoveOutcome::moved, u"here-1"_s},
         u"take d1 ← tv: released, moved"_s,
         false},
        {"missing there",
         [](Peer &p) { p.texts.clear(); },
         {TextMoveOutcome::moved, u"here-1"_s},
         u"take d1 ← tv: missing, moved"_s,
         false},
        {"held there",
         [](Peer &p) { p.held.insert(u"d1"_s); },
         {TextMoveOutcome::refused},
         u"take d1 ← tv: held, copy rolled back"_s,
         true},
        {"changed there",
         [](Peer &p) { p.texts[u"d1"_s].rev = 5; },
         {TextMoveOutcome::refused},
         u"take d1 ← tv: changed, copy rolled back"_s,
         true},
        {"reached but silent",
         [](Peer &p) { p.answers = false; },
         {TextMoveOutcome::unconfirmed, u"here-1"_s},
         u"take d1 ← tv: no answer, both kept"_s,
         false},
        {"unreachable",
         [](Peer &p) { p.reachable = false; },
         {TextMoveOutcome::unreachable},
         u"take d1 ← tv: unreachable"_s,
         false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        freshPeer();
        // Set before `arrange`, which removes or alters it. The take names revision 3 as well; the
        // row that sets 5 makes the two differ and gets the verdict changed.
        peer().texts[u"d1"_s] = {u"d1"_s, 3, u"{}"_s};
        lines.clear();
        row.arrange(peer());
        std::vector<QString> imported, deleted;
        TextMover m = mover();
        const TextTakeResult result = runInVirtualTime(
            *clock,
            m.take(
                u"tv"_s, u"d1"_s, 3, u"{}"_s,
                [&](QString json) -> QCoro::Task<std::optional<QString>> {
                    // The callbacks hold references to this row's vectors, which is sound because
                    // the task is run to its end within this statement.
                    imported.push_back(json);
                    co_return u"here-1"_s;
                },
                [&](QString id) -> QCoro::Task<> {
                    deleted.push_back(id);
                    co_return;
                }));
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(lines, std::vector<QString>{row.line});
        // A roll-back must name here-1, the id the import gave out, and not d1, the id on the
        // other device.
        EXPECT_EQ(deleted, row.rolledBack ? std::vector<QString>{u"here-1"_s} : std::vector<QString>{});
    }
}

TEST_F(TextMoveTest, TheDeskAnswersARetryFromMemoryUntil128NewerAnswersPushItOut)
{
    std::vector<TextMoveAnswer> answers;
    const auto reply = [&](const TextMoveAnswer &a) { answers.push_back(a); };
    const TextMoveAsk first{u"r0"_s, TextMoveKind::give, {}, 0, u"{}"_s};
    peer().desk.handle(u"tv"_s, first, reply);
    // The same device and id again: the answer comes from memory, so nothing is stored and both
    // answers are equal.
    peer().desk.handle(u"tv"_s, first, reply);
    EXPECT_EQ(peer().stored, 1);
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0], answers[1]);
    EXPECT_EQ(answers[0], (TextMoveAnswer{u"r0"_s, TextMoveVerdict::kept, u"there-1"_s, 1}));
    // The same request id from another device is another ask.
    peer().desk.handle(u"phone"_s, first, reply);
    EXPECT_EQ(peer().stored, 2);

    // 128 remembered now, the first among them.
    for (int i = 1; i <= 126; ++i)
        peer().desk.handle(u"tv"_s, {u"r%1"_s.arg(i), TextMoveKind::release, u"none"_s}, reply);
    // So far r0 from tv, r0 from phone and r1 to r126 make 1 + 1 + 126 = 128. The releases find no
    // such text and store nothing, so `stored` moves by gives alone.
    peer().desk.handle(u"tv"_s, first, reply);
    EXPECT_EQ(peer().stored, 2);
    // The 129th answer pushes out the oldest, r0 from tv. Its retry just above has not made it
    // newer, or phone's r0 would go in its place and the count below would stay at 2.
    peer().desk.handle(u"tv"_s, {u"r127"_s, TextMoveKind::release, u"none"_s}, reply);
    peer().desk.handle(u"tv"_s, first, reply);
    EXPECT_EQ(peer().stored, 3);
}

TEST_F(TextMoveTest, TheCallerEndsAWaitAtItsTimeAtANewerAskAndWhenTheLinkGoesDown)
{
    std::vector<SessionMessage> sent;
    const auto send = [&](const SessionMessage &m) { sent.push_back(m); };
    const TextMoveAsk ask{u"m1"_s, TextMoveKind::release, u"d1"_s, 1};
    // What a wait returns when it ends without an answer, be it by time, by a newer ask or by a
    // lost link.
    const TextMoveReply none{true, std::nullopt};

    auto timed = caller.ask(u"tv"_s, send, ask);
    clock->advance(8s);
    EXPECT_EQ(testing::resultOf(std::move(timed)), none);
    // The wait is over, yet the late answer still counts as handled: the result tells whether the
    // message is of the caller's kind, not whether somebody waits for it.
    EXPECT_TRUE(caller.handle(TextMoveAnswer{u"m1"_s, TextMoveVerdict::released}));

    auto older = caller.ask(u"tv"_s, send, ask);
    // A second ask to the same device ends the first at once, with no time passing. Both bear the
    // id m1, so the answer below must go to the newer one.
    auto newer = caller.ask(u"tv"_s, send, ask);
    EXPECT_EQ(testing::resultOf(std::move(older)), none);
    caller.handle(TextMoveAnswer{u"m1"_s, TextMoveVerdict::released});
    EXPECT_EQ(testing::resultOf(std::move(newer)).answer->verdict, TextMoveVerdict::released);

    auto down = caller.ask(u"tv"_s, send, ask);
    auto other = caller.ask(u"phone"_s, send, {u"m2"_s, TextMoveKind::release, u"d1"_s, 1});
    // Ends the waits for tv alone; the one for phone goes on and gets its answer below.
    caller.linkDown(u"tv"_s);
    EXPECT_EQ(testing::resultOf(std::move(down)), none);
    // The one timer left is phone's, so the waits that ended early have given theirs up.
    EXPECT_EQ(clock->pendingTimerCount(), 1);
    // Another kind of message is turned down, which leaves it for some other handler.
    EXPECT_FALSE(caller.handle(EditLeaseRequest{u"x"_s}));
    caller.handle(TextMoveAnswer{u"m2"_s, TextMoveVerdict::missing});
    EXPECT_EQ(testing::resultOf(std::move(other)).answer->verdict, TextMoveVerdict::missing);
    // One message for each of the five asks: timed, older, newer, down and other.
    EXPECT_EQ(sent.size(), 5u);
}

} // namespace
} // namespace kestrovale

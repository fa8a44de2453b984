// Two linked computers in one process over the real WebSocket server at
// 127.0.0.1: B joins A's show with the token A issued it and plays a linked
// member's side with the session's own pen client and move desk on its
// joined session. B is refused the pen of a text A is editing, and texts
// move both ways so that afterwards exactly one of them holds each.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/member_channel.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/session/services/edit_lease_client.h"
#include "kestrovale/session/services/text_move_desk.h"
#include "kestrovale/session/transport_member_session.h"
#include "kestrovale/connectivity/testing/linked_hubs_test_base.h"
#include "kestrovale/data/testing/memory_script_repository.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Checks edit pens and text moves between two hubs, with A driven through its hub's own calls and
// B's side answered by a pen client and a move desk. SetUp gives A its library, links and joins
// the two, then wires B's joined session: what it receives goes to the pen client, and move asks
// go to the desk as well, which changes B's library. A move needs answers from the other side
// while the test steps the loop, so keepEnd awaits its task and leaves the result in an optional
// that the test polls.
template <typename T>
QCoro::Task<> keepEnd(QCoro::Task<T> task, std::optional<T> &into)
{
    into = co_await task;
}

class MovesTwoHubsTest : public LinkedHubsTestBase
{
protected:
    std::shared_ptr<MemoryScriptRepository> libraryOfA = std::make_shared<MemoryScriptRepository>();
    std::shared_ptr<MemoryScriptRepository> libraryOfB = std::make_shared<MemoryScriptRepository>();
    /// B's side of the channel: its asks for A's pens and its answers to
    /// A's moves.
    std::unique_ptr<EditLeaseClient> pensOfB;
    std::unique_ptr<TextMoveDesk> deskOfB;
    QMetaObject::Connection heardByB;

    void SetUp() override
    {
        // Both settings point at the same repository, so a text a test puts into libraryOfA is the
        // one the hub lends, updates and moves. They are set before the base class builds the hub.
        a.settings.scripts = libraryOfA;
        a.settings.sharedLibrary = std::make_shared<SharedLibrary>(libraryOfA);
        ASSERT_NO_FATAL_FAILURE(buildLinkedAndHost());
        ASSERT_TRUE(joinA());
        playMemberSideOfB();
    }
    void TearDown() override
    {
        // Disconnected first, so that no late message reaches a pen client that is already
        // disposed.
        QObject::disconnect(heardByB);
        // GoogleTest runs TearDown even after a fatal failure in SetUp, so the client may never
        // have been made.
        if (pensOfB)
            pensOfB->dispose();
    }

    void playMemberSideOfB()
    {
        TransportMemberSession *session = b.hub->joinedSession();
        ASSERT_TRUE(session);
        // Holds the session as a raw pointer and is copied into the pen client and the message
        // handler, so the session has to outlive their use of it.
        const auto send = [session](const SessionMessage &message) { session->sendMedia(message); };
        pensOfB = std::make_unique<EditLeaseClient>(EditLeaseClientSettings{.send = send, .timers = b.clock});
        // The desk's two callbacks work on libraryOfB: give stores a text that arrives, release
        // lets go of one that A takes.
        deskOfB = std::make_unique<TextMoveDesk>(TextMoveDeskSettings{
            .give = [this](QString, QString json) -> QCoro::Task<std::optional<TextMoveKept>> {
                // JSON that does not decode gives no receipt, and B's library stays as it was.
                const std::optional<Script> given = ScriptJson::tryDecode(json);
                if (!given)
                    co_return std::nullopt;
                // B keeps the text under an id of its own, so the receipt has to tell A which id
                // and revision it now has there.
                const Script kept = given->withId(u"kept-on-b"_s);
                libraryOfB->put(kept);
                co_return TextMoveKept{.id = kept.id(), .rev = kept.rev()};
            },
            .release = [this](QString, QString id, qint64 rev) -> QCoro::Task<TextMoveVerdict> {
                for (const Script &held : libraryOfB->scripts()) {
                    if (held.id() != id)
                        continue;
                    // The text goes only if it is still at the revision A asked for. One edited
                    // since then stays and is answered with changed.
                    if (held.rev() != rev)
                        co_return TextMoveVerdict::changed;
                    // The coroutine returns right after the removal, so the loop never goes on
                    // over a changed library.
                    libraryOfB->remove(id);
                    co_return TextMoveVerdict::released;
                }
                co_return TextMoveVerdict::missing;
            },
        });
        heardByB = QObject::connect(session, &MemberSession::messageReceived, session,
                                    [this, send](const SessionMessage &message) {
                                        pensOfB->handle(message);
                                        if (const auto *ask = std::get_if<TextMoveAsk>(&message))
                                            deskOfB->handle(idOfA, *ask, send);
                                    });
        // A moves texts with B only once it knows that B can, and the message crosses a real
        // socket, so setup waits until A's hub says so.
        send(PeerCapabilities{.caps = {DeviceCapability::meshPen, DeviceCapability::textMoves}});
        ASSERT_TRUE(a.stepUntil([&] { return a.hub->movesTextsWith(idOfB); }));
    }
    // An empty optional means that A holds no text with this id.
    std::optional<Script> onA(const QString &id) { return a.run(libraryOfA->getScript(id)).value(); }
};

TEST_F(MovesTwoHubsTest, BIsRefusedThePenOfATextAIsEditingAndGetsItOnceAStops)
{
    libraryOfA->put(MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, u"Good evening."_s));
    ASSERT_TRUE(a.hub->noteLocalEdit(u"talk"_s));
    // B is told who holds the pen: the denial carries A's device name.
    EXPECT_EQ(a.run(pensOfB->acquire(u"talk"_s)), EditLeaseState(EditLeaseDeniedState{u"Studio Desk"_s}));

    a.hub->endLocalEdit(u"talk"_s);
    EXPECT_EQ(a.run(pensOfB->acquire(u"talk"_s)), EditLeaseState(EditLeaseHolding{}));
    // While B holds the pen A is refused under any kind of editor, here titles, though its earlier
    // edit was noted without one.
    EXPECT_FALSE(a.hub->noteLocalEdit(u"talk"_s, u"titles"_s));
    EXPECT_EQ(a.hub->remoteEditorOf(u"talk"_s), u"Side Desk"_s);

    // B's change under its pen lands in A's library.
    const Script changed = onA(u"talk"_s)->copyWith({.text = u"Good morning."_s});
    // The update carries the whole text, built from A's copy so that the id stays the same, and it
    // needs the pen acquired above.
    pensOfB->pushUpdate(u"talk"_s, ScriptJson::encode(changed));
    ASSERT_TRUE(a.stepUntil([&] { return onA(u"talk"_s)->text() == u"Good morning."_s; }));
}

TEST_F(MovesTwoHubsTest, ATextGivenToBLeavesAAndATextTakenFromBLeavesB)
{
    libraryOfA->put(MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, u"Good evening."_s));
    // Declared before the task, because keepEnd writes into it by reference when the move ends.
    std::optional<TextMoveOutcome> given;
    auto giving = keepEnd(a.hub->giveText(idOfB, *onA(u"talk"_s)), given);
    ASSERT_TRUE(a.stepUntil([&] { return given.has_value(); }));
    EXPECT_EQ(*given, TextMoveOutcome::moved);
    EXPECT_FALSE(onA(u"talk"_s));
    ASSERT_EQ(libraryOfB->scripts().size(), 1);
    EXPECT_EQ(libraryOfB->scripts().first().text(), u"Good evening."_s);

    // Taken back by B's own copy, since B holds it as kept-on-b. An ask for talk would find
    // nothing there, and a different revision would be refused.
    const Script onB = libraryOfB->scripts().first();
    std::optional<TakenText> taken;
    auto taking = keepEnd(a.hub->takeText(idOfB, onB), taken);
    ASSERT_TRUE(a.stepUntil([&] { return taken.has_value(); }));
    EXPECT_EQ(taken->outcome, TextMoveOutcome::moved);
    ASSERT_TRUE(taken->script);
    EXPECT_EQ(taken->script->text(), u"Good evening."_s);
    // Looked up by the id in the result, so the test does not depend on which id A files the text
    // under.
    EXPECT_TRUE(onA(taken->script->id()));
    EXPECT_TRUE(libraryOfB->scripts().isEmpty());
}

} // namespace

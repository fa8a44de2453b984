// Two linked computers in one process over the real WebSocket server at
// 127.0.0.1: A keeps a draft of a text whose home is B, and B, joined to
// A's show, plays a linked member's side with the session's own pen host
// over its library. Once B reports its library, the draft goes home under
// B's pen while B's text is still where the draft began, and becomes a new
// text of A's when B's text moved on meanwhile.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/member_channel.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/session/services/edit_lease_host.h"
#include "kestrovale/session/services/edit_lease_registry.h"
#include "kestrovale/session/transport_member_session.h"
#include "linked_hubs_test_base.h"
#include "kestrovale/data/testing/memory_script_repository.h"

#include <gtest/gtest.h>

#include <vector>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class DraftsTwoHubsTest : public LinkedHubsTestBase
{
protected:
    std::shared_ptr<MemoryScriptRepository> libraryOfA = std::make_shared<MemoryScriptRepository>();
    std::shared_ptr<MemoryScriptRepository> libraryOfB = std::make_shared<MemoryScriptRepository>();
    std::shared_ptr<MemoryKeptTexts> keptByA = std::make_shared<MemoryKeptTexts>();
    /// B's side of the channel: the pens of its texts, which A asks for.
    std::shared_ptr<EditLeaseRegistry> pensOnB = std::make_shared<EditLeaseRegistry>(b.clock);
    std::unique_ptr<EditLeaseHost> penHostOfB;
    std::function<void(const SessionMessage &)> sendFromB;
    QMetaObject::Connection heardByB;
    std::vector<HubDraftConflict> conflicts;

    void SetUp() override
    {
        a.settings.scripts = libraryOfA;
        a.settings.keptTexts = keptByA;
        ASSERT_NO_FATAL_FAILURE(buildLinkedAndHost());
        ASSERT_NE(a.hub->texts(), nullptr);
        QObject::connect(a.hub->texts(), &HubTexts::conflicts, a.hub.get(),
                         [this](const HubDraftConflict &conflict) { conflicts.push_back(conflict); });
        ASSERT_TRUE(joinA());
        playMemberSideOfB();
    }
    void TearDown() override
    {
        QObject::disconnect(heardByB);
        if (penHostOfB)
            penHostOfB->dispose();
    }

    /// B answers A's pen asks on its own texts and saves A's changes under
    /// a pen as the text's next revision.
    void playMemberSideOfB()
    {
        TransportMemberSession *session = b.hub->joinedSession();
        ASSERT_TRUE(session);
        sendFromB = [session](const SessionMessage &message) { session->sendMedia(message); };
        penHostOfB = std::make_unique<EditLeaseHost>(EditLeaseHostSettings{
            .memberName = u"Studio Desk"_s,
            .memberHolder = u"session:"_s + idOfA,
            .onUpdate =
                [this](const QString &scriptId, const QString &json) {
                    const std::optional<Script> changed = ScriptJson::tryDecode(json);
                    const std::optional<Script> held = onB(scriptId);
                    if (!changed || !held || changed->id() != scriptId)
                        return;
                    ScriptFields fields = changed->fields();
                    fields.rev = held->rev() + 1;
                    libraryOfB->put(Script(fields));
                },
            .registry = pensOnB,
            .send = sendFromB,
            .timers = b.clock,
        });
        heardByB = QObject::connect(session, &MemberSession::messageReceived, session,
                                    [this](const SessionMessage &message) { penHostOfB->handle(message); });
    }

    std::optional<Script> onB(const QString &id) const
    {
        for (const Script &held : libraryOfB->scripts()) {
            if (held.id() == id)
                return held;
        }
        return std::nullopt;
    }
    /// B tells A its whole library, and A has kept it.
    void reportLibraryOfB()
    {
        LibrarySnapshot snapshot;
        for (const Script &held : libraryOfB->scripts())
            snapshot.entries.append(
                LibraryEntry{.id = held.id(), .rev = held.rev(), .json = ScriptJson::encode(held)});
        sendFromB(snapshot);
        ASSERT_TRUE(a.stepUntil([&] {
            const std::optional<LibraryEntry> home = keptByA->textOf(idOfB, u"talk"_s);
            return home && home->rev == onB(u"talk"_s)->rev();
        }));
    }
    /// A's draft of B's text, started from B's text as A last saw it.
    void draftOnA(const QString &text)
    {
        const Script home = *onB(u"talk"_s);
        a.run(a.hub->texts()->saveDraft(idOfB, home.copyWith({.text = text}), home.rev()));
        ASSERT_TRUE(keptByA->draftOf(idOfB, u"talk"_s));
    }
};

TEST_F(DraftsTwoHubsTest, ADraftOfBsUnmovedTextGoesHomeUnderBsPenOnceBReportsItsLibrary)
{
    libraryOfB->put(MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, u"Good evening."_s, 5));
    reportLibraryOfB();
    draftOnA(u"Good morning."_s);

    reportLibraryOfB();
    ASSERT_TRUE(a.stepUntil([&] { return onB(u"talk"_s)->text() == u"Good morning."_s; }));
    EXPECT_EQ(onB(u"talk"_s)->rev(), 6);
    ASSERT_TRUE(a.stepUntil([&] { return !keptByA->draftOf(idOfB, u"talk"_s); }));
    // The pen is given back once the text is home.
    EXPECT_TRUE(a.stepUntil([&] { return pensOnB->currentEditors().size() == 0; }));
    EXPECT_TRUE(conflicts.empty());
    EXPECT_TRUE(libraryOfA->scripts().isEmpty());
}

TEST_F(DraftsTwoHubsTest, ADraftOfATextThatMovedOnOnBBecomesANewTextOfAAndIsToldAsAConflict)
{
    libraryOfB->put(MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, u"Good evening."_s, 5));
    reportLibraryOfB();
    draftOnA(u"Good morning."_s);

    libraryOfB->put(MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, u"Good night."_s, 6));
    reportLibraryOfB();
    ASSERT_TRUE(a.stepUntil([&] { return !conflicts.empty(); }));
    ASSERT_EQ(conflicts.size(), 1u);
    EXPECT_EQ(conflicts.front().deviceId, idOfB);
    EXPECT_EQ(conflicts.front().scriptId, u"talk"_s);
    EXPECT_FALSE(keptByA->draftOf(idOfB, u"talk"_s));

    ASSERT_EQ(libraryOfA->scripts().size(), 1);
    const Script copy = libraryOfA->scripts().first();
    EXPECT_EQ(copy.id(), conflicts.front().copy.id());
    EXPECT_EQ(copy.text(), u"Good morning."_s);
    EXPECT_EQ(copy.source(), ScriptSource::local);
    // B's text stays as B left it.
    EXPECT_EQ(onB(u"talk"_s)->text(), u"Good night."_s);
    EXPECT_EQ(onB(u"talk"_s)->rev(), 6);
}

} // namespace

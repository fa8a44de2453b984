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
#include "kestrovale/connectivity/testing/member_texts_side.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/connectivity/testing/linked_hubs_test_base.h"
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
    std::shared_ptr<MemoryKeptTexts> keptByA = std::make_shared<MemoryKeptTexts>();
    /// B's side of the channel: the pens of its texts, which A asks for,
    /// and A's changes under a pen saved as the text's next revision.
    std::unique_ptr<MemberTextsSide> sideOfB;
    std::shared_ptr<MemoryScriptRepository> libraryOfB;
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
        sideOfB = std::make_unique<MemberTextsSide>(b.clock, idOfA, u"Studio Desk"_s);
        libraryOfB = sideOfB->library;
        ASSERT_TRUE(sideOfB->play(b.hub->joinedSession()));
    }
    void TearDown() override { sideOfB.reset(); }

    std::optional<Script> onB(const QString &id) const { return sideOfB->textOf(id); }
    /// B tells A its whole library, and A has kept it.
    void reportLibraryOfB()
    {
        sideOfB->reportLibrary();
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
    EXPECT_TRUE(a.stepUntil([&] { return sideOfB->pens->currentEditors().size() == 0; }));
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

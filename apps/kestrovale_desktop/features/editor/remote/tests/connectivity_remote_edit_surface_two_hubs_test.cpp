// The remote editor's surface over a real hub: two linked computers in one
// process over the WebSocket server at 127.0.0.1. A is this computer and
// edits a text whose home is B; B, joined to A's show, answers A's pen asks
// on its texts and saves A's changes under a pen. B joins through a relay
// the test can cut, so that its channel can break off mid-edit without a
// goodbye and come back.
#include "kestrovale/connectivity/hub_texts.h"
#include "kestrovale/connectivity/testing/linked_hubs_test_base.h"
#include "kestrovale/connectivity/testing/member_texts_side.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/data/testing/memory_script_repository.h"
#include "kestrovale/editor_remote/connectivity_remote_edit_surface.h"
#include "kestrovale/editor_remote/remote_edit_model.h"
#include "kestrovale/session/testing/faulty_link.h"
#include "kestrovale/session/transport_member_session.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class SurfaceTwoHubsTest : public LinkedHubsTestBase
{
protected:
    std::shared_ptr<MemoryScriptRepository> libraryOfA = std::make_shared<MemoryScriptRepository>();
    std::shared_ptr<MemoryKeptTexts> keptByA = std::make_shared<MemoryKeptTexts>();
    std::unique_ptr<FaultyLink> link;
    std::unique_ptr<MemberTextsSide> sideOfB;
    std::unique_ptr<ConnectivityRemoteEditSurface> surface;
    QList<EditLeaseStatus> pensHeard;
    QList<HubDraftConflict> conflicts;

    void SetUp() override
    {
        a.settings.scripts = libraryOfA;
        a.settings.keptTexts = keptByA;
        ASSERT_NO_FATAL_FAILURE(buildLinkedAndHost());
        // The fixture owns A's hub and outlives the surface.
        surface = std::make_unique<ConnectivityRemoteEditSurface>(
            std::shared_ptr<DesktopConnectivity>(a.hub.get(), [](DesktopConnectivity *) {}));
        QObject::connect(surface.get(), &RemoteEditSurface::penStates,
                         [this](const QString &deviceId, const EditLeaseStatus &status) {
                             if (deviceId == idOfB)
                                 pensHeard.append(status);
                         });
        QObject::connect(surface.get(), &RemoteEditSurface::draftConflicts,
                         [this](const HubDraftConflict &conflict) { conflicts.append(conflict); });

        link = std::make_unique<FaultyLink>(quint16(*a.hub->hostPort()), a.clock);
        ASSERT_TRUE(joinA(link->url()));
        sideOfB = std::make_unique<MemberTextsSide>(b.clock, idOfA, u"Studio Desk"_s);
        ASSERT_TRUE(sideOfB->play(b.hub->joinedSession()));
        sideOfB->library->put(MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, u"Good evening."_s, 5));
        ASSERT_NO_FATAL_FAILURE(reportLibraryOfB());
    }
    void TearDown() override
    {
        surface.reset();
        sideOfB.reset();
    }

    /// Steps both computers' clocks until the condition holds.
    bool stepBoth(const std::function<bool()> &condition)
    {
        return a.stepUntil([&] {
            if (condition())
                return true;
            b.clock->advance(50ms);
            return false;
        });
    }
    std::optional<Script> onB() const { return sideOfB->textOf(u"talk"_s); }
    /// B tells A its whole library, and A has kept it.
    void reportLibraryOfB()
    {
        sideOfB->reportLibrary();
        ASSERT_TRUE(a.stepUntil([&] {
            const std::optional<LibraryEntry> home = keptByA->textOf(idOfB, u"talk"_s);
            return home && home->rev == onB()->rev();
        }));
    }
    EditLeaseState acquire() { return a.run(surface->acquire(idOfB, u"talk"_s)); }
    EditLeaseState pen() const { return surface->penState(idOfB, u"talk"_s); }
    Script edited(const QString &text) const { return onB()->copyWith({.text = text}); }
};

TEST_F(SurfaceTwoHubsTest, AnEditPushedUnderThePenReachesTheHomeAndThePenGoesBack)
{
    EXPECT_TRUE(surface->isDeviceOnline(idOfB));
    EXPECT_EQ(pen(), EditLeaseState(EditLeaseIdle{}));

    // Without the pen the edit goes nowhere: the ask that follows it on the
    // same connection is answered after B has seen it.
    surface->pushScriptEdit(idOfB, edited(u"Not yet."_s));
    ASSERT_EQ(acquire(), EditLeaseState(EditLeaseHolding{}));
    EXPECT_EQ(onB()->text(), u"Good evening."_s);
    EXPECT_EQ(pen(), EditLeaseState(EditLeaseHolding{}));
    EXPECT_EQ((QList<EditLeaseStatus>{{u"talk"_s, EditLeasePending{}}, {u"talk"_s, EditLeaseHolding{}}}),
              pensHeard);
    EXPECT_EQ(sideOfB->pens->currentEditors().value(u"talk"_s), u"Studio Desk"_s);

    surface->pushScriptEdit(idOfB, edited(u"Good morning."_s));
    ASSERT_TRUE(a.stepUntil([&] { return onB()->text() == u"Good morning."_s; }));
    EXPECT_EQ(onB()->rev(), 6);

    a.run(surface->release(idOfB, u"talk"_s));
    EXPECT_EQ(pen(), EditLeaseState(EditLeaseIdle{}));
    EXPECT_TRUE(a.stepUntil([&] { return sideOfB->pens->currentEditors().isEmpty(); }));
    EXPECT_EQ(onB()->text(), u"Good morning."_s);
}

TEST_F(SurfaceTwoHubsTest, ADraftSavedWhileTheChannelIsCutGoesHomeOnceTheDeviceIsBack)
{
    ASSERT_EQ(acquire(), EditLeaseState(EditLeaseHolding{}));
    surface->pushScriptEdit(idOfB, edited(u"Good morning."_s));
    ASSERT_TRUE(a.stepUntil([&] { return onB()->rev() == 6; }));
    ASSERT_NO_FATAL_FAILURE(reportLibraryOfB());

    link->setRefusing(true);
    link->cutAll();
    ASSERT_TRUE(a.stepUntil([&] {
        return !pensHeard.isEmpty() && pensHeard.last() == EditLeaseStatus{u"talk"_s, EditLeaseSuspended{}};
    }));
    ASSERT_TRUE(a.stepUntil([&] { return !surface->isDeviceOnline(idOfB); }));
    // Mid-edit, with nobody to push to: the edit stays here as a draft.
    const Script draft = edited(u"Good morning, everyone."_s);
    surface->pushScriptEdit(idOfB, draft);
    surface->saveDraft(idOfB, draft, 6);
    ASSERT_TRUE(a.stepUntil([&] { return surface->draftText(idOfB, u"talk"_s) == draft.text(); }));

    link->setRefusing(false);
    ASSERT_TRUE(stepBoth([&] {
        return linkedChannelOfB() && surface->isDeviceOnline(idOfB)
            && b.hub->joinedSession()->connectionState() == SessionConnectionState::connected;
    }));
    EXPECT_EQ(pen(), EditLeaseState(EditLeaseIdle{})) << "a new channel starts without a pen";
    EXPECT_EQ(onB()->text(), u"Good morning."_s) << "nothing went home while away";
    const qsizetype heardBeforeReturn = pensHeard.size();

    // B sweeps the pen A held before the cut and says so on the new
    // connection: stale news that must not read as a pen taken away here,
    // which would have the editor drop the draft.
    ASSERT_TRUE(sideOfB->play(b.hub->joinedSession()));
    ASSERT_TRUE(stepBoth([&] { return sideOfB->pens->currentEditors().isEmpty(); }));
    sideOfB->reportLibrary();
    ASSERT_TRUE(stepBoth([&] { return onB()->text() == draft.text(); }));
    EXPECT_EQ(onB()->rev(), 7);
    EXPECT_TRUE(a.stepUntil([&] { return !surface->draftText(idOfB, u"talk"_s); }));
    EXPECT_FALSE(keptByA->draftOf(idOfB, u"talk"_s));
    EXPECT_TRUE(stepBoth([&] { return sideOfB->pens->currentEditors().isEmpty(); }))
        << "the hub gave its pen back";
    EXPECT_TRUE(conflicts.isEmpty());
    EXPECT_TRUE(libraryOfA->scripts().isEmpty());
    for (const EditLeaseStatus &status : pensHeard.mid(heardBeforeReturn))
        EXPECT_FALSE(std::holds_alternative<EditLeaseRevokedState>(status.state));
}

TEST_F(SurfaceTwoHubsTest, APenAskTheChannelClosesOnBeforeAnAnswerEndsIdle)
{
    // The ask is held on its way to B, and the connection breaks off.
    link->delayNext(FaultyLink::Direction::ToClient, 1h);
    std::optional<EditLeaseState> answer;
    auto asking = [](QCoro::Task<EditLeaseState> task, std::optional<EditLeaseState> &into) -> QCoro::Task<> {
        into = co_await task;
    }(surface->acquire(idOfB, u"talk"_s), answer);
    ASSERT_TRUE(a.stepUntil([&] { return pen() == EditLeaseState(EditLeasePending{}); }));

    link->setRefusing(true);
    link->cutAll();
    ASSERT_TRUE(a.stepUntil([&] { return answer.has_value(); }));
    EXPECT_EQ(*answer, EditLeaseState(EditLeaseIdle{}));
    EXPECT_EQ(pen(), EditLeaseState(EditLeaseIdle{}));
    EXPECT_TRUE(sideOfB->pens->currentEditors().isEmpty());
}

TEST_F(SurfaceTwoHubsTest, TextTypedInTheEditorReachesTheHomeAndThePenGoesBackAfterAQuietSpell)
{
    // The editor's own road over the real hub: a keystroke asks for the pen,
    // the save goes home under it, five quiet seconds give it back.
    const auto shared = std::shared_ptr<RemoteEditSurface>(surface.get(), [](RemoteEditSurface *) {});
    RemoteEditModel model({.surface = shared,
                           .deviceId = idOfB,
                           .script = *onB(),
                           .deviceName = u"Ana's iPad"_s,
                           .timers = a.clock,
                           .wallClock = WallClock::system()});
    model.localEdit(u"talk"_s);
    std::optional<SaveOutcome> saved;
    auto saving = [](QCoro::Task<SaveOutcome> task, std::optional<SaveOutcome> &into) -> QCoro::Task<> {
        into = co_await task;
    }(model.save(edited(u"Good night."_s)), saved);
    ASSERT_TRUE(stepBoth([&] { return onB()->text() == u"Good night."_s; }));
    EXPECT_EQ(model.banner().banner, RemoteBannerCase::holding);
    ASSERT_TRUE(saved.has_value());
    ASSERT_TRUE(saved->ok()) << "the editor's save is told it landed";

    // The home publishes the new revision; the quiet spell ends.
    ASSERT_NO_FATAL_FAILURE(reportLibraryOfB());
    model.setScript(*onB());
    a.clock->advance(RemoteEditModel::idleRelease);
    ASSERT_TRUE(stepBoth([&] { return sideOfB->pens->currentEditors().isEmpty(); })) << "the pen went back";
    EXPECT_EQ(pen(), EditLeaseState(EditLeaseIdle{}));
    EXPECT_EQ(onB()->text(), u"Good night."_s);
    EXPECT_TRUE(a.stepUntil([&] { return !surface->draftText(idOfB, u"talk"_s); }))
        << "the kept draft goes once the home carries its text";
    EXPECT_EQ(model.shown().text(), u"Good night."_s);
}

} // namespace

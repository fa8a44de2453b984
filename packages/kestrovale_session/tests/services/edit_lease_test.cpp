// The edit pen: the registry's grants, renewals and sweeps, and a member's
// host and this computer's client wired back to back in virtual time.
#include "kestrovale/session/services/edit_lease_client.h"
#include "kestrovale/session/services/edit_lease_host.h"
#include "kestrovale/session/services/edit_lease_registry.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "task_result.h"

#include <gtest/gtest.h>

#include <vector>

namespace kestrovale {
namespace {

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using testing::resultOf;
using testing::VirtualClock;

// Holder ids. The registry tells holders apart by these; the name given in a request is what
// others are shown.
const QString phone = u"session:phone"_s;
const QString tablet = u"session:tablet"_s;

// One registry on a virtual clock, with each editor list it sends out kept in editorEvents.
// Subscribing to the empty registry brings no list by itself, and the event counts in the tests
// rest on that.
class EditLeaseTest : public testing::TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<EditLeaseRegistry> registry = std::make_shared<EditLeaseRegistry>(
        clock, std::make_shared<SessionIdSource>(clock));
    std::vector<EditorNames> editorEvents;

    EditLeaseTest()
    {
        registry->subscribe([this](const EditorNames &editors) { editorEvents.push_back(editors); });
    }
};

TEST_F(EditLeaseTest, OneHolderAtATimeAndARepeatedRequestRotatesTheId)
{
    const EditLeaseGrant first = registry->request(u"Phone"_s, phone, u"s1"_s);
    ASSERT_FALSE(first.denied);
    EXPECT_TRUE(first.leaseId.startsWith(u"lease-"_s + QString::number(VirtualClock::wallStartMicroseconds)));
    EXPECT_EQ(registry->request(u"Tablet"_s, tablet, u"s1"_s), (EditLeaseGrant{true, {}, u"Phone"_s}));

    const EditLeaseGrant again = registry->request(u"Phone"_s, phone, u"s1"_s);
    EXPECT_NE(again.leaseId, first.leaseId);
    // The old id is dead at once, even for its own holder, and the current id does not work for
    // another holder either.
    EXPECT_FALSE(registry->touch(phone, first.leaseId, u"s1"_s));
    EXPECT_FALSE(registry->touch(tablet, again.leaseId, u"s1"_s));
    EXPECT_TRUE(registry->touch(phone, again.leaseId, u"s1"_s));
    // A renewal under the same name tells nobody.
    EXPECT_EQ(editorEvents.size(), 1u);
    // Same holder id, new name: the pen stays with the phone, but the list others see changes, so
    // this one is sent.
    registry->request(u"Phone (renamed)"_s, phone, u"s1"_s);
    ASSERT_EQ(editorEvents.size(), 2u);
    EXPECT_EQ(editorEvents.back(), (EditorNames{{u"s1"_s, u"Phone (renamed)"_s}}));

    EXPECT_FALSE(registry->release(phone, first.leaseId, u"s1"_s));
    EXPECT_TRUE(registry->release(phone, registry->request(u"Phone"_s, phone, u"s1"_s).leaseId, u"s1"_s));
    EXPECT_TRUE(registry->currentEditors().isEmpty());
    EXPECT_FALSE(registry->request(u"Tablet"_s, tablet, u"s1"_s).denied);
}

TEST_F(EditLeaseTest, ASweepRemovesOnlyPensRenewedMoreThanFifteenSecondsAgo)
{
    registry->request(u"Phone"_s, phone, u"old"_s);
    // Puts 1 ms between the pens, so one advance sets them on either side of the limit.
    clock->advance(1ms);
    const QString young = registry->request(u"Tablet"_s, tablet, u"young"_s).leaseId;
    registry->request(u"Phone"_s, phone, u"other"_s);
    clock->advance(15'000ms);
    editorEvents.clear();
    // "old" is 15 001 ms old, "young" and "other" exactly 15 000 ms.
    EXPECT_EQ(registry->sweepExpired(), QList<QString>{u"old"_s});
    ASSERT_EQ(editorEvents.size(), 1u);
    // The keys follow the order of the requests and not the alphabet, and the two pens left come
    // in one event for the whole sweep.
    EXPECT_EQ(editorEvents[0].keys(), (QList<QString>{u"young"_s, u"other"_s}));
    EXPECT_TRUE(registry->sweepExpired().isEmpty());
    EXPECT_EQ(editorEvents.size(), 1u);

    // Renewed at 15 001 ms, so a millisecond later "young" is 1 ms old, while "other", last
    // renewed at 1 ms, is 15 001 ms old and goes.
    EXPECT_TRUE(registry->touch(tablet, young, u"young"_s));
    clock->advance(1ms);
    EXPECT_EQ(registry->sweepExpired(), QList<QString>{u"other"_s});
    EXPECT_EQ(registry->dropPeer(tablet), QList<QString>{u"young"_s});
    EXPECT_TRUE(registry->dropPeer(tablet).isEmpty());
}

// Messages in the order they were sent, by receiver: the host fills toMember and the client fills
// toHost.
struct Wire {
    std::vector<SessionMessage> toMember;
    std::vector<SessionMessage> toHost;
};

// Puts a client and a host on one clock and one registry and joins them by direct calls. Each
// message is handled inside the call that sends it, with no delay, as long as both objects exist.
class EditLeasePairTest : public EditLeaseTest
{
protected:
    Wire wire;
    std::vector<std::pair<QString, QString>> updates;
    // Read through settings.mayEdit when the host asks, so a test can change it after build().
    bool memberMayEdit = true;
    std::unique_ptr<EditLeaseClient> client;
    std::unique_ptr<EditLeaseHost> host;
    std::vector<EditLeaseStatus> statuses;

    // Each test calls this itself and can put pens in the registry first. The client must exist
    // before the host, since the host sends the editors it finds while it is being built, and that
    // message goes straight to client->handle().
    void build()
    {
        // This computer's client asks the host on the member's side; here
        // the same process plays both, wired directly.
        client = std::make_unique<EditLeaseClient>(EditLeaseClientSettings{[this](const SessionMessage &m) {
                                                                               wire.toHost.push_back(m);
                                                                               // There is no host until build() ends, nor after a
                                                                               // test resets it; the message is then only recorded.
                                                                               if (host)
                                                                                   host->handle(m);
                                                                           },
                                                                           clock});
        client->setStatusSink([this](const EditLeaseStatus &s) { statuses.push_back(s); });
        EditLeaseHostSettings settings;
        settings.memberName = u"Desk"_s;
        settings.memberHolder = u"session:desk"_s;
        settings.onUpdate = [this](const QString &id, const QString &json) {
            updates.emplace_back(id, json);
        };
        // The fixture's own registry, so pens that a test takes there directly compete with the
        // member's.
        settings.registry = registry;
        settings.send = [this](const SessionMessage &m) {
            wire.toMember.push_back(m);
            client->handle(m);
        };
        settings.mayEdit = [this] { return memberMayEdit; };
        settings.timers = clock;
        host = std::make_unique<EditLeaseHost>(settings);
    }

    template <typename T>
    std::vector<T> sentToMember() const
    {
        std::vector<T> found;
        for (const SessionMessage &m : wire.toMember)
            if (const auto *typed = std::get_if<T>(&m))
                found.push_back(*typed);
        return found;
    }
};

TEST_F(EditLeasePairTest, AHeartbeatKeepsThePenAndSilenceLosesItAtTheSweep)
{
    build();
    EXPECT_EQ(resultOf(client->acquire(u"s1"_s)), EditLeaseState(EditLeaseHolding{}));
    EXPECT_TRUE(client->isHolding(u"s1"_s));
    // Held: asking again sends nothing.
    const std::size_t asked = wire.toHost.size();
    EXPECT_EQ(resultOf(client->acquire(u"s1"_s)), EditLeaseState(EditLeaseHolding{}));
    EXPECT_EQ(wire.toHost.size(), asked);

    clock->advance(60s);
    EXPECT_TRUE(client->isHolding(u"s1"_s));
    EXPECT_TRUE(sentToMember<EditLeaseRevoked>().empty());
    client->pushUpdate(u"s1"_s, u"{\"v\":1}"_s);
    EXPECT_EQ(updates, (std::vector<std::pair<QString, QString>>{{u"s1"_s, u"{\"v\":1}"_s}}));

    // The link drops: no more heartbeats, and the host's sweep takes the
    // pen back between 15 and 20 s later.
    client->markSuspended();
    EXPECT_EQ(client->stateOf(u"s1"_s), EditLeaseState(EditLeaseSuspended{}));
    // If the last beat came at 60 s, the pen is exactly 15 s old at 75 s, which a sweep leaves,
    // and 20 s old at 80 s, when the sweep takes it.
    clock->advance(15s);
    EXPECT_TRUE(sentToMember<EditLeaseRevoked>().empty());
    clock->advance(5s);
    ASSERT_EQ(sentToMember<EditLeaseRevoked>().size(), 1u);
    EXPECT_EQ(sentToMember<EditLeaseRevoked>()[0], (EditLeaseRevoked{u"s1"_s, u"timeout"_s}));
    // The pen went with the link; its sweep is no news here, and the edits
    // kept meanwhile wait for the member's return.
    EXPECT_EQ(client->stateOf(u"s1"_s), EditLeaseState(EditLeaseSuspended{}));
    // The one timer left is the host's next sweep; a second entry would mean the client was still
    // beating.
    EXPECT_EQ(clock->pendingDelays(), std::vector<std::chrono::microseconds>{5s});
}

TEST_F(EditLeasePairTest, AStalePenIsRevokedAtItsBeatAndItsChangesAreDropped)
{
    build();
    resultOf(client->acquire(u"s1"_s));
    // The grant has to be the host's last message for this to work: the editor list goes out
    // before it.
    const QString lease = std::get<EditLeaseGranted>(wire.toMember.back()).lease;
    // Someone else's pen replaces it.
    registry->dropPeer(u"session:desk"_s);
    registry->request(u"Tablet"_s, tablet, u"s1"_s);
    // Handed to the host directly with the old id, as from a client that has not yet heard of its
    // loss. The host checks the pen before passing an update on, so nothing reaches updates.
    host->handle(EditLeaseUpdate{u"s1"_s, lease, u"{}"_s});
    EXPECT_TRUE(updates.empty());
    // The next heartbeat falls within these 5 s, and the host answers the dead lease with a
    // revocation.
    clock->advance(5s);
    EXPECT_EQ(client->stateOf(u"s1"_s), EditLeaseState(EditLeaseRevokedState{}));
    EXPECT_EQ(resultOf(client->acquire(u"s1"_s)), EditLeaseState(EditLeaseDeniedState{u"Tablet"_s}));
    // This computer sees the tablet as the text's editor.
    EXPECT_EQ(client->editorElsewhere(u"s1"_s), u"Tablet"_s);

    memberMayEdit = false;
    // Refused by mayEdit and not because of another holder, so the denial carries no name.
    EXPECT_EQ(resultOf(client->acquire(u"s2"_s)), EditLeaseState(EditLeaseDeniedState{}));
}

TEST_F(EditLeasePairTest, TheMemberHearsWhoEditsAndNothingForARenewal)
{
    // Taken before the host exists, so the one list counted below is what the host sends on its
    // own at the start.
    registry->request(u"This computer"_s, u"__local__"_s, u"mine"_s);
    build();
    ASSERT_EQ(sentToMember<EditLeaseEditors>().size(), 1u);
    EXPECT_EQ(sentToMember<EditLeaseEditors>()[0].editors,
              (QMap<QString, QString>{{u"mine"_s, u"This computer"_s}}));
    registry->request(u"This computer"_s, u"__local__"_s, u"mine"_s);
    EXPECT_EQ(sentToMember<EditLeaseEditors>().size(), 1u);
    registry->release(u"__local__"_s,
                      registry->request(u"This computer"_s, u"__local__"_s, u"mine"_s).leaseId, u"mine"_s);
    EXPECT_TRUE(sentToMember<EditLeaseEditors>().back().editors.isEmpty());

    // A pen held here is no editor "elsewhere".
    std::vector<QMap<QString, QString>> elsewhere;
    client->setEditorsSink([&](const QMap<QString, QString> &e) { elsewhere.push_back(e); });
    resultOf(client->acquire(u"s1"_s));
    EXPECT_EQ(client->editorElsewhere(u"s1"_s), std::nullopt);
    for (const QMap<QString, QString> &told : elsewhere)
        EXPECT_FALSE(told.contains(u"s1"_s));

    // A disposed host tells its member nothing more.
    const std::size_t told = wire.toMember.size();
    host->dispose();
    registry->request(u"Tablet"_s, tablet, u"s9"_s);
    // The client still holds "s1", so its heartbeats go on reaching the disposed host while
    // several sweep periods pass; neither may bring out a message.
    clock->advance(30s);
    EXPECT_EQ(wire.toMember.size(), told);
}

TEST_F(EditLeasePairTest, ThePenAskedForHereIsNeverAnEditorElsewhereAndADenialNamesTheHolder)
{
    build();
    // The member tells who edits before it answers the ask: that editor is
    // this computer, and an editor that sees itself elsewhere drops its edit.
    std::vector<QMap<QString, QString>> elsewhere;
    client->setEditorsSink([&](const QMap<QString, QString> &e) { elsewhere.push_back(e); });
    ASSERT_EQ(resultOf(client->acquire(u"s1"_s)), EditLeaseState(EditLeaseHolding{}));
    ASSERT_FALSE(sentToMember<EditLeaseEditors>().empty());
    // The raw list does name this computer as editor of "s1"; the client leaves that entry out of
    // what it reports.
    EXPECT_EQ(sentToMember<EditLeaseEditors>().back().editors.value(u"s1"_s), u"Desk"_s);
    EXPECT_EQ(client->editorElsewhere(u"s1"_s), std::nullopt);

    registry->request(u"Tablet"_s, tablet, u"s2"_s);
    ASSERT_EQ(resultOf(client->acquire(u"s2"_s)), EditLeaseState(EditLeaseDeniedState{u"Tablet"_s}));
    EXPECT_EQ(client->editorElsewhere(u"s2"_s), std::optional<QString>(u"Tablet"_s));

    // Given back while the member is slow to read it: a list it sent before
    // still names this computer, which is no one elsewhere; once its list
    // has moved on, whoever it names is.
    host.reset();
    // With the host gone the release gets no answer, so the lists below are fed by hand in the
    // order a slow member would send them.
    client->release(u"s1"_s);
    client->handle(EditLeaseEditors{{{u"s1"_s, u"Desk"_s}, {u"s2"_s, u"Tablet"_s}}});
    EXPECT_EQ(client->editorElsewhere(u"s1"_s), std::nullopt) << "a list sent before the release was read";
    // The first list without "s1" shows that the release was read. From here a name on "s1" counts
    // again, so the next list reports the tablet.
    client->handle(EditLeaseEditors{{{u"s2"_s, u"Tablet"_s}}});
    client->handle(EditLeaseEditors{{{u"s1"_s, u"Tablet"_s}, {u"s2"_s, u"Tablet"_s}}});
    EXPECT_EQ(client->editorElsewhere(u"s1"_s), std::optional<QString>(u"Tablet"_s))
        << "taken since by another";
    for (const QMap<QString, QString> &told : elsewhere)
        EXPECT_NE(told.value(u"s1"_s), u"Desk"_s) << "this computer was told as an editor elsewhere";
}

TEST_F(EditLeaseTest, AClientSharesOneAskAndSettlesItAsIdleWhenDisposed)
{
    std::vector<SessionMessage> sent;
    // No host here: the test plays the member by calling handle(), and the clock carries only this
    // client's timers.
    EditLeaseClient client({[&](const SessionMessage &m) { sent.push_back(m); }, clock});
    std::vector<EditLeaseStatus> statuses;
    client.setStatusSink([&](const EditLeaseStatus &s) { statuses.push_back(s); });
    auto first = client.acquire(u"s1"_s);
    auto second = client.acquire(u"s1"_s);
    EXPECT_EQ(sent, std::vector<SessionMessage>{EditLeaseRequest{u"s1"_s}});
    client.handle(EditLeaseGranted{u"s1"_s, u"L"_s});
    EXPECT_EQ(resultOf(std::move(first)), EditLeaseState(EditLeaseHolding{}));
    EXPECT_EQ(resultOf(std::move(second)), EditLeaseState(EditLeaseHolding{}));

    client.release(u"s1"_s);
    EXPECT_EQ(sent.back(), SessionMessage(EditLeaseRelease{u"s1"_s, u"L"_s}));
    // Letting go stops the heartbeat, so no timer is left behind.
    EXPECT_EQ(clock->pendingTimerCount(), 0);
    client.pushUpdate(u"s1"_s, u"{}"_s);
    // Still just the request and the release: the update for a pen no longer held was not sent.
    EXPECT_EQ(sent.size(), 2u);

    // A revocation of a pen neither held nor asked for here (given back,
    // or never asked on this connection) changes nothing.
    const std::size_t told = statuses.size();
    for (const QString &id : {u"s1"_s, u"never"_s})
        client.handle(EditLeaseRevoked{id, u"timeout"_s});
    EXPECT_EQ(client.stateOf(u"s1"_s), EditLeaseState(EditLeaseIdle{}));
    EXPECT_EQ(client.stateOf(u"never"_s), EditLeaseState(EditLeaseIdle{}));
    EXPECT_EQ(statuses.size(), told);
    // An ask still waiting ends revoked.
    auto revoked = client.acquire(u"s3"_s);
    client.handle(EditLeaseRevoked{u"s3"_s, u"timeout"_s});
    EXPECT_EQ(resultOf(std::move(revoked)), EditLeaseState(EditLeaseRevokedState{}));

    auto waiting = client.acquire(u"s2"_s);
    client.dispose();
    EXPECT_EQ(resultOf(std::move(waiting)), EditLeaseState(EditLeaseIdle{}));
    // The last message is still the ask, so dispose() sent nothing to withdraw it.
    EXPECT_EQ(sent.back(), SessionMessage(EditLeaseRequest{u"s2"_s}));
}

} // namespace
} // namespace kestrovale

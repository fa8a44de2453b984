// The hub's edit pens over the in-memory LAN leg, in virtual time: this
// computer's editors by kind, members asking for pens on its texts, what a
// member's change under the pen saves, and the pens this computer holds on
// a member's texts.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/session/services/edit_lease_registry.h"
#include "hub_test_support.h"
#include "kestrovale/data/testing/memory_script_repository.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Checks who may edit a text when this computer and its members compete for it, and what reaches
// the library. SetUp stores one text, talk, and hosts; joinLinked brings in a member that may ask
// for pens, and from delivers a message as if that peer had sent it. Results are read from the
// messages recorded by the LAN, from the hub's pen registry and from the repository. Leases age
// only when a test advances the clock, so a sequence like note, 10 s, renew, 10 s is exact.
class HubPensTest : public TestFixture
{
protected:
    std::shared_ptr<MemoryScriptRepository> repository = std::make_shared<MemoryScriptRepository>();
    HubFixture f{HubLan::inMemory};

    void SetUp() override
    {
        // The text and the library settings are in place before the hub is built and starts to
        // host.
        repository->put(MemoryScriptRepository::script(u"talk"_s, u"Talk"_s, u"Good evening."_s));
        f.settings.scripts = repository;
        f.settings.sharedLibrary = std::make_shared<SharedLibrary>(repository);
        f.build();
        f.host();
    }

    /// A linked device that joined with its token, as "Device <id>".
    void joinLinked(const QString &peer, const QString &deviceId)
    {
        // The token handed out here is the one the join below presents. Promotion comes before the
        // join, and the channel then comes up as linked, which the last check confirms.
        const std::optional<QString> token = f.knownDevices->remember(deviceId, deviceId);
        f.knownDevices->note(deviceId, DeviceCapabilities{DeviceCapability::control}, DeviceKind::phone);
        ASSERT_TRUE(f.knownDevices->promote(deviceId));
        ASSERT_TRUE(joinInMemory(f, peer, deviceId, token.value_or(QString()), SessionRole::controller,
                                 LanCredentialPlace::storedToken));
        ASSERT_TRUE(f.hub->channelOf(deviceId)->linked());
    }
    void from(const QString &peer, const SessionMessage &message)
    {
        f.lan()->receive(peer, message);
        // The condition is true from the start, so this does not wait for any particular effect. A
        // test whose answer takes longer has to wait for that answer itself.
        f.stepUntil([] { return true; });
    }
    /// The lease the peer was granted on the text; empty when none.
    QString grantedTo(const QString &peer, const QString &scriptId) const
    {
        // Returns the first grant recorded for the text, so a peer that is granted the same text
        // twice would still read its older lease. The tests ask once per text and peer.
        for (const EditLeaseGranted &granted : f.lan()->sentOf<EditLeaseGranted>(peer))
            if (granted.id == scriptId)
                return granted.lease;
        return {};
    }
    // Covers every holder in the registry, members as well as this computer's own editors.
    QStringList editedTexts() const { return f.hub->penRegistry()->currentEditors().keys(); }
};

// A text is held by a set of editor kinds, not by a count of notes. After editor, editor,
// dictation, ending editor once removes that kind entirely and dictation still holds the text;
// after titles, titles, a single end frees it.
TEST_F(HubPensTest, TheLeaseGoesOnlyWhenTheLastEditorKindOnATextEnds)
{
    struct Row {
        const char *name;
        QStringList noted;
        QStringList ended;
        bool stillHeld;
    };
    const Row rows[] = {
        {"editor alone", {u"editor"_s}, {u"editor"_s}, false},
        {"editor and dictation, editor ends", {u"editor"_s, u"dictation"_s}, {u"editor"_s}, true},
        {"editor and dictation, both end",
         {u"editor"_s, u"dictation"_s},
         {u"editor"_s, u"dictation"_s},
         false},
        {"dictation ends a kind it never noted", {u"editor"_s}, {u"dictation"_s}, true},
        {"titles renewing twice, then ending", {u"titles"_s, u"titles"_s}, {u"titles"_s}, false},
        {"editor noted twice, dictation once, editor ends",
         {u"editor"_s, u"editor"_s, u"dictation"_s},
         {u"editor"_s},
         true},
    };
    for (const Row &row : rows) {
        // Nobody else wants the text, so every note succeeds, a repeated one included.
        for (const QString &by : row.noted)
            EXPECT_TRUE(f.hub->noteLocalEdit(u"talk"_s, by)) << row.name;
        for (const QString &by : row.ended)
            f.hub->endLocalEdit(u"talk"_s, by);
        EXPECT_EQ(editedTexts().contains(u"talk"_s), row.stillHeld) << row.name;
        // Clean for the next row.
        for (const QString &by : {u"editor"_s, u"dictation"_s, u"titles"_s})
            f.hub->endLocalEdit(u"talk"_s, by);
        // Fatal on purpose: the rows share one hub, and a lease left over here would falsify the
        // next row.
        ASSERT_TRUE(editedTexts().isEmpty()) << row.name;
    }
}

// The first note is at 0 s, the second at 10 s, and the check comes at 20 s, when the renewed
// lease is 10 s old. The text must still be held then, and a single end must free it although it
// was noted twice.
TEST_F(HubPensTest, EachNoteRenewsUnderANewLeaseAndTheEndReleasesTheNewest)
{
    joinLinked(u"t"_s, u"tab"_s);
    EXPECT_TRUE(f.hub->noteLocalEdit(u"talk"_s));
    // 10 s later the editor saves again: a new lease, renewed from now.
    f.clock->advance(10s);
    EXPECT_TRUE(f.hub->noteLocalEdit(u"talk"_s));
    f.clock->advance(10s);
    // Gives any expiry that the clock has made due a chance to run before the check.
    f.stepUntil([] { return true; });
    EXPECT_TRUE(editedTexts().contains(u"talk"_s)) << "the renewed lease is not swept";
    // This computer's own lease does not count as a remote editor.
    EXPECT_EQ(f.hub->remoteEditorOf(u"talk"_s), std::nullopt);

    f.hub->endLocalEdit(u"talk"_s);
    EXPECT_TRUE(editedTexts().isEmpty());
    // An empty registry alone would not show that the pen can be had again, so a member asks for
    // it.
    from(u"t"_s, EditLeaseRequest{.id = u"talk"_s});
    EXPECT_FALSE(grantedTo(u"t"_s, u"talk"_s).isEmpty()) << "the text is free for a member";
}

TEST_F(HubPensTest, AMemberHoldingATextKeepsThisComputerOutAndIsNamedUntilItLeaves)
{
    joinLinked(u"t"_s, u"tab"_s);
    from(u"t"_s, EditLeaseRequest{.id = u"talk"_s});
    ASSERT_FALSE(grantedTo(u"t"_s, u"talk"_s).isEmpty());

    // The refusal comes back as false, and the text stays with the member under the member's name.
    EXPECT_FALSE(f.hub->noteLocalEdit(u"talk"_s, u"dictation"_s));
    EXPECT_EQ(f.hub->remoteEditorOf(u"talk"_s), u"Device tab"_s);
    // This computer never got the pen, so its end must not release the member's lease.
    f.hub->endLocalEdit(u"talk"_s, u"dictation"_s);
    EXPECT_EQ(f.hub->remoteEditorOf(u"talk"_s), u"Device tab"_s) << "ending changes nothing of the member's";

    f.lan()->leave(u"t"_s);
    // The pens are released when the hub handles the departure, so the test waits until the
    // channel is gone before it looks.
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->channelKeys().isEmpty(); }));
    EXPECT_EQ(f.hub->remoteEditorOf(u"talk"_s), std::nullopt) << "its pens go with it";
    EXPECT_TRUE(f.hub->noteLocalEdit(u"talk"_s));
}

// A pen belongs to the device and not to its connection. The same device joins again as t2 while t
// is still connected, and the lease granted over t must go on working over t2.
TEST_F(HubPensTest, AMemberBackOnANewConnectionKeepsItsPens)
{
    joinLinked(u"t"_s, u"tab"_s);
    from(u"t"_s, EditLeaseRequest{.id = u"talk"_s});
    const QString lease = grantedTo(u"t"_s, u"talk"_s);
    ASSERT_FALSE(lease.isEmpty());
    // Uses the token already stored, so the hub recognises the same device and does not see a new
    // one.
    const std::optional<QString> token = f.knownDevices->tokenFor(u"tab"_s);
    ASSERT_TRUE(joinInMemory(f, u"t2"_s, u"tab"_s, token.value_or(QString()), SessionRole::controller,
                             LanCredentialPlace::storedToken));
    // Shows that the new connection has replaced the old one as the device's channel; without this
    // the checks below could pass on the old channel.
    ASSERT_EQ(f.hub->channelOf(u"tab"_s)->from(), u"0:t2"_s);
    f.stepUntil([] { return true; });

    // The old channel has closed; the pen is still the member's.
    EXPECT_FALSE(f.hub->noteLocalEdit(u"talk"_s));
    EXPECT_EQ(f.hub->remoteEditorOf(u"talk"_s), u"Device tab"_s);
    // The old lease is sent over the new connection. A lease the hub no longer honoured would be
    // answered with a revocation.
    from(u"t2"_s, EditLeaseHeartbeat{.id = u"talk"_s, .lease = lease});
    EXPECT_TRUE(f.lan()->sentOf<EditLeaseRevoked>(u"t2"_s).isEmpty()) << "its lease still works";
}

TEST_F(HubPensTest, AMemberAskingForATextThisComputerEditsIsDeniedByItsName)
{
    joinLinked(u"t"_s, u"tab"_s);
    ASSERT_TRUE(f.hub->noteLocalEdit(u"talk"_s));
    from(u"t"_s, EditLeaseRequest{.id = u"talk"_s});
    const QList<EditLeaseDenied> denied = f.lan()->sentOf<EditLeaseDenied>(u"t"_s);
    ASSERT_EQ(denied.size(), 1);
    // The denial names this computer, unlike the nameless one for a member that may not edit at
    // all.
    EXPECT_EQ(denied.first(), (EditLeaseDenied{.id = u"talk"_s, .by = f.settings.identity.name}));
}

TEST_F(HubPensTest, AMemberThatMayNotEditIsDeniedWithNoNameAndItsOtherLeaseMessagesGoNowhere)
{
    // A screen that joined with the PIN, and a paired device that proved
    // its token but is not linked.
    ASSERT_TRUE(joinInMemory(f, u"s"_s, u"screen"_s, f.hub->pin()));
    // Remembered but not promoted, so the device proves its token and still does not count as
    // linked.
    const std::optional<QString> token = f.knownDevices->remember(u"paired"_s, u"Paired"_s);
    ASSERT_TRUE(joinInMemory(f, u"p"_s, u"paired"_s, token.value_or(QString()), SessionRole::controller,
                             LanCredentialPlace::storedToken));
    for (const QString &peer : {u"s"_s, u"p"_s}) {
        from(peer, EditLeaseRequest{.id = u"talk"_s});
        // Nobody is editing talk at this point, so the denial comes from the member's standing and
        // not from a conflict, and there is no editor to name.
        EXPECT_EQ(f.lan()->sentOf<EditLeaseDenied>(peer),
                  (QList<EditLeaseDenied>{{.id = u"talk"_s, .by = {}}}))
            << peer.toStdString();
        EXPECT_TRUE(f.lan()->sentOf<EditLeaseGranted>(peer).isEmpty());
    }
    // A change sent under a made-up lease is not saved.
    const Script changed = repository->scripts().constFirst().copyWith({.text = u"Hijacked."_s});
    from(u"p"_s,
         EditLeaseUpdate{.id = u"talk"_s, .lease = u"lease-1-0"_s, .json = ScriptJson::encode(changed)});
    f.stepUntil([] { return true; });
    EXPECT_EQ(repository->scripts().constFirst().text(), u"Good evening."_s);
    // The refused requests have left no lease behind either.
    EXPECT_TRUE(editedTexts().isEmpty());
}

// The pen and the right to save are separate: all four texts are granted, but only the local one
// takes the change. In every row the update still renews the lease, and this computer's pin and
// collections stay as they were.
TEST_F(HubPensTest, AChangeUnderThePenIsSavedOnlyOnAWritableTextOfThisComputerAndKeepsItsLocalFlags)
{
    joinLinked(u"t"_s, u"tab"_s);
    struct Row {
        const char *name;
        ScriptSource storedSource;
        std::optional<QString> storedSourceText;
        bool saved;
    };
    // A linked file is refused with and without its source text, so having that text does not make
    // it writable here.
    const Row rows[] = {
        {"a local text", ScriptSource::local, std::nullopt, true},
        {"a linked file with its source text", ScriptSource::file, u"# Notes"_s, false},
        {"a linked file mirrored read-only", ScriptSource::file, std::nullopt, false},
        {"a cloud mirror", ScriptSource::googleDocs, std::nullopt, false},
    };
    int made = 0;
    for (const Row &row : rows) {
        // A new id for each row keeps the grants apart, since grantedTo returns the first one for
        // an id.
        const QString id = u"text-"_s + QString::number(++made);
        ScriptFields fields = MemoryScriptRepository::script(id, u"Notes"_s, u"Before."_s).fields();
        fields.source = row.storedSource;
        fields.sourceText = row.storedSourceText;
        fields.pinned = true;
        fields.collectionIds = {u"shows"_s};
        repository->put(Script(fields));
        f.stepUntil([] { return true; });
        from(u"t"_s, EditLeaseRequest{.id = id});
        const QString lease = grantedTo(u"t"_s, id);
        // Granted even for the texts that cannot be written: the refusal comes when the change is
        // to be saved, not when the pen is asked for.
        ASSERT_FALSE(lease.isEmpty()) << row.name;

        // The member's copy carries its own flags, which must not win here.
        ScriptFields theirs = MemoryScriptRepository::script(id, u"Notes"_s, u"After."_s).fields();
        theirs.pinned = false;
        theirs.collectionIds = {u"theirs"_s};
        // The grant is at 0 s, the update at 10 s and the check at 20 s, so the lease has to be
        // counted from the update, also in the rows that save nothing.
        f.clock->advance(10s);
        from(u"t"_s, EditLeaseUpdate{.id = id, .lease = lease, .json = ScriptJson::encode(Script(theirs))});
        f.clock->advance(10s);
        f.stepUntil([] { return true; });

        EXPECT_TRUE(editedTexts().contains(id)) << row.name << ": the change renewed the lease";
        const Script stored = *f.run(repository->getScript(id)).value();
        EXPECT_EQ(stored.text(), row.saved ? u"After."_s : u"Before."_s) << row.name;
        // Checked in the saved row too, where the text is the member's but the pin and the
        // collections are not.
        EXPECT_TRUE(stored.pinned()) << row.name;
        EXPECT_EQ(stored.collectionIds(), QStringList{u"shows"_s}) << row.name;
    }
}

TEST_F(HubPensTest, AChangeForATextGoneHereIsNotCreatedAgain)
{
    joinLinked(u"t"_s, u"tab"_s);
    from(u"t"_s, EditLeaseRequest{.id = u"talk"_s});
    const QString lease = grantedTo(u"t"_s, u"talk"_s);
    ASSERT_FALSE(lease.isEmpty());
    // Copied before the removal, because afterwards the repository has nothing left to encode.
    const Script talk = repository->scripts().constFirst();
    repository->remove(u"talk"_s);
    // The lease was properly granted, so it is the missing text that keeps the change from being
    // stored.
    from(u"t"_s, EditLeaseUpdate{.id = u"talk"_s, .lease = lease, .json = ScriptJson::encode(talk)});
    f.stepUntil([] { return true; });
    EXPECT_TRUE(repository->scripts().isEmpty());
}

// Follows one pen on a member's text from pending to holding to idle, with the member's answers
// sent by hand. Then the same questions are put about a device that is not there, which must give
// idle, empty or false and not wait for an answer.
TEST_F(HubPensTest, ThePensOfAMembersTextsFollowItsAnswersAndAnAbsentDeviceReadsNeutral)
{
    joinLinked(u"t"_s, u"tab"_s);
    QList<std::pair<QString, EditLeaseStatus>> states;
    QList<std::pair<QString, QMap<QString, QString>>> editors;
    QObject::connect(f.hub.get(), &DesktopConnectivity::penStates,
                     [&](const QString &key, const EditLeaseStatus &status) {
                         states.append({key, status});
                     });
    QObject::connect(f.hub.get(), &DesktopConnectivity::editorsElsewhere,
                     [&](const QString &key, const QMap<QString, QString> &names) {
                         editors.append({key, names});
                     });

    std::optional<EditLeaseState> taken;
    // takePen ends only after the member answers, and that answer is sent further down, so the
    // task has to run alongside the test. The lambda captures nothing: a coroutine keeps its
    // parameters in its frame, whereas captures would be gone with the temporary lambda after this
    // statement.
    auto taking = [](QCoro::Task<EditLeaseState> task, std::optional<EditLeaseState> &into) -> QCoro::Task<> {
        into = co_await task;
    }(f.hub->takePen(u"tab"_s, u"their-talk"_s), taken);
    // The grant must not be sent before the request has gone out, since it is the answer to it.
    ASSERT_TRUE(f.stepUntil([&] { return !f.lan()->sentOf<EditLeaseRequest>(u"t"_s).isEmpty(); }));
    EXPECT_EQ(f.hub->penState(u"tab"_s, u"their-talk"_s), EditLeaseState(EditLeasePending{}));
    from(u"t"_s, EditLeaseGranted{.id = u"their-talk"_s, .lease = u"lease-9"_s});
    ASSERT_TRUE(f.stepUntil([&] { return taken.has_value(); }));
    EXPECT_EQ(*taken, EditLeaseState(EditLeaseHolding{}));
    ASSERT_FALSE(states.isEmpty());
    EXPECT_EQ(states.last(), (std::pair{u"tab"_s, EditLeaseStatus{u"their-talk"_s, EditLeaseHolding{}}}));

    // The member also reports who edits its other texts, and the hub keeps that apart from the
    // pens it holds there itself.
    from(u"t"_s, EditLeaseEditors{.editors = {{u"their-notes"_s, u"Phone"_s}}});
    EXPECT_EQ(f.hub->editorElsewhere(u"tab"_s, u"their-notes"_s), u"Phone"_s);
    ASSERT_FALSE(editors.isEmpty());
    EXPECT_EQ(editors.last().first, u"tab"_s);

    f.run(f.hub->releasePen(u"tab"_s, u"their-talk"_s));
    EXPECT_EQ(f.lan()->sentOf<EditLeaseRelease>(u"t"_s).size(), 1);
    EXPECT_EQ(f.hub->penState(u"tab"_s, u"their-talk"_s), EditLeaseState(EditLeaseIdle{}));

    // Nobody there: every answer neutral.
    EXPECT_EQ(f.run(f.hub->takePen(u"away"_s, u"x"_s)), EditLeaseState(EditLeaseIdle{}));
    f.run(f.hub->releasePen(u"away"_s, u"x"_s));
    EXPECT_EQ(f.hub->penState(u"away"_s, u"x"_s), EditLeaseState(EditLeaseIdle{}));
    EXPECT_EQ(f.hub->editorElsewhere(u"away"_s, u"x"_s), std::nullopt);
    EXPECT_FALSE(f.hub->canFormat(u"away"_s));
    EXPECT_FALSE(f.hub->canDeliverTo(u"away"_s));
}

// Delivery needs both a linked member and its library. Both peers send the same snapshot, so the
// different answers afterwards come from the link alone; before it, even the linked one is
// refused.
TEST_F(HubPensTest, ChangesAreDeliveredOnlyToALinkedMemberThatAnsweredWithItsLibrary)
{
    joinLinked(u"t"_s, u"tab"_s);
    ASSERT_TRUE(joinInMemory(f, u"s"_s, u"screen"_s, f.hub->pin()));
    EXPECT_FALSE(f.hub->canDeliverTo(u"tab"_s)) << "no library yet";
    const QString modern = uR"({"schemaVersion":8,"id":"a","title":"T","text":"Hello"})"_s;
    for (const QString &peer : {u"t"_s, u"s"_s})
        from(peer, LibrarySnapshot{.entries = {{.id = u"a"_s, .rev = 1, .json = modern}}});
    EXPECT_TRUE(f.hub->canDeliverTo(u"tab"_s));
    EXPECT_TRUE(f.hub->canFormat(u"tab"_s));
    EXPECT_FALSE(f.hub->canDeliverTo(u"screen"_s));

    // The library has already been received, so losing the link is enough to end delivery.
    f.run(f.hub->demoteToScreen(u"tab"_s));
    EXPECT_FALSE(f.hub->canDeliverTo(u"tab"_s)) << "a demoted device exchanges no texts";
}

} // namespace

// Member channels over the in-memory LAN leg, in virtual time: how they
// follow the member lists, where a member's messages go, and what the
// prompter's snapshots, scripts, offers and edits do.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/data/script_json.h"
#include "kestrovale/session/session_prompter_messages.h"
#include "hub_test_support.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Joins fake peers to a hosted session and checks which channel each one gets and where its
// messages end up. SetUp() puts recording services in place of the channel services, builds the
// hub and starts hosting, so a test can join peers at once. A message sent through from() is
// handled by the hub itself or passed to the member's services, whose calls are read back from the
// services log. Peers are named by connection, such as "a", which the hub knows as "0:a", while
// channels are looked up by device id.
class HubChannelsTest : public TestFixture
{
protected:
    ServiceLog services;
    QList<std::pair<QString, TransferOfferResponse>> responses;
    QList<std::pair<QString, VoiceProgress>> progress;
    HubFixture f{HubLan::inMemory};

    void SetUp() override
    {
        // Set before build(), so that the channels the hub opens use the recording services.
        f.settings.channelServices = services.factory();
        f.build();
        // Both signals are connected before hosting starts, so the lists hold all that the hub
        // reports from the first member on.
        QObject::connect(f.hub.get(), &ConnectivityHub::pushResponse,
                         [this](const QString &key, const TransferOfferResponse &response) {
                             responses.append({key, response});
                         });
        QObject::connect(f.hub.get(), &DesktopConnectivity::voiceProgress,
                         [this](const QString &key, const VoiceProgress &value) {
                             progress.append({key, value});
                         });
        f.host();
    }

    /// A device linked to this computer, with the token it proves.
    QString linkedDevice(const QString &deviceId)
    {
        // The store issues the token here; a peer must later present it as a stored token to count
        // as linked. Joining with the PIN under the same id does not do that.
        const std::optional<QString> token = f.knownDevices->remember(deviceId, u"Tablet"_s);
        f.knownDevices->note(deviceId, DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                             DeviceKind::phone);
        // An EXPECT is used because GoogleTest's ASSERT macros work only in functions that return
        // void.
        EXPECT_TRUE(f.knownDevices->promote(deviceId));
        return token.value_or(QString());
    }
    void from(const QString &peer, const SessionMessage &message)
    {
        f.lan()->receive(peer, message);
        // The condition holds at once, so this waits for no particular effect; a test that needs
        // one waits for it itself.
        f.stepUntil([] { return true; });
    }
    QStringList tagsTo(const QString &peer) const { return f.lan()->tagsSentTo(peer); }
};

TEST_F(HubChannelsTest, ADeviceBackOnANewConnectionGetsANewChannelAndTheOldOneCloses)
{
    ASSERT_TRUE(joinInMemory(f, u"a"_s, u"phone"_s, f.hub->pin()));
    // The pointer is used only until the second join, which closes this channel.
    const MemberChannel *first = f.hub->channelOf(u"phone"_s);
    ASSERT_TRUE(first);
    EXPECT_EQ(first->from(), u"0:a"_s);
    // The same device proves the PIN again on a second connection before
    // the first is seen gone.
    ASSERT_TRUE(joinInMemory(f, u"b"_s, u"phone"_s, f.hub->pin()));
    const MemberChannel *second = f.hub->channelOf(u"phone"_s);
    ASSERT_TRUE(second);
    EXPECT_EQ(second->from(), u"0:b"_s);
    // Connections and members are looked up separately: "0:b" now leads to the phone, and the
    // replaced "0:a" leads to nobody although its peer has not left.
    EXPECT_EQ(f.hub->memberOfConnection(u"0:b"_s), u"phone"_s);
    EXPECT_FALSE(f.hub->memberOfConnection(u"0:a"_s));
    EXPECT_EQ(services.of(u"phone"_s).mid(0, 0), QStringList{});
    const QStringList lines = services.of(u"phone"_s);
    EXPECT_TRUE(lines.contains(u"leaseClient suspend"_s));
    const QStringList closing{u"offers close"_s, u"mirror stop"_s, u"leaseClient dispose"_s,
                              u"leaseHost dispose"_s};
    // Taking four lines from the first "offers close" requires the closing calls to follow each
    // other with nothing in between.
    EXPECT_EQ(lines.mid(lines.indexOf(u"offers close"_s), 4), closing) << "closed in order";
    // A message on the old connection reaches nobody.
    from(u"a"_s, MediaListRequest{});
    EXPECT_FALSE(services.of(u"phone"_s).contains(u"receiver mediaList"_s));
}

TEST_F(HubChannelsTest, AMemberWithoutADeviceIdIsKeyedByItsConnection)
{
    ASSERT_TRUE(joinInMemory(f, u"anon"_s, QString(), f.hub->pin()));
    // With an empty device id the connection's own name is the key, so two anonymous members do
    // not share a channel.
    EXPECT_EQ(f.hub->channelKeys(), QStringList{u"0:anon"_s});
    f.lan()->leave(u"anon"_s);
    f.stepUntil([&] { return f.hub->channelKeys().isEmpty(); });
    ASSERT_TRUE(joinInMemory(f, u"anon2"_s, QString(), f.hub->pin()));
    EXPECT_EQ(f.hub->channelKeys(), QStringList{u"0:anon2"_s}) << "a new channel on each return";
}

TEST_F(HubChannelsTest, AMemberThatLeavesLosesItsChannelAndWhatItReported)
{
    ASSERT_TRUE(joinInMemory(f, u"p"_s, u"phone"_s, f.hub->pin()));
    // Both reports are held by the hub for each member and have to go when the channel goes.
    from(u"p"_s, ScreenRigState{.mirrorHorizontal = true});
    from(u"p"_s, VoiceInputs{});
    EXPECT_TRUE(f.hub->screenRigOf(u"phone"_s));
    EXPECT_TRUE(f.hub->voiceInputsOf(u"phone"_s));
    f.lan()->leave(u"p"_s);
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->channelKeys().isEmpty(); }));
    EXPECT_FALSE(f.hub->screenRigOf(u"phone"_s));
    EXPECT_FALSE(f.hub->voiceInputsOf(u"phone"_s));
    EXPECT_FALSE(f.hub->memberOfConnection(u"0:p"_s));
    const QStringList lines = services.of(u"phone"_s);
    EXPECT_TRUE(lines.contains(u"leaseClient suspend"_s));
    EXPECT_TRUE(lines.contains(u"leaseHost dispose"_s));
    // Sending to a member that has left reports failure and does not queue the message.
    EXPECT_FALSE(f.hub->sendVoiceSource(u"phone"_s, VoiceSourceSet{}));
}

TEST_F(HubChannelsTest, MessagesReachTheHubsStateFirstAndTheServicesInTheirOrder)
{
    const QString token = linkedDevice(u"tab"_s);
    // Presenting the stored token makes this member linked; the phone below joins with the PIN and
    // is not. The two cover both routes.
    ASSERT_TRUE(joinInMemory(f, u"t"_s, u"tab"_s, token, SessionRole::controller,
                             LanCredentialPlace::storedToken));
    ASSERT_TRUE(joinInMemory(f, u"p"_s, u"phone"_s, f.hub->pin()));
    ASSERT_TRUE(f.hub->channelOf(u"tab"_s)->linked());
    ASSERT_FALSE(f.hub->channelOf(u"phone"_s)->linked());
    // Joining already writes lines, so the log is emptied to leave only those caused by the
    // messages below.
    services.lines->clear();

    from(u"t"_s, MediaListRequest{});
    // The full list fixes the order: the lease host comes first and the lease client last. A
    // member that is not linked starts at the receiver instead.
    EXPECT_EQ(services.of(u"tab"_s),
              (QStringList{u"leaseHost mediaList"_s, u"receiver mediaList"_s, u"proxy mediaList"_s,
                           u"offers mediaList"_s, u"mirror mediaList"_s, u"publisher mediaList"_s,
                           u"leaseClient mediaList"_s}));
    from(u"p"_s, MediaListRequest{});
    EXPECT_EQ(services.of(u"phone"_s).first(), u"receiver mediaList"_s) << "no pens for a screen";

    services.lines->clear();
    struct Row {
        const char *name;
        SessionMessage message;
    };
    // The hub consumes these kinds itself, so even a linked member's services must stay silent for
    // each of them.
    const Row handledByTheHub[] = {
        {"voice progress", VoiceProgress{}},
        {"voice inputs", VoiceInputs{}},
        {"a screen rig", ScreenRigState{.textScale = 1.5}},
        {"peer capabilities", PeerCapabilities{.caps = {DeviceCapability::textMoves}}},
        {"screen capabilities", ScreenCapabilities{}},
        {"a text-move ask", TextMoveAsk{}},
    };
    for (const Row &row : handledByTheHub) {
        SCOPED_TRACE(row.name);
        from(u"t"_s, row.message);
    }
    EXPECT_TRUE(services.lines->isEmpty()) << services.lines->join(u", "_s).toStdString();
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress[0].first, u"tab"_s);
    EXPECT_EQ(f.hub->screenRigOf(u"tab"_s)->textScale, 1.5);

    // An unknown connection is not heard at all.
    f.lan()->connectPeer(u"stranger"_s);
    from(u"stranger"_s, MediaListRequest{});
    EXPECT_TRUE(services.lines->isEmpty());
}

TEST_F(HubChannelsTest, ALeaseRequestFromAMemberThatIsNotLinkedIsDeniedWithoutAHolder)
{
    ASSERT_TRUE(joinInMemory(f, u"p"_s, u"phone"_s, f.hub->pin()));
    from(u"p"_s, EditLeaseRequest{.id = u"lease-1"_s});
    const QList<EditLeaseDenied> denials = f.lan()->sentOf<EditLeaseDenied>(u"p"_s);
    ASSERT_EQ(denials.size(), 1);
    // The request's id is sent back so that the asker can match the denial, and the holder is left
    // empty because the refusal is not about someone else editing.
    EXPECT_EQ(denials[0], (EditLeaseDenied{.id = u"lease-1"_s, .by = QString()}));
    EXPECT_FALSE(services.of(u"phone"_s).contains(u"leaseHost leaseReq"_s));
}

TEST_F(HubChannelsTest, OnlyAMemberThatProvedItsTokenIsLinkedOrOfferedLinksUnderALinkedId)
{
    const QString token = linkedDevice(u"tab"_s);
    // Another device proves the PIN under the linked device's public id.
    ASSERT_TRUE(joinInMemory(f, u"x"_s, u"tab"_s, f.hub->pin()));
    const MemberChannel *impostor = f.hub->channelOf(u"tab"_s);
    ASSERT_TRUE(impostor);
    EXPECT_FALSE(impostor->linked());
    // A known linked id joined by PIN gets no link engine at all, unlike a new device that joins
    // the same way. The public id alone thus gives no way into an existing link.
    EXPECT_FALSE(impostor->linkEngine());
    EXPECT_FALSE(impostor->trustLink());
    EXPECT_EQ(tagsTo(u"x"_s).filter(u"peerCaps"_s).size(), 0);
    // The first holder of the id has to be gone before the real device joins, so that the lookup
    // below finds the new channel.
    f.lan()->leave(u"x"_s);
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->channelKeys().isEmpty(); }));

    ASSERT_TRUE(joinInMemory(f, u"t"_s, u"tab"_s, token, SessionRole::controller,
                             LanCredentialPlace::storedToken));
    const MemberChannel *linked = f.hub->channelOf(u"tab"_s);
    ASSERT_TRUE(linked);
    EXPECT_TRUE(linked->linked());
    EXPECT_TRUE(linked->linkEngine());
    EXPECT_TRUE(linked->subscribed);
    const QList<PeerCapabilities> caps = f.lan()->sentOf<PeerCapabilities>(u"t"_s);
    // Exactly one announcement is expected, sent on joining, and only to the member that proved
    // its token.
    ASSERT_EQ(caps.size(), 1);
    EXPECT_EQ(caps[0].caps, (DeviceCapabilities{DeviceCapability::meshPen, DeviceCapability::textMoves}));
    EXPECT_TRUE(services.of(u"tab"_s).contains(u"mirror start"_s));
}

TEST_F(HubChannelsTest, ADeviceThatJoinedWithThePinCanBeOfferedALinkButIsNotLinked)
{
    // A device called by its PIN has no token yet: linking it is how it
    // becomes one of the user's devices, once both users agree.
    ASSERT_TRUE(joinInMemory(f, u"n"_s, u"new-tablet"_s, f.hub->pin()));
    const MemberChannel *channel = f.hub->channelOf(u"new-tablet"_s);
    ASSERT_TRUE(channel);
    // The engine is there so that a link can be offered, yet the member is neither linked nor
    // subscribed, and no peer capabilities are sent to it.
    EXPECT_TRUE(channel->linkEngine());
    EXPECT_FALSE(channel->linked());
    EXPECT_FALSE(channel->subscribed);
    EXPECT_EQ(tagsTo(u"n"_s).filter(u"peerCaps"_s).size(), 0);
}

TEST_F(HubChannelsTest, ALinkedLibraryFormatsOnlyWithAnEntryOfSchemaEightOrLater)
{
    const QString token = linkedDevice(u"tab"_s);
    ASSERT_TRUE(joinInMemory(f, u"t"_s, u"tab"_s, token, SessionRole::controller,
                             LanCredentialPlace::storedToken));
    const auto entry = [](const QString &id, int schema) {
        // The schema number fills the first placeholder and the id the second, so the order of the
        // two arg() calls matters.
        return LibraryEntry{
            .id = id,
            .rev = 1,
            .json = uR"({"schemaVersion":%1,"id":"%2","title":"T","text":"Hello"})"_s.arg(schema).arg(id)};
    };
    // Schemas 7 and 6 are both below 8, so formats stays false. The third entry is cut-off JSON,
    // which leaves two scripts out of three entries.
    from(u"t"_s,
         LibrarySnapshot{.entries = {entry(u"a"_s, 7), entry(u"b"_s, 6),
                                     LibraryEntry{.id = u"broken"_s, .rev = 1, .json = u"{"_s}}});
    const MemberChannel *channel = f.hub->channelOf(u"tab"_s);
    EXPECT_FALSE(channel->formats);
    EXPECT_EQ(channel->scripts.size(), 2) << "what does not decode is left out";
    // One entry of schema 8 is enough, even beside one of schema 7. The channel is the same
    // object, updated in place by the newer snapshot.
    from(u"t"_s, LibrarySnapshot{.entries = {entry(u"a"_s, 7), entry(u"c"_s, 8)}});
    EXPECT_TRUE(channel->formats);
}

TEST_F(HubChannelsTest, WithdrawingSendsAClosedSnapshotWithoutScriptThenAnEmptyScript)
{
    {
        // Needs a hub of its own, because the fixture's hub has been hosting since SetUp().
        HubFixture idle{HubLan::inMemory};
        idle.build();
        idle.hub->withdrawScript();
        EXPECT_FALSE(idle.hub->lastSnapshot());
        EXPECT_FALSE(idle.hub->lastScript()) << "nothing happens while not hosting";
    }
    ASSERT_TRUE(joinInMemory(f, u"p"_s, u"phone"_s, f.hub->pin()));
    f.hub->setScript(
        SessionScriptMessage{.id = u"s1"_s, .title = u"Talk"_s, .text = u"Hello"_s, .hash = u"h"_s});
    // The first published snapshot, so the one sent on withdrawing carries revision 2.
    f.hub->publish(SessionSnapshot{.scriptId = u"s1"_s,
                                   .contentHash = u"h"_s,
                                   .phase = SessionPhase::running,
                                   .playing = true,
                                   .position = 12,
                                   .presentTo = {u"phone"_s}});
    f.stepUntil([] { return true; });
    // Marks what the phone had received so far, so that only messages caused by the withdrawal are
    // looked at.
    const qsizetype before = f.lan()->sent.value(u"p"_s).size();
    f.hub->withdrawScript();
    f.stepUntil([] { return true; });
    const QList<SessionMessage> after = f.lan()->sent.value(u"p"_s).mid(before);
    // Exactly two messages, the snapshot before the script: a screen learns that the show is
    // closed before its text is emptied.
    ASSERT_EQ(after.size(), 2);
    const auto *snapshot = std::get_if<SessionSnapshotMessage>(&after[0]);
    ASSERT_TRUE(snapshot);
    EXPECT_EQ(snapshot->snapshot.rev, 2);
    EXPECT_TRUE(snapshot->snapshot.scriptId.isEmpty());
    EXPECT_TRUE(snapshot->snapshot.contentHash.isEmpty());
    EXPECT_EQ(snapshot->snapshot.phase, SessionPhase::closed);
    EXPECT_FALSE(snapshot->snapshot.playing);
    EXPECT_FALSE(snapshot->snapshot.position);
    EXPECT_TRUE(snapshot->snapshot.presentTo.isEmpty());
    EXPECT_EQ(after[1], SessionMessage(SessionScriptMessage{}));
}

TEST_F(HubChannelsTest, OffersAndEditsGoOnlyToAMemberWithAChannel)
{
    const Script script(ScriptFields{.id = u"s9"_s, .title = u"Notes"_s});
    // Without a channel there is no offer id to return, and the edit on the next line is dropped
    // without a trace in the services.
    EXPECT_EQ(f.hub->pushScript(u"nobody"_s, script), std::nullopt);
    f.hub->pushScriptEdit(u"nobody"_s, script);
    EXPECT_TRUE(services.lines->isEmpty());

    ASSERT_TRUE(joinInMemory(f, u"p"_s, u"phone"_s, f.hub->pin()));
    EXPECT_EQ(f.hub->pushScript(u"phone"_s, script), u"offer-1"_s);
    f.hub->pushScriptEdit(u"phone"_s, script);
    EXPECT_TRUE(services.of(u"phone"_s).contains(u"offers offer s9"_s));
    EXPECT_TRUE(services.of(u"phone"_s).contains(u"leaseClient edit s9"_s));
    // The answer names the offer by its id; the hub passes it on under the member's key, which is
    // the device id and not the connection "p".
    from(u"p"_s, TransferOfferResponse{.o = u"offer-1"_s, .acc = {u"s9"_s}});
    ASSERT_EQ(responses.size(), 1);
    EXPECT_EQ(responses[0].first, u"phone"_s);
    EXPECT_EQ(responses[0].second.o, u"offer-1"_s);
}

// Either source is enough for the show to be on. A paused snapshot that presents to no screen does
// not count, while running and preparing do even without playing set.
TEST_F(HubChannelsTest, TheShowIsOnWhileAReadIsOpenOrTheLastSnapshotShowsSomething)
{
    struct Row {
        const char *name;
        bool readOpen;
        std::optional<SessionSnapshot> snapshot;
        bool on;
    };
    const Row rows[] = {
        {"nothing published", false, std::nullopt, false},
        {"a read is open", true, std::nullopt, true},
        {"an idle snapshot", false, SessionSnapshot{}, false},
        {"presenting to a screen", false, SessionSnapshot{.presentTo = {u"tv"_s}}, true},
        {"playing", false, SessionSnapshot{.playing = true}, true},
        {"running", false, SessionSnapshot{.phase = SessionPhase::running}, true},
        {"preparing", false, SessionSnapshot{.phase = SessionPhase::preparing}, true},
        {"paused", false, SessionSnapshot{.phase = SessionPhase::paused}, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // A new hub for each row, since the last snapshot would otherwise carry over and keep the
        // show on for later rows.
        HubFixture fixture{HubLan::inMemory};
        fixture.build();
        // The flag is copied into the callback, which the hub keeps and asks whenever it needs to
        // know whether a read is open.
        fixture.hub->setReadOpen([open = row.readOpen] { return open; });
        if (row.snapshot)
            fixture.hub->publish(*row.snapshot);
        EXPECT_EQ(fixture.hub->showIsOn(), row.on);
    }
}

} // namespace

// This computer joining another host's show, in virtual time over
// in-memory carriers played by a scripted host: the LAN first, the relay
// room when the LAN fails, the host's pairing token kept, its snapshots
// followed, commands sent, and a later join closing an earlier one.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/session_prompter_messages.h"
#include "kestrovale/session/transport_member_session.h"
#include "kestrovale/session/testing/scripted_host.h"
#include "kestrovale/connectivity/testing/scripted_dialers.h"

#include <QFile>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Joins hosts played by ScriptedHost and follows each join from the dial to its end. SetUp gives
// the hub scripted dialers, and each carrier that opens gets a scripted host at the end of the
// list. A test starts a join without waiting for it, lets the host admit it once the hello has
// arrived, and then waits for the result. All of this moves in virtual time, so limits and delays
// are exact. The later tests join a linked host by its stored token and ask it for media.
const QString hostPin = u"4821"_s;
const QString roomUri = u"ws://127.0.0.1:9/rooms/far-room"_s;
const QString roomKey = u"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8"_s;

// Without a token the welcome hands out no pairing, which suits the joins where keeping one is not
// the point.
SessionWelcome welcomeFrom(const QString &hostId, std::optional<QString> token = std::nullopt)
{
    return {.kind = DeviceKind::desktop,
            .hostId = hostId,
            .hostName = u"Studio Desk"_s,
            .session = u"abc123def456"_s,
            .pairingToken = std::move(token)};
}

class HubJoiningTest : public TestFixture
{
protected:
    HubFixture f{HubLan::inMemory};
    // Takes the clock of the fixture, so it has to be declared after it.
    ScriptedDialers scripted{f.clock};
    /// One scripted host per carrier that opened, in order.
    std::vector<std::unique_ptr<ScriptedHost>> hosts;
    // The revisions in order of arrival, so a snapshot delivered twice would show as two entries.
    QList<qint64> snapshots;

    void SetUp() override
    {
        // Runs when a carrier opens, not when it is dialled. An index into the hosts therefore
        // counts openings: a dial that fails takes no place, and a slow one comes after a faster
        // one that began later.
        scripted.onOpened = [this](FakeSessionTransport &transport) {
            auto host = std::make_unique<ScriptedHost>(transport);
            host->channel = u"chan-far"_s;
            host->binding = u"chan-far"_s;
            host->credentials = {.pin = hostPin};
            hosts.push_back(std::move(host));
        };
        // Set before build(), while the signal below can be connected only once build() has made
        // the hub.
        f.settings.dialers = scripted.dialers();
        f.build();
        QObject::connect(f.hub.get(), &DesktopConnectivity::remoteSnapshot,
                         [this](const SessionSnapshot &snapshot) { snapshots.append(snapshot.rev); });
    }

    /// A join under way; `result` is set when it ended.
    struct Joining {
        // Shared with the running coroutine, so the result still reaches its reader after the
        // Joining has been moved or copied out of start().
        std::shared_ptr<std::optional<bool>> result = std::make_shared<std::optional<bool>>();
        QCoro::Task<void> task;
    };
    // Turns a join into something that can be polled, so a test can play the host or begin another
    // join while it is pending.
    Joining start(QCoro::Task<bool> join)
    {
        // The lambda captures nothing: its parameters are kept in the coroutine's frame, whereas
        // captures would be gone with the lambda when start() returns.
        auto keep = [](QCoro::Task<bool> inner,
                       std::shared_ptr<std::optional<bool>> into) -> QCoro::Task<void> {
            const bool joined = co_await inner;
            *into = joined;
        };
        Joining joining;
        joining.task = keep(std::move(join), joining.result);
        return joining;
    }
    Joining startLan(const QString &address)
    {
        // The PIN goes in with a space on each side, and the host accepts just the bare digits, so
        // every join made this way also relies on the hub trimming it.
        return start(f.hub->joinSession(address, u"Studio"_s, u" "_s + hostPin + u" "_s));
    }
    /// Waits for the hello on the carrier `index` and admits it.
    bool admit(std::size_t index, const SessionWelcome &welcome)
    {
        // The size is tested first, because the host at this index does not exist until its
        // carrier has opened.
        if (!f.stepUntil([&] {
                return hosts.size() > index && !hosts[index]->sent<SessionHello>().isEmpty();
            }))
            return false;
        return hosts[index]->admit(welcome);
    }
    // False covers two outcomes, a join that ended without success and one that did not end in
    // time. Tests that must tell them apart look at the result itself.
    bool finish(const Joining &joining)
    {
        return f.stepUntil([&] { return joining.result->has_value(); }) && **joining.result;
    }
    // The predicate watches nothing but the clock, so this lets a span pass for things that must
    // not happen: 100 ms is 100,000 microseconds from now.
    void stepFor(std::chrono::microseconds span)
    {
        const qint64 until = f.clock->nowMicroseconds() + span.count();
        f.stepUntil([&] { return f.clock->nowMicroseconds() >= until; });
    }
};

TEST_F(HubJoiningTest, aJoinOverTheLanKeepsTheHostsTokenFollowsItsSnapshotsAndSendsCommands)
{
    const Joining joining = startLan(u"ws://127.0.0.1:7000"_s);
    ASSERT_TRUE(admit(0, welcomeFrom(u"desk-far"_s, u"token-from-far"_s)));
    ASSERT_TRUE(finish(joining));
    EXPECT_TRUE(f.hub->isJoined());
    // One dial and no more: a LAN that answers leaves no reason to try anything else.
    EXPECT_EQ(*scripted.dials, QStringList{u"lan ws://127.0.0.1:7000"_s});
    EXPECT_EQ(f.hub->joinedMediaKind(), MediaTransportKind::lanDirect);
    EXPECT_EQ(f.knownDevices->memberTokenFor(u"desk-far"_s), u"token-from-far"_s);
    ASSERT_TRUE(f.knownDevices->record(u"desk-far"_s));
    // The name given to the join is kept, not the "Studio Desk" that the host calls itself in its
    // welcome.
    EXPECT_EQ(f.knownDevices->record(u"desk-far"_s)->name, u"Studio"_s);
    EXPECT_FALSE(f.hub->joinedHostId()) << "a joined computer lends no library";

    EXPECT_FALSE(f.hub->currentRemoteSnapshot());
    SessionSnapshot snapshot;
    snapshot.rev = 7;
    hosts[0]->say(SessionSnapshotMessage{snapshot});
    // Checked with no step in between, so the signal has to come while the message is being
    // handled.
    EXPECT_EQ(snapshots, QList<qint64>{7});
    ASSERT_TRUE(f.hub->currentRemoteSnapshot());
    EXPECT_EQ(f.hub->currentRemoteSnapshot()->rev, 7);

    f.hub->sendCommand(TogglePlay{});
    EXPECT_TRUE(f.stepUntil([&] { return hosts[0]->sent<SessionCommandMessage>().size() == 1; }));

    f.hub->leaveSession();
    EXPECT_TRUE(f.stepUntil([&] { return hosts[0]->closed(); }));
    EXPECT_FALSE(f.hub->isJoined());
    EXPECT_FALSE(f.hub->currentRemoteSnapshot());
    // Counted once the carrier has closed, so whatever was sent on leaving is already in the
    // number and a late command would raise it.
    const qsizetype sent = hosts[0]->sentCount();
    f.hub->sendCommand(TogglePlay{});
    stepFor(100ms);
    EXPECT_EQ(hosts[0]->sentCount(), sent) << "nothing is sent while not joined";
}

TEST_F(HubJoiningTest, theMediaKindOfAJoinedHostComesFromItsAddress)
{
    const struct {
        QString address;
        MediaTransportKind kind;
    } cases[] = {
        {u"ws://127.0.0.1:7000"_s, MediaTransportKind::lanDirect},
        {u"ws://192.168.4.2:7000"_s, MediaTransportKind::lanDirect},
        {u"ws://203.0.113.5:7000"_s, MediaTransportKind::unknown},
        {u"ws://studio.local:7000"_s, MediaTransportKind::unknown},
    };
    // The joins follow one another without a leave between them. Each opens one more carrier, so
    // the index rises by one per case.
    std::size_t index = 0;
    for (const auto &c : cases) {
        const Joining joining = startLan(c.address);
        ASSERT_TRUE(admit(index++, welcomeFrom(u"desk-far"_s)));
        ASSERT_TRUE(finish(joining)) << c.address.toStdString();
        EXPECT_EQ(f.hub->joinedMediaKind(), c.kind) << c.address.toStdString();
    }
    f.hub->leaveSession();
    EXPECT_EQ(f.hub->joinedMediaKind(), MediaTransportKind::unknown);
}

TEST_F(HubJoiningTest, theRoomIsDialledOnlyOnceTheLanGaveUpAfterThreeSeconds)
{
    // The LAN would open after 10 s, far beyond the limit, and the relay refuses. The join must
    // therefore fail, and its length shows how long the LAN was waited for.
    scripted.lan = {.after = 10s};
    scripted.relay = {.error = u"refused"_s};
    const qint64 startedUs = f.clock->nowMicroseconds();
    const Joining joining = start(f.hub->join(
        HostControl::Join{.address = u"ws://192.168.4.2:7000"_s,
                          .credential = hostPin,
                          .relay = SessionRelayInvite{.room = roomUri, .token = u"member"_s, .key = roomKey}},
        u"Studio"_s));
    EXPECT_FALSE(finish(joining));
    // The order matters as much as the number: the room comes second, after the LAN was tried.
    EXPECT_EQ(*scripted.dials, (QStringList{u"lan ws://192.168.4.2:7000"_s, u"relay "_s + roomUri}));
    // 3,200,000 microseconds leave 0.2 s above the three seconds; a join that sat out the LAN dial
    // would need 10 s.
    EXPECT_LT(f.clock->nowMicroseconds() - startedUs, 3'200'000);
}

// The address is passed along as well, so it is lanFirst alone that keeps the LAN from being
// dialled. One failed dial ends the join, with no fall back to the LAN.
TEST_F(HubJoiningTest, aRelayFirstJoinNeverTouchesTheLanAddress)
{
    scripted.relay = {.error = u"refused"_s};
    const Joining joining = start(f.hub->join(
        HostControl::Join{.address = u"ws://192.168.4.2:7000"_s,
                          .credential = hostPin,
                          .relay = SessionRelayInvite{.room = roomUri, .token = u"member"_s, .key = roomKey},
                          .lanFirst = false},
        u"Studio"_s));
    EXPECT_FALSE(finish(joining));
    EXPECT_EQ(*scripted.dials, QStringList{u"relay "_s + roomUri});
}

TEST_F(HubJoiningTest, aLaterJoinClosesAnEarlierOneStillDialling)
{
    // The first dial begins at 0 s and opens at 2 s. The second begins at 1 s with no delay, so
    // its carrier opens first and gets index 0, and the first join's late carrier gets index 1.
    scripted.lan = {.after = 2s};
    const Joining first = startLan(u"ws://192.168.4.2:7000"_s);
    stepFor(1s);
    // Changes the dials still to come; the one under way keeps its two seconds.
    scripted.lan = {};
    const Joining second = startLan(u"ws://192.168.4.3:7000"_s);
    ASSERT_TRUE(admit(0, welcomeFrom(u"desk-second"_s)));
    ASSERT_TRUE(finish(second));
    EXPECT_TRUE(f.stepUntil([&] { return first.result->has_value(); }));
    EXPECT_FALSE(**first.result);
    ASSERT_EQ(scripted.opened->size(), 2u) << "the first carrier opened late";
    EXPECT_TRUE(f.stepUntil([&] { return (*scripted.opened)[1]->closed; }))
        << "and was closed, not left to redial";
    // The carrier of the second join has to stay open: closing the late one must not touch the
    // session that replaced it.
    EXPECT_FALSE((*scripted.opened)[0]->closed);
    EXPECT_TRUE(f.hub->isJoined());
    EXPECT_EQ(f.hub->joinedSession()->hostId(), u"desk-second"_s);
}

TEST_F(HubJoiningTest, aLaterJoinClosesAnEarlierOneWaitingForItsWelcome)
{
    const Joining first = startLan(u"ws://192.168.4.2:7000"_s);
    // The hello is out and no welcome is given, which leaves the first join waiting with its
    // carrier open. It therefore keeps index 0 here, and the second join gets index 1.
    ASSERT_TRUE(f.stepUntil([&] { return !hosts.empty() && !hosts[0]->sent<SessionHello>().isEmpty(); }));
    const qint64 secondStartedUs = f.clock->nowMicroseconds();
    const Joining second = startLan(u"ws://192.168.4.3:7000"_s);
    EXPECT_TRUE(f.stepUntil([&] { return first.result->has_value() && hosts[0]->closed(); }));
    EXPECT_FALSE(**first.result);
    // Measured from the start of the second join, so that a first join which merely ran into its
    // own limit would not pass.
    EXPECT_LT(f.clock->nowMicroseconds() - secondStartedUs, 1'000'000) << "at once, not at its time-out";
    ASSERT_TRUE(admit(1, welcomeFrom(u"desk-second"_s)));
    EXPECT_TRUE(finish(second));
    EXPECT_EQ(f.hub->joinedSession()->hostId(), u"desk-second"_s);
}

TEST_F(HubJoiningTest, aLaterJoinClosesTheJoinedSession)
{
    const Joining first = startLan(u"ws://192.168.4.2:7000"_s);
    ASSERT_TRUE(admit(0, welcomeFrom(u"desk-first"_s)));
    ASSERT_TRUE(finish(first));
    // No leave comes before this: replacing the joined session is left to the join itself.
    const Joining second = startLan(u"ws://192.168.4.3:7000"_s);
    ASSERT_TRUE(admit(1, welcomeFrom(u"desk-second"_s)));
    ASSERT_TRUE(finish(second));
    EXPECT_TRUE(hosts[0]->closed());
    EXPECT_FALSE(hosts[0]->sent<SessionBye>().isEmpty()) << "the first host is told this member left";
}

TEST_F(HubJoiningTest, aLinkedHostOutsideTheLanIsMirroredButLendsNoMedia)
{
    const QString token = u"token-from-far"_s;
    // The host has to be linked before the join: it is remembered, its token and capabilities are
    // stored, and then it is promoted.
    ASSERT_TRUE(f.knownDevices->remember(u"desk-far"_s, u"Studio"_s));
    f.knownDevices->rememberHost(u"desk-far"_s, u"Studio"_s, token);
    f.knownDevices->note(u"desk-far"_s,
                         DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                         DeviceKind::desktop);
    ASSERT_TRUE(f.knownDevices->promote(u"desk-far"_s));
    // Replaces the handler from SetUp. This host accepts the stored token and has no PIN, so the
    // join succeeds only if the token is sent in its proper place.
    scripted.onOpened = [this, token](FakeSessionTransport &transport) {
        auto host = std::make_unique<ScriptedHost>(transport);
        host->channel = u"chan-far"_s;
        host->binding = u"chan-far"_s;
        host->credentials = {.pin = {}, .storedToken = token};
        hosts.push_back(std::move(host));
    };
    const Joining joining = start(
        f.hub->join(HostControl::Join{.address = u"ws://203.0.113.5:7000"_s,
                                      .credential = token,
                                      .credentialPlace = LanCredentialPlace::storedToken},
                    u"Studio"_s));
    ASSERT_TRUE(admit(0, welcomeFrom(u"desk-far"_s)));
    ASSERT_TRUE(finish(joining));
    ASSERT_TRUE(f.hub->joinedHostMedia());
    EXPECT_TRUE(f.hub->joinedHostMedia()->linked());
    // The library is followed over any route; what a public address rules out is the transfer of
    // files.
    EXPECT_TRUE(f.stepUntil([&] { return hosts[0]->sent<LibrarySubscribe>().size() == 1; }));

    QList<MediaTransferEvent> events;
    const QString file = f.folder.filePath(u"talk.json"_s);
    f.hub->pull(u"desk-far"_s, SessionMediaItem{.id = u"talk"_s, .name = {}, .size = 10, .kind = u"script"_s},
                file, [&](const MediaTransferEvent &event) { events.append(event); });
    // There is no step between the pull and this check: the refusal arrives before pull() returns,
    // as the single event.
    ASSERT_EQ(events.size(), 1);
    EXPECT_FALSE(QFile::exists(file));
    EXPECT_FALSE(QFile::exists(file + u".part"_s));
    EXPECT_EQ(events.front(),
              MediaTransferEvent(MediaTransferFailed{
                  u"media pull needs a direct LAN connection to this device"_s}));
    // Time for a request that might still be on its way, since the absence of one means little
    // right after the call.
    stepFor(100ms);
    EXPECT_TRUE(hosts[0]->sent<MediaFetchRequest>().isEmpty());
}

/// This computer joined a linked host at a private LAN address.
class HubJoinedMediaTest : public HubJoiningTest
{
protected:
    const QString hostId = u"desk-near"_s;

    // Links the host, joins it by its token and confirms the direct LAN route that media transfers
    // need. It can be called again after a leave, as it works on whichever carrier opens next.
    bool joinLinkedHost()
    {
        const QString token = u"token-from-near"_s;
        EXPECT_TRUE(f.knownDevices->remember(hostId, u"Studio"_s));
        f.knownDevices->rememberHost(hostId, u"Studio"_s, token);
        f.knownDevices->note(hostId, DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                             DeviceKind::desktop);
        EXPECT_TRUE(f.knownDevices->promote(hostId));
        // The token is captured by value, because the handler stays in place after this method and
        // its local token are gone.
        scripted.onOpened = [this, token](FakeSessionTransport &transport) {
            auto host = std::make_unique<ScriptedHost>(transport);
            // The channel the scripted LAN dial gives.
            host->channel = u"chan-far"_s;
            host->binding = u"chan-far"_s;
            host->credentials = {.pin = {}, .storedToken = token};
            hosts.push_back(std::move(host));
        };
        // Read before the join starts: the next carrier to open puts its host at exactly this
        // place.
        const std::size_t index = hosts.size();
        const Joining joining = start(
            f.hub->join(HostControl::Join{.address = u"ws://192.168.4.20:7000"_s,
                                          .credential = token,
                                          .credentialPlace = LanCredentialPlace::storedToken},
                        u"Studio"_s));
        return admit(index, welcomeFrom(hostId)) && finish(joining)
            && f.hub->joinedMediaKind() == MediaTransportKind::lanDirect;
    }
};

TEST_F(HubJoinedMediaTest, theMediaOfALinkedHostOnAPrivateLanAddressAreListedWithoutItsScripts)
{
    ASSERT_TRUE(joinLinkedHost());
    std::optional<ConnectivityHub::DeviceMediaAnswer> listed;
    // Writes through a reference, so the variable it fills has to outlive the task; both are
    // locals of this test.
    auto keep = [](QCoro::Task<ConnectivityHub::DeviceMediaAnswer> asking,
                   std::optional<ConnectivityHub::DeviceMediaAnswer> &into) -> QCoro::Task<void> {
        into = co_await asking;
    };
    auto keeping = keep(f.hub->deviceMedia(hostId), listed);
    ASSERT_TRUE(f.stepUntil([&] { return !hosts[0]->sent<MediaListRequest>().isEmpty(); }));
    const SessionMediaItem clip{.id = u"clip"_s, .name = u"Clip"_s, .size = 10, .kind = u"video"_s};
    const SessionMediaItem talk{.id = u"talk"_s, .name = u"Talk"_s, .size = 10, .kind = u"script"_s};
    const SessionMediaItem voice{.id = u"voice"_s, .name = u"Voice"_s, .size = 10, .kind = u"audio"_s};
    // The answer repeats the request's own id, by which the hub matches it to the question it
    // asked.
    hosts[0]->say(MediaListResponse{.req = hosts[0]->sent<MediaListRequest>().front().req,
                                    .items = {clip, talk, voice}});
    ASSERT_TRUE(f.stepUntil([&] { return listed.has_value(); }));
    ASSERT_TRUE(listed->ok());
    // Three items come in and two go out: the script "talk" is dropped, the others keep their
    // order, and each now names the device it comes from.
    EXPECT_EQ(**listed,
              (QList<MediaReference>{{.deviceId = hostId, .item = clip},
                                     {.deviceId = hostId, .item = voice}}));
}

TEST_F(HubJoinedMediaTest, aPullFromTheJoinedHostFailsWhenItsConnectionDropsOrThisComputerLeaves)
{
    struct Row {
        const char *name;
        std::function<void()> cut;
    };
    const Row rows[] = {
        {"the connection drops", [this] { hosts.back()->down(); }},
        {"this computer leaves", [this] { f.hub->leaveSession(); }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Lets go of the host of the row before, so that back() can only mean the one joined next.
        hosts.clear();
        ASSERT_TRUE(joinLinkedHost());
        const SessionMediaItem clip{.id = u"clip"_s, .name = u"Clip"_s, .size = 10, .kind = u"video"_s};
        const QString file = f.folder.filePath(u"Clip"_s);
        QList<MediaTransferEvent> events;
        f.hub->pull(hostId, clip, file, [&](const MediaTransferEvent &event) { events.append(event); });
        ASSERT_TRUE(f.stepUntil([&] { return !hosts.back()->sent<MediaFetchRequest>().isEmpty(); }));
        const QString x = hosts.back()->sent<MediaFetchRequest>().front().x;
        // The first piece, marked as not the last, leaves the pull half done: bytes have arrived,
        // but the file cannot be finished yet.
        hosts.back()->say(
            MediaChunkMessage{.x = x, .off = 0, .data = u"MDEyMw=="_s, .last = false, .sha = {}});
        // The part file has to exist before the cut, or its absence at the end would not show that
        // it was cleaned up.
        ASSERT_TRUE(f.stepUntil([&] { return QFile::exists(file + u".part"_s); }));
        row.cut();
        // Progress may be reported before the end, so the wait is for an event that ends the
        // transfer and not for the first one.
        ASSERT_TRUE(f.stepUntil([&] { return !events.isEmpty() && endsTransfer(events.last()); }));
        // Both cuts end in the same failure: for a pull under way it makes no difference which
        // side let go.
        EXPECT_EQ(events.last(), MediaTransferEvent(MediaTransferFailed{u"connection lost"_s}));
        EXPECT_FALSE(QFile::exists(file));
        EXPECT_FALSE(QFile::exists(file + u".part"_s));
        // After the dropped connection this ends the session, so the next row starts from a
        // computer that is not joined.
        f.hub->leaveSession();
    }
}

} // namespace

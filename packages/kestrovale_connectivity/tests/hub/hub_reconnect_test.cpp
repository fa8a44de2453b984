// Dialling paired devices back into this computer's show, in virtual time:
// which way each dial goes and how it ends, what a user's dial clears, the
// spacing of the automatic reconnect, dials that never brought a device
// in, and the mailbox route's keyless invite.
#include "kestrovale/core/testing/closed_local_port.h"
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/mdns_session_browser.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/session/encrypted_session_transport.h"
#include "kestrovale/session/invite_inbox.h"
#include "kestrovale/session/presence_mailbox.h"
#include "kestrovale/session/sealed_dial.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "hub_log_capture.h"
#include "hub_test_support.h"
#include "kestrovale/connectivity/testing/sighting_registry.h"

#include <QHostAddress>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Each test pairs devices in the known-devices store, shows them to the hub through the sighting
// registry, the browser or a relay, and dials them by hand or lets the automatic reconnect do it.
// A real invite inbox on loopback plays the device's end: the dials it opens land in received, and
// the log lines tell how a dial ended. The hub fixture, the registry and the inbox share f.clock,
// so the tests move time themselves. Relay and registry settings have to be in place before
// build(), and hosting comes after it.
class HubReconnectTest : public TestFixture
{
protected:
    HubFixture f{HubLan::inMemory};
    SightingRegistry sightings{f.clock};
    LogCapture log;
    std::unique_ptr<InviteInbox> inbox;
    QList<ReceivedInvite> received;
    /// Whether the inbox opens dials with the devices' stored tokens.
    bool inboxKnowsTokens = true;

    void SetUp() override
    {
        auto bound = InviteInbox::bind(
            QHostAddress::LocalHost,
            [this](const QString &) {
                // Read afresh on each ask, so a device paired after SetUp and a flipped
                // inboxKnowsTokens both count without binding the inbox again.
                QStringList tokens;
                // With no matching token the inbox cannot open the sealed dial, and the hub's dial
                // then ends as rejected.
                if (!inboxKnowsTokens)
                    return QStringList{u"a token nobody holds"_s};
                for (const KnownDeviceRecord &record : f.knownDevices->records())
                    if (const std::optional<QString> token = f.knownDevices->tokenFor(record.deviceId))
                        tokens.append(*token);
                return tokens;
            },
            std::make_shared<SealedDialReplayGuard>(SealedDialReplayGuard::Settings{.clock = f.clock}),
            InviteInbox::Options{.timers = f.clock, .clock = f.clock, .readiness = {}});
        ASSERT_TRUE(bound.ok());
        inbox = std::move(bound).value();
        QObject::connect(inbox.get(), &InviteInbox::invited,
                         [this](const ReceivedInvite &invite) { received.append(invite); });
        // Set before build(), since the hub is made from these settings.
        f.settings.deviceRegistry = sightings.registry;
    }
    // Hosting is stopped before the hub is destroyed, and the hub goes while the inbox and the
    // registry still exist, as members are destroyed only after TearDown. The null check covers a
    // test that ended before it had built a hub.
    void TearDown() override
    {
        if (f.hub && f.hub->isHosting())
            f.stop();
        f.hub.reset();
    }
    // Makes the hub first, then runs the registry's start and the store's load to their end, so
    // that paired() and sightings.see() work on a started registry and a loaded store.
    void build()
    {
        f.build();
        ASSERT_TRUE(f.run(sightings.registry->start()).ok());
        f.run(f.knownDevices->load());
    }
    // The id serves as the name too. remember() gives the device the pairing token its dials are
    // sealed with. A failed ASSERT here leaves only this helper, and the calling test runs on.
    void paired(const QString &id, DeviceKind kind = DeviceKind::phone)
    {
        ASSERT_TRUE(f.knownDevices->remember(id, id));
        f.knownDevices->note(id, DeviceCapabilities{DeviceCapability::control}, kind);
    }
    // Places the device at the port of the test's own inbox, so that a dial to it arrives in
    // received. Several ids can share the port, because the inbox tries the stored tokens of all
    // known devices.
    DeviceSighting onInbox(const QString &id, DeviceKind kind = DeviceKind::phone) const
    {
        return SightingRegistry::at(id, kind, u"127.0.0.1"_s, inbox->port());
    }
    // Runs the dial to its end, so the log and the inbox can be checked right after. A test that
    // looks at the hub while a dial is still running holds the task itself and passes it to
    // f.run() later.
    ReverseDialOutcome dial(const QString &id, bool background = false)
    {
        return f.run(f.hub->reverseDialDiagnosed(id, background));
    }
    /// Reverse-dial lines said so far.
    static QStringList dialLines() { return LogCapture::containing(u"[reverse-dial] "_s); }
};

TEST_F(HubReconnectTest, eachWayADialCanEndIsReportedAndSaid)
{
    FakeRelay relay;
    // The flags describe the state before the dial, outcome and said what must come of it. said is
    // only a part of the last line, because a whole line can hold the inbox's port, which is known
    // only at run time.
    struct Case {
        const char *name;
        bool hosting;
        bool pair;
        DeviceKind kind;
        bool sighted;
        bool opens;
        ReverseDialOutcome outcome;
        QString said;
    };
    const Case cases[] = {
        {"not hosting", false, true, DeviceKind::phone, true, true, ReverseDialOutcome::notHosting,
         u"tab → notHosting (no live invite)"_s},
        {"never paired", true, false, DeviceKind::phone, true, true, ReverseDialOutcome::notPaired,
         u"tab → notPaired (no proof token stored)"_s},
        {"sighted on its inbox", true, true, DeviceKind::phone, true, true, ReverseDialOutcome::connected,
         u"tab @ ws://127.0.0.1:"_s},
        {"turned down by its inbox", true, true, DeviceKind::phone, true, false, ReverseDialOutcome::rejected,
         u"→ rejected"_s},
        {"away, without a relay", true, true, DeviceKind::phone, false, true, ReverseDialOutcome::unreachable,
         u"tab → unreachable (no LAN sighting; relay/presence not configured)"_s},
        // A computer takes dials on its cast inbox alone, and none is sighted.
        {"a computer with no inbox sighted", true, true, DeviceKind::desktop, true, true,
         ReverseDialOutcome::unreachable,
         u"tab → unreachable (no LAN sighting; relay/presence not configured)"_s},
    };
    build();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.hosting && !f.hub->isHosting())
            f.host();
        if (!c.hosting && f.hub->isHosting())
            f.stop();
        // The rows share one id, so the record of the row before has to go first; otherwise "never
        // paired" would find a token left over from "not hosting".
        f.knownDevices->forget(u"tab"_s);
        if (c.pair)
            paired(u"tab"_s, c.kind);
        inboxKnowsTokens = c.opens;
        // Hung up, so that no automatic dial runs beside the user's.
        f.hub->disconnectDevice(u"tab"_s);
        // The empty list takes away the sighting of the row before, without which "away, without a
        // relay" would still find the inbox.
        sightings.see(c.sighted ? QList<DeviceSighting>{onInbox(u"tab"_s, c.kind)} : QList<DeviceSighting>{});
        received.clear();
        // Emptied last before the dial, so that the checks below read this row's lines alone and
        // not those of hosting or hanging up.
        LogCapture::lines().clear();
        EXPECT_EQ(dial(u"tab"_s), c.outcome);
        ASSERT_FALSE(dialLines().isEmpty());
        EXPECT_TRUE(dialLines().constLast().contains(c.said)) << dialLines().constLast().toStdString();
        // A rejected dial reached the inbox as well, but invited is raised only for a dial that
        // could be opened, so it counts as 0 here.
        EXPECT_EQ(received.size(), c.outcome == ReverseDialOutcome::connected ? 1 : 0);
        const bool dialledTheInbox = c.outcome == ReverseDialOutcome::connected
            || c.outcome == ReverseDialOutcome::rejected;
        EXPECT_EQ(LogCapture::containing(u" @ ws://"_s).isEmpty(), !dialledTheInbox)
            << "no traffic otherwise";
    }
}

TEST_F(HubReconnectTest, aUsersDialTakesAHungUpDeviceOffStandbyAndABackgroundDialDoesNot)
{
    build();
    paired(u"tab"_s);
    f.host();
    // Put on standby before it is sighted, so that the sighting sets off no automatic dial whose
    // invite would be counted along with the test's own.
    f.hub->disconnectDevice(u"tab"_s);
    sightings.see({onInbox(u"tab"_s)});
    for (const bool background : {true, false}) {
        SCOPED_TRACE(background ? "background" : "the user's");
        // Needed in each pass, as a user's dial takes the device off standby. The background pass
        // leaves it there, which is why isStandingBy must equal background afterwards.
        f.hub->disconnectDevice(u"tab"_s);
        ASSERT_TRUE(f.hub->isStandingBy(u"tab"_s));
        received.clear();
        EXPECT_EQ(dial(u"tab"_s, background), ReverseDialOutcome::connected);
        EXPECT_EQ(f.hub->isStandingBy(u"tab"_s), background);
        ASSERT_EQ(received.size(), 1);
        // Only a background dial asks the device to come back by itself.
        EXPECT_EQ(received.front().invite.reconnect, background);
        // Apart from the reconnect flag the device gets the hub's current invite unchanged, so the
        // two are compared with that flag set to false.
        EXPECT_EQ(received.front().invite.copyWith({.reconnect = false}), *f.hub->invite());
    }
}

TEST_F(HubReconnectTest, devicesSightedTogetherAreEachDialledOnceAndASecondUpdateWaitsOnOneTimer)
{
    build();
    for (const QString &id : {u"p1"_s, u"p2"_s, u"p3"_s})
        paired(id);
    f.host();
    // Sighted where nothing listens: each dial ends at once, in no virtual
    // time, so that only the dial spacing decides when the next one runs.
    const ClosedLocalPort closed;
    const int port = closed.port();
    const QList<DeviceSighting> seen{SightingRegistry::at(u"p1"_s, DeviceKind::phone, u"127.0.0.1"_s, port),
                                     SightingRegistry::at(u"p2"_s, DeviceKind::phone, u"127.0.0.1"_s, port),
                                     SightingRegistry::at(u"p3"_s, DeviceKind::phone, u"127.0.0.1"_s, port)};
    const auto dialled = [] { return LogCapture::containing(u" @ ws://127.0.0.1:"_s); };

    sightings.see(seen);
    // The dials use real sockets, so this waits without moving the virtual clock. The delay
    // checked further down counts from this very moment.
    ASSERT_TRUE(waitUntil([&] { return dialled().size() == 3; }));
    // Three lines could also be one device dialled three times, so each id is counted by itself.
    for (const QString &id : {u"p1"_s, u"p2"_s, u"p3"_s})
        EXPECT_EQ(dialled().filter(u"[reverse-dial] "_s + id + u" @"_s).size(), 1) << id.toStdString();

    f.clock->advance(1s);
    sightings.see(seen);
    const std::vector<std::chrono::microseconds> delays = f.clock->pendingDelays();
    // The spacing is 4 s and 1 s of it has passed, so the next round is due in 3 s. A timer for
    // each of the three waiting devices would give a count of 3 here.
    EXPECT_EQ(std::count(delays.begin(), delays.end(), std::chrono::microseconds(3s)), 1)
        << "one timer for the next round";
    // A condition that has to stay false runs out its whole limit, so a passing run spends 300 ms
    // here.
    EXPECT_FALSE(waitUntil([&] { return dialled().size() > 3; }, 300ms))
        << "a second update within 4 s dials none";

    // The timer's round dials each of them again, 4 s after the first.
    f.clock->advance(3s);
    EXPECT_TRUE(waitUntil([&] { return dialled().size() == 6; }));
}

TEST_F(HubReconnectTest, dialsTakenByADeviceThatNeverCameAreMissesAfterTwentySeconds)
{
    build();
    paired(u"tab"_s);
    // Not seen by the registry: no automatic dial runs alongside.
    f.host();
    sightings.see({onInbox(u"tab"_s)});
    ASSERT_TRUE(f.stepUntil([&] { return received.size() == 1; })) << "the automatic dial";
    f.hub->disconnectDevice(u"tab"_s); // holds further automatic dials off
    // Together with the automatic dial this makes the two misses counted below. As a user's dial
    // it also takes the device off standby, where isReconnecting would be false whatever the
    // count.
    EXPECT_EQ(dial(u"tab"_s), ReverseDialOutcome::connected);
    EXPECT_TRUE(f.hub->isReconnecting(u"tab"_s)) << "taken, waiting for it";
    // Just past the twenty seconds a device has to come in after taking a dial, so the waits of
    // both dials run out in this one step.
    f.clock->advance(21s);
    EXPECT_EQ(LogCapture::containing(u"tab took the call and never came (2 in a row)"_s).size(), 1);
    EXPECT_FALSE(f.hub->isReconnecting(u"tab"_s)) << "two misses in a row";

    // A new dial shows it as being brought back while it runs.
    f.hub->disconnectDevice(u"tab"_s);
    // Held as a task and not run yet, so that the hub can be asked while the dial is still under
    // way.
    auto dialling = f.hub->reconnectDiagnosed(u"tab"_s);
    EXPECT_TRUE(f.hub->isReconnecting(u"tab"_s));
    EXPECT_EQ(f.run(std::move(dialling)), ReverseDialOutcome::connected);

    // Coming in clears the count: the misses before never add up.
    ASSERT_TRUE(joinInMemory(f, u"t"_s, u"tab"_s, f.knownDevices->tokenFor(u"tab"_s).value(),
                             SessionRole::controller, LanCredentialPlace::storedToken));
    EXPECT_FALSE(f.hub->isReconnecting(u"tab"_s)) << "connected";
    // Lets the time of the dial taken before the join run out. Had the device not come in, this
    // would have been the third miss.
    f.clock->advance(21s);
    EXPECT_EQ(LogCapture::containing(u"never came (3 in a row)"_s).size(), 0);
    f.hub->disconnectDevice(u"tab"_s);
    // The hang-up has to go through before the next dial, or the device would still count as a
    // member.
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->members().isEmpty(); }));
    // A background dial reaches the device even though the hang-up put it on standby. Its miss is
    // the first since the device came in, so the count starts at 1 again.
    EXPECT_EQ(dial(u"tab"_s, true), ReverseDialOutcome::connected);
    f.clock->advance(21s);
    EXPECT_EQ(LogCapture::containing(u"tab took the call and never came (1 in a row)"_s).size(), 1);
}

TEST_F(HubReconnectTest, aDeviceIsShownAsBeingBroughtBackOnlyWhileADialCanBringItBack)
{
    build();
    f.host();
    for (const QString &id : {u"lan"_s, u"nokey"_s, u"hungup"_s, u"away"_s, u"member"_s})
        paired(id);
    paired(u"desk"_s, DeviceKind::desktop);
    // Sighted below like the others, but without a token, so its row can only be false for want of
    // a pairing.
    f.knownDevices->forget(u"nokey"_s);
    // Builds a device the user has removed while a token for it is still stored, and then asserts
    // that both hold. Without that token its row would be false for the same reason as nokey, and
    // the removal would go untested.
    f.knownDevices->remember(u"removed"_s, u"removed"_s);
    f.knownDevices->note(u"removed"_s, DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                         DeviceKind::phone);
    ASSERT_TRUE(f.knownDevices->link({u"removed"_s, u"removed"_s, u"theirs"_s,
                                      f.knownDevices->newToken().value()}));
    f.knownDevices->demote(u"removed"_s);
    ASSERT_TRUE(f.knownDevices->removedByUser(u"removed"_s) && f.knownDevices->tokenFor(u"removed"_s));
    f.hub->disconnectDevice(u"hungup"_s);
    QList<DeviceSighting> seen;
    // away is not in this list, as its row rests on having no sighting.
    for (const QString &id : {u"lan"_s, u"nokey"_s, u"removed"_s, u"hungup"_s, u"member"_s})
        seen.append(onInbox(id));
    seen.append(onInbox(u"desk"_s, DeviceKind::desktop));
    sightings.see(seen);
    // member is sighted as well and has its token, so only its place in the show can make its row
    // false.
    ASSERT_TRUE(joinInMemory(f, u"m"_s, u"member"_s, f.knownDevices->tokenFor(u"member"_s).value(),
                             SessionRole::controller, LanCredentialPlace::storedToken));

    const struct {
        QString id;
        bool reconnecting;
    } cases[] = {
        {u"lan"_s, true},      // paired, on the LAN and away
        {u"nokey"_s, false},   // no pairing token
        {u"removed"_s, false}, // the user removed it
        {u"hungup"_s, false},  // stands by
        {u"away"_s, false},    // not on the LAN
        {u"member"_s, false},  // in the show
        {u"desk"_s, false},    // a computer, and no dial to it runs
    };
    for (const auto &c : cases)
        EXPECT_EQ(f.hub->isReconnecting(c.id), c.reconnecting) << c.id.toStdString();

    // A computer is being brought back exactly while a dial to it runs. It
    // takes dials on its cast inbox, never on the session it hosts.
    const auto service = [this](const QString &kind, const QString &sessionId, int port) {
        // Both services carry the same name and hid, so the browser lists two hosts for the one
        // device. They differ in the bracketed part of the instance name, the sid and the port.
        return MdnsService{.instanceName = u"desk ["_s + kind + u"]"_s,
                           .serviceType = u"_kestrovale._tcp"_s,
                           .port = port,
                           .txt = {{u"name"_s, u"desk"_s}, {u"hid"_s, u"desk"_s}, {u"sid"_s, sessionId}},
                           .addresses = {u"127.0.0.1"_s}};
    };
    // Only the inbox service gets the port of the test's inbox, so a dial sent to the session by
    // mistake would never show up in received.
    f.bus.publish(service(u"session"_s, u"s-desk"_s, 9));
    f.bus.publish(service(u"inbox"_s, QString(), inbox->port()));
    f.run(f.settings.browser->start());
    // Both hosts have to be known before the dial: with the session alone there is no inbox to
    // call, and with the inbox alone nothing shows that the session is passed over.
    ASSERT_TRUE(f.stepUntil([&] {
        const QList<DiscoveredHost> hosts = f.settings.browser->hosts();
        return std::count_if(hosts.begin(), hosts.end(),
                             [](const DiscoveredHost &host) { return host.deviceId() == u"desk"_s; })
            == 2;
    }));
    auto dialling = f.hub->reconnectDiagnosed(u"desk"_s);
    EXPECT_TRUE(f.hub->isReconnecting(u"desk"_s));
    EXPECT_EQ(f.run(std::move(dialling)), ReverseDialOutcome::connected);
    // A phone that took a dial stays shown while it is awaited; a computer stops being shown as
    // soon as the dial itself has ended.
    EXPECT_FALSE(f.hub->isReconnecting(u"desk"_s));
    const QString deskToken = f.knownDevices->tokenFor(u"desk"_s).value();
    // The automatic dial to lan can reach the same inbox, so only invites opened with desk's token
    // are counted.
    EXPECT_EQ(std::count_if(received.begin(), received.end(),
                            [&deskToken](const ReceivedInvite &dial) { return dial.token == deskToken; }),
              1)
        << "on its inbox";
}

TEST_F(HubReconnectTest, theMailboxGetsAKeylessInviteToARoomOfTheDevicesOwn)
{
    FakeRelay relay;
    f.settings.relay = relay.config();
    build();
    paired(u"tab"_s);
    f.host();
    ASSERT_TRUE(f.hub->invite() && f.hub->invite()->relay);
    // The test plays the device and opens the mailbox under its id before dialling. tab is never
    // sighted here, so the dial has no LAN way and goes over the relay.
    auto opening = PresenceMailbox::open(relay.presenceBase(), u"tab"_s, u"tab-presence-key"_s,
                                         RelayLegOptions{.timers = f.clock, .clock = f.clock, .random = {}});
    auto opened = f.run(std::move(opening));
    ASSERT_TRUE(opened.ok());
    const std::unique_ptr<PresenceMailbox> mailbox = std::move(opened).value();
    QStringList bodies;
    QObject::connect(mailbox.get(), &PresenceDialSource::dialReceived,
                     [&bodies](const ReceivedDial &dial) { bodies.append(dial.body); });

    EXPECT_EQ(dial(u"tab"_s, true), ReverseDialOutcome::connected);
    // connected means that the mailbox delivered the dial, not that the device came in. The body
    // reaches the handler above in its own time, hence the wait.
    ASSERT_TRUE(f.stepUntil([&] { return bodies.size() == 1; }));
    EXPECT_TRUE(dialLines().constLast().contains(u"tab → connected (presence mailbox delivered)"_s));

    const QString token = f.knownDevices->tokenFor(u"tab"_s).value();
    SealedDialReplayGuard guard(SealedDialReplayGuard::Settings{.clock = f.clock});
    const std::optional<OpenedDial> opened1 = SealedDial::open(
        bodies.front(), [&token](const QString &) { return QStringList{token}; }, guard);
    ASSERT_TRUE(opened1) << "sealed with the device's pairing token";
    ASSERT_TRUE(opened1->invite.relay);
    const QString roomId = roomIdFromUri(QUrl(opened1->invite.relay->room));
    // A marker stands where the key would be. The device can derive the key itself, from its
    // pairing token and the id of the room named in the invite.
    EXPECT_EQ(opened1->invite.relay->key, SessionRelayInvite::deriveKeyMarker.toString());
    EXPECT_FALSE(bodies.front().contains(deriveSessionKey(token, roomId)));
    EXPECT_NE(opened1->invite.relay->room, f.hub->invite()->relay->room) << "a room of its own";
    // The hub is already waiting as host in the new room when the invite is read, so a device that
    // follows it at once finds the hub there.
    EXPECT_TRUE(relay.hostPresent(roomId));
    EXPECT_TRUE(opened1->invite.relayFirst);
    EXPECT_TRUE(opened1->invite.reconnect) << "a background dial";
    for (const QString &line : LogCapture::lines()) {
        EXPECT_FALSE(line.contains(token));
        EXPECT_FALSE(line.contains(u"kestrovale://"_s));
    }

    auto closing = mailbox->close();
    f.run(std::move(closing));
}

TEST_F(HubReconnectTest, aRelayThatCannotStandARoomIsReportedDown)
{
    FakeRelay relay;
    f.settings.relay = relay.config();
    build();
    paired(u"tab"_s);
    f.host();
    // Set only after host(), so the relay worked while the show was being set up and the room that
    // fails is the one for this reconnect.
    relay.refuseUpgrades(503);
    // A relay that is configured but fails gives relayDown; with no relay configured, the same
    // unsighted phone gives unreachable.
    EXPECT_EQ(dial(u"tab"_s), ReverseDialOutcome::relayDown);
    EXPECT_TRUE(dialLines().constLast().contains(
        u"tab → relayDown (no LAN sighting; could not stand a reconnect room)"_s));
}

} // namespace

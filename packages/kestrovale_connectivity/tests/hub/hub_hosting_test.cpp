// Hosting and admission over the in-memory LAN leg, in virtual time: what
// each start draws, what a stop leaves, which members are admitted, who is
// handed a token, and what a spent PIN turns into.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/discovery_records.h"
#include "kestrovale/session/testing/fake_relay.h"
#include "hub_test_support.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Starts and stops a host on an in-memory LAN and compares the PIN, invite, port, mDNS advert and
// member list after each step. Tests adjust the fixture's settings first, then call build(), then
// host(), and let members in with joinInMemory() and the PIN or token they would prove. Adverts
// come and go a little after the call that causes them, so tests step virtual time until they
// show. Tables that need different settings per row build a fixture of their own for each.
std::optional<QString> txtOf(const MdnsService &service, const QString &key)
{
    for (const MdnsTxtEntry &entry : service.txt)
        if (entry.key == key)
            return entry.value;
    return std::nullopt;
}

// Nothing is built in advance here: each test calls build() itself, which leaves it room to change
// the settings before the hub exists.
class HubHostingTest : public TestFixture
{
protected:
    /// Declared before the fixture, so that it outlives the hub's last signal.
    int changes = 0;
    HubFixture f{HubLan::inMemory};

    // Needs the hub, so it comes after build(). Counting begins at the call, which lets a test
    // leave out the signals of its own preparation.
    void countChanges()
    {
        QObject::connect(f.hub.get(), &DesktopConnectivity::changed, [this] { ++changes; });
    }

    // Looks at the first announced name alone, which is enough for a hub that announces one
    // service. Null means that nothing is announced at the moment.
    std::optional<MdnsService> advert() const
    {
        const QStringList names = f.bus.announcedNames();
        if (names.isEmpty())
            return std::nullopt;
        return f.bus.announced(names.first());
    }
};

TEST_F(HubHostingTest, AStartWhileHostingChangesNothing)
{
    f.build();
    f.host();
    ASSERT_TRUE(f.hub->isHosting());
    // These three are taken before the second host() and have to come out equal after it; a second
    // bind would show as a count of 2.
    const QString pin = f.hub->pin();
    const std::optional<SessionInvite> invite = f.hub->invite();
    const std::optional<int> port = f.hub->hostPort();
    f.host();
    EXPECT_EQ(f.lanBinds(), 1);
    EXPECT_EQ(f.hub->pin(), pin);
    EXPECT_EQ(f.hub->invite(), invite);
    EXPECT_EQ(f.hub->hostPort(), port);
}

TEST_F(HubHostingTest, EveryStartDrawsANewPinAndSessionIdThatTheInviteAndAdvertCarry)
{
    f.build();
    QStringList pins;
    QStringList sessions;
    for (int run = 0; run < 3; ++run) {
        SCOPED_TRACE(run);
        f.host();
        // The secret, the PIN in the invite and the session id in the advert are read from
        // different places, so the checks below tie them to one and the same start.
        const QString pin = f.hub->hostSecret();
        EXPECT_TRUE(QRegularExpression(u"^[0-9]{4}$"_s).match(pin).hasMatch()) << pin.toStdString();
        ASSERT_TRUE(f.hub->invite());
        const SessionInvite invite = *f.hub->invite();
        EXPECT_EQ(invite.pin, pin);
        EXPECT_EQ(invite.host, u"127.0.0.1"_s);
        EXPECT_EQ(invite.port, f.hub->hostPort());
        EXPECT_EQ(invite.version, 4);
        EXPECT_EQ(invite.name, u"Studio Desk"_s);
        EXPECT_TRUE(invite.takesCalls);
        EXPECT_FALSE(invite.reconnect || invite.relayFirst || invite.sa || invite.ml);
        EXPECT_FALSE(invite.relay);
        ASSERT_TRUE(invite.sessionId);
        EXPECT_TRUE(QRegularExpression(u"^[0-9a-z]{12}$"_s).match(*invite.sessionId).hasMatch());
        // The announcement is not there yet when host() returns. Should it never come, the ASSERT
        // on the service ends the test.
        f.stepUntil([&] { return advert().has_value(); });
        const std::optional<MdnsService> service = advert();
        ASSERT_TRUE(service);
        EXPECT_EQ(txtOf(*service, u"sid"_s), invite.sessionId);
        EXPECT_EQ(txtOf(*service, u"hid"_s), fixtureIdentity().id);
        EXPECT_EQ(txtOf(*service, u"caps"_s), u"display,control,media,cloud,meshPen,textVersions"_s);
        EXPECT_EQ(service->port, invite.port);
        pins.append(pin);
        sessions.append(*invite.sessionId);
        // Without this stop the next host() would find the hub hosting and change nothing, so no
        // new PIN or id would be drawn.
        f.stop();
    }
    // Twelve characters out of 36 make a chance repeat practically impossible, so three runs must
    // give three different ids.
    EXPECT_EQ(QSet<QString>(sessions.begin(), sessions.end()).size(), 3);
    EXPECT_EQ(f.lanBinds(), 3);
}

// The three listers end alike by different ways: a listing that failed, a listing that worked and
// is empty, and one that holds just an address no other device could be invited to.
TEST_F(HubHostingTest, WithoutAnAddressTheHostRunsWithoutAnInvite)
{
    struct Row {
        const char *name;
        InterfaceLister lister;
    };
    const Row rows[] = {
        {"listing fails", [] { return std::optional<QList<AddressCandidate>>(); }},
        {"no interface", [] { return std::optional<QList<AddressCandidate>>(QList<AddressCandidate>{}); }},
        {"only link-local",
         [] {
             return std::optional<QList<AddressCandidate>>(QList<AddressCandidate>{
                 {.interfaceName = u"eth0"_s, .address = u"169.254.3.4"_s}});
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        HubFixture fixture{HubLan::inMemory};
        fixture.settings.interfaces = row.lister;
        fixture.build();
        fixture.host();
        EXPECT_TRUE(fixture.hub->isHosting());
        // The leg is bound whether or not an address is known, so port and PIN exist while the
        // invite does not.
        EXPECT_TRUE(fixture.hub->hostPort());
        EXPECT_FALSE(fixture.hub->invite());
        EXPECT_FALSE(fixture.hub->pin().isEmpty());
    }
}

TEST_F(HubHostingTest, ABindThatFailsLeavesTheHubNotHosting)
{
    // A plain string turns into the error side of the Result, so host() runs its course with no
    // leg to host on.
    f.settings.bindLan = []() -> Result<LanHostLeg, QString> { return u"address in use"_s; };
    f.build();
    f.host();
    EXPECT_FALSE(f.hub->isHosting());
    EXPECT_FALSE(f.hub->hostPort());
    // No secret and no advert may be left from the attempt, or devices would be drawn to a host
    // that is not there.
    EXPECT_TRUE(f.hub->hostSecret().isEmpty());
    EXPECT_TRUE(f.bus.announcedNames().isEmpty());
}

TEST_F(HubHostingTest, AStopTellsEveryMemberHostClosedAndLeavesNothingBehind)
{
    f.build();
    f.host();
    ASSERT_TRUE(joinInMemory(f, u"p1"_s, u"phone-1"_s, f.hub->pin()));
    ASSERT_TRUE(joinInMemory(f, u"p2"_s, u"phone-2"_s, f.hub->pin()));
    ASSERT_EQ(f.hub->members().size(), 2);
    // The advert has to be seen first; otherwise its absence after the stop would prove nothing.
    ASSERT_TRUE(f.stepUntil([&] { return !f.bus.announcedNames().isEmpty(); }));
    // Fetched while the hub is hosting, because the checks after the stop still read what this leg
    // was told.
    FakeLanHostLeg *lan = f.lan();
    // Connected after both joins, so that the signals counted come from the stop and not from
    // members arriving.
    countChanges();

    f.stop();
    // Said once to every peer of the leg.
    ASSERT_FALSE(lan->broadcasts.isEmpty());
    // Other broadcasts may come before it; the farewell has to be the last one.
    EXPECT_EQ(lan->broadcasts.last(), SessionMessage(SessionBye{.reason = u"host closed"_s}));
    EXPECT_TRUE(lan->closed);
    EXPECT_FALSE(f.hub->isHosting());
    EXPECT_FALSE(f.hub->hostPort());
    EXPECT_FALSE(f.hub->invite());
    EXPECT_TRUE(f.hub->pin().isEmpty());
    EXPECT_TRUE(f.hub->members().isEmpty());
    EXPECT_TRUE(f.hub->channelKeys().isEmpty());
    EXPECT_TRUE(f.stepUntil([&] { return f.bus.announcedNames().isEmpty(); }));
    EXPECT_GE(changes, 1);
}

TEST_F(HubHostingTest, TwoStartsAtOnceMakeOneHost)
{
    // The relay connection is the wait between the bind and the host
    // session, where a second start once made a second host.
    FakeRelay relay;
    f.settings.relay = relay.config();
    f.build();
    // A QCoro task runs at once up to its first real wait, so the first start is already under way
    // when the second is called.
    auto first = f.hub->startHosting();
    auto second = f.hub->startHosting();
    // The second is awaited first on purpose: if it returned early instead of waiting for the
    // first, the hub would not be hosting yet.
    f.run(std::move(second));
    EXPECT_TRUE(f.hub->isHosting()) << "the second start ends with the first";
    f.run(std::move(first));
    EXPECT_EQ(f.lanBinds(), 1);
    EXPECT_EQ(relay.requests().size(), 1u) << "one relay room";
    EXPECT_EQ(f.hub->relayLeg(), 1);
}

// A room takes both a relay base and leave to share beyond the LAN. Each of the first two rows
// lacks one of them, and the last has both.
TEST_F(HubHostingTest, ARelayRoomIsMadeOnlyWhenHostingOverTheInternetIsAllowed)
{
    struct Row {
        const char *name;
        bool relayConfigured;
        bool lanOnly;
        bool relayExpected;
    };
    const Row rows[] = {
        {"no relay base", false, false, false},
        {"LAN only", true, true, false},
        {"relay and sharing beyond the LAN", true, false, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Each row has its own relay, so its request count starts at zero. Being declared before
        // the fixture, it also outlives the hub that uses it.
        FakeRelay relay;
        HubFixture fixture{HubLan::inMemory};
        if (row.relayConfigured)
            fixture.settings.relay = relay.config();
        fixture.settings.lanOnly = [lanOnly = row.lanOnly] { return lanOnly; };
        fixture.build();
        EXPECT_EQ(fixture.hub->mayHostOverInternet(), row.relayExpected);
        fixture.host();
        // An invite is there in all three rows; what changes is whether it carries a relay part.
        ASSERT_TRUE(fixture.hub->invite());
        EXPECT_EQ(fixture.hub->invite()->relay.has_value(), row.relayExpected);
        EXPECT_EQ(fixture.hub->relayLeg().has_value(), row.relayExpected);
        EXPECT_EQ(relay.requests().size(), row.relayExpected ? 1u : 0u);
    }
}

// An id that begins with "display:" needs two things at once, a loopback address and the display
// role. Rows two and three each break one of them; the last shows that an ordinary id may come
// from the LAN.
TEST_F(HubHostingTest, ADisplayIdIsAdmittedOnlyFromThisComputersLoopback)
{
    f.build();
    f.host();
    struct Row {
        const char *name;
        QString peer;
        QString address;
        QString deviceId;
        SessionRole role;
        bool admitted;
    };
    const Row rows[] = {
        {"a window of this computer", u"w1"_s, u"127.0.0.1"_s, u"display:win-1"_s, SessionRole::display,
         true},
        {"a device on the LAN", u"lan"_s, u"192.168.1.40"_s, u"display:win-2"_s, SessionRole::display, false},
        {"a controller on loopback", u"ctl"_s, u"127.0.0.1"_s, u"display:win-3"_s, SessionRole::controller,
         false},
        {"an ordinary screen on the LAN", u"tv"_s, u"192.168.1.41"_s, u"tv-1"_s, SessionRole::display, true},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // The address is looked up by peer, so it has to be in place before that peer joins.
        f.peerAddresses.insert(row.peer, QHostAddress(row.address));
        const std::optional<SessionWelcome> welcome = joinInMemory(f, row.peer, row.deviceId, f.hub->pin(),
                                                                   row.role);
        EXPECT_EQ(welcome.has_value(), row.admitted);
        if (!row.admitted) {
            const QList<SessionBye> byes = f.lan()->sentOf<SessionBye>(row.peer);
            ASSERT_FALSE(byes.isEmpty());
        }
    }
    // The prefix is cut off: "display:win-1" is listed as "win-1". The refused ids leave no trace.
    EXPECT_EQ(f.hub->localDisplayWindowIds(), QStringList{u"win-1"_s});
    EXPECT_TRUE(f.hub->hasLocalDisplay());
    const std::optional<SessionWelcome> window = f.lan()->sentOf<SessionWelcome>(u"w1"_s).value(0);
    ASSERT_TRUE(window);
    EXPECT_FALSE(window->pairingToken) << "this computer's own windows are never paired";
}

TEST_F(HubHostingTest, APinJoinerClaimingAPairedIdGetsNoToken)
{
    f.build();
    f.host();
    // The first PIN join under a new id pairs the device and hands it a token, which the known
    // devices store under that id.
    const std::optional<SessionWelcome> first = joinInMemory(f, u"p1"_s, u"phone"_s, f.hub->pin());
    ASSERT_TRUE(first && first->pairingToken);
    const QString token = *first->pairingToken;
    EXPECT_EQ(f.knownDevices->tokenFor(u"phone"_s), token);

    // Another device proves the PIN under the paired device's public id.
    const std::optional<SessionWelcome> impostor = joinInMemory(f, u"p2"_s, u"phone"_s, f.hub->pin());
    ASSERT_TRUE(impostor);
    EXPECT_FALSE(impostor->pairingToken);
    // The paired device proves its token and gets it back.
    const std::optional<SessionWelcome> back = joinInMemory(f, u"p3"_s, u"phone"_s, token,
                                                            SessionRole::controller,
                                                            LanCredentialPlace::storedToken);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->pairingToken, token);
    // Neither of the later joins may replace the token, or the paired device would lose its way
    // in.
    EXPECT_EQ(f.knownDevices->tokenFor(u"phone"_s), token);
}

TEST_F(HubHostingTest, ARemovedDeviceComesBackByThePinOnlyWithoutATokenLeft)
{
    // Both devices are stored as removed and differ in one point: "kept" still has a host token.
    // The store is filled before build() so that the hub loads these records.
    f.secrets->values.insert(
        u"connectivity.knownDevices.v1"_s,
        uR"({"gone":{"name":"Gone","removed":true},)"
        uR"("kept":{"name":"Kept","hostToken":"0123456789abcdef0123456789abcdef0123456789abcdef",)"
        uR"("removed":true}})"_s);
    f.build();
    f.host();
    ASSERT_TRUE(joinInMemory(f, u"g"_s, u"gone"_s, f.hub->pin()));
    ASSERT_TRUE(joinInMemory(f, u"k"_s, u"kept"_s, f.hub->pin()));
    // Before the load a removal flag would say nothing about the stored records, so this is made
    // sure of first.
    ASSERT_TRUE(f.knownDevices->isLoaded());
    EXPECT_FALSE(f.knownDevices->removedByUser(u"gone"_s));
    EXPECT_TRUE(f.knownDevices->removedByUser(u"kept"_s)) << "a token is held: the removal stands";
}

TEST_F(HubHostingTest, ASpentPinIsReplacedAndTheMembersStay)
{
    f.build();
    f.host();
    ASSERT_TRUE(joinInMemory(f, u"w"_s, u"display:win"_s, f.hub->pin(), SessionRole::display));
    const QString spent = f.hub->pin();
    // The guess must differ from the PIN whatever was drawn: with "0000" it becomes "0001", with
    // any other PIN it is "0000".
    const QString wrong = spent == u"0000"_s ? u"0001"_s : u"0000"_s;
    countChanges();
    // Every failure comes from another peer and another device id, so the budget has to be counted
    // over the whole session and not per guesser.
    for (int n = 0; n < HostSession::pinFailureBudget; ++n) {
        const QString peer = u"guess-"_s + QString::number(n);
        EXPECT_FALSE(joinInMemory(f, peer, u"guesser-"_s + QString::number(n), wrong));
    }
    const QString fresh = f.hub->pin();
    EXPECT_NE(fresh, QString());
    EXPECT_TRUE(f.hub->hostSession()->takesPin());
    // The invite has to move along with the PIN, or people invited from now on would bring the
    // spent one.
    EXPECT_EQ(f.hub->invite()->pin, fresh);
    EXPECT_GE(changes, 1);
    EXPECT_EQ(f.hub->localDisplayWindowIds(), QStringList{u"win"_s}) << "the window stays in";
    ASSERT_TRUE(joinInMemory(f, u"late"_s, u"phone"_s, fresh)) << "the new PIN admits";
}

TEST_F(HubHostingTest, AScreenCallFindsTheHubBusyWhileAnotherDisplayIsIn)
{
    f.build();
    f.host();
    EXPECT_TRUE(f.hub->takesCalls(u"tv-1"_s));
    ASSERT_TRUE(joinInMemory(f, u"tv"_s, u"tv-1"_s, f.hub->pin(), SessionRole::display));
    // A display does not stand in its own way: "tv-1" may call while it is in, whereas "tv-2"
    // finds it there and is turned away.
    EXPECT_TRUE(f.hub->takesCalls(u"tv-1"_s)) << "the caller is the only display";
    EXPECT_FALSE(f.hub->takesCalls(u"tv-2"_s));
    EXPECT_FALSE(f.hub->takesCalls(QString())) << "without an id every display counts";
}

} // namespace

// Casts to this computer in virtual time: sealed dials reach the hub's cast
// inbox on 127.0.0.1, and the caster's show is a scripted host at the far
// end of an in-memory carrier, so that it can welcome, drop, come back and
// say goodbye when the test says.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/session/device_registry.h"
#include "kestrovale/session/device_sighting.h"
#include "kestrovale/session/invite_dialer.h"
#include "kestrovale/session/sealed_dial_replay_guard.h"
#include "kestrovale/session/invite_inbox.h"
#include "kestrovale/session/known_device_listing.h"
#include "kestrovale/session/link_engine.h"
#include "kestrovale/session/sealed_dial.h"
#include "kestrovale/session/testing/scripted_host.h"
#include "connectivity_log_capture.h"
#include "hub_test_support.h"
#include "kestrovale/connectivity/testing/scripted_dialers.h"

#include <QCoreApplication>
#include <QHostAddress>

#include <gtest/gtest.h>

#include <algorithm>
#include <iostream>
#include <stdexcept>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Plays a phone casting to this computer and checks what the hub does with the cast from dial to
// end. A test writes its known-device records and settings first, then builds the hub, because the
// hub is made from those settings and its inbox starts in build(). A dial travels as a sealed
// envelope to that inbox; the hub then opens a carrier through the scripted dialers, and the test
// answers as the caster through the entry of hosts for that carrier. Results are read from the
// arrivals list, the hub's getters and the captured log, while f.clock moves only when a test
// steps it.
const QString hostPin = u"4821"_s;
const QString phoneId = u"phone-7"_s;
// Dials are sealed with this same value, so the inbox can match a dial to the phone only after
// pair() or removeKeepingTokens() has stored it.
const QString phoneToken = u"0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a6978"_s;
// Log checks build the expected line from this prefix. A count also matches longer lines: a check
// for "cast ended (lost)" finds the line that goes on with the call back.
const QString castTag = u"[cast-in] "_s + phoneId;

// The session id tells casts apart: a second dial with sess-1 is ignored while that cast shows,
// and one with sess-2 starts a new cast. Nothing listens on port 7000, since the scripted dialers
// open an in-memory carrier for the address.
SessionInvite phoneInvite(const QString &sessionId = u"sess-1"_s)
{
    return SessionInvite{.host = u"127.0.0.1"_s,
                         .port = 7000,
                         .pin = hostPin,
                         .version = 4,
                         .name = u"Pocket"_s,
                         .sessionId = sessionId};
}

// Without a token the welcome leaves the stored pairing as it is; with one, it pairs the phone,
// which is what the decline tests start from.
SessionWelcome phoneWelcome(std::optional<QString> token = std::nullopt)
{
    return {.kind = DeviceKind::phone,
            .hostId = phoneId,
            .hostName = u"Pocket"_s,
            .session = u"sess-1"_s,
            .pairingToken = std::move(token)};
}

class NoListing final : public KnownDeviceListing
{
public:
    // Being empty, this leaves the provider's sightings as the registry's one source of devices in
    // these tests.
    QList<ListedDevice> listedDevices() const override { return {}; }
};

class SeenProvider final : public DeviceProvider
{
public:
    // Finishes without suspending and reports success, so the registry's own start does not wait
    // on a real scan.
    QCoro::Task<Result<void, DeviceProviderFailure>> start() override
    {
        co_return Result<void, DeviceProviderFailure>();
    }
    // A signal is not kept for later listeners, so call this only once the registry has been
    // started.
    void see(const QList<DeviceSighting> &sightings) { Q_EMIT sightingsChanged(sightings); }
};

class HubCastsTest : public TestFixture
{
protected:
    // The registry holds plain pointers to the listing and the provider, and the fixture shares
    // the registry through its settings. Members are destroyed in reverse order, so f goes first,
    // then the registry, then these two; keep the declarations in this order.
    NoListing listing;
    SeenProvider provider;
    // Stays null unless buildWithThePhoneOnTheLan() makes one; without it the hub has no sightings
    // and calls a lost caster back off the LAN.
    std::shared_ptr<DeviceRegistry> registry;
    HubFixture f{HubLan::inMemory};
    // Takes the fixture's clock, so it must be declared after f.
    ScriptedDialers scripted{f.clock};
    /// One scripted caster per carrier that opened, in order.
    std::vector<std::unique_ptr<ScriptedHost>> hosts;
    ConnectivityLogCapture log;
    // Id and name from each castArrived signal, in order. Its size is how tests tell a new cast
    // from one that merely healed.
    QList<std::pair<QString, QString>> arrivals;

    void SetUp() override
    {
        // Runs as a carrier opens, so hosts[0] is the first carrier, hosts[1] the second. The host
        // holds the same PIN as the invite, which lets the hub's proof succeed.
        scripted.onOpened = [this](FakeSessionTransport &transport) {
            auto host = std::make_unique<ScriptedHost>(transport);
            host->channel = u"chan-far"_s;
            host->binding = u"chan-far"_s;
            host->credentials = {.pin = hostPin};
            hosts.push_back(std::move(host));
        };
        // Must be set before build(); a test that wants other dialers replaces them between SetUp
        // and its own build().
        f.settings.dialers = scripted.dialers();
    }
    void TearDown() override
    {
        // The captured log is printed for a failed test only, so passing runs stay quiet.
        if (HasFailure())
            for (const QString &line : log.lines())
                std::cerr << line.toStdString() << std::endl;
    }
    void build()
    {
        f.build();
        // Connected before the inbox starts, so that no arrival can be missed.
        QObject::connect(f.hub.get(), &DesktopConnectivity::castArrived,
                         [this](const QString &id, const QString &name) {
                             arrivals.append({id, name});
                         });
        f.run(f.hub->startCastInbox());
        // startDial() dereferences this port to form the inbox address, so a dial needs an inbox
        // that is already bound.
        ASSERT_TRUE(f.hub->castInboxPort());
    }
    // Stores the phone as a host this computer may join, with the token that the dials are sealed
    // with. The store is loaded first, and tests call this before build().
    void pair()
    {
        f.run(f.knownDevices->load());
        f.knownDevices->rememberHost(phoneId, u"Pocket"_s, phoneToken);
    }
    /// A linked phone that the user then set back to a screen: removed, its
    /// tokens kept.
    void removeKeepingTokens()
    {
        // The steps build on each other: the phone is paired, its abilities and kind are noted,
        // the link stores a token for each direction, and only then is it demoted.
        pair();
        f.knownDevices->note(phoneId,
                             DeviceCapabilities{DeviceCapability::display, DeviceCapability::control,
                                                DeviceCapability::media},
                             DeviceKind::phone);
        ASSERT_TRUE(f.knownDevices->link(LinkTokens{.peerId = phoneId,
                                                    .peerName = u"Pocket"_s,
                                                    .peerToken = phoneToken,
                                                    .ownToken = u"own-token-for-the-phone"_s}));
        // The flag keeps the tokens. The inbox could therefore still recognise a dial from the
        // phone, and a refusal must come from the removal mark checked next.
        f.knownDevices->demote(phoneId, true);
        ASSERT_TRUE(f.knownDevices->removedByUser(phoneId));
    }
    /// A dial under way; `result` is set when the inbox answered.
    struct Dialling {
        // Shared with the running coroutine, so the answer arrives in the same place even after
        // this struct has been returned and moved.
        std::shared_ptr<std::optional<InviteDialResult>> result
            = std::make_shared<std::optional<InviteDialResult>>();
        QCoro::Task<void> task;
    };
    Dialling startDial(const SessionInvite &invite)
    {
        // The lambda captures nothing and takes its values as parameters on purpose. A coroutine
        // copies its parameters into its own frame, but captures live in the lambda object, which
        // is gone once startDial() returns.
        auto keep = [](QUrl inbox, QString envelope, std::shared_ptr<VirtualClock> clock,
                       std::shared_ptr<std::optional<InviteDialResult>> into) -> QCoro::Task<void> {
            // Lives in the coroutine's frame, and so outlasts the delivery that is awaited below.
            InviteDialer dialer(InviteDialer::Options{.timers = clock, .clock = clock});
            auto delivering = dialer.deliver(std::move(inbox), std::move(envelope));
            *into = co_await delivering;
        };
        Dialling dialling;
        // Sealed under the phone's id and on the virtual clock, the same clock the dialer runs on.
        const std::optional<QString> envelope = SealedDial::seal(phoneId, invite, phoneToken, *f.clock);
        // If sealing failed, an empty envelope is delivered, so the test sees the inbox's answer
        // instead of dereferencing nothing.
        dialling.task = keep(QUrl(u"ws://127.0.0.1:%1"_s.arg(*f.hub->castInboxPort())),
                             envelope.value_or(QString()), f.clock, dialling.result);
        return dialling;
    }
    InviteDialResult answerTo(const Dialling &dialling)
    {
        // Steps the loop and the clock until the coroutine has stored its result; if that does not
        // happen, the fallback below reads as unreachable and the caller's comparison fails.
        f.stepUntil([&] { return dialling.result->has_value(); });
        return dialling.result->value_or(InviteDialResult::unreachable);
    }
    // Connected means that the inbox took the dial, not that a cast began: an invite with version
    // 9 and a repeat of a running session both get it. Tests check the join separately.
    InviteDialResult dial(const SessionInvite &invite) { return answerTo(startDial(invite)); }
    /// The caster welcomes the join its dial brought, while the dial waits
    /// for its answer.
    void dialAndAdmit(const SessionInvite &invite, const SessionWelcome &welcome = phoneWelcome())
    {
        // Read before dialling, because it is the index the new carrier will get: 0 for a first
        // cast, 1 for the next one.
        const std::size_t index = hosts.size();
        const Dialling dialling = startDial(invite);
        // The welcome has to come before the wait for the answer, since the hub may hold the
        // answer until its join is through.
        ASSERT_TRUE(admit(index, welcome));
        ASSERT_EQ(answerTo(dialling), InviteDialResult::connected);
    }
    /// Waits for the hello on the carrier `index` and welcomes it.
    bool admit(std::size_t index, const SessionWelcome &welcome = phoneWelcome())
    {
        // The size is checked first so that the index is valid. An earlier hello on the same
        // carrier also satisfies this, so a rejoin after a drop must count hellos instead.
        if (!f.stepUntil([&] {
                return hosts.size() > index && !hosts[index]->sent<SessionHello>().isEmpty();
            }))
            return false;
        return hosts[index]->admit(welcome);
    }
    /// A dial that is joined and shown.
    void castShowing(const SessionInvite &invite = phoneInvite())
    {
        // Waiting for more than this count makes the helper work for a second cast too: with one
        // arrival already listed, it waits for the second.
        const qsizetype before = arrivals.size();
        dialAndAdmit(invite);
        ASSERT_TRUE(f.stepUntil([&] { return arrivals.size() > before; }));
    }
    /// Places a screen call on this computer's in-memory hosted session as
    /// the phone does: hello with the PIN's proof, then the call.
    bool callInMemory(const QString &peer, const SessionInvite &invite)
    {
        // Needs f.host() beforehand, because the call goes to this computer's own session and not
        // to the cast inbox.
        FakeLanHostLeg &lan = *f.lan();
        lan.connectPeer(peer);
        // The proof is bound to this peer's channel name and made from the hub's current PIN, so
        // it fits this one connection.
        std::optional<LanJoinAuth> proof = LanJoinAuth::start(u"chan-"_s + peer, f.hub->pin(),
                                                              LanCredentialPlace::pin, phoneId);
        if (!proof)
            return false;
        lan.receive(peer,
                    SessionHello{.version = sessionProtocolVersion,
                                 .id = phoneId,
                                 .name = u"Pocket"_s,
                                 .role = SessionRole::controller,
                                 .kind = DeviceKind::phone,
                                 .pk = proof->share(),
                                 .call = true});
        // The handshake goes strictly in turn: hello with the key share, challenge, confirmation,
        // call ready, then the call. Each message is sent only after the reply it depends on has
        // been seen.
        if (!f.stepUntil([&] { return !lan.sentOf<SessionAuthChallenge>(peer).isEmpty(); }))
            return false;
        // Uses the shares of the latest challenge; an empty result means they did not fit the
        // proof, and no call is placed.
        const std::optional<QStringList> confirmations = proof->confirm(
            lan.sentOf<SessionAuthChallenge>(peer).last().shares);
        if (!confirmations)
            return false;
        lan.receive(peer, SessionAuthConfirm{.confirmations = *confirmations});
        if (!f.stepUntil([&] { return !lan.sentOf<SessionCallReady>(peer).isEmpty(); }))
            return false;
        lan.receive(peer, SessionCall{.invite = invite.encode()});
        // This goodbye says that the call was heard, not that it was accepted. A removed caller
        // whose call is declined receives the same reason, so tests look at the log or the
        // carriers for the outcome.
        return f.stepUntil([&] { return !lan.sentOf<SessionBye>(peer).isEmpty(); })
            && lan.sentOf<SessionBye>(peer).last().reason == u"call answered"_s;
    }
    /// Lets virtual time pass in steps of 100 ms, the loop turning between.
    void stepFor(std::chrono::microseconds span)
    {
        // Small steps let work started by one timer run and set the next timer before time moves
        // on. A span of 3500 ms makes 35 steps; a rest shorter than 100 ms makes one shorter last
        // step.
        for (std::chrono::microseconds left = span; left > 0us; left -= 100ms) {
            f.clock->advance(std::min<std::chrono::microseconds>(left, 100ms));
            QCoreApplication::processEvents();
        }
    }
    /// Pairs and builds the hub with a device registry that sights the
    /// phone on the LAN.
    void buildWithThePhoneOnTheLan(const QString &address = u"192.168.1.7"_s, int port = 5050)
    {
        registry = std::make_shared<DeviceRegistry>(&listing, QList<DeviceProvider *>{&provider}, f.clock);
        // Handed over before build(), since the hub is made from the settings as they stand then.
        f.settings.deviceRegistry = registry;
        pair();
        build();
        // The order matters: the hub exists first, then the registry starts, and only after that
        // does the provider report the phone.
        ASSERT_TRUE(f.run(registry->start()).ok());
        provider.see({DeviceSighting{
            .deviceId = phoneId,
            .name = u"Pocket"_s,
            .kind = DeviceKind::phone,
            .reachability = LanReachable{.primary = address, .port = port, .addresses = {address}}}});
    }
    // Counts attempts by their log line, whatever attempt number follows the text.
    qsizetype callBacks() const { return log.count(castTag + u": calling back off the LAN"_s); }
};

// Covers one cast from dial to shown, then a repeated dial, then a dial for another session from
// the same phone.
TEST_F(HubCastsTest, aDialJoinsTheCasterAsItsScreenOnceAndASecondDialForTheSameSessionIsIgnored)
{
    pair();
    build();
    castShowing();
    EXPECT_EQ(arrivals, (QList<std::pair<QString, QString>>{{phoneId, u"Pocket"_s}}));
    EXPECT_EQ(f.hub->castingDeviceId(), phoneId);
    EXPECT_EQ(f.hub->castSourceName(), u"Pocket"_s);
    EXPECT_FALSE(f.hub->acceptingCast());
    // Comparing the whole list proves that exactly one carrier was dialled, and that it used the
    // invite's address.
    EXPECT_EQ(*scripted.dials, QStringList{u"lan ws://127.0.0.1:7000"_s});
    EXPECT_EQ(hosts[0]->sent<SessionHello>().last().role, SessionRole::display);
    ASSERT_FALSE(hosts[0]->sent<ScreenCapabilities>().isEmpty())
        << "the caster hears what this screen can do";
    EXPECT_TRUE(hosts[0]->sent<ScreenCapabilities>().last().caps.has(DeviceCapability::textVersions));
    EXPECT_EQ(log.count(castTag + u": joining as a screen"_s), 1);

    EXPECT_EQ(dial(phoneInvite()), InviteDialResult::connected);
    // Waiting for this line first shows that the hub has dealt with the second dial, so the
    // unchanged counts below mean something.
    ASSERT_TRUE(f.stepUntil([&] { return log.count(castTag + u": already casting this session"_s) == 1; }));
    EXPECT_EQ(hosts.size(), 1u) << "no second join";
    EXPECT_EQ(arrivals.size(), 1);

    // Another session of the same caster is a new cast.
    castShowing(phoneInvite(u"sess-2"_s));
    EXPECT_EQ(arrivals.size(), 2);
    EXPECT_TRUE(hosts[0]->closed()) << "the first cast was left";
}

TEST_F(HubCastsTest, aScreenWithTheWindowServiceAlsoOffersTheStripAndSaysWhereItsStripIs)
{
    pair();
    build();
    // The choices and the strip's place are set before the cast starts, because the hub reports
    // both to the caster when it joins.
    f.hub->setScreenChoices(ScreenChoices{.ownDisplays = []() -> QCoro::Task<QList<StripRect>> {
                                              co_return {};
                                          },
                                          .hostsStrips = true});
    const StripState own{
        .displays = {StripRect{.display = u"d1"_s, .x = 0, .y = 0, .width = 1920, .height = 1080}},
        .rect = StripRect{.display = u"d1"_s, .x = 100, .y = 900, .width = 1200, .height = 120},
        .overlay = false};
    f.hub->ownStrip().set(own);
    castShowing();
    ASSERT_FALSE(hosts[0]->sent<ScreenCapabilities>().isEmpty());
    // The whole set is compared, so an extra ability offered to the caster fails the test as well
    // as a missing one.
    EXPECT_EQ(hosts[0]->sent<ScreenCapabilities>().last().caps,
              (DeviceCapabilities{DeviceCapability::textVersions, DeviceCapability::strip,
                                  DeviceCapability::stripSubtitles}));
    ASSERT_FALSE(hosts[0]->sent<StripState>().isEmpty()) << "the caster hears where the strip is";
    EXPECT_EQ(hosts[0]->sent<StripState>().last(), own);

    f.hub->ownStripClosed();
    // The closed strip is reported as a further state without a rectangle. Reading last() is valid
    // because the list was shown not to be empty above.
    ASSERT_TRUE(f.stepUntil([&] { return !hosts[0]->sent<StripState>().last().rect; }));
}

TEST_F(HubCastsTest, aScreenWithoutTheWindowServiceNeverSaysWhereAStripIs)
{
    pair();
    build();
    // The shell still answers the display list, with none.
    f.hub->setScreenChoices(ScreenChoices{.ownDisplays = []() -> QCoro::Task<QList<StripRect>> {
                                              co_return {};
                                          },
                                          .hostsStrips = false});
    // A strip with a place is set on purpose, so that the silence checked below comes from
    // hostsStrips being false and not from having nothing to report.
    f.hub->ownStrip().set(
        StripState{.displays = {},
                   .rect = StripRect{.display = u"d1"_s, .x = 0, .y = 0, .width = 10, .height = 10}});
    castShowing();
    EXPECT_TRUE(hosts[0]->sent<StripState>().isEmpty());
    ASSERT_FALSE(hosts[0]->sent<ScreenCapabilities>().isEmpty());
    EXPECT_FALSE(hosts[0]->sent<ScreenCapabilities>().last().caps.has(DeviceCapability::strip));
}

TEST_F(HubCastsTest, leavingTheCastsSessionEndsTheCastAndTheCasterStandsBy)
{
    pair();
    build();
    castShowing();
    f.hub->leaveSession();
    // Checked without a step in between: the cast is cleared inside leaveSession(), while the
    // carrier closes a little later.
    EXPECT_FALSE(f.hub->castingDeviceId()) << "cleared at once";
    EXPECT_TRUE(f.hub->saidGoodbye(phoneId));
    EXPECT_TRUE(f.stepUntil([&] { return hosts[0]->closed(); }));
    // Thirty seconds is well past the 3 s after which a lost caster gets its first call back, so a
    // wrong call back would show up here.
    stepFor(30s);
    EXPECT_EQ(callBacks(), 0);
    EXPECT_EQ(log.count(castTag + u": cast ended"_s), 0) << "a left cast is not ended a second time";
}

TEST_F(HubCastsTest, aCastInIsAShowAndMakesThisComputerBusyForOtherCallers)
{
    pair();
    build();
    f.host();
    ASSERT_FALSE(f.hub->showIsOn());
    ASSERT_TRUE(f.hub->takesCalls(u"tablet-2"_s));

    castShowing();
    EXPECT_TRUE(f.hub->showIsOn()) << "a member on the relay is not moved under a cast";
    EXPECT_FALSE(f.hub->takesCalls(u"tablet-2"_s));
    // The line was written by the takesCalls() query just above; the earlier query was accepted
    // and left none.
    EXPECT_EQ(log.count(u"[screen-call] declined: busy (cast "_s + phoneId + u", member true"_s), 1);

    f.hub->leaveSession();
    // The hub stays busy until it has left the caster's session, so this wait must come before the
    // checks that it is free again.
    ASSERT_TRUE(f.stepUntil([&] { return !f.hub->isJoined(); }));
    EXPECT_FALSE(f.hub->showIsOn());
    EXPECT_TRUE(f.hub->takesCalls(u"tablet-2"_s));
}

TEST_F(HubCastsTest, aDialFromADeviceTheUserRemovedIsNeverOpened)
{
    removeKeepingTokens();
    build();
    // The dial is sealed with a token the store still holds, so the removal alone decides. Unlike
    // a version mismatch, this is refused in the answer itself.
    EXPECT_EQ(dial(phoneInvite()), InviteDialResult::rejected);
    // Gives a late join time to appear before the checks that nothing was dialled or logged.
    stepFor(1s);
    EXPECT_TRUE(scripted.dials->isEmpty());
    EXPECT_EQ(log.count(u"[cast-in] "_s), 0);
    EXPECT_FALSE(f.hub->castingDeviceId());
}

TEST_F(HubCastsTest, aVersionThisBuildCannotSpeakIsDroppedWithALine)
{
    pair();
    build();
    SessionInvite newer = phoneInvite();
    newer.version = 9;
    // The inbox accepts the envelope, and the version is judged afterwards: 9 against this build's
    // 4 drops the invite before a carrier is opened.
    EXPECT_EQ(dial(newer), InviteDialResult::connected);
    ASSERT_TRUE(f.stepUntil([&] {
        return log.count(castTag + u" refused: speaks v9, this build v4"_s) == 1;
    }));
    EXPECT_TRUE(scripted.dials->isEmpty());
    EXPECT_FALSE(f.hub->castingDeviceId());
}

struct DeclineCase {
    // Becomes part of the test's name, so it may hold only letters, digits and underscores and
    // must differ within its suite.
    const char *name;
    bool pairedBefore;
    // Whether the phone's token is still stored after the decline.
    bool keptAfter;
};

class HubCastDecline : public HubCastsTest, public ::testing::WithParamInterface<DeclineCase>
{};

// Both cases reach the same state, a shown cast from a phone with a stored token, and differ only
// in when that pairing was made.
TEST_P(HubCastDecline, decliningForgetsOnlyADeviceWhosePairingCameWithTheCast)
{
    if (GetParam().pairedBefore)
        pair();
    build();
    f.host();
    if (GetParam().pairedBefore) {
        dialAndAdmit(phoneInvite(), phoneWelcome(u"token-from-the-phone"_s));
    } else {
        // An unpaired phone calls this computer's show to be cast to.
        ASSERT_TRUE(callInMemory(u"caller"_s, phoneInvite()));
        ASSERT_TRUE(admit(0, phoneWelcome(u"token-from-the-phone"_s)));
    }
    ASSERT_TRUE(f.stepUntil([&] { return !arrivals.isEmpty(); }));
    // Without this check the forgotten case could pass merely because no token had ever been
    // stored.
    ASSERT_TRUE(f.knownDevices->memberTokenFor(phoneId)) << "the cast's welcome pairs it";

    f.run(f.hub->declineCast());
    EXPECT_FALSE(f.hub->castingDeviceId());
    EXPECT_TRUE(f.hub->saidGoodbye(phoneId)) << "it stands by";
    EXPECT_TRUE(hosts[0]->closed());
    // A pairing that came with the declined cast goes with it; one made earlier stays, even though
    // this welcome carried a new token.
    EXPECT_EQ(f.knownDevices->memberTokenFor(phoneId).has_value(), GetParam().keptAfter);
}

INSTANTIATE_TEST_SUITE_P(Casts, HubCastDecline,
                         ::testing::Values(DeclineCase{"paired_before_the_cast_is_kept", true, true},
                                           DeclineCase{"paired_by_the_cast_is_forgotten", false, false}),
                         [](const auto &named) { return std::string(named.param.name); });

struct CallerCase {
    const char *name;
    // True keeps both tokens of the removed phone; false leaves the removal mark alone, with no
    // token on either side.
    bool keepsTokens;
    bool joins;
};

class HubScreenCallers : public HubCastsTest, public ::testing::WithParamInterface<CallerCase>
{};

TEST_P(HubScreenCallers, aRemovedCallerComesBackOnlyWithoutATokenEitherWay)
{
    if (GetParam().keepsTokens) {
        removeKeepingTokens();
    } else {
        f.run(f.knownDevices->load());
        // The phone has to be known before it can be removed: remember() adds it, and forget()
        // drops its token and leaves the removal mark that is checked next.
        ASSERT_TRUE(f.knownDevices->remember(phoneId, u"Pocket"_s));
        f.knownDevices->forget(phoneId);
        ASSERT_TRUE(f.knownDevices->removedByUser(phoneId));
    }
    build();
    f.host();
    // Holds in both cases, because the caller is told that the call was answered before the
    // outcome is known.
    ASSERT_TRUE(callInMemory(u"caller"_s, phoneInvite()));
    if (GetParam().joins) {
        ASSERT_TRUE(admit(0));
        EXPECT_TRUE(f.stepUntil([&] { return !arrivals.isEmpty(); }));
        // Being joined again lifts the removal mark, so the phone counts as an allowed device from
        // here on.
        EXPECT_FALSE(f.knownDevices->removedByUser(phoneId));
    } else {
        // The logged decline is awaited first; the further second then shows that no carrier is
        // opened after it.
        ASSERT_TRUE(f.stepUntil([&] { return log.count(u"[screen-call] declined "_s + phoneId) == 1; }));
        stepFor(1s);
        EXPECT_TRUE(scripted.dials->isEmpty());
        EXPECT_TRUE(f.knownDevices->removedByUser(phoneId));
    }
}

INSTANTIATE_TEST_SUITE_P(Casts, HubScreenCallers,
                         ::testing::Values(CallerCase{"holding_a_token_stays_removed", true, false},
                                           CallerCase{"without_tokens_is_allowed_again", false, true}),
                         [](const auto &named) { return std::string(named.param.name); });

TEST_F(HubCastsTest, aCarrierDropHealedWithinThirtySecondsKeepsTheCastWithoutANewArrival)
{
    pair();
    build();
    castShowing();
    hosts[0]->down();
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->castLostDeadline().has_value(); }));
    const QDateTime deadline = *f.hub->castLostDeadline();
    // The clock counts microseconds and the deadline milliseconds, hence the division. The exact
    // 30'000 also needs no virtual time to pass between the drop being noticed and this line.
    EXPECT_EQ(deadline.toMSecsSinceEpoch() - f.clock->currentUtc().microsecondsSinceEpoch() / 1000, 30'000);
    stepFor(10s);
    // The first join's hello is still in the list, so admit() would be satisfied at once. Counting
    // from here waits for the hello sent on the healed carrier.
    const qsizetype hellos = hosts[0]->sent<SessionHello>().size();
    hosts[0]->up();
    ASSERT_TRUE(f.stepUntil([&] { return hosts[0]->sent<SessionHello>().size() > hellos; }));
    ASSERT_TRUE(hosts[0]->admit(phoneWelcome()));
    ASSERT_TRUE(f.stepUntil([&] { return !f.hub->castLostDeadline().has_value(); }));
    // With the 10 s before, this goes to 50 s after the drop, past the old 30 s deadline. A
    // deadline timer still running would end the cast here.
    stepFor(40s);
    EXPECT_EQ(f.hub->castingDeviceId(), phoneId);
    EXPECT_EQ(arrivals.size(), 1) << "the same cast goes on";
    EXPECT_EQ(log.count(castTag + u": cast ended"_s), 0);
}

TEST_F(HubCastsTest, theLostOverlayEndsADroppedCastAtOnce)
{
    pair();
    build();
    castShowing();
    // The overlay's timer may report at the wrong moment, so the call has an effect only while a
    // drop is pending.
    f.hub->castLostElapsed();
    EXPECT_EQ(f.hub->castingDeviceId(), phoneId) << "nothing is lost while the carrier is up";
    hosts[0]->down();
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->castLostDeadline().has_value(); }));
    // Ends the cast without the 30 s passing, and the device and the deadline are cleared before
    // the call returns.
    f.hub->castLostElapsed();
    EXPECT_FALSE(f.hub->castingDeviceId());
    EXPECT_FALSE(f.hub->castLostDeadline());
    EXPECT_TRUE(f.stepUntil([&] {
        return log.count(castTag + u": cast ended (lost) → calling it back"_s) == 1;
    }));
}

TEST_F(HubCastsTest, aHubEndedWhileADroppedCastHasItsWhileLeavesNoTimerBehind)
{
    // A program that quits within the caster's while to come back must not
    // keep the timer (and what it holds) past the hub.
    pair();
    build();
    castShowing();
    hosts[0]->down();
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->castLostDeadline().has_value(); }));
    // Taken while the deadline timer is pending, so destroying the hub has to bring the count
    // down.
    const int withTheWhile = f.clock->pendingTimerCount();
    f.hub.reset();
    EXPECT_LT(f.clock->pendingTimerCount(), withTheWhile);
    // Goes past the 30 s deadline with the hub gone; a timer left behind would fire into destroyed
    // state here.
    stepFor(40s);
}

struct EndingCase {
    const char *name;
    // Sent in the goodbye and expected again, word for word, in the log line about the ended cast.
    const char *reason;
    bool calledBack;
};

class HubCastEndings : public HubCastsTest, public ::testing::WithParamInterface<EndingCase>
{};

TEST_P(HubCastEndings, onlyAHostThatClosedIsCalledBack)
{
    pair();
    build();
    castShowing();
    const QString reason = QString::fromUtf8(GetParam().reason);
    hosts[0]->say(SessionBye{.reason = reason});
    ASSERT_TRUE(f.stepUntil([&] { return !f.hub->castingDeviceId(); }));
    ASSERT_TRUE(f.stepUntil([&] { return log.count(castTag + u": cast ended ("_s + reason + u")"_s) == 1; }));
    // The two outcomes exclude each other: a caster that is called back has not been told goodbye,
    // and one that stands by is not called.
    EXPECT_EQ(f.hub->saidGoodbye(phoneId), !GetParam().calledBack);
    // Long enough for the first call back at about 3 s and too short for the second, 20 s later,
    // so the count is 1 or 0.
    stepFor(3500ms);
    EXPECT_EQ(callBacks(), GetParam().calledBack ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Casts, HubCastEndings,
                         ::testing::Values(EndingCase{"host_closed", "host closed", true},
                                           EndingCase{"removed", "removed", false},
                                           EndingCase{"outdated_joiner", "outdated joiner", false}),
                         [](const auto &named) { return std::string(named.param.name); });

TEST_F(HubCastsTest, aLostHostOffTheLanIsCalledBackSixTimesTwentySecondsApart)
{
    pair();
    build();
    castShowing();
    hosts[0]->down();
    // Lets the whole 30 s for coming back run out, so the cast ends as lost and the call backs
    // begin.
    stepFor(30s);
    ASSERT_TRUE(f.stepUntil([&] { return log.count(castTag + u": cast ended (lost)"_s) == 1; }));
    // Each row is a further span and the total expected after it. Calls fall near 3, 23, 43, 63,
    // 83 and 103 s: the rows stop at 2.5, 3.5, 22.5, 23.5, 83.5 and 103.5 s, giving 0, 1, 1, 2, 5
    // and 6. The last five minutes show that no seventh follows.
    const QList<std::pair<std::chrono::milliseconds, qsizetype>> schedule{{2500ms, 0}, {1s, 1},  {19s, 1},
                                                                          {1s, 2},     {60s, 5}, {20s, 6},
                                                                          {5min, 6}};
    for (const auto &[span, count] : schedule) {
        stepFor(span);
        EXPECT_EQ(callBacks(), count) << "after another " << span.count() << " ms";
    }
    EXPECT_EQ(log.count(castTag + u": calling back off the LAN (6)"_s), 1);
}

TEST_F(HubCastsTest, aLostHostSightedOnTheLanIsDialledBackOnTheLanOnceItsHoldRanOut)
{
    // The phone is this computer's paired screen too: a dial back is sealed
    // with the token this computer issued it. Its own inbox, on loopback,
    // counts the dials it is handed.
    f.run(f.knownDevices->load());
    const std::optional<QString> issued = f.knownDevices->remember(phoneId, u"Pocket"_s);
    ASSERT_TRUE(issued);
    // Offers the issued token for any sender, so a dial back opens only if the hub sealed it with
    // that token.
    auto bound = InviteInbox::bind(
        QHostAddress::LocalHost, [&issued](const QString &) { return QStringList{*issued}; },
        std::make_shared<SealedDialReplayGuard>(SealedDialReplayGuard::Settings{.clock = f.clock}),
        InviteInbox::Options{.timers = f.clock, .clock = f.clock, .readiness = {}});
    ASSERT_TRUE(bound.ok());
    const std::unique_ptr<InviteInbox> inbox = std::move(bound).value();
    QList<ReceivedInvite> dialled;
    QObject::connect(inbox.get(), &InviteInbox::invited,
                     [&dialled](const ReceivedInvite &invite) { dialled.append(invite); });
    // The sighting carries the real loopback port of the inbox above, so the inbox must be bound
    // before this call.
    buildWithThePhoneOnTheLan(u"127.0.0.1"_s, inbox->port());
    f.host();
    castShowing();
    // Dials may have reached the phone before the drop, so the checks below compare with this
    // count and not with zero.
    const qsizetype before = dialled.size();
    hosts[0]->down();
    stepFor(30s);
    ASSERT_TRUE(f.stepUntil([&] { return log.count(castTag + u": cast ended (lost)"_s) == 1; }));
    stepFor(2500ms);
    EXPECT_EQ(dialled.size(), before) << "held for 3 s first";
    ASSERT_TRUE(f.stepUntil([&] { return dialled.size() > before; })) << "dialled back on the LAN";
    EXPECT_EQ(dialled.last().senderId, f.hub->thisDeviceId());
    EXPECT_TRUE(dialled.last().invite.reconnect) << "a background dial";
    // Two minutes covers the whole off-LAN schedule, whose last call would come at about 103 s.
    stepFor(2min);
    EXPECT_EQ(callBacks(), 0) << "no dial off the LAN for a device the LAN reaches";
}

TEST_F(HubCastsTest, theCasterIsNotOfferedAsAddableWhileItCasts)
{
    buildWithThePhoneOnTheLan();
    const auto offered = [this] {
        return std::ranges::any_of(f.hub->addableNearby(),
                                   [](const AddableDevice &device) { return device.id == phoneId; });
    };
    // Proves that the phone is offered to begin with, so its absence during the cast is due to the
    // cast.
    ASSERT_TRUE(offered());
    castShowing();
    EXPECT_FALSE(offered());
    f.hub->leaveSession();
    EXPECT_TRUE(offered());
}

TEST_F(HubCastsTest, closingTheLastDisplayWindowThatShowedTheCastLeavesIt)
{
    pair();
    build();
    f.host();
    castShowing();
    // A member that is no display window of this computer changes nothing.
    ASSERT_TRUE(joinInMemory(f, u"remote"_s, u"phone-other"_s, f.hub->pin(), SessionRole::controller));
    f.lan()->leave(u"remote"_s);
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->members().isEmpty(); }));
    stepFor(1s);
    EXPECT_EQ(f.hub->castingDeviceId(), phoneId) << "a cast never shown on a window is not left for that";

    ASSERT_TRUE(joinInMemory(f, u"w1"_s, u"display:w1"_s, f.hub->pin(), SessionRole::display));
    // The hub must have seen the window as a local display before it leaves; otherwise there is no
    // last window to lose and the cast would go on.
    ASSERT_TRUE(f.stepUntil([&] { return f.hub->hasLocalDisplay(); }));
    f.lan()->leave(u"w1"_s);
    ASSERT_TRUE(f.stepUntil([&] { return !f.hub->castingDeviceId(); }));
    EXPECT_EQ(log.count(castTag + u": no screen shows the cast — leaving it"_s), 1);
    EXPECT_TRUE(f.hub->saidGoodbye(phoneId)) << "left on purpose: it stands by";
    EXPECT_TRUE(f.stepUntil([&] { return hosts[0]->closed(); }));
}

TEST_F(HubCastsTest, aFailingCastStepDoesNotBlockTheNext)
{
    ClientDialers dialers = scripted.dialers();
    // Counts the failures still to come: the first call finds 1 and throws, the next finds 0 and
    // goes through. It is shared so that copies of the dialer use the same count.
    auto broken = std::make_shared<int>(1);
    // The working dialer is copied into the capture before the assignment replaces it, so the new
    // one can still pass calls on.
    dialers.lanRedialing = [lan = dialers.lanRedialing, broken](QUrl url, std::chrono::milliseconds timeout) {
        if ((*broken)-- > 0)
            throw std::runtime_error("the dialer broke");
        return lan(std::move(url), timeout);
    };
    f.settings.dialers = dialers;
    pair();
    build();
    EXPECT_EQ(dial(phoneInvite()), InviteDialResult::connected);
    ASSERT_TRUE(f.stepUntil([&] {
        return log.count(u"[cast-in] a cast from "_s + phoneId + u" failed: "_s) == 1;
    }));
    // Both marks of a cast in progress must be cleared after the throw, or the next dial would
    // find the hub taken.
    EXPECT_FALSE(f.hub->acceptingCast());
    EXPECT_FALSE(f.hub->castingDeviceId()) << "a cast that failed half-way leaves no caster behind";

    // The throw came before a carrier opened, so hosts is still empty and this cast is admitted at
    // index 0.
    castShowing(phoneInvite(u"sess-2"_s));
    EXPECT_EQ(f.hub->castingDeviceId(), phoneId);
}

} // namespace

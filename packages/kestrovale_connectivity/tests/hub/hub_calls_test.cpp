// Calling a device to be a screen, in virtual time over in-memory
// carriers: the version gate, which carriers are tried in which order, the
// one 12 s budget they share, and what each way a call ends becomes.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/connectivity/testing/scripted_dialers.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The dial lists in the rows below spell this address out, so it has to match the host and port of
// phoneInvite(). Objects at namespace scope in one file are initialised from top to bottom, and
// callRows copies these strings, so they must stay above it.
const QString lanUri = u"ws://192.168.1.50:7000"_s;
const QString roomUri = u"ws://127.0.0.1:9/rooms/far-room"_s;
/// A room key of 32 bytes, so that the relay leg can be sealed.
const QString roomKey = u"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8"_s;
// The rows tell refusals apart by this error text alone: with the room tried last, the 404 text
// ends as unreachable and the 503 text as relayDown.
const QString refused404 = u"Unhandled http status code: 404 (Not Found)."_s;
const QString refused503 = u"Unhandled http status code: 503 (Service Unavailable)."_s;

// Version 4 passes the gate, while the rows with 6 and 2 are refused. The session id and the host
// belong to another device, so the call is not taken for one to this computer.
SessionInvite phoneInvite()
{
    return SessionInvite{.host = u"192.168.1.50"_s,
                         .port = 7000,
                         .pin = u"2468"_s,
                         .version = 4,
                         .name = u"Ada's phone"_s,
                         .sessionId = u"phone-session"_s,
                         .takesCalls = true};
}

// Takes the invite by value, so the caller's one stays without a relay. With relayFirst true the
// room is the one carrier expected to be dialled; with false the LAN comes first and the room
// after it.
SessionInvite withRelay(SessionInvite invite, bool relayFirst)
{
    invite.relay = SessionRelayInvite{.room = roomUri, .token = u"member-token"_s, .key = roomKey};
    invite.relayFirst = relayFirst;
    return invite;
}

class HubCallsTest : public TestFixture
{
protected:
    // Declared before the dialers, which are constructed from its clock; members are initialised
    // in the order of declaration.
    HubFixture f{HubLan::inMemory};
    ScriptedDialers scripted{f.clock};
    // Read through the callback set in build(), so a test can still change it after the hub is
    // built.
    bool lanOnly = false;

    // The dialers and the LAN-only callback have to be in the settings before the fixture builds
    // the hub from them.
    ConnectivityHub &build()
    {
        f.settings.dialers = scripted.dialers();
        f.settings.lanOnly = [this] { return lanOnly; };
        return f.build();
    }
    // Runs the call to its end and returns its outcome. It goes through f.hub, so build() must
    // have come first.
    DeviceCallOutcome call(const SessionInvite &invite, bool assumeCalls = false)
    {
        return f.run(f.hub->callDevice(invite, assumeCalls));
    }
};

// One call and what is expected of it. A row names just the fields it needs: what it leaves out
// keeps its default, such as an empty dial list, or a hosts of true.
struct CallRow {
    std::string name;
    SessionInvite invite;
    bool assumeCalls = false;
    bool lanOnly = false;
    ScriptedDialers::Answer lan;
    ScriptedDialers::Answer relay;
    DeviceCallOutcome outcome;
    QStringList dials;
    /// Whether the call got as far as hosting.
    bool hosts = true;
};

class HubCallRows : public HubCallsTest, public ::testing::WithParamInterface<CallRow>
{};

TEST_P(HubCallRows, triesTheCarriersInOrderAndMapsHowTheCallEnded)
{
    const CallRow &row = GetParam();
    scripted.lan = row.lan;
    scripted.relay = row.relay;
    lanOnly = row.lanOnly;
    // The hub is built but not hosted here, so isHosting() further down tells whether the call
    // itself started the hosting.
    build();
    EXPECT_EQ(call(row.invite, row.assumeCalls), row.outcome);
    // The whole list is compared, so a missing dial, an extra one or a changed order fails the
    // row.
    EXPECT_EQ(*scripted.dials, row.dials);
    EXPECT_EQ(f.hub->isHosting(), row.hosts);
    for (const auto &log : *scripted.opened)
        EXPECT_TRUE(log->closed) << "every carrier is closed after its call";
}

// An answer with a reason for the goodbye and no error. The reason decides the outcome: "call
// declined" becomes busy, "unauthorized" becomes codeRefused.
ScriptedDialers::Answer farewell(const QString &reason)
{
    return {.farewell = reason};
}
// An answer with an error in place of a farewell. When both carriers fail, the error of the one
// tried last decides the outcome.
ScriptedDialers::Answer failing(const QString &error)
{
    return {.error = error};
}

SessionInvite version(qint64 v)
{
    SessionInvite invite = phoneInvite();
    invite.version = v;
    return invite;
}
// Stands for an invite made from a typed address and PIN, with version 0 and no word on calls. As
// it is, it is refused as peerOutdated before any dial; with assumeCalls the same invite is
// dialled.
SessionInvite withoutCalls()
{
    SessionInvite invite = phoneInvite();
    invite.takesCalls = false;
    invite.version = 0;
    return invite;
}

// In the 503 row, for example, the LAN refuses first, so the dials are the LAN and then the room,
// and the room's 503 turns the outcome into relayDown. With lanOnly set the relay-first wish is
// overruled: the LAN is dialled and the room is left out.
const CallRow callRows[] = {
    {.name = "a newer protocol is refused before any dial",
     .invite = version(6),
     .outcome = DeviceCallOutcome::appOutdated,
     .dials = {},
     .hosts = false},
    {.name = "an older protocol is refused before any dial",
     .invite = version(2),
     .outcome = DeviceCallOutcome::peerOutdated,
     .dials = {},
     .hosts = false},
    {.name = "an invite that takes no calls is refused without hosting",
     .invite = withoutCalls(),
     .outcome = DeviceCallOutcome::peerOutdated,
     .dials = {},
     .hosts = false},
    {.name = "a typed address and PIN are called all the same",
     .invite = withoutCalls(),
     .assumeCalls = true,
     .lan = farewell(u"call answered"_s),
     .outcome = DeviceCallOutcome::delivered,
     .dials = {u"lan "_s + lanUri}},
    {.name = "a declined call is busy",
     .invite = phoneInvite(),
     .lan = farewell(u"call declined"_s),
     .outcome = DeviceCallOutcome::busy,
     .dials = {u"lan "_s + lanUri}},
    {.name = "a refused code",
     .invite = phoneInvite(),
     .lan = farewell(u"unauthorized"_s),
     .outcome = DeviceCallOutcome::codeRefused,
     .dials = {u"lan "_s + lanUri}},
    {.name = "an outdated host",
     .invite = phoneInvite(),
     .lan = farewell(u"outdated host"_s),
     .outcome = DeviceCallOutcome::peerOutdated,
     .dials = {u"lan "_s + lanUri}},
    {.name = "relay first tries only the room",
     .invite = withRelay(phoneInvite(), true),
     .relay = failing(refused404),
     .outcome = DeviceCallOutcome::unreachable,
     .dials = {u"relay "_s + roomUri}},
    {.name = "with LAN only the room is never tried, relay first or not",
     .invite = withRelay(phoneInvite(), true),
     .lanOnly = true,
     .lan = failing(u"connection refused"_s),
     .outcome = DeviceCallOutcome::unreachable,
     .dials = {u"lan "_s + lanUri}},
    {.name = "the LAN failing goes on to the room",
     .invite = withRelay(phoneInvite(), false),
     .lan = failing(u"connection refused"_s),
     .relay = failing(refused404),
     .outcome = DeviceCallOutcome::unreachable,
     .dials = {u"lan "_s + lanUri, u"relay "_s + roomUri}},
    {.name = "a server-side refusal of the room, tried last, is the relay down",
     .invite = withRelay(phoneInvite(), false),
     .lan = failing(u"connection refused"_s),
     .relay = failing(refused503),
     .outcome = DeviceCallOutcome::relayDown,
     .dials = {u"lan "_s + lanUri, u"relay "_s + roomUri}},
    {.name = "a relay without any status is down too",
     .invite = withRelay(phoneInvite(), true),
     .relay = failing(u"The remote host closed the connection"_s),
     .outcome = DeviceCallOutcome::relayDown,
     .dials = {u"relay "_s + roomUri}},
};
INSTANTIATE_TEST_SUITE_P(Calls, HubCallRows, ::testing::ValuesIn(callRows), RowName{});

TEST_F(HubCallsTest, theInviteOfThisComputerItselfIsItsOwnCode)
{
    build();
    f.host();
    ASSERT_TRUE(f.hub->invite());
    // The hub's live invite is handed back to the hub unchanged. It is recognised before any
    // carrier is tried, which the empty dial list shows.
    SessionInvite own = *f.hub->invite();
    EXPECT_EQ(call(own), DeviceCallOutcome::ownCode);
    EXPECT_TRUE(scripted.dials->isEmpty());
}

TEST_F(HubCallsTest, theLiveInviteIsHandedOverOnceTheDeviceIsReady)
{
    build();
    f.host();
    scripted.lan = farewell(u"call answered"_s);
    EXPECT_EQ(call(phoneInvite()), DeviceCallOutcome::delivered);
    // Stops the test here if no carrier was opened, since front() on an empty list is undefined.
    ASSERT_EQ(scripted.opened->size(), 1u);
    const auto hellos = scripted.opened->front()->sentOf<SessionHello>();
    ASSERT_EQ(hellos.size(), 1u);
    // The caller joins as a display although it hosts a show of its own: calling a device means
    // asking to be its screen.
    EXPECT_EQ(hellos.front().role, SessionRole::display);
    EXPECT_EQ(hellos.front().id, f.hub->thisDeviceId());
}

// The rows are written without field names, so the order of the fields matters.
struct BudgetRow {
    std::string name;
    std::chrono::microseconds lanOpensAfter;
    // With no value the device opens the carrier and then stays silent, so the budget has to end
    // the call.
    std::optional<QString> farewell;
    DeviceCallOutcome outcome;
    /// When the call ended, from its start.
    std::chrono::microseconds endedBy;
};

class HubCallBudget : public HubCallsTest, public ::testing::WithParamInterface<BudgetRow>
{};

TEST_P(HubCallBudget, theCarriersAndTheScreenCallShareTwelveSeconds)
{
    const BudgetRow &row = GetParam();
    build();
    // Hosting is started before the clock is read, so the time it takes is not counted as part of
    // the call.
    f.host();
    scripted.lan = {.after = row.lanOpensAfter, .farewell = row.farewell};
    const qint64 startedUs = f.clock->nowMicroseconds();
    EXPECT_EQ(call(phoneInvite()), row.outcome);
    const auto took = std::chrono::microseconds(f.clock->nowMicroseconds() - startedUs);
    // The end has to fall within 100 ms after the expected time: for a row ending at 12 s, from
    // 12.0 s to 12.1 s. The lower bound catches a call that gives up early.
    EXPECT_LE(took, row.endedBy + 100ms);
    EXPECT_GE(took, row.endedBy);
    // The clock is stepped on after the call has ended. In the 13 s row the call gives up at 12 s
    // and the carrier opens a second later, so its closing can't be seen before then.
    EXPECT_TRUE(f.stepUntil([&] { return scripted.opened->size() == 1 && scripted.opened->front()->closed; }))
        << "a carrier is closed even when it comes too late";
}

// An 11 s open leaves 12 - 11 = 1 s. A farewell that comes with the open ends the call at 11 s,
// while silence uses up that second and ends it at 12 s. An open at 12 s is already too late, even
// though the device would have answered.
const BudgetRow budgetRows[] = {
    {"an eleven second open leaves a second for the call", 11s, u"call declined"_s, DeviceCallOutcome::busy,
     11s},
    {"a silent device after an eleven second open has one second", 11s, std::nullopt,
     DeviceCallOutcome::unreachable, 12s},
    {"a twelve second open is too late", 12s, u"call answered"_s, DeviceCallOutcome::unreachable, 12s},
    {"an open after the budget is closed as it opens", 13s, u"call answered"_s,
     DeviceCallOutcome::unreachable, 12s},
};
INSTANTIATE_TEST_SUITE_P(Budget, HubCallBudget, ::testing::ValuesIn(budgetRows), RowName{});

} // namespace

// The add-device sheet calling devices: a typed PIN that brings a real
// second computer in as a screen and on to the role step, a refused PIN
// back to the PIN step, what each way a call ends tells the user, the 15 s
// wait for the called device and which members count as its arrival, and
// a sheet that goes away while a call waits.
#include "add_device_fixture.h"

#include "kestrovale/connectivity/testing/scripted_dialers.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/l10n/app_localizations.h"
#include "kestrovale/session/transport_member_session.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The same id goes into B's identity, the advertised session and the sighting, so A can tie all
// three to one device. The first test then expects it back as the id of the member that joined.
const QString idOfB = u"0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b0b"_s;

/// A calls from its sheet; B hosts its own show on 127.0.0.1, sighted by A
/// standing by, and answers A's call by joining A's show as a screen.
class AddDeviceTwoComputersTest : public AddDeviceSheetTest
{
protected:
    // Both hubs use the loopback LAN, so the calls and joins between them run over real local
    // connections instead of a script.
    HubFixture b{HubLan::loopback};
    HubFixture a{HubLan::loopback};
    // Declared after a because its initialiser reads a.clock, and members are initialised in the
    // order they are declared.
    SightingRegistry sightings{a.clock};

    // B has to be hosting before A hears of it, since the advert and the sighting both carry B's
    // port. The registry goes into A's settings before a.build(), then registry and browser are
    // started, and only then is B advertised and sighted.
    void SetUp() override
    {
        b.settings.identity.id = idOfB;
        b.settings.identity.name = u"Side Desk"_s;
        b.build();
        b.host();
        // A fatal failure here ends SetUp and skips the test body, so portOfB() below does not
        // dereference an empty port.
        ASSERT_TRUE(b.hub->isHosting());
        a.settings.deviceRegistry = sightings.registry;
        a.build();
        ASSERT_TRUE(a.run(sightings.registry->start()).ok());
        a.run(a.settings.browser->start());
        advertiseSession(a, idOfB, u"Side Desk"_s, u"127.0.0.1"_s, portOfB());
        ASSERT_TRUE(a.stepUntil([&] { return a.settings.browser->hosts().size() == 1; }));
        // Id, address and port match the advert above. With different ones the sighting and the
        // advertised session would not describe the same computer.
        DeviceSighting seen = SightingRegistry::at(idOfB, DeviceKind::desktop, u"127.0.0.1"_s, portOfB());
        seen.name = u"Side Desk"_s;
        sightings.see({seen});
        // The advert and the sighting share one id and must show up as a single addable device,
        // not two.
        ASSERT_EQ(a.hub->addableNearby().size(), 1);
    }
    // Needs B to be hosting, because the port is dereferenced unchecked.
    int portOfB() const { return *b.hub->hostPort(); }
    // Returns a four-digit PIN that is sure to differ from B's: 1111 when B happens to have 0000,
    // otherwise 0000. A fixed wrong PIN could now and then be the right one.
    QString wrongPinOfB() const { return b.hub->pin() == u"0000"_s ? u"1111"_s : u"0000"_s; }
};

// Only the PIN is typed, with no address, so the sheet has to find B through what A sees nearby.
// The call then makes B join A's show, and that join is what moves the sheet on.
TEST_F(AddDeviceTwoComputersTest, aTypedPinBringsTheComputerStandingByInAsAScreenAndOnToTheRoleStep)
{
    const auto sheet = openSheet(a);
    sheet->setEntryText(b.hub->pin());
    sheet->submitEntry();
    // submitEntry() must change the phase before it returns. This is checked before any stepping,
    // as settled() would already have carried the sheet past it.
    EXPECT_EQ(sheet->phase(), AddDevicePhase::working);
    ASSERT_TRUE(settled(a, *sheet));

    EXPECT_EQ(sheet->phase(), AddDevicePhase::role) << noticeOf(*sheet).toStdString();
    // Fatal, because the next lines dereference the member.
    ASSERT_TRUE(sheet->addedMember());
    EXPECT_EQ(sheet->addedMember()->deviceId, idOfB);
    EXPECT_EQ(sheet->addedMember()->role, SessionRole::display);
    EXPECT_EQ(sheet->targetName(), u"Side Desk"_s);
    EXPECT_FALSE(sheet->pinTarget()) << "the PIN step is over";
    EXPECT_FALSE(sheet->notice());
    // A settled sheet speaks for A's side alone, so B's own join is waited for instead of being
    // read at once.
    ASSERT_TRUE(a.stepUntil([&] { return b.hub->isJoined(); }));
    EXPECT_EQ(b.hub->joinedSession()->hostId(), a.hub->thisDeviceId());
    EXPECT_EQ(closes, 0);
}

// The same refusal is reached by two routes. Started from the PIN step it must land there again
// with the target kept; started from a typed invite it must land on the main body without any
// target.
TEST_F(AddDeviceTwoComputersTest, aWrongPinReturnsToThePinStepAndAWrongInviteToTheMainBody)
{
    const auto sheet = openSheet(a);
    sheet->tapNearby(idOfB);
    ASSERT_EQ(sheet->phase(), AddDevicePhase::pin);
    const AddDevicePinTarget target{u"127.0.0.1"_s, u"Side Desk"_s, portOfB()};
    EXPECT_EQ(sheet->pinTarget(), target);
    sheet->setPinText(wrongPinOfB());
    sheet->connectWithPin();
    ASSERT_TRUE(settled(a, *sheet));
    const QString refused = u"Wrong code. Type the PIN that Side Desk shows under “Add a device”."_s;
    EXPECT_EQ(sheet->phase(), AddDevicePhase::pin);
    EXPECT_EQ(sheet->pinTarget(), target) << "the PIN step keeps its target";
    EXPECT_EQ(noticeOf(*sheet), refused);
    EXPECT_EQ(sheet->notice()->tone, NoticeTone::error);
    EXPECT_FALSE(b.hub->isJoined());

    // Leaves the PIN step first, so the second call starts from the main body and its refusal has
    // no PIN step to go back to.
    sheet->backToMain();
    SessionInvite changed = *b.hub->invite();
    // Only the PIN is altered. Host, port and session stay B's, so the call still reaches B and is
    // refused there for its code.
    changed.pin = wrongPinOfB();
    sheet->setEntryText(changed.encode());
    sheet->submitEntry();
    ASSERT_TRUE(settled(a, *sheet));
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    EXPECT_FALSE(sheet->pinTarget());
    EXPECT_EQ(noticeOf(*sheet), refused) << "the same words, said again";
    // Both refusals have the same wording, so the text cannot tell them apart. The serial can: 1
    // for the first notice and 2 for this one.
    EXPECT_EQ(sheet->notice()->serial, 2);
    EXPECT_TRUE(a.hub->members().isEmpty());
}

/// Calls made from a typed invite to a device the test plays.
class AddDeviceCallOutcomeTest : public AddDeviceSheetTest
{
protected:
    HubFixture f{HubLan::inMemory};
    // Declared after f, whose clock it takes. Its lan and relay scripts decide how a dial ends.
    ScriptedDialers scripted{f.clock};
};

// The name is what the notices repeat. Version 4 is one that gets dialled: the rows below change
// it to 2 for the older-device notice and to 6 for the newer-device one. It has no relay, so a row
// that wants one adds it.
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

// Each row sets exactly one of notice and entryError. The empty one is checked too, so a message
// that turns up in the wrong place fails the row.
struct OutcomeRow {
    std::string name;
    // Runs before the hub is built, so a row may change the invite, the scripted answers or the
    // hub's settings.
    std::function<void(SessionInvite &, ScriptedDialers &, ConnectivityHubSettings &)> arrange;
    std::optional<QString> notice;
    std::optional<QString> entryError;
    /// This computer's own invite is typed.
    bool ownInvite = false;
};

class AddDeviceCallOutcomeRows : public AddDeviceCallOutcomeTest,
                                 public ::testing::WithParamInterface<OutcomeRow>
{};

TEST_P(AddDeviceCallOutcomeRows, eachWayACallEndsIsToldInItsPlace)
{
    const OutcomeRow &row = GetParam();
    SessionInvite invite = phoneInvite();
    // The dialers are taken and the hub is built after this, so both see what the row arranged.
    row.arrange(invite, scripted, f.settings);
    f.settings.dialers = scripted.dialers();
    f.build();
    if (row.ownInvite) {
        // The hub must host before it has an invite to read. The arranged phone invite is replaced
        // here, so changes a row makes to it have no effect when ownInvite is set.
        f.host();
        invite = *f.hub->invite();
    }
    const auto sheet = openSheet(f);
    sheet->setEntryText(invite.encode());
    sheet->submitEntry();
    ASSERT_TRUE(settled(f, *sheet));
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    // Turns the notice into an optional text, so one comparison covers both a missing notice and
    // its exact wording.
    EXPECT_EQ(sheet->notice() ? std::optional(sheet->notice()->text) : std::nullopt, row.notice);
    if (sheet->notice()) {
        EXPECT_EQ(sheet->notice()->tone, NoticeTone::error);
    }
    EXPECT_EQ(sheet->entryError(), row.entryError);
}

// The device is reached and ends the call with this word. "unauthorized" leads to the wrong-code
// notice and "call declined" to the busy one, while "call answered" makes the sheet wait for the
// device to join.
void answered(ScriptedDialers &scripted, const QString &farewell)
{
    scripted.lan = {.farewell = farewell};
}
// The dial itself fails, so there is no farewell. Assigning a whole new script also clears
// whatever an earlier one had set.
void lanRefused(ScriptedDialers &scripted)
{
    scripted.lan = {.error = u"connection refused"_s};
}

const OutcomeRow outcomeRows[] = {
    {"a refused code without a PIN step",
     [](SessionInvite &, ScriptedDialers &s, ConnectivityHubSettings &) { answered(s, u"unauthorized"_s); },
     u"Wrong code. Type the PIN that Ada's phone shows under “Add a device”."_s, std::nullopt},
    {"a device that cannot be reached",
     [](SessionInvite &, ScriptedDialers &s, ConnectivityHubSettings &) { lanRefused(s); },
     u"Couldn't reach Ada's phone. Check that it's switched on and Kestrovale is open on it."_s,
     std::nullopt},
    {"a busy device",
     [](SessionInvite &, ScriptedDialers &s, ConnectivityHubSettings &) { answered(s, u"call declined"_s); },
     u"Ada's phone answered but is busy with a show of its own. Try again when it's done."_s, std::nullopt},
    {"an older device",
     [](SessionInvite &invite, ScriptedDialers &, ConnectivityHubSettings &) { invite.version = 2; },
     u"Ada's phone is running an older version of Kestrovale. Update the app there, then try again."_s,
     std::nullopt},
    {"a newer device",
     [](SessionInvite &invite, ScriptedDialers &, ConnectivityHubSettings &) { invite.version = 6; },
     u"Ada's phone is running a newer version of Kestrovale. Update this app to connect."_s, std::nullopt},
    {"this computer cannot host",
     [](SessionInvite &, ScriptedDialers &, ConnectivityHubSettings &settings) {
         // The returned text becomes the error of the Result, so the LAN side of this computer's
         // own hosting fails. The notice therefore does not blame the phone.
         settings.bindLan = []() -> Result<LanHostLeg, QString> { return u"address in use"_s; };
     },
     u"Couldn't connect"_s, std::nullopt},
    {"this computer's own code is an error of the entry",
     [](SessionInvite &, ScriptedDialers &, ConnectivityHubSettings &) {}, std::nullopt,
     u"That isn't a Kestrovale join code"_s, true},
    {"the relay is down",
     [](SessionInvite &invite, ScriptedDialers &s, ConnectivityHubSettings &) {
         // Both routes have to fail here. With the LAN refused and the relay answering 503, the
         // user is told about the server and not that the phone is unreachable.
         lanRefused(s);
         invite.relay = SessionRelayInvite{.room = u"ws://127.0.0.1:9/rooms/far-room"_s,
                                           .token = u"member-token"_s,
                                           .key = u"AAECAwQFBgcICQoLDA0ODxAREhMUFRYXGBkaGxwdHh8"_s};
         s.relay = {.error = u"Unhandled http status code: 503 (Service Unavailable)."_s};
     },
     u"Our server is under maintenance and should be back within 24 hours. On the same Wi-Fi, devices still "
     u"connect directly."_s,
     std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Outcomes, AddDeviceCallOutcomeRows, ::testing::ValuesIn(outcomeRows), RowName{});

// The device answers at once but nobody joins, so the waiting time alone decides when the call
// ends. Time is read from the fixture's clock.
TEST_F(AddDeviceCallOutcomeTest, aDeviceThatAnswersButNeverJoinsIsGivenFifteenSeconds)
{
    scripted.lan = {.farewell = u"call answered"_s};
    f.settings.dialers = scripted.dialers();
    f.build();
    const auto sheet = openSheet(f);
    sheet->setEntryText(phoneInvite().encode());
    // Read before submitEntry(), so the measured span covers the whole call.
    const qint64 startedUs = f.clock->nowMicroseconds();
    sheet->submitEntry();
    ASSERT_TRUE(settled(f, *sheet));
    const auto took = std::chrono::microseconds(f.clock->nowMicroseconds() - startedUs);
    EXPECT_GE(took, 15s);
    // The extra 500 ms leaves room for the step in which the end of the wait is noticed: ending
    // after 15.2 s passes, after 14.9 s or 15.6 s fails.
    EXPECT_LE(took, 15s + 500ms);
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    EXPECT_EQ(noticeOf(*sheet),
              u"Ada's phone answered but couldn't connect back to this computer. Check that both "
              u"are on the same Wi-Fi, then try again."_s);
    EXPECT_FALSE(sheet->addedMember());
}

TEST_F(AddDeviceCallOutcomeTest, aPinStepLeftBehindDoesNotCatchALaterRefusal)
{
    scripted.lan = {.error = u"connection refused"_s};
    f.settings.dialers = scripted.dialers();
    f.build();
    const auto sheet = openSheet(f);
    // An address without a PIN leads to the PIN step, which is why the PIN is set separately
    // before the call.
    sheet->setEntryText(u"192.168.1.50:7000"_s);
    sheet->submitEntry();
    sheet->setPinText(u"2468"_s);
    sheet->connectWithPin();
    ASSERT_TRUE(settled(f, *sheet));
    ASSERT_EQ(sheet->phase(), AddDevicePhase::main) << "unreachable";
    EXPECT_FALSE(sheet->pinTarget());

    // The dialers were handed to the hub earlier, yet this new answer must apply to the second
    // call. The wrong-code notice below depends on it.
    scripted.lan = {.farewell = u"unauthorized"_s};
    sheet->setEntryText(phoneInvite().encode());
    sheet->submitEntry();
    ASSERT_TRUE(settled(f, *sheet));
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main) << "the invite had no PIN step";
    EXPECT_EQ(noticeOf(*sheet), u"Wrong code. Type the PIN that Ada's phone shows under “Add a device”."_s);
}

/// A calls a device the test plays; while A waits for it, members join A's
/// real show over 127.0.0.1.
class AddDeviceArrivalTest : public AddDeviceSheetTest
{
protected:
    HubFixture a{HubLan::loopback};
    // Only the outgoing call is scripted. The members that arrive are real sessions dialled to A's
    // hub.
    ScriptedDialers scripted{a.clock};
    // Holds the sessions so they stay connected after join() returns, until TearDown closes them.
    std::vector<std::unique_ptr<TransportMemberSession>> members;

    // A hosts before the sheet opens, so members can join before, during and after the call.
    void SetUp() override
    {
        scripted.lan = {.farewell = u"call answered"_s};
        a.settings.dialers = scripted.dialers();
        a.build();
        a.host();
        ASSERT_TRUE(a.hub->isHosting());
    }
    void TearDown() override
    {
        for (auto &member : members)
            a.close(member);
    }
    // Dials A's show with its real PIN and waits for the connection; false when the dial gives no
    // session or it does not connect. The name is built from the id, so "phone-called" joins as
    // "Device phone-called".
    bool join(const QString &deviceId, SessionRole role)
    {
        members.push_back(a.dialLan(a.hostUrl(),
                                    MemberSessionSettings{.deviceId = deviceId,
                                                          .deviceName = u"Device "_s + deviceId,
                                                          .role = role,
                                                          .credential = a.hub->pin()}));
        return members.back() && a.connected(*members.back());
    }
};

// Four members join and three must be passed over: one there before the call, one of this
// computer's own windows, and a controller. The wait ends with the fourth, a new screen from
// another device.
TEST_F(AddDeviceArrivalTest, onlyAnotherDevicesNewScreenCountsAsTheArrival)
{
    ASSERT_TRUE(join(u"phone-before"_s, SessionRole::display)) << "a member before the call";
    const auto sheet = openSheet(a);
    sheet->setEntryText(phoneInvite().encode());
    sheet->submitEntry();
    // It joins as a display during the call, just as a real arrival would, so its id is what must
    // set it apart.
    ASSERT_TRUE(join(u"display:window-1"_s, SessionRole::display)) << "this computer's own display window";
    ASSERT_TRUE(join(u"phone-steering"_s, SessionRole::controller)) << "not a screen";
    // Checked before the real arrival, so a sheet that had wrongly taken one of the earlier
    // members would be caught here.
    EXPECT_EQ(sheet->phase(), AddDevicePhase::working);
    ASSERT_TRUE(join(u"phone-called"_s, SessionRole::display));
    ASSERT_TRUE(settled(a, *sheet));
    EXPECT_EQ(sheet->phase(), AddDevicePhase::role);
    ASSERT_TRUE(sheet->addedMember());
    // Nothing in the typed invite carries this id. The arrival is recognised by being a new screen
    // from elsewhere, not by matching the invite.
    EXPECT_EQ(sheet->addedMember()->deviceId, u"phone-called"_s);
    EXPECT_EQ(sheet->targetName(), u"Device phone-called"_s) << "the member's own name";
}

// Without a member that counts, the sheet must run out its wait and report no arrival, even though
// two members joined meanwhile.
TEST_F(AddDeviceArrivalTest, thisComputersOwnWindowsAndControllersNeverEndTheWait)
{
    const auto sheet = openSheet(a);
    sheet->setEntryText(phoneInvite().encode());
    sheet->submitEntry();
    ASSERT_TRUE(join(u"display:window-1"_s, SessionRole::display));
    ASSERT_TRUE(join(u"phone-steering"_s, SessionRole::controller));
    ASSERT_TRUE(settled(a, *sheet));
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    EXPECT_EQ(noticeOf(*sheet), englishCatalog().sessionCallNoArrival(u"Ada's phone"_s));
}

struct GoneRow {
    std::string name;
    /// How long the called device takes to answer.
    std::chrono::microseconds answersAfter;
    /// When the sheet goes, from the call's start.
    std::chrono::microseconds goneAfter;
};

class AddDeviceSheetGoneRows : public AddDeviceCallOutcomeTest, public ::testing::WithParamInterface<GoneRow>
{};

// The sheet is deleted while its call is pending, then time runs on past every point where the
// call could still report back.
TEST_P(AddDeviceSheetGoneRows, aSheetDeletedWhileItsCallWaitsEndsTheCallWithoutAWord)
{
    const GoneRow &row = GetParam();
    scripted.lan = {.after = row.answersAfter, .farewell = u"call answered"_s};
    f.settings.dialers = scripted.dialers();
    f.build();
    auto sheet = openSheet(f);
    sheet->setEntryText(phoneInvite().encode());
    sheet->submitEntry();
    const qint64 startedUs = f.clock->nowMicroseconds();
    // Steps to the chosen moment. The working phase checked next proves the call had not already
    // ended when the sheet goes.
    ASSERT_TRUE(f.stepUntil([&] { return f.clock->nowMicroseconds() - startedUs >= row.goneAfter.count(); }));
    EXPECT_EQ(sheet->phase(), AddDevicePhase::working);
    sheet.reset();
    // Past the call and its 15 s poll: the flow must not touch the gone sheet.
    ASSERT_TRUE(f.stepUntil([&] {
        // Counts from the device's answer: with an answer after 5 s this runs to 21 s, with an
        // immediate one to 16 s, each a second beyond the 15 s wait.
        return std::chrono::microseconds(f.clock->nowMicroseconds() - startedUs) >= row.answersAfter + 16s;
    }));
    EXPECT_EQ(closes, 0);
    // One dial means the call was placed once and not tried again after the sheet had gone.
    EXPECT_EQ(scripted.dials->size(), 1);
}

// In the first row the sheet goes at 2 s, before the answer due at 5 s. In the second the answer
// comes at once and the sheet goes 5 s into the 15 s wait.
const GoneRow goneRows[] = {
    {"while the call is under way", 5s, 2s},
    {"while the called device is awaited", 0s, 5s},
};
INSTANTIATE_TEST_SUITE_P(Gone, AddDeviceSheetGoneRows, ::testing::ValuesIn(goneRows), RowName{});

} // namespace

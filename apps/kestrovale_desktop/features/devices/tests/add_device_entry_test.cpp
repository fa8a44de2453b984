// What the add-device sheet does with a typed entry: the road each kind of
// entry takes, the errors under the field, a typed PIN paired with the one
// device that stands by, and when Connect can be pressed.
#include "add_device_fixture.h"

#include "kestrovale/connectivity/testing/scripted_dialers.h"
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/l10n/app_localizations.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Puts scripted dialers and a hand-fed registry of sightings under a hub in virtual time. A test
// fills the LAN with see(), drives the sheet through its public calls, and reads scripted.dials to
// learn who was called.
class AddDeviceEntryTest : public AddDeviceSheetTest
{
protected:
    // Has to stay the first member: the two below are built from f.clock, and members are
    // initialised in the order they are declared.
    HubFixture f{HubLan::inMemory};
    ScriptedDialers scripted{f.clock};
    SightingRegistry sightings{f.clock};

    void SetUp() override
    {
        // The dialers and the registry go into the settings before build(), so that the hub built
        // from them uses these and not the fixture's own.
        f.settings.dialers = scripted.dialers();
        f.settings.deviceRegistry = sightings.registry;
        f.build();
        ASSERT_TRUE(f.run(sightings.registry->start()).ok());
        f.run(f.settings.browser->start());
    }

    /// Devices seen on the LAN; those with a port host a session there.
    void see(const QList<DeviceSighting> &seen)
    {
        // Each device is made known twice: as an mDNS session for the browser, and further down as
        // a sighting for the registry.
        for (const DeviceSighting &device : seen) {
            advertiseSession(f, device.deviceId, device.name, device.reachability.primary,
                             device.reachability.port);
        }
        // Browsing needs the loop to run, so the hosts are awaited before the sightings are handed
        // over. The count covers all hosts the browser holds, so call see() once per test: hosts
        // from an earlier call would satisfy the wait too soon.
        ASSERT_TRUE(f.stepUntil([&] { return f.settings.browser->hosts().size() >= seen.size(); }));
        sightings.see(seen);
    }
};

// Spelled out instead of read from the catalog, so a change to the English sentence fails the rows
// that expect it.
const QString notACode
    = u"That isn't a Kestrovale join code. Type a link, a television's code, or the address "
      u"shown under the other device's code."_s;

// One typed entry and the state expected straight after it is submitted. An empty optional means
// that no error or no target may be set, which is not the same as an empty string.
struct EntryRow {
    std::string name;
    QString typed;
    AddDevicePhase phase;
    std::optional<QString> entryError;
    std::optional<AddDevicePinTarget> pinTarget;
};

class AddDeviceEntryRows : public AddDeviceEntryTest, public ::testing::WithParamInterface<EntryRow>
{};

TEST_P(AddDeviceEntryRows, eachKindOfEntryTakesItsRoad)
{
    const EntryRow &row = GetParam();
    see({SightingRegistry::at(u"phone-ada"_s, DeviceKind::phone, u"192.168.1.7"_s, 5050)});
    const auto sheet = openSheet(f);
    sheet->setEntryText(row.typed);
    sheet->submitEntry();
    // The loop is not stepped between submitting and checking, so the sheet has to choose the road
    // within submitEntry() itself.
    EXPECT_EQ(sheet->phase(), row.phase);
    EXPECT_EQ(sheet->entryError(), row.entryError);
    EXPECT_EQ(sheet->pinTarget(), row.pinTarget);
    EXPECT_TRUE(scripted.dials->isEmpty()) << "none of these entries calls anybody";
}

const EntryRow entryRows[] = {
    {"an empty entry is not a code", u"   "_s, AddDevicePhase::main, notACode, std::nullopt},
    {"words are not a code", u"studio please"_s, AddDevicePhase::main, notACode, std::nullopt},
    {"a host and port ask for the PIN of the session there", u" 192.168.1.20:7000 "_s, AddDevicePhase::pin,
     std::nullopt, AddDevicePinTarget{u"192.168.1.20"_s, u"192.168.1.20"_s, 7000}},
    {"a bare address of a sighted session asks for its PIN under its name", u"192.168.1.7"_s,
     AddDevicePhase::pin, std::nullopt, AddDevicePinTarget{u"192.168.1.7"_s, u"phone-ada"_s, 5050}},
    {"a bare address where nothing is sighted cannot be reached", u"192.168.1.77"_s, AddDevicePhase::main,
     u"Couldn't reach 192.168.1.77. Check that it's switched on and Kestrovale is open on it."_s,
     std::nullopt},
};
INSTANTIATE_TEST_SUITE_P(Entries, AddDeviceEntryRows, ::testing::ValuesIn(entryRows), RowName{});

TEST_F(AddDeviceEntryTest, aTypedPinCallsTheOneDeviceStandingByAtOnceWithThatPin)
{
    // A paired phone hosting nothing is not a candidate for the PIN.
    see({SightingRegistry::at(u"phone-ada"_s, DeviceKind::phone, u"192.168.1.7"_s, 5050)});
    // Goes straight to the registry and not through see(), so phone-paired gets no advertised
    // session although its sighting carries a port. That leaves phone-ada as the single candidate.
    sightings.see({SightingRegistry::at(u"phone-ada"_s, DeviceKind::phone, u"192.168.1.7"_s, 5050),
                   SightingRegistry::at(u"phone-paired"_s, DeviceKind::phone, u"192.168.1.9"_s, 5050)});
    f.run(f.knownDevices->load());
    ASSERT_TRUE(f.knownDevices->remember(u"phone-paired"_s, u"phone-paired"_s));
    scripted.lan = {.farewell = u"call answered"_s};
    const auto sheet = openSheet(f);
    // The spaces must be gone from pinText() below: " 4821 " is taken as "4821".
    sheet->setEntryText(u" 4821 "_s);
    sheet->submitEntry();
    // The working phase and the target's name are set at once, while the dial itself is made as
    // the loop runs and has to be waited for.
    EXPECT_EQ(sheet->phase(), AddDevicePhase::working);
    EXPECT_EQ(sheet->pinText(), u"4821"_s);
    EXPECT_EQ(sheet->targetName(), u"phone-ada"_s);
    ASSERT_TRUE(f.stepUntil([&] { return !scripted.dials->isEmpty(); }));
    // Comparing the whole list also proves that there was one call only, made to the advertised
    // address and port.
    EXPECT_EQ(*scripted.dials, QStringList{u"lan ws://192.168.1.7:5050"_s});
}

// Nobody and two devices give the same error: a PIN alone names a device only when exactly one
// stands by.
TEST_F(AddDeviceEntryTest, aTypedPinWithTwoOrNoDevicesStandingByAsksForTheDevice)
{
    const QString pinGoesWithItsDevice = englishCatalog().addDeviceTypedPin();
    const auto sheet = openSheet(f);
    sheet->setEntryText(u"4821"_s);
    sheet->submitEntry();
    EXPECT_EQ(sheet->entryError(), pinGoesWithItsDevice) << "nobody stands by";

    see({SightingRegistry::at(u"phone-ada"_s, DeviceKind::phone, u"192.168.1.7"_s, 5050),
         SightingRegistry::at(u"phone-bo"_s, DeviceKind::phone, u"192.168.1.8"_s, 5050)});
    // Makes sure both phones really are listed. Otherwise the refusal below could come from the
    // empty list again, as in the first half. The sheet was opened before they appeared, so it has
    // to follow the list while open.
    ASSERT_EQ(sheet->nearbyRows().size(), 2);
    // The same text as before, so clearing the error does not depend on the text being different.
    sheet->setEntryText(u"4821"_s);
    EXPECT_EQ(sheet->entryError(), std::nullopt) << "typing clears the error";
    sheet->submitEntry();
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    EXPECT_EQ(sheet->entryError(), pinGoesWithItsDevice);
    EXPECT_FALSE(sheet->pinTarget());
    EXPECT_TRUE(scripted.dials->isEmpty());
}

TEST_F(AddDeviceEntryTest, anAcceptedEntryClearsTheErrorAndBackLeavesThePinStepWithoutItsTarget)
{
    const auto sheet = openSheet(f);
    sheet->setEntryText(u"nonsense"_s);
    sheet->submitEntry();
    ASSERT_TRUE(sheet->entryError());
    // A host name with a port is accepted like an address, and the part before the colon becomes
    // the target's name.
    sheet->setEntryText(u"studio.local:7000"_s);
    sheet->submitEntry();
    EXPECT_EQ(sheet->phase(), AddDevicePhase::pin);
    EXPECT_EQ(sheet->entryError(), std::nullopt);
    EXPECT_EQ(sheet->targetName(), u"studio.local"_s);

    sheet->setPinText(u"12"_s);
    sheet->backToMain();
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    EXPECT_FALSE(sheet->pinTarget());
    // No entry is set again: the submit relies on "studio.local:7000" having survived the way
    // back, while the "12" typed as PIN must not.
    sheet->submitEntry();
    EXPECT_EQ(sheet->pinText(), QString()) << "the PIN step opens empty";
}

// Both checks look at the trimmed text. The sheet stays on the main body throughout, so
// canConnectWithPin() judges the PIN's text alone; the phase is checked by connectWithPin().
TEST_F(AddDeviceEntryTest, connectIsEnabledOnlyForAnEntryAndForAFourCharacterPin)
{
    const auto sheet = openSheet(f);
    const struct {
        QString entry;
        bool submits;
    } entries[] = {{QString(), false}, {u"    "_s, false}, {u"\t\n"_s, false}, {u" a "_s, true}};
    for (const auto &row : entries) {
        sheet->setEntryText(row.entry);
        EXPECT_EQ(sheet->canSubmitEntry(), row.submits) << row.entry.toStdString();
    }
    // Exactly four characters count after trimming: " 1234 " has six but leaves four and passes, "
    // " has four but leaves none, and "12345" is one too many.
    const struct {
        QString pin;
        bool connects;
    } pins[] = {{u"123"_s, false},   {u"12345"_s, false}, {u"    "_s, false},
                {u" 1234 "_s, true}, {u"1234"_s, true},   {QString(), false}};
    for (const auto &row : pins) {
        sheet->setPinText(row.pin);
        EXPECT_EQ(sheet->canConnectWithPin(), row.connects) << '"' << row.pin.toStdString() << '"';
    }
}

TEST_F(AddDeviceEntryTest, connectWithAShortPinOrOutsideThePinStepCallsNobody)
{
    const auto sheet = openSheet(f);
    // A valid PIN in the wrong phase; the second half turns this round, with the right phase and a
    // PIN one character short.
    sheet->setPinText(u"1234"_s);
    sheet->connectWithPin();
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main) << "no PIN step";
    sheet->setEntryText(u"192.168.1.20:7000"_s);
    sheet->submitEntry();
    sheet->setPinText(u"123"_s);
    sheet->connectWithPin();
    EXPECT_EQ(sheet->phase(), AddDevicePhase::pin);
    // Lets the virtual clock run past two seconds, so that a call put off to a later turn or timer
    // would show up in the list as well.
    f.stepUntil([&] { return f.clock->nowMicroseconds() > 2'000'000; });
    EXPECT_TRUE(scripted.dials->isEmpty());
}

} // namespace

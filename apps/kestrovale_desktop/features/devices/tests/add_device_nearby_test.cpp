// The add-device sheet's nearby list: the status line and tap of each kind
// of device, the suffixes that tell devices of one name apart, and what a
// tap on a row does.
#include "add_device_fixture.h"
#include "add_device_nearby.h"

#include "kestrovale/connectivity/testing/scripted_dialers.h"
#include "kestrovale/l10n/app_localizations.h"

#include <QMap>

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The whole status of a row whose tap starts a connection. Rows that ask for a PIN and rows that
// call a paired device both carry it, so the status alone does not tell the two apart and the tap
// is compared as well.
const QString tapToConnect = u"Tap to connect"_s;

// The name is made from the id: "stranger" becomes "Name stranger", which is the name the expected
// status has to quote. Without a standby argument the device counts as one that hosts no session.
AddableDevice device(const QString &id, DeviceKind kind, bool paired, bool linked,
                     std::optional<StandbySession> standby = std::nullopt)
{
    return AddableDevice{.id = id,
                         .name = u"Name "_s + id,
                         .kind = kind,
                         .paired = paired,
                         .linked = linked,
                         .standby = std::move(standby)};
}

TEST(NearbyRowsOf, theFirstRuleThatFitsGivesTheStatusAndTheTap)
{
    // Also given to the "linked" row, to show that being linked wins over a session that could be
    // joined.
    const StandbySession hosting{u"10.0.0.7"_s, 5050};
    // Several rows fit more than one rule, so they fix the order of the rules. "linked" is also
    // paired and standing by, yet its tap does nothing. "no-port" has a session with port 0, which
    // does not count as standing by, so its pairing decides. "desk" and "paired" differ in kind
    // only: a paired desktop is opened there, a paired television is called.
    const struct {
        AddableDevice device;
        QString status;
        NearbyTap tap;
    } rows[] = {
        {device(u"linked"_s, DeviceKind::phone, true, true, hosting), u"Already one of your devices"_s,
         NearbyTap::none},
        {device(u"hosting"_s, DeviceKind::desktop, false, false, hosting), tapToConnect, NearbyTap::askPin},
        {device(u"no-port"_s, DeviceKind::phone, true, false, StandbySession{u"10.0.0.8"_s, 0}), tapToConnect,
         NearbyTap::callPaired},
        {device(u"stranger"_s, DeviceKind::phone, false, false),
         u"Open “Add a device” on Name stranger to connect it."_s, NearbyTap::openThere},
        {device(u"desk"_s, DeviceKind::desktop, true, false),
         u"Open “Add a device” on Name desk to connect it."_s, NearbyTap::openThere},
        {device(u"paired"_s, DeviceKind::tv, true, false), tapToConnect, NearbyTap::callPaired},
    };
    for (const auto &row : rows) {
        // One device per call, so no name is shared and the status comes without a suffix.
        const QList<NearbyRow> shown = nearbyRowsOf({row.device}, englishCatalog());
        ASSERT_EQ(shown.size(), 1);
        EXPECT_EQ(shown.front().status, row.status) << row.device.id.toStdString();
        EXPECT_EQ(shown.front().tap, row.tap) << row.device.id.toStdString();
        EXPECT_EQ(shown.front().device, row.device);
    }
}

class AddDeviceNearbyTest : public AddDeviceSheetTest
{
protected:
    // Declared first because the two members below are built from its clock, and members are
    // initialised in the order of declaration.
    HubFixture f{HubLan::inMemory};
    ScriptedDialers scripted{f.clock};
    SightingRegistry sightings{f.clock};

    void SetUp() override
    {
        // The scripted dialers and the registry have to be in the settings before build() makes
        // the hub from them.
        f.settings.dialers = scripted.dialers();
        f.settings.deviceRegistry = sightings.registry;
        f.build();
        ASSERT_TRUE(f.run(sightings.registry->start()).ok());
        f.run(f.settings.browser->start());
        // The first two phones share name and port, which leaves the address as the only
        // difference between their adverts. The third has a name of its own and needs no suffix.
        advertiseSession(f, u"phone-1"_s, u"Ada's phone"_s, u"192.168.1.7"_s, 5050);
        advertiseSession(f, u"phone-2"_s, u"Ada's phone"_s, u"192.168.1.8"_s, 5050);
        advertiseSession(f, u"phone-3"_s, u"Bo's phone"_s, u"192.168.1.9"_s, 5050);
        // Adverts arrive over several steps. A phone whose session is not yet known is an unpaired
        // stranger, and its row would send the user to the phone instead of asking for a PIN.
        ASSERT_TRUE(f.stepUntil([&] { return f.settings.browser->hosts().size() == 3; }));
        f.run(f.knownDevices->load());
        ASSERT_TRUE(f.knownDevices->remember(u"tablet-paired"_s, u"Bo's tablet"_s));
        // The two desks share a name but have neither an advert nor a pairing, and the punctuation
        // in their ids exercises the short id. The tablet is paired but advertises nothing.
        sightings.see({seen(u"phone-1"_s, u"Ada's phone"_s, DeviceKind::phone, u"192.168.1.7"_s),
                       seen(u"phone-2"_s, u"Ada's phone"_s, DeviceKind::phone, u"192.168.1.8"_s),
                       seen(u"phone-3"_s, u"Bo's phone"_s, DeviceKind::phone, u"192.168.1.9"_s),
                       seen(u"d1-ab:cd-ef-99"_s, u"Desk"_s, DeviceKind::desktop, u"192.168.1.20"_s),
                       seen(u"zz-98.76-54"_s, u"Desk"_s, DeviceKind::desktop, u"192.168.1.21"_s),
                       seen(u"tablet-paired"_s, u"Bo's tablet"_s, DeviceKind::tablet, u"192.168.1.30"_s)});
    }

    static DeviceSighting seen(const QString &id, const QString &name, DeviceKind kind,
                               const QString &address)
    {
        // The registry's helper takes no name, so it is set afterwards.
        DeviceSighting sighting = SightingRegistry::at(id, kind, address, 5050);
        sighting.name = name;
        return sighting;
    }
};

TEST_F(AddDeviceNearbyTest, devicesOfOneNameAreToldApartByAddressOrShortId)
{
    const auto sheet = openSheet(f);
    const QList<NearbyRow> rows = sheet->nearbyRows();
    QStringList inOrder;
    QMap<QString, QString> statusOf;
    for (const NearbyRow &row : rows) {
        inOrder.append(row.device.id);
        statusOf.insert(row.device.id, row.status);
    }
    QStringList hubOrder;
    for (const AddableDevice &device : f.hub->addableNearby())
        hubOrder.append(device.id);
    EXPECT_EQ(inOrder, hubOrder) << "one row per device, in the hub's order";
    // Devices that stand by are told apart by the address of their session, the others by a short
    // id: "d1-ab:cd-ef-99" loses its punctuation, keeps six characters and is put in capitals,
    // giving D1ABCD. Names that occur once get no suffix.
    const QMap<QString, QString> expected{
        {u"phone-1"_s, u"Tap to connect · 192.168.1.7"_s},
        {u"phone-2"_s, u"Tap to connect · 192.168.1.8"_s},
        {u"phone-3"_s, u"Tap to connect"_s},
        {u"d1-ab:cd-ef-99"_s, u"Open “Add a device” on Desk to connect it. · D1ABCD"_s},
        {u"zz-98.76-54"_s, u"Open “Add a device” on Desk to connect it. · ZZ9876"_s},
        {u"tablet-paired"_s, u"Tap to connect"_s},
    };
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        EXPECT_EQ(statusOf.value(it.key()), it.value()) << it.key().toStdString();
    // The loop above looks up expected ids only, so an extra row would show up just here.
    EXPECT_EQ(statusOf.size(), expected.size());
}

TEST_F(AddDeviceNearbyTest, aTapAsksForThePinOfAStandingByDeviceOrSaysWhereToOpenTheSheet)
{
    const auto sheet = openSheet(f);
    sheet->tapNearby(u"zz-98.76-54"_s);
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);
    ASSERT_TRUE(sheet->notice());
    // The notice leaves out the "· ZZ9876" that the row itself shows.
    EXPECT_EQ(sheet->notice()->text, u"Open “Add a device” on Desk to connect it."_s);
    EXPECT_EQ(sheet->notice()->tone, NoticeTone::info);

    sheet->tapNearby(u"unknown-device"_s);
    EXPECT_EQ(sheet->phase(), AddDevicePhase::main);

    sheet->tapNearby(u"phone-2"_s);
    EXPECT_EQ(sheet->phase(), AddDevicePhase::pin);
    // Host and port come from the tapped device's session, so the shared name does not lead to
    // phone-1 at 192.168.1.7.
    EXPECT_EQ(sheet->pinTarget(), (AddDevicePinTarget{u"192.168.1.8"_s, u"Ada's phone"_s, 5050}));
    EXPECT_EQ(sheet->targetName(), u"Ada's phone"_s);
    EXPECT_FALSE(sheet->notice()) << "the PIN step opens without the old notice";

    sheet->tapNearby(u"phone-1"_s);
    EXPECT_EQ(sheet->pinTarget()->host, u"192.168.1.8"_s) << "rows are not tapped outside the main body";

    sheet->setPinText(u"2468"_s);
    scripted.lan = {.farewell = u"call declined"_s};
    sheet->connectWithPin();
    ASSERT_TRUE(settled(f, *sheet));
    // The list is compared whole: none of the taps dialled, and the PIN step made a single dial to
    // the device picked before.
    EXPECT_EQ(*scripted.dials, QStringList{u"lan ws://192.168.1.8:5050"_s});
}

} // namespace

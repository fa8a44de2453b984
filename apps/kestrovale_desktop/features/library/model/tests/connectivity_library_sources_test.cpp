/*
 * Checks how ConnectivityLibrarySources merges the hub's mounted libraries and its registry of
 * known devices into one device list. Each test fills the fields of a FakeLibraryHub, then reads
 * through sources, which shares that hub, so the hub has to be set up before the read. Further
 * tests cover what the hub adds to a row, such as aliases, pending links and held pens, and how
 * long a listener keeps hearing changes.
 */
#include "kestrovale/library_model/connectivity_library_sources.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/connectivity/testing/fake_library_hub.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

Script text(const QString &id)
{
    return Script({.id = id, .title = id});
}

// The two scripts s1 and s2 are what the tests rely on when they expect a script count of 2 or
// name a pen on this phone.
MountedSource mountedPhone(const QString &id, bool online = true)
{
    return {.deviceId = id,
            .name = u"Phone of "_s + id,
            .kind = DeviceKind::phone,
            .online = online,
            .scripts = {text(u"s1"_s), text(u"s2"_s)},
            .libraryAnswered = true,
            .paired = true,
            .caps = {DeviceCapability::control, DeviceCapability::meshPen},
            .tier = DeviceTier::linked,
            .mediaCapable = true};
}

// The defaults describe a paired device that is not in sight; a test passes sighted as true to
// make it online without giving it a library.
KnownDevice knownDevice(const QString &id, bool paired = true, bool sighted = false)
{
    return {.id = id,
            .name = u"Known "_s + id,
            .kind = DeviceKind::tablet,
            .capabilities = {DeviceCapability::display},
            .presence = {.sighted = sighted, .lastSeenMs = std::nullopt},
            .paired = paired,
            .tier = DeviceTier::screen};
}

class ConnectivityLibrarySourcesTest : public ::testing::Test
{
protected:
    // Asks for the devices anew at each call, so it shows the hub as it stands then, and it keeps
    // their order, which the tests compare too.
    QStringList listedIds() const
    {
        QStringList ids;
        for (const LibrarySource &source : sources.devices())
            ids.append(source.id);
        return ids;
    }

    // The hub has to be declared before sources, because members are initialized in order of
    // declaration and sources is built from it.
    std::shared_ptr<FakeLibraryHub> hub = std::make_shared<FakeLibraryHub>();
    ConnectivityLibrarySources sources{hub};
};

TEST_F(ConnectivityLibrarySourcesTest, ADeviceBothMountedAndKnownIsListedOnceAsMounted)
{
    hub->mounted = {mountedPhone(u"phone-1"_s)};
    // The registry names phone-1 last, yet it is expected first and once: the mounted entry wins
    // over the registry's, and mounted devices go ahead of the merely known.
    hub->registry = {knownDevice(u"tab-1"_s), knownDevice(u"phone-1"_s)};
    const QList<LibrarySource> devices = sources.devices();
    EXPECT_EQ(listedIds(), (QStringList{u"phone-1"_s, u"tab-1"_s})) << "libraries first, then the known";
    EXPECT_EQ(devices.first().mounted, mountedPhone(u"phone-1"_s));
    EXPECT_EQ(devices.first().scriptCount, 2);
    EXPECT_EQ(devices.last().mounted, std::nullopt);
}

struct KnownCase {
    std::string name;
    KnownDevice device;
    bool removed;
    bool listed;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class KnownDevices : public ConnectivityLibrarySourcesTest, public ::testing::WithParamInterface<KnownCase>
{};

TEST_P(KnownDevices, LeaveOutThisDeviceAndTheRemovedUnlessPaired)
{
    hub->registry = {GetParam().device};
    if (GetParam().removed)
        hub->removed.insert(GetParam().device.id);
    // Nothing is mounted in these cases, so the registry is the only supply and both lists must
    // have the same size.
    EXPECT_EQ(sources.knownDevices().size(), GetParam().listed ? 1 : 0);
    EXPECT_EQ(sources.devices().size(), GetParam().listed ? 1 : 0);
}

// Removal hides a device only while it is unpaired: tab-1 is removed in two cases and listed in
// the paired one. The last case is paired and not removed, so its id alone keeps it out.
INSTANTIATE_TEST_SUITE_P(
    Registry, KnownDevices,
    ::testing::Values(KnownCase{"known", knownDevice(u"tab-1"_s, false), false, true},
                      KnownCase{"removed, not paired", knownDevice(u"tab-1"_s, false), true, false},
                      KnownCase{"removed but paired", knownDevice(u"tab-1"_s, true), true, true},
                      KnownCase{"this device", knownDevice(u"this-desk"_s), false, false}),
    RowName());

TEST_F(ConnectivityLibrarySourcesTest, ThisComputersDisplayWindowsAreNoDevices)
{
    // The window is mounted just like a phone and differs only in its id and the localDisplay
    // flag. The list of devices drops it, while sources() still counts both.
    MountedSource window = mountedPhone(u"display:w1"_s);
    window.localDisplay = true;
    hub->mounted = {window, mountedPhone(u"phone-1"_s)};
    EXPECT_EQ(listedIds(), (QStringList{u"phone-1"_s}));
    EXPECT_EQ(sources.sources().size(), 2) << "the hub's own list keeps them";
}

TEST_F(ConnectivityLibrarySourcesTest, ASightedDeviceWithoutALibraryIsOnlineAndNotMounted)
{
    // With no mounted library, being online can come only from the sighted flag. The alias has to
    // replace the registry's own name, which would read "Known tab-1".
    hub->registry = {knownDevice(u"tab-1"_s, true, true)};
    hub->aliases.insert(u"tab-1"_s, u"Studio tablet"_s);
    hub->reconnecting.insert(u"tab-1"_s);
    // On an empty list value(0) returns a default source where first() would be undefined, so a
    // device that went missing shows up as failed expectations.
    const LibrarySource known = sources.devices().value(0);
    EXPECT_EQ(known.id, u"tab-1"_s);
    EXPECT_TRUE(known.online);
    EXPECT_EQ(known.mounted, std::nullopt);
    EXPECT_EQ(known.name, u"Studio tablet"_s);
    EXPECT_TRUE(known.reconnecting);
    EXPECT_EQ(known.scriptCount, 0);
    EXPECT_FALSE(known.mediaCapable);
    EXPECT_TRUE(known.libraryAnswered);
}

TEST_F(ConnectivityLibrarySourcesTest, AMountedDeviceCarriesWhatTheHubKnowsOfIt)
{
    hub->mounted = {mountedPhone(u"phone-1"_s)};
    hub->aliases.insert(u"phone-1"_s, u"Anna's phone"_s);
    hub->linkPending.insert(u"phone-1"_s);
    hub->standingBy.insert(u"phone-1"_s);
    hub->rigs.insert(u"phone-1"_s, ScreenRigState{.mirrorHorizontal = true});
    // Pens are keyed by device id, a slash and script id. Only s2 is held; the pen for s1 is still
    // pending, so s1 must not count as being edited.
    hub->pens.insert(u"phone-1/s2"_s, EditLeaseHolding{});
    hub->pens.insert(u"phone-1/s1"_s, EditLeasePending{});
    const LibrarySource device = sources.devices().value(0);
    EXPECT_EQ(device.name, u"Anna's phone"_s);
    EXPECT_TRUE(device.linkPending);
    EXPECT_TRUE(device.standingBy);
    EXPECT_FALSE(device.reconnecting);
    EXPECT_EQ(device.rig, ScreenRigState{.mirrorHorizontal = true});
    EXPECT_EQ(device.editingScriptIds, (QSet<QString>{u"s2"_s}));
    EXPECT_TRUE(device.editing());
    EXPECT_TRUE(device.mediaCapable);
    EXPECT_FALSE(device.isThisMac);
}

TEST_F(ConnectivityLibrarySourcesTest, EditingIdsAreThePensHeldOnThatDevice)
{
    // Of four texts only s1 remains: the pen for s2 is denied, the one for s3 is suspended, and s4
    // is held on phone-2, not on the device asked about.
    const QList<Script> texts{text(u"s1"_s), text(u"s2"_s), text(u"s3"_s), text(u"s4"_s)};
    hub->pens.insert(u"phone-1/s1"_s, EditLeaseHolding{});
    hub->pens.insert(u"phone-1/s2"_s, EditLeaseDeniedState{.holder = u"Mac"_s});
    hub->pens.insert(u"phone-1/s3"_s, EditLeaseSuspended{});
    hub->pens.insert(u"phone-2/s4"_s, EditLeaseHolding{});
    EXPECT_EQ(sources.editingIdsFor(u"phone-1"_s, texts), (QSet<QString>{u"s1"_s}));
}

TEST_F(ConnectivityLibrarySourcesTest, ListenersHearTheHub)
{
    int heard = 0;
    {
        // The inner block ends the connection's life before the second change is told. A count of
        // 2 would mean that the listener outlived its ScopedConnection.
        const ScopedConnection listening = sources.observe([&] { ++heard; });
        hub->tellChanged();
    }
    hub->tellChanged();
    EXPECT_EQ(heard, 1) << "a listener that went hears no more";
}

} // namespace

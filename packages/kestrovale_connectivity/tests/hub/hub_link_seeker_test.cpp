// Seeking linked devices that are away while this computer hosts, in
// virtual time: when a device is dialled back, which devices never are,
// and how long one that only the relay could reach is left alone.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "hub_log_capture.h"
#include "hub_test_support.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class HubLinkSeekerTest : public TestFixture
{
protected:
    HubFixture f{HubLan::inMemory};
    /// Each reverse dial: the device and the virtual time in seconds. No
    /// registry sights a device and no relay is set, so each dial ends at
    /// once in the line that says so.
    std::shared_ptr<QList<std::pair<QString, qint64>>> dials
        = std::make_shared<QList<std::pair<QString, qint64>>>();
    LogCapture log{[this](const QString &line) {
        const qsizetype tag = line.indexOf(u"[reverse-dial] "_s);
        if (tag < 0 || !line.contains(u" → "_s))
            return;
        const QString rest = line.mid(tag + 15);
        dials->append({rest.left(rest.indexOf(u' ')), f.clock->nowMicroseconds() / 1'000'000});
    }};

    void SetUp() override { f.build(); }
    void linked(const QString &deviceId, DeviceKind kind = DeviceKind::phone)
    {
        f.knownDevices->remember(deviceId, deviceId);
        f.knownDevices->note(deviceId, DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                             kind);
        ASSERT_TRUE(f.knownDevices->link({deviceId, deviceId, u"theirs"_s,
                                          f.knownDevices->newToken().value()}));
    }
};

QList<qint64> relativeTo(QList<qint64> times)
{
    const qint64 first = times.isEmpty() ? 0 : times.constFirst();
    for (qint64 &at : times)
        at -= first;
    return times;
}

TEST_F(HubLinkSeekerTest, AnAbsentDeviceIsDialledOnTheSeekersScheduleSpacedFourSecondsApart)
{
    linked(u"tab"_s);
    f.host();
    for (std::chrono::seconds passed = 0s; passed < 370s; passed += 1s)
        f.clock->advance(1s);
    QList<qint64> times;
    for (const auto &[id, at] : std::as_const(*dials))
        times.append(at);
    // The seeker's try 2 s after the first falls inside the spacing.
    EXPECT_EQ(relativeTo(times), (QList<qint64>{0, 6, 14, 30, 62, 126, 246, 366}));
}

TEST_F(HubLinkSeekerTest, AWallClockSetBackDoesNotHoldTheNextDialOff)
{
    linked(u"tab"_s);
    f.host();
    ASSERT_EQ(dials->size(), 1);
    f.clock->stepWallClock(-std::chrono::hours(1));
    for (std::chrono::seconds passed = 0s; passed < 7s; passed += 1s)
        f.clock->advance(1s);
    EXPECT_EQ(dials->size(), 2);
}

TEST_F(HubLinkSeekerTest, OnlyLinkedPhonesThatAreAwayAreSought)
{
    linked(u"tab"_s);
    linked(u"desk"_s, DeviceKind::desktop);
    f.knownDevices->remember(u"screen"_s, u"Screen"_s);
    f.host();
    f.clock->advance(1s);
    QStringList dialled;
    for (const auto &[id, at] : std::as_const(*dials))
        dialled.append(id);
    // A computer dials this one itself; a screen is no linked device.
    EXPECT_EQ(dialled, QStringList{u"tab"_s});

    // A device that comes back is no longer dialled; one that goes is at once.
    ASSERT_TRUE(joinInMemory(f, u"t"_s, u"tab"_s, f.knownDevices->tokenFor(u"tab"_s).value(),
                             SessionRole::controller, LanCredentialPlace::storedToken));
    dials->clear();
    f.clock->advance(10min);
    EXPECT_TRUE(dials->isEmpty());
    f.lan()->leave(u"t"_s);
    ASSERT_TRUE(f.stepUntil([&] { return !dials->isEmpty(); }));
    EXPECT_EQ(dials->constFirst().first, u"tab"_s);
}

TEST_F(HubLinkSeekerTest, NothingIsSoughtOnceHostingStops)
{
    linked(u"tab"_s);
    f.host();
    f.stop();
    dials->clear();
    f.clock->advance(1h);
    EXPECT_TRUE(dials->isEmpty());
}

struct RelayHoldCase {
    std::chrono::seconds missingFor;
    std::chrono::seconds hold;
};

class RelayGapTest : public ::testing::TestWithParam<RelayHoldCase>
{};

TEST_P(RelayGapTest, TheHoldGrowsWithTheTimeMissing)
{
    EXPECT_EQ(ConnectivityHub::relayGapAfterMisses(GetParam().missingFor), GetParam().hold);
}

INSTANTIATE_TEST_SUITE_P(Holds, RelayGapTest,
                         ::testing::Values(RelayHoldCase{0s, 0s}, RelayHoldCase{599s, 0s},
                                           RelayHoldCase{600s, 900s}, RelayHoldCase{30min, 900s},
                                           RelayHoldCase{7199s, 900s}, RelayHoldCase{2h, 3600s},
                                           RelayHoldCase{30h, 3600s}));

TEST_F(HubLinkSeekerTest, ADeviceTheRelayAloneMissesIsTriedLessOftenTheLongerItIsAway)
{
    // No registry knows a LAN address for it: every try goes over the relay.
    linked(u"tab"_s);
    f.host();
    for (std::chrono::seconds passed = 0s; passed < 5h; passed += 10s)
        f.clock->advance(10s);
    QList<qint64> times;
    for (const auto &[id, at] : std::as_const(*dials))
        times.append(at);
    times = relativeTo(times);
    ASSERT_GT(times.size(), 10);
    for (qsizetype index = 1; index < times.size(); ++index) {
        const qint64 missing = times[index];
        const qint64 gap = times[index] - times[index - 1];
        const qint64 hold = missing < 600 ? 0 : missing < 7200 ? 900 : 3600;
        // Held no shorter than the hold, and tried again on the seeker's
        // next look once it is over.
        EXPECT_GE(gap, hold) << "dial at " << missing;
        EXPECT_LE(gap, std::max<qint64>(hold, 120) + 130) << "dial at " << missing;
    }
}

} // namespace

// Forgetting and demoting linked devices over the in-memory LAN leg, in
// virtual time: the signed notices they are owed and their spacing.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "hub_test_support.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class HubForgettingTest : public TestFixture
{
protected:
    HubFixture f{HubLan::inMemory};
    std::shared_ptr<UnlinkNotices> notices;

    void SetUp() override
    {
        notices = std::make_shared<UnlinkNotices>(PreferenceStore{std::make_shared<PreferenceBackend>(
            PreferenceBackendSettings{.file = f.folder.filePath(u"preferences.json"_s)})});
        f.settings.unlinkNotices = notices;
        f.build();
        f.host();
        f.knownDevices->remember(u"tab"_s, u"Tablet"_s);
        f.knownDevices->note(u"tab"_s, DeviceCapabilities{DeviceCapability::control, DeviceCapability::media},
                             DeviceKind::phone);
        // Linked both ways: the tablet's own token signs the notices.
        const std::optional<QString> token = f.knownDevices->newToken();
        ASSERT_TRUE(f.knownDevices->link({u"tab"_s, u"Tablet"_s, u"theirs"_s, token.value_or(QString())}));
        ASSERT_TRUE(joinInMemory(f, u"t"_s, u"tab"_s, token.value_or(QString()), SessionRole::controller,
                                 LanCredentialPlace::storedToken));
        ASSERT_TRUE(f.hub->channelOf(u"tab"_s)->trustLink());
    }
    qsizetype revokesSent() const { return f.lan()->tagsSentTo(u"t"_s).filter(u"linkRevoke"_s).size(); }
};

TEST_F(HubForgettingTest, AForgottenDeviceIsToldFourTimesTwentySecondsApart)
{
    f.run(f.hub->forgetDevice(u"tab"_s));
    EXPECT_TRUE(notices->owes(u"tab"_s));
    EXPECT_EQ(revokesSent(), 1);
    f.clock->advance(19s);
    EXPECT_EQ(revokesSent(), 1);
    f.clock->advance(41s);
    EXPECT_EQ(revokesSent(), 4);
    f.clock->advance(20s);
    EXPECT_EQ(revokesSent(), 4);
    EXPECT_FALSE(notices->owes(u"tab"_s));
    EXPECT_FALSE(f.knownDevices->owesUnlinkNotice(u"tab"_s));
}

TEST_F(HubForgettingTest, DemotingTellsTheDeviceAndLeavesItAScreen)
{
    f.run(f.hub->demoteToScreen(u"tab"_s));
    EXPECT_EQ(f.knownDevices->tierFor(u"tab"_s), DeviceTier::screen);
    EXPECT_EQ(revokesSent(), 1);
    // A device that is no longer linked is not demoted again.
    f.clock->advance(80s);
    f.run(f.hub->demoteToScreen(u"tab"_s));
    EXPECT_EQ(revokesSent(), 4);
    EXPECT_FALSE(notices->owes(u"tab"_s));
}

// Nothing is decided before the known devices have loaded: the forget
// waits for the load, and so does the erase of the texts kept from a
// device that is no longer linked.
TEST(HubForgettingBeforeTheLoad, ForgettingWaitsForTheKnownDevicesAndThenErasesTheKeptTexts)
{
    HubFixture f{HubLan::inMemory};
    auto kept = std::make_shared<MemoryKeptTexts>();
    kept->seed({.deviceId = u"tab"_s});
    f.settings.keptTexts = kept;
    f.secrets->values.insert(u"connectivity.knownDevices.v1"_s,
                             uR"({"tab":{"name":"Tab","kind":"phone","caps":"control,media","tier":"linked",)"
                             uR"("hostToken":"0123456789abcdef0123456789abcdef0123456789abcdef"}})"_s);
    f.secrets->holdReads();
    f.build();
    bool ended = false;
    auto forgetting = [](ConnectivityHub &hub, bool &done) -> QCoro::Task<void> {
        co_await hub.forgetDevice(u"tab"_s);
        done = true;
    }(*f.hub, ended);
    f.stepUntil([] { return true; });
    EXPECT_FALSE(ended);
    EXPECT_TRUE(kept->erased.isEmpty());
    f.secrets->releaseReads();
    f.run(std::move(forgetting));
    EXPECT_TRUE(ended);
    EXPECT_TRUE(f.knownDevices->owesForget(u"tab"_s)) << "the linked device is owed its notice";
    EXPECT_FALSE(f.knownDevices->record(u"tab"_s));
    EXPECT_EQ(kept->erased, QStringList{u"tab"_s});
}

} // namespace

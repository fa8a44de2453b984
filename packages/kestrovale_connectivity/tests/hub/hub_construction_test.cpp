// What a hub does from its construction on: it starts nothing on the
// network, keeps only the texts of linked devices once the known devices
// have loaded, and passes on the changes of its parts.
#include "kestrovale/connectivity/connectivity_hub.h"
#include "kestrovale/connectivity/kept_texts.h"
#include "kestrovale/connectivity/testing/hub_fixture.h"
#include "kestrovale/connectivity/testing/memory_kept_texts.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "hub_test_support.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// Builds a hub over the in-memory LAN and reads its effects off fakes and counters. SetUp() only
// seeds three kept texts and hands them to the fixture's settings; each test calls build() itself,
// so it can first arrange what the stored secrets hold. From then on the hub's changed signals are
// counted in changes.
class HubConstructionTest : public TestFixture
{
protected:
    int changes = 0;
    std::shared_ptr<MemoryKeptTexts> kept = std::make_shared<MemoryKeptTexts>();
    HubFixture f{HubLan::inMemory};

    void SetUp() override
    {
        // In the first test tab is stored as linked, gone is stored without a tier, and never has
        // no stored entry at all.
        for (const QString &id : {u"tab"_s, u"gone"_s, u"never"_s})
            kept->seed({.deviceId = id});
        f.settings.keptTexts = kept;
    }
    void build()
    {
        f.build();
        // The hub exists only after f.build(), so signals sent while it is constructed are not
        // counted.
        QObject::connect(f.hub.get(), &DesktopConnectivity::changed, [this] { ++changes; });
    }
};

TEST_F(HubConstructionTest, KeptTextsOfDevicesNotLinkedGoOnlyOnceTheKnownDevicesHaveLoaded)
{
    f.secrets->values.insert(
        u"connectivity.knownDevices.v1"_s,
        uR"({"tab":{"name":"Tab","kind":"phone","caps":"control,media","tier":"linked",)"
        uR"("hostToken":"0123456789abcdef0123456789abcdef0123456789abcdef"},"gone":{"name":"Gone"}})"_s);
    // Held before the hub is built, so that nothing done on construction can learn the devices
    // ahead of the first check.
    f.secrets->holdReads();
    build();
    EXPECT_TRUE(kept->erased.isEmpty()) << "nothing is known yet";
    auto loading = f.knownDevices->load();
    f.secrets->releaseReads();
    f.run(std::move(loading));
    EXPECT_EQ(kept->erased, (QStringList{u"gone"_s, u"never"_s}));
    EXPECT_EQ(kept->deviceIds(), QStringList{u"tab"_s});
}

TEST_F(HubConstructionTest, ConstructionStartsNothingOnTheNetwork)
{
    build();
    EXPECT_FALSE(f.hub->isHosting());
    EXPECT_EQ(f.lanBinds(), 0);
    EXPECT_EQ(f.mdns->advertCalls(), 0);
    EXPECT_FALSE(f.mdns->isBrowsing());
    EXPECT_EQ(f.hub->localNetwork().access(), LocalNetworkAccess::unknown);
    EXPECT_EQ(f.hub->thisDeviceId(), fixtureIdentity().id);
}

TEST_F(HubConstructionTest, ChangesOfTheLocalNetworkAndOfTheKeptTextsReachListeners)
{
    build();
    kept->touch();
    EXPECT_EQ(changes, 1);
    f.hub->localNetwork().proved();
    // The count runs on from the touch above: 2 means one signal for each cause.
    EXPECT_EQ(changes, 2);
    EXPECT_EQ(f.hub->localNetwork().access(), LocalNetworkAccess::granted);
}

TEST_F(HubConstructionTest, TheSessionAdvertTellsTheLocalNetworkThatAccessWorks)
{
    build();
    f.host();
    // Nothing here calls proved(); hosting alone has to bring the access to granted, which may
    // take some steps.
    EXPECT_TRUE(f.stepUntil([&] { return f.hub->localNetwork().access() == LocalNetworkAccess::granted; }));
}

} // namespace

#include "kestrovale/connectivity/device_identity_store.h"
#include "kestrovale/connectivity/testing/identity_fakes.h"
#include "kestrovale/core/json.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class DeviceIdentityStoreTest : public TestFixture
{
protected:
    std::shared_ptr<MemoryIdentityKeyStore> keys = std::make_shared<MemoryIdentityKeyStore>();
    CountingRandomBytes random;
    DeviceIdentityStore store{keys, DeviceIdentityStoreSettings{.random = random.source()}};

    Result<DeviceIdentity, QString> load(const QString &computer = u"Studio"_s)
    {
        return resultOf(store.load(computer, {u"studio.local"_s, u"studio"_s}));
    }
};

TEST_F(DeviceIdentityStoreTest, AFirstStartStoresANewDesktopIdentityFollowingTheComputer)
{
    const auto identity = load();
    ASSERT_TRUE(identity) << identity.error().toStdString();
    EXPECT_TRUE(QRegularExpression(u"^[0-9a-f]{32}$"_s).match(identity->id).hasMatch())
        << identity->id.toStdString();
    EXPECT_EQ(identity->id, CountingRandomBytes::hexOf(1, 16));
    EXPECT_EQ(identity->name, u"Studio"_s);
    EXPECT_EQ(identity->kind, DeviceKind::desktop);
    EXPECT_FALSE(store.named());
    ASSERT_EQ(keys->written.size(), 1);
    EXPECT_EQ(keys->written[0],
              uR"({"id":"%1","name":"Studio","kind":"desktop","named":false})"_s.arg(identity->id));
}

struct LoadCase {
    const char *name;
    QString stored;
    QString computer;
    QString expectedName;
    bool expectedNamed;
    bool rewritten;
};

class DeviceIdentityLoadTest : public DeviceIdentityStoreTest, public ::testing::WithParamInterface<LoadCase>
{};

TEST_P(DeviceIdentityLoadTest, TheNameFollowsTheComputerUnlessTheUserChoseIt)
{
    const LoadCase &row = GetParam();
    keys->text = row.stored;
    const auto identity = load(row.computer);
    ASSERT_TRUE(identity) << identity.error().toStdString();
    EXPECT_EQ(identity->id, u"d1"_s);
    EXPECT_EQ(identity->name, row.expectedName);
    EXPECT_EQ(store.named(), row.expectedNamed);
    EXPECT_EQ(keys->written.size(), row.rewritten ? 1 : 0);
    if (row.rewritten) {
        const auto stored = decodeIdentityRecord(keys->written[0]);
        ASSERT_TRUE(stored);
        EXPECT_EQ(stored->identity.name, row.expectedName);
        EXPECT_EQ(stored->named, row.expectedNamed);
    }
    EXPECT_EQ(*random.requests, 0) << "the stored id is kept";
}

INSTANTIATE_TEST_SUITE_P(
    Records, DeviceIdentityLoadTest,
    ::testing::Values(
        // An older record without "named": a former default name follows.
        LoadCase{"FormerDefaultFollows", uR"({"id":"d1","name":"studio"})"_s, u"Studio"_s, u"Studio"_s, false,
                 true},
        LoadCase{"EmptyNameFollows", uR"({"id":"d1","name":""})"_s, u"Studio"_s, u"Studio"_s, false, true},
        LoadCase{"ComputerNameFollows", uR"({"id":"d1","name":"Studio"})"_s, u"Studio"_s, u"Studio"_s, false,
                 true},
        LoadCase{"OwnNameKept", uR"({"id":"d1","name":"Stage left"})"_s, u"Studio"_s, u"Stage left"_s, true,
                 true},
        LoadCase{"NamedTrueKeptUnwritten", uR"({"id":"d1","name":"Stage","kind":"desktop","named":true})"_s,
                 u"Renamed"_s, u"Stage"_s, true, false},
        LoadCase{"NamedFalseTakesNewName", uR"({"id":"d1","name":"Studio","kind":"desktop","named":false})"_s,
                 u"Renamed"_s, u"Renamed"_s, false, true},
        LoadCase{"NamedFalseUnchangedUnwritten", uR"({"id":"d1","name":"Studio","named":false})"_s,
                 u"Studio"_s, u"Studio"_s, false, false},
        // A "named" that is no boolean counts as absent.
        LoadCase{"NamedNotBoolean", uR"({"id":"d1","name":"studio","named":"yes"})"_s, u"Studio"_s,
                 u"Studio"_s, false, true},
        LoadCase{"NameNotText", uR"({"id":"d1","name":7,"named":false})"_s, u"Studio"_s, u"Studio"_s, false,
                 true}),
    [](const auto &row) { return std::string(row.param.name); });

TEST_F(DeviceIdentityStoreTest, AnUnreadableRecordIsReplacedByANewIdentity)
{
    for (const QString &stored :
         {u"not json"_s, u"[]"_s, uR"({"name":"x"})"_s, uR"({"id":""})"_s, uR"({"id":5,"name":"x"})"_s}) {
        auto keysHere = std::make_shared<MemoryIdentityKeyStore>();
        keysHere->text = stored;
        DeviceIdentityStore fresh(keysHere, DeviceIdentityStoreSettings{.random = random.source()});
        const auto identity = resultOf(fresh.load(u"Studio"_s, {}));
        ASSERT_TRUE(identity) << stored.toStdString();
        EXPECT_EQ(identity->id.size(), 32) << stored.toStdString();
        EXPECT_EQ(keysHere->written.size(), 1);
    }
}

TEST_F(DeviceIdentityStoreTest, CurrentAndRenameBeforeLoadFailWithTheStateError)
{
    EXPECT_FALSE(store.loaded());
    EXPECT_EQ(store.current().error(), u"DeviceIdentityStore.load() not called"_s);
    const auto renamed = resultOf(store.rename(u"Stage"_s));
    EXPECT_EQ(renamed.error(), u"DeviceIdentityStore.load() not called"_s);
    EXPECT_TRUE(keys->written.isEmpty());
}

TEST_F(DeviceIdentityStoreTest, RenameNamesTheDeviceAndBlankOrTheComputersNameFollowsAgain)
{
    ASSERT_TRUE(load());
    const auto named = resultOf(store.rename(u"  Stage left  "_s));
    ASSERT_TRUE(named);
    EXPECT_EQ(named->name, u"Stage left"_s);
    EXPECT_TRUE(store.named());
    EXPECT_EQ(decodeIdentityRecord(keys->written.last())->named, true);

    for (const QString &follow : {u"   "_s, u"Studio"_s}) {
        const auto back = resultOf(store.rename(follow));
        ASSERT_TRUE(back);
        EXPECT_EQ(back->name, u"Studio"_s);
        EXPECT_FALSE(store.named());
        EXPECT_EQ(decodeIdentityRecord(keys->written.last())->named, false);
        EXPECT_EQ(*store.current(), *back);
    }
}

TEST_F(DeviceIdentityStoreTest, AFailingWriteIsPassedToTheCaller)
{
    keys->writeFailure = u"disk full"_s;
    const auto identity = load();
    EXPECT_EQ(identity.error(), u"disk full"_s);
}

TEST_F(DeviceIdentityStoreTest, NoRandomBytesNoIdentity)
{
    random.failing = true;
    DeviceIdentityStore failing(keys, DeviceIdentityStoreSettings{.random = random.source()});
    EXPECT_FALSE(resultOf(failing.load(u"Studio"_s, {})));
    EXPECT_TRUE(keys->written.isEmpty());
}

TEST(DeviceIdentityRecord, AnEncodedRecordDecodesToTheSameIdentity)
{
    const DeviceIdentity identity{.id = u"ab"_s,
                                  .name = u"Ünïcode \U0001F600"_s,
                                  .kind = DeviceKind::unknown};
    const QString text = encodeIdentityRecord(identity, true);
    EXPECT_EQ(text, uR"({"id":"ab","name":"Ünïcode 😀","named":true})"_s);
    EXPECT_EQ(decodeIdentityRecord(text), (StoredIdentity{identity, true}));
}

} // namespace

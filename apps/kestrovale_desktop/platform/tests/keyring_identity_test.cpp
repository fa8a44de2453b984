#include "kestrovale/desktop/testing/keyring_fixture.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/platform/desk_identity.h"
#include "kestrovale/platform/keychain_secret_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class KeyringTest : public KeyringFixture
{};

TEST_F(KeyringTest, SecretsRoundTripThroughTheLoginKeyring)
{
    const QString key = u"test.roundTrip"_s;
    ASSERT_TRUE(resultOf(keyring->write(key, u"s3cret ✓"_s)));
    const auto read = resultOf(keyring->read(key));
    ASSERT_TRUE(read) << read.error().message.toStdString();
    EXPECT_EQ(*read, u"s3cret ✓"_s);

    ASSERT_TRUE(resultOf(keyring->write(key, u"second"_s)));
    EXPECT_EQ(*resultOf(keyring->read(key)), u"second"_s);

    ASSERT_TRUE(resultOf(keyring->remove(key)));
    const auto gone = resultOf(keyring->read(key));
    ASSERT_TRUE(gone);
    EXPECT_EQ(*gone, std::nullopt);
    EXPECT_TRUE(resultOf(keyring->remove(key)));
}

TEST_F(KeyringTest, AnIdentityResetEndToEnd)
{
    QTemporaryDir folder;
    const QString support = folder.filePath(u"support"_s);
    QDir().mkpath(support + u"/analytics"_s);
    {
        QFile state(support + u"/analytics/state.json"_s);
        ASSERT_TRUE(state.open(QIODevice::WriteOnly));
        state.write(R"({"personKey":"old"})");
    }
    PreferenceStore preferences(std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)}));
    resultOf(preferences.setText(u"connectivity.identity.v1"_s, uR"({"id":"d-old","name":"Desk"})"_s));
    resultOf(preferences.setBool(u"desk.identity.copyOwed"_s, true));
    ASSERT_TRUE(resultOf(keyring->write(u"desktop.presenceKey"_s, u"abcdefghijklmnopqrstuvwxyz012345"_s)));
    ASSERT_TRUE(resultOf(keyring->write(u"connectivity.knownDevices.v1"_s, u"[{\"id\":\"phone\"}]"_s)));

    const auto outcome = resultOf(settleDeskIdentity(preferences, support, keyring));
    ASSERT_TRUE(outcome) << outcome.error().toStdString();
    EXPECT_EQ(*outcome, (IdentityOutcome{IdentityEvent::requested, u"d-old"_s}));

    const auto presence = resultOf(keyring->read(u"desktop.presenceKey"_s));
    ASSERT_TRUE(presence && *presence);
    EXPECT_EQ((*presence)->size(), 32);
    EXPECT_NE(**presence, u"abcdefghijklmnopqrstuvwxyz012345"_s);
    EXPECT_EQ(*resultOf(keyring->read(u"connectivity.knownDevices.v1"_s)), std::nullopt);
    EXPECT_EQ(deskStoredDeviceId(preferences), std::nullopt);
    EXPECT_FALSE(preferences.contains(u"desk.identity.copyOwed"_s));
    EXPECT_FALSE(preferences.contains(u"desk.identity.copyPending"_s));
    EXPECT_FALSE(preferences.contains(u"desktop.presenceKey"_s));
    EXPECT_FALSE(QFile::exists(support + u"/analytics/state.json"_s));

    // The next start finds nothing owed and keeps the new key.
    const auto next = resultOf(settleDeskIdentity(preferences, support, keyring));
    ASSERT_TRUE(next);
    EXPECT_EQ(*next, IdentityOutcome{});
    EXPECT_EQ(*resultOf(keyring->read(u"desktop.presenceKey"_s)), *presence);
}

} // namespace

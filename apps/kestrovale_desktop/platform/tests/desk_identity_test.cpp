#include "kestrovale/engine/testing/memory_secret_store.h"

#include "kestrovale/core/testing/scripted_file_system.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/platform/desk_identity.h"
#include "kestrovale/platform/desk_presence_key.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

const QString presenceKey = u"desktop.presenceKey"_s;
const QString identityRecord = u"connectivity.identity.v1"_s;
const QString knownDevices = u"connectivity.knownDevices.v1"_s;

bool isPresenceKey(const std::optional<QString> &key)
{
    static const QRegularExpression shape(u"^[A-Za-z0-9_-]{32}$"_s);
    return key && shape.match(*key).hasMatch();
}

class DeskIdentityTest : public TestFixture
{
protected:
    DeskIdentityTest()
    {
        QDir().mkpath(support() + u"/analytics"_s);
        QFile state(analyticsState());
        state.open(QIODevice::WriteOnly);
        state.write(R"({"personKey":"old"})");
    }

    QString support() const { return folder.filePath(u"support"_s); }
    QString analyticsState() const { return support() + u"/analytics/state.json"_s; }

    Result<IdentityOutcome, QString> settle(std::optional<QString> supportFolder)
    {
        return resultOf(settleDeskIdentity(preferences, std::move(supportFolder), secrets, files));
    }
    Result<IdentityOutcome, QString> settle() { return settle(support()); }

    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<ScriptedFileSystem> files = std::make_shared<ScriptedFileSystem>();
};

TEST_F(DeskIdentityTest, TheStoredDeviceIdIsTheRecordsIdText)
{
    struct Row {
        std::optional<QString> record;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {std::nullopt, std::nullopt},
        {u""_s, std::nullopt},
        {u"not json"_s, std::nullopt},
        {u"[1,2]"_s, std::nullopt},
        {uR"({"name":"Desk"})"_s, std::nullopt},
        {uR"({"id":""})"_s, std::nullopt},
        {uR"({"id":42})"_s, std::nullopt},
        {uR"({"id":"d-123","name":"Desk"})"_s, u"d-123"_s},
    };
    for (const Row &row : rows) {
        if (row.record)
            resultOf(preferences.setText(identityRecord, *row.record));
        else
            resultOf(preferences.remove(identityRecord));
        EXPECT_EQ(deskStoredDeviceId(preferences), row.expected)
            << row.record.value_or(u"(none)"_s).toStdString();
    }
}

TEST_F(DeskIdentityTest, NothingOwedOnlyMakesAMissingPresenceKey)
{
    resultOf(preferences.setText(identityRecord, uR"({"id":"d-1"})"_s));
    secrets->values.insert(knownDevices, u"[...]"_s);
    const auto outcome = settle();
    ASSERT_TRUE(outcome) << outcome.error().toStdString();
    EXPECT_EQ(*outcome, IdentityOutcome{});
    EXPECT_TRUE(isPresenceKey(secrets->values.value(presenceKey)));
    EXPECT_EQ(deskStoredDeviceId(preferences), u"d-1"_s);
    EXPECT_TRUE(secrets->values.contains(knownDevices));
    EXPECT_TRUE(QFile::exists(analyticsState()));

    // A key long enough is kept; a short one is replaced.
    const QString kept = secrets->values.value(presenceKey);
    ASSERT_TRUE(settle());
    EXPECT_EQ(secrets->values.value(presenceKey), kept);
    secrets->values.insert(presenceKey, u"short-key-of-21-chars"_s);
    ASSERT_TRUE(settle());
    EXPECT_TRUE(isPresenceKey(secrets->values.value(presenceKey)));
}

TEST_F(DeskIdentityTest, APresenceKeyInThePreferencesMovesToTheKeyring)
{
    const QString legacy = u"abcdefghijklmnopqrstuvwxyz012345"_s;
    resultOf(preferences.setText(presenceKey, legacy));
    ASSERT_TRUE(settle());
    EXPECT_EQ(secrets->values.value(presenceKey), legacy);
    EXPECT_FALSE(preferences.contains(presenceKey));
}

TEST_F(DeskIdentityTest, WithoutAKeyringThePresenceKeyGoesToAPrivateFile)
{
    secrets->unavailable = true;
    resultOf(preferences.setText(presenceKey, u"abcdefghijklmnopqrstuvwxyz012345"_s));
    ASSERT_TRUE(settle());
    const QString file = support() + u"/private/presence.key"_s;
    QFile stored(file);
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), QByteArray("abcdefghijklmnopqrstuvwxyz012345"));
    EXPECT_EQ(QFile::permissions(support() + u"/private"_s)
                  & (QFile::ReadGroup | QFile::ReadOther | QFile::ExeGroup | QFile::ExeOther
                     | QFile::WriteGroup | QFile::WriteOther),
              QFileDevice::Permissions());
    EXPECT_FALSE(preferences.contains(presenceKey));

    // Read back from there at the next start.
    const DeskPresenceKey presence(preferences, secrets, support(), files);
    const auto again = resultOf(presence.ensure());
    ASSERT_TRUE(again);
    EXPECT_EQ(*again, u"abcdefghijklmnopqrstuvwxyz012345"_s);

    // Nowhere to keep it: the check fails rather than writing it in the clear.
    const auto nowhere = settle(std::nullopt);
    EXPECT_FALSE(nowhere);
    EXPECT_FALSE(preferences.contains(presenceKey));
}

TEST_F(DeskIdentityTest, ALockedKeyringKeepsThePresenceKeyItHolds)
{
    const QString kept = u"abcdefghijklmnopqrstuvwxyz012345"_s;
    secrets->values.insert(presenceKey, kept);
    secrets->readFailure = SecretStoreError{SecretStoreError::Kind::denied, u"locked"_s};
    EXPECT_FALSE(settle());
    EXPECT_EQ(secrets->values.value(presenceKey), kept);
    EXPECT_FALSE(QFile::exists(support() + u"/private/presence.key"_s));
}

TEST_F(DeskIdentityTest, AnOwedResetMakesANewDevice)
{
    resultOf(preferences.setText(identityRecord, uR"({"id":"d-old","name":"Desk"})"_s));
    resultOf(preferences.setBool(u"desk.identity.copyOwed"_s, true));
    const QString oldKey = u"abcdefghijklmnopqrstuvwxyz012345"_s;
    secrets->values.insert(presenceKey, oldKey);
    secrets->values.insert(knownDevices, u"[{\"id\":\"phone\"}]"_s);

    const auto outcome = settle();
    ASSERT_TRUE(outcome) << outcome.error().toStdString();
    EXPECT_EQ(*outcome, (IdentityOutcome{IdentityEvent::requested, u"d-old"_s}));
    EXPECT_TRUE(isPresenceKey(secrets->values.value(presenceKey)));
    EXPECT_NE(secrets->values.value(presenceKey), oldKey);
    EXPECT_FALSE(preferences.contains(identityRecord));
    EXPECT_FALSE(secrets->values.contains(knownDevices));
    EXPECT_FALSE(QFile::exists(analyticsState()));
    EXPECT_FALSE(preferences.contains(u"desk.identity.copyOwed"_s));
    EXPECT_FALSE(preferences.contains(u"desk.identity.copyPending"_s));
}

TEST_F(DeskIdentityTest, AResetCompletesWithoutSupportFolderOrKnownDevices)
{
    resultOf(preferences.setText(u"desk.identity.copyPending"_s, u""_s));
    secrets->failingRemovals.insert(knownDevices);
    secrets->values.insert(knownDevices, u"[]"_s);
    const auto outcome = settle(std::nullopt);
    ASSERT_TRUE(outcome) << outcome.error().toStdString();
    EXPECT_EQ(*outcome, (IdentityOutcome{IdentityEvent::resumed, std::nullopt}));
    EXPECT_TRUE(QFile::exists(analyticsState()));
    EXPECT_FALSE(preferences.contains(u"desk.identity.copyPending"_s));
}

TEST_F(DeskIdentityTest, AResetThatCannotEraseUsageDataResumesAtTheNextStart)
{
    resultOf(preferences.setText(identityRecord, uR"({"id":"d-old"})"_s));
    resultOf(preferences.setBool(u"desk.identity.copyOwed"_s, true));
    files->setFault([](const QString &operation, const QString &path) -> std::optional<std::errc> {
        if (operation == u"remove" && path.endsWith(u"state.json"))
            return std::errc::io_error;
        return std::nullopt;
    });
    const auto failed = settle();
    ASSERT_FALSE(failed);
    EXPECT_TRUE(failed.error().startsWith(u"usage data: "_s));
    EXPECT_EQ(preferences.getText(u"desk.identity.copyPending"_s), u"d-old"_s);

    files->setFault({});
    const auto resumed = settle();
    ASSERT_TRUE(resumed);
    EXPECT_EQ(*resumed, (IdentityOutcome{IdentityEvent::resumed, u"d-old"_s}));
    EXPECT_FALSE(QFile::exists(analyticsState()));
}

} // namespace

#include "kestrovale/desktop/testing/keyring_fixture.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/platform/keychain_secret_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class KeyringKnownDevicesTest : public KeyringFixture
{
protected:
    void SetUp() override
    {
        KeyringFixture::SetUp();
        resultOf(keyring->remove(SecureKnownDevicesStore::itemKey.toString()));
    }

    std::unique_ptr<SecureKnownDevicesStore> storeOver()
    {
        return std::make_unique<SecureKnownDevicesStore>(keyring, [](const QString &id) {
            return id.startsWith(u"display:");
        });
    }
};

TEST_F(KeyringKnownDevicesTest, ATokenRememberedByOneStoreIsReadBackByTheNext)
{
    std::optional<QString> token;
    {
        const auto first = storeOver();
        token = first->remember(u"phone"_s, u"Phone"_s);
        ASSERT_TRUE(token);
        first->rememberHost(u"laptop"_s, u"Laptop"_s, u"m-laptop"_s);
        resultOf(first->load());
        // The writes run on by themselves: wait until the last one landed.
        ASSERT_TRUE(waitUntil([this] {
            const auto stored = resultOf(keyring->read(SecureKnownDevicesStore::itemKey.toString()));
            return stored && *stored && (*stored)->contains(u"m-laptop"_s);
        }));
    }
    const auto next = storeOver();
    resultOf(next->load());
    EXPECT_EQ(next->tokenFor(u"phone"_s), token);
    EXPECT_EQ(next->memberTokenFor(u"laptop"_s), u"m-laptop"_s);
    EXPECT_EQ(next->records().size(), 2);
}

TEST(KnownDevicesWithoutSessionBus, TheStoreKnowsNothingAndWritesNothing)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A bus address where nothing listens, and a home of its own, so that
    // whatever the keyring library might fall back to would show there.
    environment.insert(u"DBUS_SESSION_BUS_ADDRESS"_s, u"unix:path="_s + home.filePath(u"no-bus"_s));
    environment.insert(u"HOME"_s, home.path());
    environment.insert(u"XDG_RUNTIME_DIR"_s, home.path());
    environment.insert(u"XDG_CONFIG_HOME"_s, home.filePath(u"config"_s));
    environment.insert(u"XDG_DATA_HOME"_s, home.filePath(u"data"_s));
    QProcess check;
    check.setProcessEnvironment(environment);
    check.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    check.start(QStringLiteral(KESTROVALE_KNOWN_DEVICES_NO_BUS_CHECK), {});
    ASSERT_TRUE(check.waitForStarted());
    ASSERT_TRUE(check.waitForFinished(60'000));
    EXPECT_EQ(check.exitCode(), 0);
    const QString report = QString::fromUtf8(check.readAllStandardOutput()).trimmed();
    EXPECT_EQ(report, u"known=0 writes=0 reads=1 logged=1"_s);
    EXPECT_TRUE(QDir(home.path()).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
    EXPECT_FALSE(QDir(home.filePath(u"config"_s)).exists()) << "nothing falls back to a file";
}

} // namespace

#include "kestrovale/callback_address_door.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <thread>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

class CallbackAddressDoorTest : public testing::TestFixture
{
protected:
    CallbackAddressDoorSettings settings(std::optional<uint> folderOwner = 1000,
                                         std::optional<uint> socketOwner = 1000)
    {
        const QString folder = runtime.path();
        return CallbackAddressDoorSettings{
            .runtimeFolder = folder,
            .ownerOf = [folder, folderOwner, socketOwner](const QString &path) -> std::optional<uint> {
                if (path == folder)
                    return folderOwner;
                return QFile::exists(path) ? socketOwner : std::nullopt;
            },
            .currentUser = 1000};
    }

    /// Hands the address over from another thread, as a second start of
    /// the program would, while this thread's event loop serves the door.
    bool handOffFromElsewhere(const QUrl &address, const CallbackAddressDoorSettings &with)
    {
        std::atomic<bool> done = false;
        bool handed = false;
        std::thread second([&] {
            handed = CallbackAddressDoor::handOff(address, with, 5000);
            done = true;
        });
        EXPECT_TRUE(testing::waitUntil([&] { return done.load(); }));
        second.join();
        return handed;
    }

    QTemporaryDir runtime;
};

TEST_F(CallbackAddressDoorTest, SecondStartHandsTheAddressToTheRunningOne)
{
    CallbackAddressDoor door(settings());
    ASSERT_TRUE(door.open());
    EXPECT_EQ(door.socketPath(), runtime.filePath(u"kestrovale-callback"_s));
    QList<QUrl> received;
    QObject::connect(&door, &CallbackAddressDoor::addressReceived,
                     [&](const QUrl &url) { received.append(url); });
    const QUrl callback(u"com.googleusercontent.apps.123-abc:/oauth2redirect?state=s&code=4/x%2By"_s);
    EXPECT_TRUE(handOffFromElsewhere(callback, settings()));
    ASSERT_TRUE(testing::waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<QUrl>{callback});
}

TEST_F(CallbackAddressDoorTest, RealOwnersAndAUserOnlySocket)
{
    const CallbackAddressDoorSettings real{.runtimeFolder = runtime.path(), .ownerOf = {}, .currentUser = {}};
    CallbackAddressDoor door(real);
    ASSERT_TRUE(door.open());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    EXPECT_FALSE(QFile::permissions(door.socketPath()) & others);
    int received = 0;
    QObject::connect(&door, &CallbackAddressDoor::addressReceived, [&] { ++received; });
    EXPECT_TRUE(handOffFromElsewhere(QUrl(u"kestrovale://auth?code=1"_s), real));
    EXPECT_TRUE(testing::waitUntil([&] { return received == 1; }));
}

TEST_F(CallbackAddressDoorTest, NoRunningProgramMeansStartNormally)
{
    EXPECT_FALSE(handOffFromElsewhere(QUrl(u"kestrovale://auth?code=1"_s), settings()));
}

// A socket of another user could take the address and its one-time code.
TEST_F(CallbackAddressDoorTest, AnotherUsersSocketIsRefused)
{
    CallbackAddressDoor door(settings());
    ASSERT_TRUE(door.open());
    int received = 0;
    QObject::connect(&door, &CallbackAddressDoor::addressReceived, [&] { ++received; });
    EXPECT_FALSE(handOffFromElsewhere(QUrl(u"kestrovale://auth?code=1"_s), settings(1000, 2000)));
    EXPECT_FALSE(handOffFromElsewhere(QUrl(u"kestrovale://auth?code=1"_s), settings(2000, 1000)));
    EXPECT_EQ(received, 0);
}

TEST_F(CallbackAddressDoorTest, NoDoorInAFolderOfAnotherUserOrWithoutOne)
{
    CallbackAddressDoor foreign(settings(2000));
    EXPECT_FALSE(foreign.open());
    CallbackAddressDoorSettings none = settings();
    none.runtimeFolder.clear();
    qunsetenv("XDG_RUNTIME_DIR");
    CallbackAddressDoor missing(none);
    EXPECT_FALSE(missing.open());
}

TEST_F(CallbackAddressDoorTest, OversizedAddressIsNotSent)
{
    CallbackAddressDoor door(settings());
    ASSERT_TRUE(door.open());
    const QUrl huge(u"kestrovale://auth?code="_s + QString(CallbackAddressDoor::maximumAddressBytes, u'x'));
    EXPECT_FALSE(handOffFromElsewhere(huge, settings()));
}

} // namespace
} // namespace kestrovale

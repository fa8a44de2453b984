/*
 * Tests the local socket through which a second start of the program hands a callback address to
 * the one already running. Most cases open a door in a temporary folder, hand an address over from
 * a second thread while this thread runs the event loop, and check what the `addressReceived`
 * signal brought. File owners are faked through the settings, so foreign folders and sockets can
 * be tried without a second user. Two cases talk to the socket directly, to send what `handOff`
 * itself would not.
 */
#include "kestrovale/callback_address_door.h"

#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"

#include <QLocalSocket>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <future>
#include <thread>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

// Gives each test its own temporary runtime folder, so that a door or socket file of one test is
// not met by the next.
class CallbackAddressDoorTest : public testing::TestFixture
{
protected:
    // The current user is fixed at 1000, so the defaults describe a folder and socket of one's
    // own; passing 2000 makes either one foreign.
    CallbackAddressDoorSettings settings(std::optional<uint> folderOwner = 1000,
                                         std::optional<uint> socketOwner = 1000)
    {
        const QString folder = runtime.path();
        return CallbackAddressDoorSettings{
            .runtimeFolder = folder,
            .ownerOf = [folder, folderOwner, socketOwner](const QString &path) -> std::optional<uint> {
                if (path == folder)
                    return folderOwner;
                // A path that does not exist has no owner, as with a real lookup.
                return QFile::exists(path) ? socketOwner : std::nullopt;
            },
            .currentUser = 1000};
    }

    /// Hands the address over from another thread, as a second start of
    /// the program would, while this thread's event loop serves the door.
    bool handOffFromElsewhere(const QUrl &address, const CallbackAddressDoorSettings &with)
    {
        // Atomic because the waiting thread polls it. `handed` can be a plain bool: it is read
        // only after `join`, which orders the two threads.
        std::atomic<bool> done = false;
        bool handed = false;
        std::thread second([&] {
            handed = CallbackAddressDoor::handOff(address, with, 5000);
            done = true;
        });
        // The hand-off must not run on this thread: it would block the event loop that the door
        // needs to answer it.
        EXPECT_TRUE(testing::waitUntil([&] { return done.load(); }));
        second.join();
        return handed;
    }

    // Deleted with the fixture, together with any socket file left in it.
    QTemporaryDir runtime;
};

/// A socket file nobody listens on, as a program that was killed leaves it.
bool leaveStaleSocketAt(const QString &path)
{
    // Zeroed, so the path copied in below is followed by a terminating zero.
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray encoded = QFile::encodeName(path);
    // Equal length is refused too, because the terminating zero would have no room.
    if (encoded.size() >= qsizetype(sizeof(address.sun_path)))
        return false;
    std::memcpy(address.sun_path, encoded.constData(), size_t(encoded.size()));
    const int socket = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (socket < 0)
        return false;
    // Binding creates the file and closing the descriptor does not remove it, which leaves the
    // stale socket the test needs.
    const bool bound = ::bind(socket, reinterpret_cast<const sockaddr *>(&address), sizeof(address)) == 0;
    ::close(socket);
    return bound && QFile::exists(path);
}

TEST_F(CallbackAddressDoorTest, SecondStartHandsTheAddressToTheRunningOne)
{
    CallbackAddressDoor door(settings());
    ASSERT_TRUE(door.open());
    EXPECT_EQ(door.socketPath(), runtime.filePath(u"kestrovale-callback"_s));
    QList<QUrl> received;
    QObject::connect(&door, &CallbackAddressDoor::addressReceived,
                     [&](const QUrl &url) { received.append(url); });
    // A scheme with dots and a percent-encoded `+` show that the address arrives unchanged, not
    // decoded or rewritten on the way.
    const QUrl callback(u"com.googleusercontent.apps.123-abc:/oauth2redirect?state=s&code=4/x%2By"_s);
    EXPECT_TRUE(handOffFromElsewhere(callback, settings()));
    // Waits on its own, since the signal may come after the sender has already returned.
    ASSERT_TRUE(testing::waitUntil([&] { return !received.isEmpty(); }));
    EXPECT_EQ(received, QList<QUrl>{callback});
}

TEST_F(CallbackAddressDoorTest, RealOwnersAndAUserOnlySocket)
{
    // With `ownerOf` and `currentUser` left empty nothing is faked, so the door has to work with
    // the owners the system reports.
    const CallbackAddressDoorSettings real{.runtimeFolder = runtime.path(), .ownerOf = {}, .currentUser = {}};
    CallbackAddressDoor door(real);
    ASSERT_TRUE(door.open());
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup
        | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    // None of the group and other bits may be set; a single one makes the masked value non-zero.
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
    // The door itself was opened with matching owners, so it is the sending side that refuses.
    // First only the socket is foreign, then only the folder: either one is enough.
    EXPECT_FALSE(handOffFromElsewhere(QUrl(u"kestrovale://auth?code=1"_s), settings(1000, 2000)));
    EXPECT_FALSE(handOffFromElsewhere(QUrl(u"kestrovale://auth?code=1"_s), settings(2000, 1000)));
    // Nothing may reach the door either, not just a false result at the sender.
    EXPECT_EQ(received, 0);
}

TEST_F(CallbackAddressDoorTest, NoDoorInAFolderOfAnotherUserOrWithoutOne)
{
    CallbackAddressDoor foreign(settings(2000));
    const auto opened = foreign.open();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), CallbackDoorClosed::noOwnRuntimeFolder);
    CallbackAddressDoorSettings none = settings();
    none.runtimeFolder.clear();
    // Removed so that the empty folder setting cannot be filled in from the environment.
    qunsetenv("XDG_RUNTIME_DIR");
    CallbackAddressDoor missing(none);
    EXPECT_FALSE(missing.open());
}

// A second ordinary start must not take the door: the callbacks of the
// sign-ins the first one started would reach the second.
TEST_F(CallbackAddressDoorTest, ASecondStartLeavesTheRunningProgramsDoorServing)
{
    CallbackAddressDoor first(settings());
    ASSERT_TRUE(first.open());
    CallbackAddressDoor second(settings());
    const auto opened = second.open();
    ASSERT_FALSE(opened);
    EXPECT_EQ(opened.error(), CallbackDoorClosed::heldByRunningProgram);
    // A door that did not open names no socket, so its path cannot be mistaken for the one the
    // first door serves.
    EXPECT_TRUE(second.socketPath().isEmpty());

    QList<QUrl> toFirst;
    int toSecond = 0;
    QObject::connect(&first, &CallbackAddressDoor::addressReceived,
                     [&](const QUrl &url) { toFirst.append(url); });
    QObject::connect(&second, &CallbackAddressDoor::addressReceived, [&] { ++toSecond; });
    const QUrl callback(u"kestrovale://auth?state=s&code=1"_s);
    EXPECT_TRUE(handOffFromElsewhere(callback, settings()));
    ASSERT_TRUE(testing::waitUntil([&] { return !toFirst.isEmpty(); }));
    EXPECT_EQ(toFirst, QList<QUrl>{callback});
    // Checked after the first door has received the address, so the zero is not just an early
    // look.
    EXPECT_EQ(toSecond, 0);
}

TEST_F(CallbackAddressDoorTest, ASocketLeftByAnEndedProgramIsTakenOver)
{
    // Left at the very path the door will use; under another name the door would open without
    // meeting it.
    ASSERT_TRUE(leaveStaleSocketAt(runtime.filePath(u"kestrovale-callback"_s)));
    CallbackAddressDoor door(settings());
    ASSERT_TRUE(door.open());
    EXPECT_EQ(door.socketPath(), runtime.filePath(u"kestrovale-callback"_s));
    int received = 0;
    QObject::connect(&door, &CallbackAddressDoor::addressReceived, [&] { ++received; });
    EXPECT_TRUE(handOffFromElsewhere(QUrl(u"kestrovale://auth?code=1"_s), settings()));
    EXPECT_TRUE(testing::waitUntil([&] { return received == 1; }));
}

TEST_F(CallbackAddressDoorTest, OversizedAddressIsNotSent)
{
    CallbackAddressDoor door(settings());
    ASSERT_TRUE(door.open());
    // The code alone is as long as the limit, so with the start of the address before it the whole
    // is over.
    const QUrl huge(u"kestrovale://auth?code="_s + QString(CallbackAddressDoor::maximumAddressBytes, u'x'));
    EXPECT_FALSE(handOffFromElsewhere(huge, settings()));
}

// A line is the whole address or nothing: one over the limit is not handed
// on cut, one at the limit is.
TEST_F(CallbackAddressDoorTest, ALineOverTheLimitIsRefusedWhole)
{
    const QString start = u"kestrovale://auth?code="_s;
    const struct {
        const char *name;
        // Length of the whole address in bytes, without the newline that ends the line.
        qsizetype length;
        bool handedOn;
    } cases[] = {
        {"at the limit", CallbackAddressDoor::maximumAddressBytes, true},
        {"one byte over", CallbackAddressDoor::maximumAddressBytes + 1, false},
        {"far over", CallbackAddressDoor::maximumAddressBytes * 2, false},
    };
    CallbackAddressDoor door(settings());
    ASSERT_TRUE(door.open());
    QList<QUrl> received;
    QObject::connect(&door, &CallbackAddressDoor::addressReceived,
                     [&](const QUrl &url) { received.append(url); });
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        received.clear();
        // The filler makes up the rest of the length: the start has 23 characters, so a line at
        // the limit gets the limit minus 23. All of it is ASCII, so characters and bytes count the
        // same.
        const QByteArray address = (start + QString(c.length - start.size(), u'x')).toLatin1();
        QLocalSocket client;
        // A plain socket instead of `handOff`, which does not send an oversized address, so the
        // door's own limit would go untested.
        client.connectToServer(door.socketPath());
        ASSERT_TRUE(testing::waitUntil([&] { return client.state() == QLocalSocket::ConnectedState; }));
        client.write(address + '\n');
        // The door hangs up in either case. Waiting for that first gives the check for an empty
        // list its meaning, as the door has then dealt with the line.
        ASSERT_TRUE(testing::waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
        if (c.handedOn) {
            ASSERT_TRUE(testing::waitUntil([&] { return !received.isEmpty(); }));
            EXPECT_EQ(received.front().toEncoded(), address);
        } else {
            EXPECT_TRUE(received.isEmpty());
        }
    }
}

TEST_F(CallbackAddressDoorTest, AConnectionThatSendsNoLineIsClosedWhenIdle)
{
    CallbackAddressDoorSettings quick = settings();
    // Short, so that the test does not sit through the normal limit.
    quick.idleLimit = std::chrono::milliseconds(100);
    CallbackAddressDoor door(quick);
    ASSERT_TRUE(door.open());
    int received = 0;
    QObject::connect(&door, &CallbackAddressDoor::addressReceived, [&] { ++received; });
    QLocalSocket client;
    client.connectToServer(door.socketPath());
    ASSERT_TRUE(testing::waitUntil([&] { return client.state() == QLocalSocket::ConnectedState; }));
    // A complete address but for the newline: the door must neither wait forever for the rest nor
    // take what came as a whole line.
    client.write("kestrovale://auth?code=1");
    EXPECT_TRUE(testing::waitUntil([&] { return client.state() == QLocalSocket::UnconnectedState; }));
    EXPECT_EQ(received, 0);
}

} // namespace
} // namespace kestrovale

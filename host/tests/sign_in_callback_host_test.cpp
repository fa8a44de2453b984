/*
 * Follows a sign-in address from the door, through the host object, to a method call on the app's
 * end of a channel pair. The fixture plays both outer parties: a thread hands the address in as a
 * second start would, and a handler on the app's end records the calls in `calls`. The test thread
 * has to keep its event loop turning throughout, since it serves the door and carries the
 * channel's messages.
 */
#include "kestrovale/host/sign_in_callback_host.h"

#include "kestrovale/callback_address_door.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/engine/method_channel.h"

#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Qt::StringLiterals;

namespace kestrovale::host {
namespace {

class SignInCallbackHostTest : public testing::TestFixture
{
protected:
    SignInCallbackHostTest()
    {
        // The channel object is a temporary; the handler stays registered at the endpoint after it
        // is gone.
        MethodChannel(ends.second, u"kestrovale/sign_in"_s)
            .setMethodCallHandler([this](MethodCall call) -> QCoro::Task<MethodResult> {
                calls.append(call);
                co_return MethodResult::ok(Value(true));
            });
    }

    /// A second start's hand-off, from another thread while this one serves the door.
    bool handOff(const QUrl &address)
    {
        std::atomic<bool> done = false;
        bool handed = false;
        // handOff blocks until it is answered, so it needs a thread of its own. `handed` is read
        // only after the join; `done` is polled while the thread runs and is therefore atomic.
        std::thread second([&] {
            handed = CallbackAddressDoor::handOff(address, real, 5000);
            done = true;
        });
        // Joining straight away would block the thread that has to serve the door.
        EXPECT_TRUE(testing::waitUntil([&] { return done.load(); }));
        second.join();
        return handed;
    }

    // Must stay declared above `real`, whose initialiser reads this folder's path.
    QTemporaryDir runtime;
    const CallbackAddressDoorSettings real{.runtimeFolder = runtime.path(), .ownerOf = {}, .currentUser = {}};
    std::pair<std::shared_ptr<ChannelEndpoint>, std::shared_ptr<ChannelEndpoint>> ends
        = ChannelEndpoint::makePair();
    QList<MethodCall> calls;
};

TEST_F(SignInCallbackHostTest, AnAddressAtTheDoorBecomesACallOnTheAppsSignIn)
{
    CallbackAddressDoor door(real);
    ASSERT_TRUE(door.open());
    SignInCallbackHost host(ends.first, door);
    const QUrl address(u"com.googleusercontent.apps.123-abc:/oauth2redirect?state=s&code=4/x%2By"_s);
    EXPECT_TRUE(handOff(address));
    ASSERT_TRUE(testing::waitUntil([&] { return !calls.isEmpty(); }));
    EXPECT_EQ(calls.front().method, u"callbackAddress"_s);
    // The address arrives still encoded: `%2B` has not turned into a plus sign.
    EXPECT_EQ(calls.front().arguments[u"address"].asText(),
              u"com.googleusercontent.apps.123-abc:/oauth2redirect?state=s&code=4/x%2By"_s);
    // The answer goes back to the host's end as a posted step; a mark posted
    // after it runs once the host's call has heard it, before the ends go.
    bool answered = false;
    QTimer::singleShot(0, ends.first.get(), [&] { answered = true; });
    EXPECT_TRUE(testing::waitUntil([&] { return answered; }));
}

TEST_F(SignInCallbackHostTest, OnceTheHostIsGoneNothingIsCarried)
{
    CallbackAddressDoor door(real);
    ASSERT_TRUE(door.open());
    int received = 0;
    // A second listener shows that the address did reach the door, so an empty `calls` cannot just
    // mean that nothing came in.
    QObject::connect(&door, &CallbackAddressDoor::addressReceived, [&] { ++received; });
    {
        // Destroyed at the end of this block while the door stays open, so the hand-off below
        // still succeeds.
        SignInCallbackHost host(ends.first, door);
    }
    EXPECT_TRUE(handOff(QUrl(u"kestrovale://auth?code=1"_s)));
    ASSERT_TRUE(testing::waitUntil([&] { return received == 1; }));
    EXPECT_TRUE(calls.isEmpty());
}

} // namespace
} // namespace kestrovale::host

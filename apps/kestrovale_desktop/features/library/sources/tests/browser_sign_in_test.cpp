/*
 * Checks the browser sign-in with a launcher that only records and a clock that moves when told
 * to. A test starts a sign-in without waiting for it, then delivers an address, cancels or
 * advances the clock, and afterwards waits for the result slot to fill. The second fixture puts a
 * method channel in front of the same sign-in object, so that addresses arrive as calls from a
 * host.
 */
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/gdocs/testing/fake_google.h"
#include "kestrovale/library/browser_sign_in.h"
#include "kestrovale/library/browser_sign_in_channel.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

// The address is noted before the answer is given, so a refused launch appears in `launched` too.
// Set `refuses` before the sign-in starts.
class RecordingLauncher final : public UrlLauncher
{
public:
    QList<QUrl> launched;
    bool refuses = false;

    bool canLaunch(const QUrl &) const override { return !refuses; }
    bool launch(const QUrl &url) override
    {
        launched.append(url);
        return !refuses;
    }
};

class BrowserSignInTest : public testing::TestFixture
{
protected:
    /// Starts a sign-in; its result appears once the event loop ran it.
    std::shared_ptr<std::optional<BrowserSignInResult>> start()
    {
        auto result = std::make_shared<std::optional<BrowserSignInResult>>();
        // The facility and the slot are parameters rather than captures: captures live in the
        // closure, which dies with this statement, while parameters are kept in the coroutine's
        // frame.
        [](BrowserSignIn &facility, auto into) -> QCoro::Task<> {
            // The task runs up to its first suspension right away, so `launched` can be checked as
            // soon as `start` returns.
            auto waiting = facility.signIn(QUrl(u"https://accounts.example/auth?state=s"_s),
                                           u"com.example.app"_s);
            into->emplace(co_await waiting);
        }(signIn, result);
        return result;
    }

    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    // Holds a bare pointer to the launcher, which is why `launcher` is declared above it and
    // outlives it.
    BrowserSignIn signIn{launcher.get(), clock, std::chrono::minutes(5)};
};

TEST_F(BrowserSignInTest, CompletesWithTheFirstAddressOfTheScheme)
{
    const auto result = start();
    EXPECT_EQ(launcher->launched, QList<QUrl>{QUrl(u"https://accounts.example/auth?state=s"_s)});
    EXPECT_FALSE(signIn.deliver(QUrl(u"kestrovale://other"_s)));
    // Letter case in the scheme does not matter, so `COM.example.app` meets the awaited
    // `com.example.app`.
    EXPECT_TRUE(signIn.deliver(QUrl(u"COM.example.app:/oauth2redirect?code=1"_s)));
    // The first match has already ended the sign-in, although its result has not been waited for
    // yet.
    EXPECT_FALSE(signIn.deliver(QUrl(u"com.example.app:/oauth2redirect?code=2"_s)));
    ASSERT_TRUE(testing::waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ((*result)->end, BrowserSignInEnd::completed);
    EXPECT_EQ((*result)->address, QUrl(u"COM.example.app:/oauth2redirect?code=1"_s));
    EXPECT_FALSE(signIn.isRunning());
}

TEST_F(BrowserSignInTest, CancelEndsIt)
{
    const auto result = start();
    signIn.cancel();
    ASSERT_TRUE(testing::waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ((*result)->end, BrowserSignInEnd::cancelled);
    // A late answer from the browser finds nothing to complete, even with the right scheme.
    EXPECT_FALSE(signIn.deliver(QUrl(u"com.example.app:/oauth2redirect?code=1"_s)));
}

TEST_F(BrowserSignInTest, TimesOutAsFailed)
{
    const auto result = start();
    // After 299,999,999 microseconds the sign-in still runs; the next one makes it 300,000,000,
    // and reaching the limit is enough to end it.
    clock->advance(std::chrono::minutes(5) - std::chrono::microseconds(1));
    EXPECT_TRUE(signIn.isRunning());
    clock->advance(std::chrono::microseconds(1));
    ASSERT_TRUE(testing::waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ((*result)->end, BrowserSignInEnd::failed);
}

TEST_F(BrowserSignInTest, NoBrowserFailsAtOnce)
{
    launcher->refuses = true;
    const auto result = start();
    ASSERT_TRUE(testing::waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ((*result)->end, BrowserSignInEnd::failed);
    // A failed launch must not leave the time-out timer behind.
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(BrowserSignInTest, ASecondSignInCancelsTheFirst)
{
    const auto first = start();
    const auto second = start();
    ASSERT_TRUE(testing::waitUntil([&] { return first->has_value(); }));
    EXPECT_EQ((*first)->end, BrowserSignInEnd::cancelled);
    // Both sign-ins await the same scheme, so this address can only show that the second took the
    // first one's place.
    EXPECT_TRUE(signIn.deliver(QUrl(u"com.example.app:/x"_s)));
    ASSERT_TRUE(testing::waitUntil([&] { return second->has_value(); }));
    EXPECT_EQ((*second)->end, BrowserSignInEnd::completed);
}

class BrowserSignInChannelTest : public BrowserSignInTest
{
protected:
    /// The host's call, as it makes it for an address at its door.
    std::optional<bool> hostHandsOver(const QString &address)
    {
        const auto answer = testing::finish(MethodChannel(ends.first, u"kestrovale/sign_in"_s)
                                                .invoke(u"callbackAddress"_s,
                                                        Value::map({{u"address"_s, address}})));
        // A call that failed gives nullopt, so a comparison with `false` passes only when the app
        // really answered `false`.
        if (!answer || answer->kind() != MethodResult::Kind::ok)
            return std::nullopt;
        return answer->value().asBool();
    }

    std::pair<std::shared_ptr<ChannelEndpoint>, std::shared_ptr<ChannelEndpoint>> ends
        = ChannelEndpoint::makePair();
    // Built with an empty owner: it points at the fixture's `signIn` but counts no references and
    // deletes nothing. The base class keeps the object alive longer than this member.
    std::shared_ptr<BrowserSignIn> shared{std::shared_ptr<BrowserSignIn>(), &signIn};
    BrowserSignInChannel channel{MethodChannel(ends.second, u"kestrovale/sign_in"_s), shared};
};

TEST_F(BrowserSignInChannelTest, TheHostsAddressCompletesTheSignInThatAwaitsItsScheme)
{
    EXPECT_EQ(hostHandsOver(u"com.example.app:/oauth2redirect?code=1"_s), false) << "no sign-in runs";
    const auto result = start();
    EXPECT_EQ(hostHandsOver(u"kestrovale://auth?code=1"_s), false) << "another scheme";
    EXPECT_EQ(hostHandsOver(u"com.example.app:/oauth2redirect?state=s&code=4/x%2By"_s), true);
    ASSERT_TRUE(testing::waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ((*result)->end, BrowserSignInEnd::completed);
    // Compared in encoded form, so a `%2B` decoded to `+` on the way would show.
    EXPECT_EQ((*result)->address.toEncoded(), "com.example.app:/oauth2redirect?state=s&code=4/x%2By");
}

TEST_F(BrowserSignInChannelTest, WhatIsNoStrictAddressIsRefusedAndTheSignInWaitsOn)
{
    const auto result = start();
    // Empty text, a space, a non-ASCII letter, a line break, a broken escape and a missing scheme.
    // Four of the six carry the awaited scheme, so their form alone must get them refused.
    for (const QString &bad : {u""_s, u"com.example.app:/a b"_s, u"com.example.app:/é"_s,
                               u"com.example.app:/x\n"_s, u"com.example.app:/%zz"_s, u"/no/scheme"_s})
        EXPECT_EQ(hostHandsOver(bad), false) << bad.toStdString();
    EXPECT_TRUE(signIn.isRunning());
    EXPECT_FALSE(result->has_value());
    // Ending as cancelled confirms that the refusals had not used the sign-in up.
    signIn.cancel();
    ASSERT_TRUE(testing::waitUntil([&] { return result->has_value(); }));
    EXPECT_EQ((*result)->end, BrowserSignInEnd::cancelled);
}

} // namespace
} // namespace kestrovale

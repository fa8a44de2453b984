#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/core/testing/wait_until.h"
#include "kestrovale/library/browser_sign_in.h"

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace kestrovale {
namespace {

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
        [](BrowserSignIn &facility, auto into) -> QCoro::Task<> {
            auto waiting = facility.signIn(QUrl(u"https://accounts.example/auth?state=s"_s),
                                           u"com.example.app"_s);
            into->emplace(co_await waiting);
        }(signIn, result);
        return result;
    }

    std::shared_ptr<RecordingLauncher> launcher = std::make_shared<RecordingLauncher>();
    std::shared_ptr<testing::VirtualClock> clock = std::make_shared<testing::VirtualClock>();
    BrowserSignIn signIn{launcher.get(), clock, std::chrono::minutes(5)};
};

TEST_F(BrowserSignInTest, CompletesWithTheFirstAddressOfTheScheme)
{
    const auto result = start();
    EXPECT_EQ(launcher->launched, QList<QUrl>{QUrl(u"https://accounts.example/auth?state=s"_s)});
    EXPECT_FALSE(signIn.deliver(QUrl(u"kestrovale://other"_s)));
    EXPECT_TRUE(signIn.deliver(QUrl(u"COM.example.app:/oauth2redirect?code=1"_s)));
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
    EXPECT_FALSE(signIn.deliver(QUrl(u"com.example.app:/oauth2redirect?code=1"_s)));
}

TEST_F(BrowserSignInTest, TimesOutAsFailed)
{
    const auto result = start();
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
    EXPECT_EQ(clock->pendingTimerCount(), 0);
}

TEST_F(BrowserSignInTest, ASecondSignInCancelsTheFirst)
{
    const auto first = start();
    const auto second = start();
    ASSERT_TRUE(testing::waitUntil([&] { return first->has_value(); }));
    EXPECT_EQ((*first)->end, BrowserSignInEnd::cancelled);
    EXPECT_TRUE(signIn.deliver(QUrl(u"com.example.app:/x"_s)));
    ASSERT_TRUE(testing::waitUntil([&] { return second->has_value(); }));
    EXPECT_EQ((*second)->end, BrowserSignInEnd::completed);
}

} // namespace
} // namespace kestrovale

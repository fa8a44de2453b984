/*
 * Checks how the router picks engines, asks for consent before the cloud is used, and decides
 * whether a cloud failure means switching to an engine on this computer. Engines are looked up by
 * kind, text or translation, and by place, and those that are unavailable are skipped. Consent
 * flows from a scripted question through the router into the consent object and, if remembered,
 * into the store. A used-up allowance marks the cloud as out until a time on the fixture's clock,
 * which the tests move by hand.
 */
#include "router_fixture.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/engine/testing/fake_host.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kestrovale {
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
namespace {

using testing::MemoryAiPreferences;
using testing::resultOf;
using testing::RouterFixture;
using testing::ScriptedAsk;

class AiRouterTest : public ::testing::Test, public RouterFixture
{};

TEST_F(AiRouterTest, PicksTheFirstAvailableEngineOfEachKindAndPlace)
{
    EXPECT_EQ(router.textDevice(), textDevice);
    EXPECT_EQ(router.textCloud(), textCloud);
    EXPECT_EQ(router.device(), device);
    EXPECT_EQ(router.cloud(), cloud);

    // Availability is looked at on each call, so the change shows at once. An unavailable engine
    // leaves its slot null and does not bring in one from the other place: router.device() still
    // returns its own engine.
    textDevice->setAvailable(false);
    cloud->setAvailable(false);
    EXPECT_EQ(router.textDevice(), nullptr);
    EXPECT_EQ(router.cloud(), nullptr);
    EXPECT_EQ(router.device(), device);
}

// List order decides between engines of one place. The first is returned while it is available,
// then the second takes over; with no cloud engine in the list, textCloud() is null.
TEST(AiRouter, TakesTheFirstOfSeveralEnginesOfOnePlaceThatIsAvailable)
{
    MemoryAiPreferences preferences;
    auto first = std::make_shared<testing::FakeTextEngine>(u"device:first"_s, false);
    auto second = std::make_shared<testing::FakeTextEngine>(u"device:second"_s, false);
    AiRouter router({.consent = std::make_shared<AiConsent>(u"k"_s, preferences.access()),
                     .textEngines = {first, second}});
    EXPECT_EQ(router.textDevice(), first);
    first->setAvailable(false);
    EXPECT_EQ(router.textDevice(), second);
    EXPECT_EQ(router.textCloud(), nullptr);
}

// One request: what the store holds beforehand, what the user replies, and what must follow. An
// empty stored leaves the key absent, and an empty answer is a dismissed question. asked counts
// how often the question was put, so 0 means the router decided without it.
struct ConsentRow {
    std::string name;
    bool cloudEngine;
    std::optional<bool> stored;
    std::optional<AiConsentAnswer> answer;
    bool go;
    int asked;
    bool allowedAfter;
    QList<MemoryAiPreferences::Write> writes;
};

class Consent : public ::testing::TestWithParam<ConsentRow>, public RouterFixture
{};

// Seeds the store, makes one request and checks the outcome, the number of questions, the consent
// left behind and the write log. Seeded values are not in that log, so the rows list only what the
// answer caused to be stored.
TEST_P(Consent, IsAskedBeforeTextGoesToTheCloud)
{
    const ConsentRow &row = GetParam();
    const QString key = AiConsent::translationKey.toString();
    if (row.stored)
        preferences.seed(key, *row.stored);
    ScriptedAsk user{.answer = row.answer};
    // The casts give both branches of the conditional the same base pointer type.
    const std::shared_ptr<TranslationEngine> engine = row.cloudEngine
        ? std::shared_ptr<TranslationEngine>(cloud)
        : std::shared_ptr<TranslationEngine>(device);

    EXPECT_EQ(resultOf(router.mayUse(engine, user.ask())), row.go);
    EXPECT_EQ(user.asked, row.asked);
    EXPECT_EQ(consent->allowed(), row.allowedAfter);
    EXPECT_EQ(preferences.writes(), row.writes);
}

const QString translationKey = AiConsent::translationKey.toString();

// In AiConsentAnswer the first flag allows and the second remembers. {false, true} still stores
// nothing, so a refusal covers that request alone, while {true, true} writes true under the key. A
// stored false counts as no answer yet: the question is put again, asked is 1, and dismissing it
// writes nothing.
INSTANTIATE_TEST_SUITE_P(
    Ai, Consent,
    ::testing::Values(
        ConsentRow{"an_on_device_engine_never_asks", false, std::nullopt, std::nullopt, true, 0, false, {}},
        ConsentRow{"a_dismissed_question_refuses_this_request",
                   true,
                   std::nullopt,
                   std::nullopt,
                   false,
                   1,
                   false,
                   {}},
        ConsentRow{"not_now_refuses_without_storing",
                   true,
                   std::nullopt,
                   AiConsentAnswer{false, true},
                   false,
                   1,
                   false,
                   {}},
        ConsentRow{"allowed_for_the_run",
                   true,
                   std::nullopt,
                   AiConsentAnswer{true, false},
                   true,
                   1,
                   true,
                   {}},
        ConsentRow{"allowed_and_remembered",
                   true,
                   std::nullopt,
                   AiConsentAnswer{true, true},
                   true,
                   1,
                   true,
                   {{translationKey, true}}},
        ConsentRow{"remembered_in_an_earlier_run", true, true, std::nullopt, true, 0, true, {}},
        ConsentRow{"revoked_in_an_earlier_run_asks_again", true, false, std::nullopt, false, 1, false, {}}),
    testing::RowName());

TEST_F(AiRouterTest, ADismissedQuestionIsAskedAgainAndARunPermissionIsNot)
{
    // A default ScriptedAsk gives no answer, which counts as a dismissal. Dismissals are not kept,
    // so two requests put two questions.
    ScriptedAsk dismissed;
    EXPECT_FALSE(resultOf(router.mayUse(cloud, dismissed.ask())));
    EXPECT_FALSE(resultOf(router.mayUse(cloud, dismissed.ask())));
    EXPECT_EQ(dismissed.asked, 2);

    // Allowed without remembering: the first request asks, and the second finds the consent
    // already held, so the count stays at 1.
    ScriptedAsk allows{.answer = AiConsentAnswer{true, false}};
    EXPECT_TRUE(resultOf(router.mayUse(cloud, allows.ask())));
    EXPECT_TRUE(resultOf(router.mayUse(cloud, allows.ask())));
    EXPECT_EQ(allows.asked, 1);
}

// The co_return is never reached, but it makes this function a coroutine. The exception is
// therefore kept in the task and surfaces when the task is awaited, not where the function is
// called.
QCoro::Task<std::optional<AiConsentAnswer>> brokenQuestion()
{
    throw std::runtime_error("the card could not be shown");
    co_return AiConsentAnswer{true, true};
}

// The router turns the exception into a plain refusal instead of passing it on. A null engine is
// refused too, even with an empty question, and none of these cases changes the store.
TEST_F(AiRouterTest, AQuestionThatBreaksDownOrNoEngineIsNoConsent)
{
    EXPECT_FALSE(resultOf(router.mayUse(cloud, [] { return brokenQuestion(); })));
    EXPECT_FALSE(consent->allowed());
    EXPECT_FALSE(resultOf(router.mayUse(nullptr, {})));
    EXPECT_FALSE(resultOf(router.mayUseText(nullptr, {})));
    EXPECT_TRUE(preferences.writes().isEmpty());
}

// Agreeing to send text writes under the text key only and leaves the translation consent ungiven.
// The later translation request must therefore put its own question, which is dismissed here.
TEST_F(AiRouterTest, TextAndTranslationsHaveSeparateConsents)
{
    ScriptedAsk allows{.answer = AiConsentAnswer{true, true}};
    EXPECT_TRUE(resultOf(router.mayUseText(textCloud, allows.ask())));
    EXPECT_TRUE(textConsent->allowed());
    EXPECT_FALSE(consent->allowed());
    EXPECT_EQ(preferences.writes(),
              (QList<MemoryAiPreferences::Write>{{AiConsent::textKey.toString(), true}}));

    ScriptedAsk dismisses;
    EXPECT_FALSE(resultOf(router.mayUse(cloud, dismisses.ask())));
    EXPECT_EQ(dismisses.asked, 1);
}

// One consent is remembered and the other holds for the run, yet both end up stored as false, so
// neither carries over.
TEST_F(AiRouterTest, RevokingTakesBackBothConsents)
{
    consent->allow(true);
    textConsent->allow(false);
    router.revokeConsent();
    EXPECT_FALSE(consent->allowed());
    EXPECT_FALSE(textConsent->allowed());
    EXPECT_EQ(preferences.value(AiConsent::translationKey.toString()), MemoryAiPreferences::Value(false));
    EXPECT_EQ(preferences.value(AiConsent::textKey.toString()), MemoryAiPreferences::Value(false));
}

// Both slots hold the same object. Revoking it once per slot would write and notify twice, because
// revoke() does both on each call, so the router must notice that the pointers are equal.
TEST(AiRouter, RevokesAConsentSharedByBothKindsOnce)
{
    MemoryAiPreferences preferences;
    auto shared = std::make_shared<AiConsent>(AiConsent::translationKey.toString(), preferences.access());
    AiRouter router({.consent = shared, .textConsent = shared});
    int notifications = 0;
    const auto listening = shared->observe([&] { ++notifications; });
    router.revokeConsent();
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(preferences.writes().size(), 1);
}

enum class DeviceEngines { none, textOnly, translationOnly, both };

// cannot is the value cloudCannot() returns; outAfter is what cloudOut() reports once that call is
// done.
struct CannotRow {
    std::string name;
    AiFailure failure;
    DeviceEngines devices;
    bool cannot;
    bool outAfter;
};

class CloudCannot : public ::testing::TestWithParam<CannotRow>, public RouterFixture
{};

TEST_P(CloudCannot, TellsWhetherToSwitchAndMarksAUsedUpAllowance)
{
    const CannotRow &row = GetParam();
    textDevice->setAvailable(row.devices == DeviceEngines::textOnly || row.devices == DeviceEngines::both);
    device->setAvailable(row.devices == DeviceEngines::translationOnly || row.devices == DeviceEngines::both);
    // The order matters: cloudCannot() both answers and marks the cloud as out, and the next line
    // reads that mark.
    EXPECT_EQ(router.cloudCannot(row.failure), row.cannot);
    EXPECT_EQ(router.cloudOut(), row.outAfter);
}

const AiFailure limit = AiFailure::limitUntil(std::nullopt);

// A limit always means the cloud cannot serve, but it marks the cloud as out only if some engine
// on this computer, of either kind, is available. Being offline also calls for a switch but leaves
// no mark, so the cloud can be tried again at once. The other failures give no reason to switch,
// even with both engines here.
INSTANTIATE_TEST_SUITE_P(
    Ai, CloudCannot,
    ::testing::Values(
        CannotRow{"limit_with_no_engine_on_this_computer", limit, DeviceEngines::none, true, false},
        CannotRow{"limit_with_a_text_engine_here", limit, DeviceEngines::textOnly, true, true},
        CannotRow{"limit_with_a_translation_engine_here", limit, DeviceEngines::translationOnly, true, true},
        CannotRow{"offline", AiFailureKind::offline, DeviceEngines::both, true, false},
        CannotRow{"busy", AiFailureKind::busy, DeviceEngines::both, false, false},
        CannotRow{"failed", AiFailureKind::failed, DeviceEngines::both, false, false},
        CannotRow{"too_long", AiTooLong{TooLongPart::text, 20000}, DeviceEngines::both, false, false},
        CannotRow{"unwritten", AiUnwritten{}, DeviceEngines::both, false, false},
        CannotRow{"cancelled", AiCancelled{}, DeviceEngines::both, false, false}),
    testing::RowName());

// The end is exclusive: at 71 h 59 min the cloud is still out, and at exactly 72 h it is back.
TEST_F(AiRouterTest, TheCloudIsOutUntilTheAllowanceRenews)
{
    const DateTime renewal = clock->currentUtc().addMicroseconds(std::chrono::microseconds(72h).count());
    EXPECT_TRUE(router.cloudCannot(AiFailure::limitUntil(renewal)));
    clock->advance(72h - 1min);
    EXPECT_TRUE(router.cloudOut());
    clock->advance(1min);
    EXPECT_FALSE(router.cloudOut());
}

// Checks at 59 and 60 minutes. Had the offline failure at minute 59 restarted the hour, the cloud
// would still be out at minute 60.
TEST_F(AiRouterTest, WithoutARenewalTimeTheCloudIsOutForAnHour)
{
    int notifications = 0;
    const auto listening = router.observe([&] { ++notifications; });
    markCloudOut();
    EXPECT_EQ(notifications, 1);
    clock->advance(59min);
    EXPECT_TRUE(router.cloudOut());
    // Another failure that cannot serve neither clears nor moves it.
    EXPECT_TRUE(router.cloudCannot(AiFailureKind::offline));
    clock->advance(1min);
    EXPECT_FALSE(router.cloudOut());
}

// The mark is a point in wall-clock time, not a running timer, so a jump of 24 h passes the
// one-hour end although no time has elapsed.
TEST_F(AiRouterTest, TheCloudOutTimeFollowsTheWallClock)
{
    markCloudOut();
    // The user sets the computer's clock a day ahead.
    clock->stepWallClock(24h);
    EXPECT_FALSE(router.cloudOut());
}

// One microsecond in the past is enough. The failed request still cannot be served by the cloud,
// so the call returns true, but later requests may go there.
TEST_F(AiRouterTest, ARenewalTimeAlreadyPastLeavesTheCloudIn)
{
    const DateTime past = clock->currentUtc().addMicroseconds(-1);
    EXPECT_TRUE(router.cloudCannot(AiFailure::limitUntil(past)));
    EXPECT_FALSE(router.cloudOut());
}

} // namespace
} // namespace kestrovale

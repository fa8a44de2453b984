/*
 * Checks a single consent that can be given for the current run or remembered in the preference
 * store. A run permission lives in the object alone, so a second object over the same store stands
 * in for the next run and shows what was kept. Allowing and revoking notify observers, and
 * revoking stores false instead of removing the key.
 */
#include "kestrovale/ai/ai_consent.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

using testing::MemoryAiPreferences;

const QString key = AiConsent::translationKey.toString();

class AiConsentTest : public ::testing::Test
{
protected:
    AiConsentTest()
    {
        connection = consent.observe([this] { ++notifications; });
    }

    MemoryAiPreferences preferences;
    AiConsent consent{key, preferences.access()};
    int notifications = 0;
    ScopedConnection connection;
};

TEST_F(AiConsentTest, IsNeverAssumed)
{
    EXPECT_FALSE(consent.allowed());
    EXPECT_FALSE(consent.remembered());
    EXPECT_TRUE(preferences.writes().isEmpty());
}

// The permission is held in the object: allowed() is true while remembered() is false and the
// write log is empty. A fresh object over the same store therefore starts without it.
TEST_F(AiConsentTest, AllowedForTheRunStoresNothing)
{
    consent.allow(false);
    EXPECT_TRUE(consent.allowed());
    EXPECT_FALSE(consent.remembered());
    EXPECT_TRUE(preferences.writes().isEmpty());
    EXPECT_EQ(notifications, 1);

    // The next run starts without it.
    const AiConsent nextRun(key, preferences.access());
    EXPECT_FALSE(nextRun.allowed());
}

TEST_F(AiConsentTest, ARememberedAnswerHoldsInLaterRuns)
{
    consent.allow(true);
    EXPECT_EQ(preferences.writes(), (QList<MemoryAiPreferences::Write>{{key, true}}));
    const AiConsent nextRun(key, preferences.access());
    EXPECT_TRUE(nextRun.allowed());
    EXPECT_TRUE(nextRun.remembered());
}

// Unlike a setter that ignores an unchanged value, allow() notifies on each call, so observers
// must cope with repeats.
TEST_F(AiConsentTest, AllowingAgainStillNotifies)
{
    consent.allow(false);
    consent.allow(false);
    EXPECT_EQ(notifications, 2);
}

// Nothing had been stored, yet revoking still writes false. The two notifications are one for
// allow() and one for revoke().
TEST_F(AiConsentTest, RevokingARunPermissionWritesFalseUnderTheKey)
{
    consent.allow(false);
    consent.revoke();
    EXPECT_FALSE(consent.allowed());
    EXPECT_EQ(preferences.writes(), (QList<MemoryAiPreferences::Write>{{key, false}}));
    EXPECT_TRUE(preferences.contains(key));
    EXPECT_EQ(notifications, 2);
}

TEST_F(AiConsentTest, RevokingARememberedAnswerKeepsTheKeyAsFalse)
{
    preferences.seed(key, true);
    EXPECT_TRUE(consent.allowed());
    consent.revoke();
    EXPECT_FALSE(consent.allowed());
    EXPECT_EQ(preferences.value(key), MemoryAiPreferences::Value(false));
}

// The value must be a boolean; the text "true" is not converted.
TEST_F(AiConsentTest, AStoredTextIsNoConsent)
{
    preferences.seed(key, u"true"_s);
    EXPECT_FALSE(consent.allowed());
}

} // namespace
} // namespace kestrovale

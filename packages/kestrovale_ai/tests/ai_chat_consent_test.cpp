/*
 * Drives per-provider chat consent over an in-memory preference store and checks three things: the
 * answers given, the log of writes and the number of notifications. Consent is read from the store
 * when it is asked for, so a value seeded after construction still counts. A stored boolean true
 * grants it, while a missing key, a stored false or a text does not. Seeding is not logged as a
 * write, so the write lists hold just what the consent object stored itself.
 */
#include "kestrovale/ai/ai_chat_consent.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

using testing::MemoryAiPreferences;

const QString anthropicKey = u"desk.ai.chatConsent.anthropic"_s;
const QString openaiKey = u"desk.ai.chatConsent.openai"_s;

class AiChatConsentTest : public ::testing::Test
{
protected:
    AiChatConsentTest()
    {
        connection = consent.observe([this] { ++notifications; });
    }

    MemoryAiPreferences preferences;
    // Needs the store above it to be constructed first, since members are initialised in
    // declaration order.
    AiChatConsent consent{preferences.access()};
    int notifications = 0;
    // Declared last so that it is destroyed first, before the counter its callback increments.
    ScopedConnection connection;
};

TEST(AiChatConsentKeys, NameTheProvider)
{
    EXPECT_EQ(AiChatConsent::keyOf(AiProvider::anthropic), anthropicKey);
    EXPECT_EQ(AiChatConsent::keyOf(AiProvider::openai), openaiKey);
}

TEST_F(AiChatConsentTest, IsNeverAssumed)
{
    EXPECT_FALSE(consent.allowed(AiProvider::anthropic));
    EXPECT_FALSE(consent.allowed(AiProvider::openai));
    EXPECT_FALSE(consent.anyAllowed());
    EXPECT_TRUE(preferences.writes().isEmpty());
}

TEST_F(AiChatConsentTest, AllowingOneProviderLeavesTheOtherAsking)
{
    consent.allow(AiProvider::openai);
    EXPECT_TRUE(consent.allowed(AiProvider::openai));
    EXPECT_FALSE(consent.allowed(AiProvider::anthropic));
    EXPECT_TRUE(consent.anyAllowed());
    EXPECT_EQ(preferences.writes(), (QList<MemoryAiPreferences::Write>{{openaiKey, true}}));
    EXPECT_EQ(notifications, 1);
}

TEST_F(AiChatConsentTest, ReadsWhatAnEarlierRunRemembered)
{
    preferences.seed(anthropicKey, true);
    preferences.seed(openaiKey, false);
    EXPECT_TRUE(consent.allowed(AiProvider::anthropic));
    EXPECT_FALSE(consent.allowed(AiProvider::openai));
    EXPECT_TRUE(consent.anyAllowed());
}

TEST_F(AiChatConsentTest, RevokeWritesFalseForEveryProvider)
{
    preferences.seed(anthropicKey, true);
    consent.revoke();
    EXPECT_FALSE(consent.anyAllowed());
    // Revoking stores an explicit false even for the provider that had no value, in the order
    // anthropic, openai. The two writes are reported by a single notification.
    EXPECT_EQ(preferences.writes(),
              (QList<MemoryAiPreferences::Write>{{anthropicKey, false}, {openaiKey, false}}));
    EXPECT_EQ(notifications, 1);
}

TEST_F(AiChatConsentTest, AValueOfTheWrongTypeIsNoConsent)
{
    preferences.seed(anthropicKey, u"true"_s);
    EXPECT_FALSE(consent.allowed(AiProvider::anthropic));
}

} // namespace
} // namespace kestrovale

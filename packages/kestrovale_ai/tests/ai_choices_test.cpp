/*
 * Checks where AI actions may run and the switch that turns AI off, both kept in an in-memory
 * preference store. Choices are stored by name under one key per action, except for the assistant,
 * which has no key, and the switch is stored as a boolean. Observers hear about real changes only,
 * and a callback given at construction releases the model when the switch goes on. Storing,
 * notifying and releasing happen in that order, which the last test pins down.
 */
#include "kestrovale/ai/ai_choices.h"
#include "kestrovale/ai/testing/memory_ai_preferences.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

namespace kestrovale {
using namespace Qt::StringLiterals;
namespace {

using testing::MemoryAiPreferences;

class AiChoicesTest : public ::testing::Test
{
protected:
    AiChoicesTest()
    {
        connection = choices.observe([this] { ++notifications; });
    }

    MemoryAiPreferences preferences;
    int releases = 0;
    // The callback captures this but runs only when AI is switched off, so it counts releases
    // separately from notifications.
    AiChoices choices{preferences.access(), [this] { ++releases; }};
    int notifications = 0;
    ScopedConnection connection;
};

struct StoredRow {
    std::string name;
    // An empty optional leaves the key absent, which is a different case from storing an empty
    // text.
    std::optional<MemoryAiPreferences::Value> stored;
    std::optional<AiWhere> expected;
};

class StoredWhere : public ::testing::TestWithParam<StoredRow>
{};

// Anything but an exact member name reads as no choice: "cloud" gives AiWhere::cloud, while
// "Cloud", the empty text and a boolean give nullopt. No release callback is passed, because
// reading never switches AI off.
TEST_P(StoredWhere, ReadsOnlyAMemberName)
{
    MemoryAiPreferences preferences;
    if (GetParam().stored)
        preferences.seed(u"desk.ai.where.rewrite"_s, *GetParam().stored);
    const AiChoices choices(preferences.access(), {});
    EXPECT_EQ(choices.whereFor(AiAction::rewrite), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Ai, StoredWhere,
                         ::testing::Values(StoredRow{"automatic", u"automatic"_s, AiWhere::automatic},
                                           StoredRow{"cloud", u"cloud"_s, AiWhere::cloud},
                                           StoredRow{"device", u"device"_s, AiWhere::device},
                                           StoredRow{"nothing_stored", std::nullopt, std::nullopt},
                                           StoredRow{"an_unknown_name", u"everywhere"_s, std::nullopt},
                                           StoredRow{"a_name_in_other_letters", u"Cloud"_s, std::nullopt},
                                           StoredRow{"the_empty_text", QString(), std::nullopt},
                                           StoredRow{"a_flag", true, std::nullopt}),
                         testing::RowName());

TEST(AiChoices, EachActionButTheAssistantHasItsKey)
{
    EXPECT_EQ(AiChoices::whereKeyFor(AiAction::translate), u"desk.ai.where.translate"_s);
    EXPECT_EQ(AiChoices::whereKeyFor(AiAction::fix), u"desk.ai.where.fix"_s);
    EXPECT_EQ(AiChoices::whereKeyFor(AiAction::rewrite), u"desk.ai.where.rewrite"_s);
    EXPECT_EQ(AiChoices::whereKeyFor(AiAction::write), u"desk.ai.where.write"_s);
    EXPECT_EQ(AiChoices::whereKeyFor(AiAction::assistant), std::nullopt);
}

TEST_F(AiChoicesTest, AChoiceIsStoredByNameAndNotifiesOnlyWhenItChanges)
{
    choices.choose(AiAction::fix, AiWhere::device);
    EXPECT_EQ(preferences.value(u"desk.ai.where.fix"_s), MemoryAiPreferences::Value(u"device"_s));
    EXPECT_EQ(choices.whereFor(AiAction::fix), AiWhere::device);
    EXPECT_EQ(notifications, 1);

    // Choosing the same place again is no change, so both the notification count and the write log
    // stay at 1.
    choices.choose(AiAction::fix, AiWhere::device);
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(preferences.writes().size(), 1);

    // Choosing nothing removes the key instead of storing a value. The log records the removal as
    // a write whose value is nullopt.
    choices.choose(AiAction::fix, std::nullopt);
    EXPECT_FALSE(preferences.contains(u"desk.ai.where.fix"_s));
    EXPECT_EQ(preferences.writes().last(),
              (MemoryAiPreferences::Write{u"desk.ai.where.fix"_s, std::nullopt}));
    EXPECT_EQ(notifications, 2);
}

// The stored "everywhere" already reads as no choice, so choosing nothing is not a change and
// nobody is notified. Choosing the cloud afterwards is one, which brings the count to 1.
TEST_F(AiChoicesTest, AnUnknownStoredNameIsLeftAloneWhenNoChoiceIsMade)
{
    preferences.seed(u"desk.ai.where.write"_s, u"everywhere"_s);
    choices.choose(AiAction::write, std::nullopt);
    EXPECT_EQ(notifications, 0);
    choices.choose(AiAction::write, AiWhere::cloud);
    EXPECT_EQ(choices.whereFor(AiAction::write), AiWhere::cloud);
    EXPECT_EQ(notifications, 1);
}

TEST_F(AiChoicesTest, NoKeyIsEverWrittenForTheAssistant)
{
    // Passes every kind of argument, including no choice. With no key to store under, the call
    // must neither write nor notify.
    for (const auto where : {std::optional(AiWhere::automatic), std::optional(AiWhere::cloud),
                             std::optional(AiWhere::device), std::optional<AiWhere>()})
        choices.choose(AiAction::assistant, where);
    EXPECT_TRUE(preferences.writes().isEmpty());
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(choices.whereFor(AiAction::assistant), std::nullopt);
}

TEST_F(AiChoicesTest, SwitchingOffReleasesTheModelOnceEachTime)
{
    EXPECT_FALSE(choices.off());
    // The switch is off by default, so this asks for the current state and must not leave a stored
    // false behind.
    choices.setOff(false);
    EXPECT_TRUE(preferences.writes().isEmpty());

    choices.setOff(true);
    EXPECT_TRUE(choices.off());
    EXPECT_EQ(preferences.value(u"desk.ai.off"_s), MemoryAiPreferences::Value(true));
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(notifications, 1);

    choices.setOff(true);
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(notifications, 1);

    // Switching AI back on notifies but releases nothing: releases stay at 1 while notifications
    // go to 2. The next setOff(true) is a real change again and releases a second time.
    choices.setOff(false);
    EXPECT_FALSE(choices.off());
    EXPECT_EQ(releases, 1);
    EXPECT_EQ(notifications, 2);

    choices.setOff(true);
    EXPECT_EQ(releases, 2);
}

// The release callback looks at the store and the counter at the moment it runs. Both flags start
// false, so the test also fails if the callback never runs, or if it runs before the value is
// stored or before the observer has been called exactly once.
TEST_F(AiChoicesTest, TheModelIsReleasedAfterTheSwitchIsStoredAndHeard)
{
    bool heardFirst = false;
    bool storedFirst = false;
    AiChoices ordered(preferences.access(), [&] {
        storedFirst = preferences.value(u"desk.ai.off"_s) == MemoryAiPreferences::Value(true);
        heardFirst = notifications == 1;
    });
    const auto listening = ordered.observe([this] { ++notifications; });
    ordered.setOff(true);
    EXPECT_TRUE(storedFirst);
    EXPECT_TRUE(heardFirst);
}

} // namespace
} // namespace kestrovale

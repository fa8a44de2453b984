/*
 * Checks how a Collection travels to and from JSON, which ill-typed input it refuses or tolerates,
 * and what a rename does to the automatic name flag.
 */
#include "kestrovale/domain/collection.h"

#include <gtest/gtest.h>

using namespace kestrovale;

TEST(Collection, MapWritesOptionalKeysOnlyWhenSetAndReadsBack)
{
    // The colour value is above 2147483647, so a signed 32-bit field could not bring it back.
    Collection full{QStringLiteral("c1"), QStringLiteral("Talks"), 4294915935LL,
                    DateTime::parseIso(u"2024-01-02T03:04:05.000Z"), true};
    const OrderedJson map = full.toJson();
    EXPECT_EQ(
        map.dump(),
        R"({"id":"c1","name":"Talks","colorValue":4294915935,"createdAt":"2024-01-02T03:04:05.000Z","nameIsAuto":true})");
    EXPECT_EQ(Collection::fromJson(map), full);

    const Collection plain{QStringLiteral("c2"), QStringLiteral("x")};
    EXPECT_EQ(plain.toJson().dump(), R"({"id":"c2","name":"x"})");
}

TEST(Collection, FromMapRefusesOrDropsIllTypedValues)
{
    // A missing or ill-typed id or name, an empty id, or a non-object root refuses the whole
    // collection; bad optional values do not.
    const struct {
        const char *json;
        bool accepted;
    } cases[] = {
        {R"({"id":"","name":"x"})", false},
        {R"({"id":1,"name":"x"})", false},
        {R"({"id":"a"})", false},
        {R"([1])", false},
        {R"({"id":"a","name":"x","colorValue":1.5,"createdAt":"soon","nameIsAuto":"true"})", true},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Collection::fromJson(OrderedJson::parse(c.json)).has_value(), c.accepted) << c.json;

    const auto lenient = Collection::fromJson(OrderedJson::parse(
        R"({"id":"a","name":"x","colorValue":1.5,"createdAt":"soon","nameIsAuto":"true"})"));
    // 1.5 is no integer, "soon" no date and the string "true" no boolean, so each field stays
    // unset.
    EXPECT_FALSE(lenient->colorValue);
    EXPECT_FALSE(lenient->createdAt);
    EXPECT_FALSE(lenient->nameIsAuto);
}

TEST(Collection, RenamingClearsTheAutomaticName)
{
    const Collection automatic{QStringLiteral("c"), QStringLiteral("New"), std::nullopt, std::nullopt, true};
    const Collection renamed = automatic.copyWith(QStringLiteral("Keynotes"));
    EXPECT_EQ(renamed.name, QStringLiteral("Keynotes"));
    EXPECT_FALSE(renamed.nameIsAuto);
    EXPECT_EQ(renamed.id, automatic.id);
}

/*
 * Checks the mapping between enum members and their names, both as declared and in snake case. An
 * enum joins in by declaring enumNamesOf beside itself, where argument-dependent lookup finds it,
 * and the NamedEnum concept shuts out types that have no such function.
 */
#include "kestrovale/core/enum_names.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {
enum class Sample { plain, speechToText, x };
// The parameter only selects the overload by its type. The list holds names without values, so its
// order must follow the enumerators: the second name belongs to the second member.
constexpr auto enumNamesOf(Sample)
{
    return enumNameList(u"Sample", {u"plain", u"speechToText", u"x"});
}
enum class Unnamed { a, b };
// Only an enum with names declared takes part; the others do not compile
// against the name functions.
static_assert(NamedEnum<Sample>);
static_assert(!NamedEnum<Unnamed>);
static_assert(!NamedEnum<int>);
} // namespace

TEST(EnumNames, NamesEveryMemberBothWays)
{
    const struct {
        Sample value;
        const char16_t *name;
        const char16_t *snake;
    } cases[] = {
        {Sample::plain, u"plain", u"plain"},
        {Sample::speechToText, u"speechToText", u"speech_to_text"},
        {Sample::x, u"x", u"x"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(enumName(c.value), QStringView(c.name));
        EXPECT_EQ(enumFromName<Sample>(c.name), c.value);
        EXPECT_EQ(snakeCaseEnumName(c.value), QStringView(c.snake));
        EXPECT_EQ(enumFromSnakeCaseName<Sample>(c.snake), c.value);
    }
    EXPECT_EQ(toString(Sample::speechToText), u"Sample.speechToText"_s);
}

TEST(EnumNames, UnknownAndMisspelledNamesFindNothing)
{
    EXPECT_EQ(enumFromName<Sample>(u"Plain"), std::nullopt);
    EXPECT_EQ(enumFromName<Sample>(u"speech_to_text"), std::nullopt);
    EXPECT_EQ(enumFromName<Sample>(u""), std::nullopt);
    // Each lookup accepts its own spelling only; neither falls back to the other form.
    EXPECT_EQ(enumFromSnakeCaseName<Sample>(u"speechToText"), std::nullopt);
    EXPECT_EQ(enumFromSnakeCaseName<Sample>(u"_plain"), std::nullopt);
}

TEST(EnumNames, SnakeCaseStartsNoNameWithAnUnderscore)
{
    // A capital becomes an underscore and a small letter, except at the start, where "_deaf" would
    // result.
    EXPECT_EQ(snakeCase(u"Deaf"), u"deaf"_s);
    EXPECT_EQ(snakeCase(u""), QString());
}

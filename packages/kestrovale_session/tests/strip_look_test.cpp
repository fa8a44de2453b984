/*
 * Tests how a StripLook is read from JSON, written, copied and hashed. Values pass through the
 * same normalising whether they come from of(), fromJson() or copyWith(), so two looks can be
 * compared directly. The expected looks are built with of() and name just the values that differ
 * from the defaults.
 */
#include "kestrovale/session/strip_look.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

struct LookRow {
    const char *name;
    const char *json;
    StripLook look;
};

// A number outside its range moves to the nearest end, while a value of the wrong type, or one
// that is not finite, gives the default. Fractions of word counts are cut off. A colour with alpha
// 0 gives white, and another alpha becomes full: 2164195328 is 0x80FF0000 and reads as 0xFFFF0000.
// Words ahead of 14 without "v":2 count as a legacy value and read as the default 0; 15 is kept.
// Highlight names are case-sensitive.
TEST(StripLook, ReadsEachValueClampedOrAtItsDefault)
{
    // clang-format off
    const std::vector<LookRow> rows = {
        {"empty object", "{}", StripLook()},
        {"not an object", "[1]", StripLook()},
        {"colour 0", R"({"c":0})", StripLook()},
        {"colour without alpha", R"({"c":16711680})", StripLook()},
        {"colour half transparent", R"({"c":2164195328})", StripLook::of({.color = 0xFFFF0000u})},
        {"colour as a real", R"({"c":4278190335.0})", StripLook()},
        {"colour beyond 32 bits", R"({"c":4294967296})", StripLook()},
        {"legacy words ahead", R"({"wa":14})", StripLook()},
        {"versioned words ahead", R"({"wa":14,"v":2})", StripLook::of({.wordsAfter = 14})},
        {"legacy words ahead other than 14", R"({"wa":15})", StripLook::of({.wordsAfter = 15})},
        {"too many words ahead", R"({"wa":99})", StripLook::of({.wordsAfter = 60})},
        {"words behind below 0", R"({"wb":-3})", StripLook::of({.wordsBefore = 0})},
        {"fractional words behind", R"({"wb":7.8})", StripLook::of({.wordsBefore = 7})},
        {"huge words behind", R"({"wb":1e300})", StripLook::of({.wordsBefore = 30})},
        {"font as a text", R"({"fs":"1.2"})", StripLook()},
        {"font below its range", R"({"fs":0.1,"ls":3})", StripLook::of({.fontScale = 0.6, .lineSpacing = 2.0})},
        {"opacity above 1", R"({"o":1.7})", StripLook::of({.opacity = 1.0})},
        {"opacity not finite", R"({"o":1e400})", StripLook()},
        {"unknown highlight", R"({"hl":"Glow"})", StripLook()},
        {"paragraphs as a number", R"({"par":1,"hl":"plain"})", StripLook::of({.highlight = u"plain"_s})},
    };
    // clang-format on
    for (const LookRow &row : rows) {
        // Names the row in a failure, as the comparison below is the same line for all of them.
        SCOPED_TRACE(row.name);
        EXPECT_EQ(StripLook::fromJson(parseJson(QString::fromUtf8(row.json))), row.look);
    }
}

// Fixes the defaults too: changing one changes what a look with missing keys reads as.
TEST(StripLook, TheDefaultLookIsWrittenInItsKeyOrder)
{
    EXPECT_EQ(
        StripLook().toJson().dump(),
        R"({"o":0.84,"hl":"karaoke","c":4294967295,"fs":1.0,"ls":1.4,"par":false,"wb":6,"wa":0,"v":2})");
}

TEST(StripLook, ReadingWhatWasWrittenGivesTheSameLook)
{
    // The second look has 14 words ahead, which survives only because "v":2 is written along. Its
    // colour has a partial alpha, so it also needs of() to normalise as reading does.
    const std::vector<StripLook> looks = {
        StripLook(),
        StripLook::of({0.0, u"glow"_s, 0x80123456u, 2.6, 1.1, true, 0, 14}),
        StripLook::of({0.333, u"bionic"_s, 0xFF000000u, 0.6, 2.0, false, 30, 60}),
    };
    for (const StripLook &look : looks)
        EXPECT_EQ(StripLook::fromJson(parseJson(QString::fromStdString(look.toJson().dump()))), look);
}

TEST(StripLook, CopyWithNormalisesTheChangedValues)
{
    // 4.0 is lowered to 1.0 and -1 raised to 0, as when reading.
    const StripLook look = StripLook().copyWith({.opacity = 4.0, .wordsAfter = -1});
    EXPECT_EQ(look.opacity(), 1.0);
    EXPECT_EQ(look.wordsAfter(), 0);
    EXPECT_EQ(look.wordsBefore(), 6);
    // With no changes given, earlier changes stay and do not fall back to the defaults.
    EXPECT_EQ(look.copyWith({}), look);
}

TEST(StripLook, EqualLooksHashAlike)
{
    // 0.84 is the default opacity, so the first two looks are equal and must collapse into one
    // entry.
    const QSet<StripLook> looks = {StripLook(), StripLook::of({.opacity = 0.84}),
                                   StripLook::of({.paragraphs = true})};
    EXPECT_EQ(looks.size(), 2);
}

} // namespace

// Which version a screen reads and when a frame is worth sending, as
// plain values.
#include "kestrovale/core/testing/row_name.h"
#include "hub/screen_frames.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// The orig value equals the hash of talk(), which ties this version to that text. The second block
// has an id but no German words, so blocks and ids keep the same length.
ScriptVersionMessage german()
{
    return {.orig = u"h1"_s, .lang = u"de"_s, .blocks = {u"Guten Abend"_s, u""_s}, .ids = {u"b1"_s, u"b2"_s}};
}

// Carries German and French but no Italian, so the rows can ask for a language the script has and
// for one it lacks.
SessionScriptMessage talk()
{
    return {.id = u"s1"_s,
            .text = u"Good evening\n\nWelcome"_s,
            .hash = u"h1"_s,
            .versions = {german(),
                         {.orig = u"h1"_s, .lang = u"fr"_s, .blocks = {u"Bonsoir"_s}, .ids = {u"b1"_s}}}};
}

// The expected frame is compared as a whole, so fields a row leaves out are checked as well, at
// their defaults.
struct FrameRow {
    std::string name;
    std::optional<SessionScriptMessage> shared;
    std::optional<QString> language;
    bool strip = false;
    ScriptVersionMessage expected;
};

// GoogleTest finds this through argument-dependent lookup, so it has to stay in the namespace of
// FrameRow. Without it a failure would print the row as raw bytes.
void PrintTo(const FrameRow &row, std::ostream *out)
{
    *out << row.name;
}

class VersionFrames : public ::testing::TestWithParam<FrameRow>
{};

TEST_P(VersionFrames, AScreenReadsItsLanguageOrTheUntranslatedText)
{
    EXPECT_EQ(versionFrameFor(GetParam().shared, GetParam().language, GetParam().strip), GetParam().expected);
}

// A missing language and no language give the same frame: the script's hash "h1" with no language
// and no blocks. Without a script the hash is empty too, yet the strip flag is still carried over.
INSTANTIATE_TEST_SUITE_P(
    Frames, VersionFrames,
    ::testing::Values(
        FrameRow{.name = "the chosen language", .shared = talk(), .language = u"de"_s, .expected = german()},
        FrameRow{.name = "the chosen language for a strip",
                 .shared = talk(),
                 .language = u"de"_s,
                 .strip = true,
                 .expected = german().asForStrip(true)},
        FrameRow{.name = "a language the script lacks",
                 .shared = talk(),
                 .language = u"it"_s,
                 .expected = {.orig = u"h1"_s}},
        FrameRow{.name = "no language",
                 .shared = talk(),
                 .language = std::nullopt,
                 .expected = {.orig = u"h1"_s}},
        FrameRow{.name = "no script",
                 .shared = std::nullopt,
                 .language = u"de"_s,
                 .strip = true,
                 .expected = {.orig = {}, .strip = true}}),
    kestrovale::testing::RowName());

// An empty previous means the screen was never sent a version, which differs from having been sent
// an untranslated frame.
struct OwedRow {
    std::string name;
    std::optional<ScriptVersionMessage> previous;
    ScriptVersionMessage frame;
    bool owed = false;
};

void PrintTo(const OwedRow &row, std::ostream *out)
{
    *out << row.name;
}

class VersionFramesOwed : public ::testing::TestWithParam<OwedRow>
{};

TEST_P(VersionFramesOwed, OnlyAChangeIsSent)
{
    EXPECT_EQ(versionFrameOwed(GetParam().previous, GetParam().frame), GetParam().owed);
}

// An untranslated frame is owed only when it replaces a translation, so going from "h1" to "h2"
// with no language on either side sends nothing. The last row keeps hash, language and ids and
// changes only "Guten Abend" to "Guten Abend!", so the comparison has to reach the text of the
// blocks.
INSTANTIATE_TEST_SUITE_P(
    Owed, VersionFramesOwed,
    ::testing::Values(
        OwedRow{.name = "the untranslated text to a screen never sent a version",
                .previous = std::nullopt,
                .frame = {.orig = u"h1"_s},
                .owed = false},
        OwedRow{.name = "a first version", .previous = std::nullopt, .frame = german(), .owed = true},
        OwedRow{.name = "the same version again", .previous = german(), .frame = german(), .owed = false},
        OwedRow{.name = "back to the untranslated text",
                .previous = german(),
                .frame = {.orig = u"h1"_s},
                .owed = true},
        OwedRow{.name = "another script while both are untranslated",
                .previous = ScriptVersionMessage{.orig = u"h1"_s},
                .frame = {.orig = u"h2"_s},
                .owed = false},
        OwedRow{.name = "the version's text changed",
                .previous = german(),
                .frame = {.orig = u"h1"_s,
                          .lang = u"de"_s,
                          .blocks = {u"Guten Abend!"_s, u""_s},
                          .ids = {u"b1"_s, u"b2"_s}},
                .owed = true}),
    kestrovale::testing::RowName());

} // namespace

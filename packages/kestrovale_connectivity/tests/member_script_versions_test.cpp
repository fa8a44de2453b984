/*
 * Script version messages are fed to MemberScriptVersions, which is then asked for the version
 * kept for one script. A table covers lookup, replacement, clearing by an empty language and the
 * limit of two scripts, comparing messages by value. A separate test compares the returned handles
 * themselves, to show when a held message is kept and when it is replaced.
 */
#include "kestrovale/connectivity/member_script_versions.h"
#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// An empty `lang` yields no blocks and ignores `block`, which is the form of a message that
// chooses no version.
ScriptVersionMessage version(const QString &orig, const QString &lang, const QString &block = u"Hallo"_s)
{
    return {.orig = orig, .lang = lang, .blocks = lang.isEmpty() ? QStringList{} : QStringList{block}};
}

struct VersionsRow {
    std::string name;
    std::vector<ScriptVersionMessage> taken;
    QString asked;
    std::optional<ScriptVersionMessage> expected;
};

// GoogleTest finds this by argument-dependent lookup and prints the row's name in place of its raw
// bytes.
void PrintTo(const VersionsRow &row, std::ostream *out)
{
    *out << row.name;
}

class MemberScriptVersionsTable : public ::testing::TestWithParam<VersionsRow>
{};

TEST_P(MemberScriptVersionsTable, AnswersTheVersionKeptForAScript)
{
    MemberScriptVersions versions;
    for (const ScriptVersionMessage &message : GetParam().taken)
        versions.take(message);
    // The answer may be null, so it is copied into an optional; absence and content are then
    // checked in one comparison.
    const auto found = versions.forScript(GetParam().asked);
    EXPECT_EQ(found ? std::optional(*found) : std::nullopt, GetParam().expected);
}

// The limit counts scripts by how recently they were taken. After a, b, c the script a is gone;
// after a, b, a, c the second a has moved ahead of b, so a is kept.
INSTANTIATE_TEST_SUITE_P(
    Versions, MemberScriptVersionsTable,
    ::testing::Values(
        VersionsRow{.name = "nothing taken", .taken = {}, .asked = u"a"_s, .expected = std::nullopt},
        VersionsRow{.name = "the one for the script",
                    .taken = {version(u"a"_s, u"de"_s), version(u"b"_s, u"fr"_s)},
                    .asked = u"a"_s,
                    .expected = version(u"a"_s, u"de"_s)},
        VersionsRow{.name = "a later one for the same script replaces it",
                    .taken = {version(u"a"_s, u"de"_s), version(u"a"_s, u"fr"_s, u"Salut"_s)},
                    .asked = u"a"_s,
                    .expected = version(u"a"_s, u"fr"_s, u"Salut"_s)},
        VersionsRow{.name = "one without a language chooses none",
                    .taken = {version(u"a"_s, u"de"_s), version(u"a"_s, u""_s)},
                    .asked = u"a"_s,
                    .expected = std::nullopt},
        VersionsRow{.name = "no script reads none even beside a version without a hash",
                    .taken = {version(u""_s, u"de"_s)},
                    .asked = u""_s,
                    .expected = std::nullopt},
        VersionsRow{.name = "only the two newest scripts keep one",
                    .taken = {version(u"a"_s, u"de"_s), version(u"b"_s, u"de"_s), version(u"c"_s, u"de"_s)},
                    .asked = u"a"_s,
                    .expected = std::nullopt},
        VersionsRow{.name = "taking one again makes it the newest",
                    .taken = {version(u"a"_s, u"de"_s), version(u"b"_s, u"de"_s), version(u"a"_s, u"de"_s),
                              version(u"c"_s, u"de"_s)},
                    .asked = u"a"_s,
                    .expected = version(u"a"_s, u"de"_s)}),
    kestrovale::testing::RowName());

TEST(MemberScriptVersionsTest, AnEqualMessageKeepsTheHeldOneAndChangesNothing)
{
    MemberScriptVersions versions;
    EXPECT_TRUE(versions.take(version(u"a"_s, u"de"_s)));
    const auto held = versions.forScript(u"a"_s);
    // take() reports whether anything changed: true for the first message, false for an equal one.
    EXPECT_FALSE(versions.take(version(u"a"_s, u"de"_s)));
    EXPECT_EQ(versions.forScript(u"a"_s), held) << "the same object, so a screen built from it stays";
    // Script and language are the same as before; the different block alone makes it a new version
    // with a new object.
    EXPECT_TRUE(versions.take(version(u"a"_s, u"de"_s, u"Tschüss"_s)));
    EXPECT_NE(versions.forScript(u"a"_s), held);
}

} // namespace

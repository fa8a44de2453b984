/*
 * Pins down the content hashes, the JSON form of a SessionSnapshot, and the functions that read
 * commands, tokens and credentials from a JSON tree. Trees built in code can hold unsigned 64-bit
 * numbers or reals where parsed text would hold others, so the tests feed such kinds in directly.
 */
#include "kestrovale/session/session_hash.h"
#include "kestrovale/session/session_message.h"
#include "kestrovale/session/session_snapshot.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Hosts and members can compare hashes only if both feed the same units, so fixed results are
// expected here.
TEST(SessionHashTest, HashesWholeUtf16Units)
{
    EXPECT_EQ(sessionContentHash(u""), u"cbf29ce484222325"_s);
    EXPECT_EQ(sessionContentHash(u"abc"), u"e71fa2190541574b"_s);
    // One unit 0xE9, not its two UTF-8 bytes.
    EXPECT_NE(sessionContentHash(u"\u00e9"), sessionContentHash(u"\u00c3\u00a9"));
}

TEST(SessionHashTest, AFormatJoinsTheTextBehindNulFmtNul)
{
    EXPECT_EQ(sessionScriptHash(u"abc", std::nullopt), sessionContentHash(u"abc"));
    // An empty format counts as no format; no separator is added for it.
    EXPECT_EQ(sessionScriptHash(u"abc", u""_s), sessionContentHash(u"abc"));
    // The length must be given because the literal contains NULs: 3 for abc, 1, 3 for fmt, 1, and
    // 5 for b:0-1 make 13.
    EXPECT_EQ(sessionScriptHash(u"abc", u"b:0-1"_s), sessionContentHash(QStringView(u"abc\0fmt\0b:0-1", 13)));
}

TEST(SessionSnapshotTest, WritesKeysInWireOrderAndOptionalOnesOnlyWhenSet)
{
    SessionSnapshot snapshot;
    snapshot.readingMode = u"plain"_s;
    // An unset position is still written, as null, unlike the optional keys set further down.
    snapshot.position.reset();
    // Comparing the dumped text checks the order of the keys as well as their values.
    EXPECT_EQ(snapshot.toJson().dump(),
              R"({"rev":0,"scriptId":"","hash":"","mode":"rirurOzari","phase":"idle","playing":false,)"
              R"("speed":1.0,"font":1.0,"pos":null,"reset":0,"rm":"plain","hl":false,"hlLead":0,"line":true,)"
              R"("linePos":0.35,"pills":false,"theme":"classic"})");
    snapshot.presentTo = {u"d1"_s};
    snapshot.voiceCause = u"deaf"_s;
    snapshot.themeColors = QList<qint64>{1, 2, 3, 4};
    const OrderedJson json = snapshot.toJson();
    EXPECT_EQ(json["present"].dump(), R"(["d1"])");
    EXPECT_EQ(json["vc"], "deaf");
    EXPECT_EQ(json["themeC"].dump(), "[1,2,3,4]");
}

// The entry points that take a JSON tree read it by the same rules as the
// wire text, whatever kind of number the tree holds.
TEST(SessionSnapshotTest, ReadsATreeAsItsWireText)
{
    SessionSnapshot snapshot;
    snapshot.rev = 5;
    snapshot.themeColors = QList<qint64>{1, 2, 3, 4};
    snapshot.presentTo = {u"d1"_s, u"d2"_s};
    snapshot.voiceCause = u"deaf"_s;
    // The optional values are set beforehand so that the round trip covers them too.
    EXPECT_EQ(SessionSnapshot::fromJson(snapshot.toJson()), snapshot);
    OrderedJson unsignedRev = snapshot.toJson();
    // The JSON library keeps unsigned numbers as a kind of their own, and 5 must read the same
    // from either.
    unsignedRev["rev"] = std::uint64_t(5);
    EXPECT_EQ(SessionSnapshot::fromJson(unsignedRev), snapshot);
    // This value does not fit a signed 64-bit revision; the whole snapshot is refused instead of
    // wrapping to -1.
    unsignedRev["rev"] = std::numeric_limits<std::uint64_t>::max();
    EXPECT_EQ(SessionSnapshot::fromJson(unsignedRev), std::nullopt);
    EXPECT_EQ(SessionSnapshot::fromJson(OrderedJson::array()), std::nullopt);

    EXPECT_EQ(sessionCommandFromJson(OrderedJson{{"kind", "seek"}, {"pos", std::uint64_t(9)}}),
              SessionCommand(SeekTo{9}));
    // A command that lacks its value is refused, not run with a default.
    EXPECT_EQ(sessionCommandFromJson(OrderedJson{{"kind", "setSpeed"}}), std::nullopt);
}

// For tokens, 0 is the answer to whatever can't be read: a missing value, a text, or a number too
// large. A real loses its fraction, so 7.9 gives 7.
TEST(SessionCodecTest, ReadsTokensAndCredentialsFromATree)
{
    const OrderedJson unsignedToken = std::uint64_t(7);
    const OrderedJson hugeToken = std::numeric_limits<std::uint64_t>::max();
    const OrderedJson realToken = 7.9;
    const OrderedJson textToken = "7";
    EXPECT_EQ(SessionCodec::tokenOf(&unsignedToken), 7);
    EXPECT_EQ(SessionCodec::tokenOf(&hugeToken), 0);
    EXPECT_EQ(SessionCodec::tokenOf(&realToken), 7);
    EXPECT_EQ(SessionCodec::tokenOf(&textToken), 0);
    EXPECT_EQ(SessionCodec::tokenOf(nullptr), 0);

    const OrderedJson two = OrderedJson::array({"a", "b"});
    const OrderedJson withNumber = OrderedJson::array({"a", 1});
    EXPECT_EQ(SessionCodec::credentialStrings(&two), QStringList({u"a"_s, u"b"_s}));
    // One item that is no text spoils the whole list; the valid "a" is not returned on its own.
    EXPECT_EQ(SessionCodec::credentialStrings(&withNumber), std::nullopt);
    EXPECT_EQ(SessionCodec::credentialStrings(nullptr), std::nullopt);
}

} // namespace

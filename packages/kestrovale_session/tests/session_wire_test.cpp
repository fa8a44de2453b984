#include "kestrovale/session/session_hash.h"
#include "kestrovale/session/session_snapshot.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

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
    EXPECT_EQ(sessionScriptHash(u"abc", u""_s), sessionContentHash(u"abc"));
    EXPECT_EQ(sessionScriptHash(u"abc", u"b:0-1"_s), sessionContentHash(QStringView(u"abc\0fmt\0b:0-1", 13)));
}

TEST(SessionSnapshotTest, WritesKeysInWireOrderAndOptionalOnesOnlyWhenSet)
{
    SessionSnapshot snapshot;
    snapshot.readingMode = u"plain"_s;
    snapshot.position.reset();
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

} // namespace

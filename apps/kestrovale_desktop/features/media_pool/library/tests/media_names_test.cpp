#include "kestrovale/media_library/media_names.h"

#include <gtest/gtest.h>

#include <QSet>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

TEST(MediaNamesTest, SafeFormKeepsOnlyPlainUnits)
{
    const std::pair<QString, QString> rows[] = {
        {u"clip (1).mov"_s, u"clip__1_.mov"_s},
        {u"Take-2_final.MP4"_s, u"Take-2_final.MP4"_s},
        {u"été.mov"_s, u"_t_.mov"_s},
        {u"../up.mov"_s, u".._up.mov"_s},
        {u"a/b\\c:d"_s, u"a_b_c_d"_s},
        // One unit per UTF-16 unit: a pair of surrogates gives two.
        {u"😀.m4a"_s, u"__.m4a"_s},
    };
    for (const auto &[name, safe] : rows)
        EXPECT_EQ(safeMediaName(name), safe) << name.toStdString();
}

TEST(MediaNamesTest, PeerNamesAlwaysNameAVisibleFileInsideTheFolder)
{
    const QString hashedEmpty = peerMediaFileName(u""_s, u"phone"_s, u"id-1"_s);
    EXPECT_TRUE(hashedEmpty.startsWith(u"item-"_s)) << hashedEmpty.toStdString();
    EXPECT_EQ(hashedEmpty.size(), 5 + 16);
    const std::pair<QString, QString> rows[] = {
        {u"clip (1).mov"_s, u"clip__1_.mov"_s},
        {u".hidden.mov"_s, u"hidden.mov"_s},
        {u"...mov"_s, u"mov"_s},
        {u"../../etc/passwd"_s, u"_.._etc_passwd"_s},
    };
    for (const auto &[name, file] : rows)
        EXPECT_EQ(peerMediaFileName(name, u"phone"_s, u"id-1"_s), file) << name.toStdString();
    for (const QString &nothing : {u""_s, u"."_s, u".."_s, u"...."_s}) {
        const QString file = peerMediaFileName(nothing, u"phone"_s, u"id-1"_s);
        EXPECT_EQ(file, hashedEmpty) << nothing.toStdString();
    }
    // The hash tells devices and items apart.
    QSet<QString> distinct{peerMediaFileName(u"."_s, u"phone"_s, u"id-1"_s),
                           peerMediaFileName(u"."_s, u"tablet"_s, u"id-1"_s),
                           peerMediaFileName(u"."_s, u"phone"_s, u"id-2"_s)};
    EXPECT_EQ(distinct.size(), 3);

    const QString longName = QString(400, u'x') + u".mov"_s;
    const QString cut = peerMediaFileName(longName, u"phone"_s, u"id"_s);
    EXPECT_EQ(cut.toUtf8().size(), maxPeerNameBytes);
    EXPECT_TRUE(cut.endsWith(u".mov"_s));
}

TEST(MediaNamesTest, CleanFormOfTypedNames)
{
    const std::pair<QString, std::optional<QString>> rows[] = {
        {u"  my:clip?.mov."_s, u"my clip .mov"_s},
        {u"con.mp4"_s, u"_con.mp4"_s},
        {u"COM7"_s, u"_COM7"_s},
        {u"com0.mp4"_s, u"com0.mp4"_s},
        {u"LPT10.mov"_s, u"LPT10.mov"_s},
        {u"nul"_s, u"_nul"_s},
        {u"...."_s, std::nullopt},
        {u"  \t "_s, std::nullopt},
        {u"a\nb\u0001c"_s, u"a b c"_s},
        {u"..holiday . . "_s, u"holiday"_s},
        {u"x<y>z|w\"v*"_s, u"x y z w v"_s},
        {QString(119, u'a') + u" b"_s, QString(119, u'a')},
        {QString(130, u'a'), QString(120, u'a')},
    };
    for (const auto &[typed, clean] : rows)
        EXPECT_EQ(cleanMediaName(typed), clean) << typed.toStdString();
}

TEST(MediaNamesTest, ExtensionsKindsAndPaths)
{
    EXPECT_EQ(mediaExtension(u"a.MOV"), u".mov"_s);
    EXPECT_EQ(mediaExtension(u".hidden"), QString());
    EXPECT_EQ(mediaExtension(u"noext"), QString());
    EXPECT_EQ(mediaExtension(u"a.b.Mp3"), u".mp3"_s);

    for (const char16_t *audio :
         {u"a.m4a", u"a.MP3", u"a.wav", u"a.aac", u"a.flac", u"a.ogg", u"a.caf", u"a.aiff"}) {
        EXPECT_TRUE(isMediaFileName(audio));
        EXPECT_EQ(mediaKindOf(audio), u"audio"_s);
    }
    for (const char16_t *video : {u"a.mp4", u"a.mov", u"a.M4V", u"a.mkv", u"a.webm", u"a.avi"}) {
        EXPECT_TRUE(isMediaFileName(video));
        EXPECT_EQ(mediaKindOf(video), u"video"_s);
    }
    for (const char16_t *other : {u"notes.txt", u"noext", u".mp4", u"a.mp4.part"}) {
        EXPECT_FALSE(isMediaFileName(other));
        EXPECT_EQ(mediaKindOf(other), u"video"_s);
    }

    EXPECT_EQ(fileNameOfPath(u"/a/b/c.mov"), u"c.mov"_s);
    EXPECT_EQ(fileNameOfPath(u"C:\\clips\\d.mp4"), u"d.mp4"_s);
    EXPECT_EQ(fileNameOfPath(u"/a/b/"), u"b"_s);
    EXPECT_EQ(fileNameOfPath(u"//"), QString());
}

TEST(MediaNamesTest, FreeFormCountsUpBeforeTheExtension)
{
    const QSet<QString> here{u"a.mov"_s, u"a 2.mov"_s, u".hidden"_s, u"plain"_s};
    const auto taken = [&](const QString &name) { return here.contains(name); };
    EXPECT_EQ(freeMediaName(u"b.mov"_s, taken), u"b.mov"_s);
    EXPECT_EQ(freeMediaName(u"a.mov"_s, taken), u"a 3.mov"_s);
    EXPECT_EQ(freeMediaName(u".hidden"_s, taken), u".hidden 2"_s);
    EXPECT_EQ(freeMediaName(u"plain"_s, taken), u"plain 2"_s);
}

} // namespace

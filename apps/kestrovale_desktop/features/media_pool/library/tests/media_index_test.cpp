#include "kestrovale/media_library/media_index.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

TEST(MediaIndexTest, CompactTextInFirstAddedOrder)
{
    MediaIndex index;
    index.put(u"b.mov"_s, {.size = 10, .mtime = 20});
    index.put(u"a.mov"_s,
              {.size = 1,
               .mtime = -2,
               .dur = 1500,
               .w = 640,
               .h = 360,
               .video = true,
               .device = u"phone"_s,
               .origin = u"IMG_1"_s,
               .originSize = 1});
    index.put(u"b.mov"_s, {.size = 11, .mtime = 21, .video = false});
    EXPECT_EQ(writeMediaIndex(index),
              QByteArray(R"({"files":{"b.mov":{"size":11,"mtime":21,"video":false},)"
                         R"("a.mov":{"size":1,"mtime":-2,"dur":1500,"w":640,"h":360,"video":true,)"
                         R"("device":"phone","origin":"IMG_1","originSize":1}}})"));

    // A renamed entry goes to the end.
    index.rename(u"b.mov"_s, u"c.mov"_s);
    ASSERT_EQ(index.items().size(), 2u);
    EXPECT_EQ(index.items()[0].first, u"a.mov"_s);
    EXPECT_EQ(index.items()[1].first, u"c.mov"_s);
    EXPECT_EQ(readMediaIndex(QString::fromUtf8(writeMediaIndex(index))), index);

    EXPECT_EQ(writeMediaIndex({}), QByteArray(R"({"files":{}})"));
}

TEST(MediaIndexTest, ReadingRules)
{
    struct Row {
        const char *name;
        QString text;
        QStringList kept;
    };
    const Row rows[] = {
        {"not JSON", u"{\"files\":{\"a.mov\":{\"size\":1,\"mtime\":2}"_s, {}},
        {"empty", u""_s, {}},
        {"files not an object", uR"({"files":[]})"_s, {}},
        {"top not an object", uR"([{"files":{}}])"_s, {}},
        {"members without size or mtime are skipped",
         uR"({"files":{"a.mov":{"size":1,"mtime":2},"b.mov":{"size":1},"c.mov":{"size":"1","mtime":2},)"
         uR"("d.mov":7,"e.mov":{"size":1.5,"mtime":2},"f.mov":{"size":3,"mtime":4}}})"_s,
         {u"a.mov"_s, u"f.mov"_s}},
        {"a wrong optional type ends the reading",
         uR"({"files":{"a.mov":{"size":1,"mtime":2},"b.mov":{"size":1,"mtime":2,"video":1},)"
         uR"("c.mov":{"size":3,"mtime":4}}})"_s,
         {u"a.mov"_s}},
        {"a null optional is a wrong type", uR"({"files":{"a.mov":{"size":1,"mtime":2,"dur":null}}})"_s, {}},
        {"a size beyond 64 bits is no integer",
         uR"({"files":{"a.mov":{"size":99999999999999999999,"mtime":2},"b.mov":{"size":1,"mtime":2}}})"_s,
         {u"b.mov"_s}},
        {"unknown keys are passed over",
         uR"({"files":{"a.mov":{"size":1,"mtime":2,"extra":[1]}},"more":1})"_s,
         {u"a.mov"_s}},
    };
    for (const Row &row : rows) {
        QStringList kept;
        const MediaIndex read = readMediaIndex(row.text);
        for (const auto &item : read.items())
            kept.append(item.first);
        EXPECT_EQ(kept, row.kept) << row.name;
    }

    const MediaIndex read = readMediaIndex(
        uR"({"files":{"Ünïcode clip.mov":{"size":5,"mtime":6,"dur":7,"device":"d","origin":"o","originSize":5}}})"_s);
    ASSERT_EQ(read.items().size(), 1u);
    EXPECT_EQ(read.items()[0].first, u"Ünïcode clip.mov"_s);
    EXPECT_EQ(read.items()[0].second,
              (MediaIndexEntry{.size = 5,
                               .mtime = 6,
                               .dur = 7,
                               .device = u"d"_s,
                               .origin = u"o"_s,
                               .originSize = 5}));
}

TEST(MediaIndexTest, CacheNamesHashTheUtf8BytesOfTheKey)
{
    // FNV-1a 64 of "" is the offset basis; of "a" the published test value.
    EXPECT_EQ(mediaCacheFileName(u""_s, 0, 0, u"still"), u"cbf29ce484222325-0-0.still"_s);
    EXPECT_EQ(mediaCacheFileName(u"a"_s, 12, 1700000000000, u"wave"),
              u"af63dc4c8601ec8c-12-1700000000000.wave"_s);
    // "é" is the two bytes C3 A9, not the one UTF-16 unit E9.
    const QString accented = mediaCacheFileName(u"é.mov"_s, 3, -1, u"still");
    EXPECT_EQ(accented, u"1090c66d990738c1-3--1.still"_s);
}

} // namespace

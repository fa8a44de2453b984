/*
 * Checks how kept devices, texts and drafts are turned into JSON and back. Raw byte strings go
 * through the readers, which either give a record or nullopt. Optional device keys and a draft's
 * time fall back to a default, while ids, revisions and the texts' JSON are required. The last
 * test sends records through a writer and its reader again, so both sides must agree on key names,
 * types and what is left out.
 */
#include "kestrovale/devices/kept_records.h"

#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/core/testing/test_fixture.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

struct DeviceRow {
    std::string name;
    QByteArray bytes;
    // nullopt means the whole file is refused. A record holding just the id means the other keys
    // were dropped one by one and the device survived.
    std::optional<KeptDevice> expected;
};

class KeptDeviceRead : public TestFixture, public ::testing::WithParamInterface<DeviceRow>
{};

TEST_P(KeptDeviceRead, TakesEachKeyOnlyWithItsType)
{
    EXPECT_EQ(readKeptDevice(GetParam().bytes), GetParam().expected);
}

// The colour 4278190335 is larger than 2147483647, so a reader going through a signed 32-bit
// integer would fail the first row. Kinds match by exact case: "Phone" leaves the kind unset. In
// the list of four collections, the number, the empty id and the numeric name are dropped, but "k"
// stays and loses just its unreadable colour.
INSTANTIATE_TEST_SUITE_P(
    Files, KeptDeviceRead,
    ::testing::Values(
        DeviceRow{"everything",
                  R"({"deviceId":"p1","name":"Pia","kind":"phone","syncedAtMs":12,"takesPen":false,)"
                  R"("collections":[{"id":"c1","name":"Talks","color":4278190335},{"id":"c2","name":""}]})",
                  KeptDevice{.deviceId = u"p1"_s,
                             .name = u"Pia"_s,
                             .kind = DeviceKind::phone,
                             .collections = {CollectionEntry{u"c1"_s, u"Talks"_s, 4278190335},
                                             CollectionEntry{u"c2"_s, QString(), std::nullopt}},
                             .syncedAtMs = 12,
                             .takesPen = false}},
        DeviceRow{"only_the_id", R"({"deviceId":"p1"})", KeptDevice{.deviceId = u"p1"_s}},
        // A kind written by something else must not stop the load.
        DeviceRow{"wrong_types_fall_back",
                  R"({"deviceId":"p1","name":7,"kind":3,"syncedAtMs":1.5,"takesPen":"yes","collections":{}})",
                  KeptDevice{.deviceId = u"p1"_s}},
        DeviceRow{"unknown_kind", R"({"deviceId":"p1","kind":"Phone"})", KeptDevice{.deviceId = u"p1"_s}},
        DeviceRow{"collections_that_do_not_read_are_dropped",
                  R"({"deviceId":"p1","collections":[1,{"id":"","name":"a"},{"id":"c","name":2},)"
                  R"({"id":"k","name":"b","color":"red"}]})",
                  KeptDevice{.deviceId = u"p1"_s,
                             .collections = {CollectionEntry{u"k"_s, u"b"_s, std::nullopt}}}},
        DeviceRow{"no_device_id", R"({"name":"Pia"})", std::nullopt},
        DeviceRow{"id_not_a_text", R"({"deviceId":5})", std::nullopt},
        DeviceRow{"not_an_object", R"(["p1"])", std::nullopt},
        DeviceRow{"not_json", "{\"deviceId\":", std::nullopt}),
    RowName());

TEST(KeptRecords, TextsNeedAnIdAnIntegerRevisionAndTheirJson)
{
    EXPECT_EQ(readKeptText(R"({"id":"s1","rev":3,"json":"{}"})"), (LibraryEntry{u"s1"_s, 3, u"{}"_s}));
    // A fractional revision refuses the text; it is not rounded to 3.
    EXPECT_EQ(readKeptText(R"({"id":"s1","rev":3.5,"json":"{}"})"), std::nullopt);
    EXPECT_EQ(readKeptText(R"({"id":"s1","rev":3})"), std::nullopt);
    EXPECT_EQ(readKeptText(R"({"rev":3,"json":"{}"})"), std::nullopt);
}

TEST(KeptRecords, DraftsReadAMissingOrBrokenTimeAsZero)
{
    const KeptDraft draft{u"s1"_s, u"{}"_s, 4, 0};
    EXPECT_EQ(readKeptDraft(R"({"scriptId":"s1","json":"{}","baseRev":4})"), draft);
    EXPECT_EQ(readKeptDraft(R"({"scriptId":"s1","json":"{}","baseRev":4,"atMs":"late"})"), draft);
    EXPECT_EQ(readKeptDraft(R"({"scriptId":"s1","json":"{}","baseRev":4,"atMs":9})"),
              (KeptDraft{u"s1"_s, u"{}"_s, 4, 9}));
    // The base revision has no fallback, unlike the time, so a draft without it is refused.
    EXPECT_EQ(readKeptDraft(R"({"scriptId":"s1","json":"{}"})"), std::nullopt);
}

TEST(KeptRecords, WrittenRecordsAreCompactAndReadBackEqual)
{
    // The quote in the id needs escaping, the name needs more than Latin letters, and the time
    // does not fit in 32 bits.
    const KeptDevice device{.deviceId = u"p\"1"_s,
                            .name = u"Pía 📱"_s,
                            .kind = DeviceKind::tablet,
                            .collections = {CollectionEntry{u"c1"_s, u"Talks"_s, 7}},
                            .syncedAtMs = 1'750'000'000'000,
                            .takesPen = true};
    EXPECT_EQ(readKeptDevice(writeKeptDevice(device)), device);
    // Unset optional members are left out, but name and kind are written even when empty. The
    // comparison is by bytes, so key order and spacing count too.
    EXPECT_EQ(writeKeptDevice(KeptDevice{.deviceId = u"p1"_s}), R"({"deviceId":"p1","name":"","kind":""})");

    // The text's JSON is itself stored as a JSON string, so its quotes and backslash are escaped a
    // second time and must come back unchanged.
    const LibraryEntry text{u"s1"_s, -2, u"{\"text\":\"a\\nb\"}"_s};
    EXPECT_EQ(readKeptText(writeKeptText(text)), text);
    EXPECT_EQ(writeKeptText(LibraryEntry{u"s1"_s, 2, u"{}"_s}), R"({"id":"s1","rev":2,"json":"{}"})");

    const KeptDraft draft{u"s1"_s, u"{}"_s, 4, 9};
    EXPECT_EQ(readKeptDraft(writeKeptDraft(draft)), draft);
}

} // namespace

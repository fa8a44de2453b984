/*
 * Checks how a list of collections turns into its JSON record and back. Decoding is table-driven:
 * each row gives a stored text, or none, and the list it must yield, with bad entries dropped one
 * by one instead of failing the record. Encoding is compared with the exact text, so key order and
 * omitted keys count, and a round trip then ties the two directions together.
 */
#include "kestrovale/library_stores/collection_list_record.h"

#include "kestrovale/core/testing/row_name.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

struct DecodeCase {
    std::string name;
    // Empty stands for a preference that was never set, which is a different input from an empty
    // text.
    std::optional<QString> stored;
    QList<Collection> expected;
};

class DecodeCollectionList : public ::testing::TestWithParam<DecodeCase>
{};

TEST_P(DecodeCollectionList, KeepsOnlyTheEntriesThatAreCollections)
{
    EXPECT_EQ(decodeCollectionList(GetParam().stored), GetParam().expected);
}

// Shared by the rows whose faulty optional keys must fall back: it has no colour, no creation time
// and `nameIsAuto` false, so equality proves that those values were ignored.
const Collection third{.id = u"c"_s, .name = u"Third"_s};

// A missing or empty id, or a missing name, costs the entry; a badly typed optional key costs only
// that key. So colour 1.5 with `nameIsAuto` 1 still yields `third`, and the creation time
// "yesterday" leaves Later without one.
INSTANTIATE_TEST_SUITE_P(
    Records, DecodeCollectionList,
    ::testing::Values(
        // The first entry has an empty id, the second no name, the third a
        // colour that is a string and a "nameIsAuto" that is a string.
        DecodeCase{"only the third of three faulty entries",
                   uR"([{"id":"","name":"First"},{"id":"b"},)"
                   uR"({"id":"c","name":"Third","colorValue":"0xFF00FF00","nameIsAuto":"true"}])"_s,
                   {third}},
        DecodeCase{"no record", std::nullopt, {}}, DecodeCase{"not JSON", u"[{"_s, {}},
        DecodeCase{"not an array", uR"({"id":"c","name":"Third"})"_s, {}},
        DecodeCase{"entries that are not objects",
                   uR"([1,"c",null,[],{"id":"c","name":"Third"}])"_s,
                   {third}},
        DecodeCase{"an empty name is a name", uR"([{"id":"c","name":""}])"_s, {Collection{.id = u"c"_s}}},
        DecodeCase{
            "every key well typed",
            uR"([{"id":"c","name":"Talks","colorValue":4281545523,"createdAt":"2024-03-05T09:07:01.250",)"
            uR"("nameIsAuto":true},{"id":"d","name":"Later","createdAt":"yesterday"}])"_s,
            {Collection{.id = u"c"_s,
                        .name = u"Talks"_s,
                        .colorValue = 4281545523,
                        .createdAt = DateTime::parseIso(u"2024-03-05T09:07:01.250"),
                        .nameIsAuto = true},
             Collection{.id = u"d"_s, .name = u"Later"_s}}},
        DecodeCase{"a number where the colour is must be whole",
                   uR"([{"id":"c","name":"Third","colorValue":1.5,"nameIsAuto":1}])"_s,
                   {third}}),
    kestrovale::testing::RowName());

TEST(EncodeCollectionList, WritesOptionalKeysOnlyWhenSet)
{
    // The closing `false` asks for local time, not UTC, which is why the expected texts carry no
    // zone suffix.
    const auto local = [](int millisecond, int microsecond) {
        return DateTime::fromFields({.year = 2024,
                                     .month = 3,
                                     .day = 5,
                                     .hour = 9,
                                     .minute = 7,
                                     .second = 1,
                                     .millisecond = millisecond,
                                     .microsecond = microsecond},
                                    false);
    };
    // The three entries cover no optional key, all of them, and a creation time alone.
    // Milliseconds 250 with microseconds 0 print as ".250", while 0 with 42 needs six digits,
    // ".000042".
    const QList<Collection> collections{
        {.id = u"p1"_s, .name = u"Plain"_s},
        {.id = u"p2"_s,
         .name = u"Talks “live”"_s,
         .colorValue = 4281545523,
         .createdAt = local(250, 0),
         .nameIsAuto = true},
        {.id = u"p3"_s, .name = u""_s, .createdAt = local(0, 42)},
    };
    EXPECT_EQ(
        encodeCollectionList(collections),
        uR"([{"id":"p1","name":"Plain"},)"
        uR"({"id":"p2","name":"Talks “live”","colorValue":4281545523,"createdAt":"2024-03-05T09:07:01.250",)"
        uR"("nameIsAuto":true},)"
        uR"({"id":"p3","name":"","createdAt":"2024-03-05T09:07:01.000042"}])"_s);
    EXPECT_EQ(encodeCollectionList({}), u"[]"_s);
    // The empty name of p3 must survive here too.
    EXPECT_EQ(decodeCollectionList(encodeCollectionList(collections)), collections);
}

} // namespace

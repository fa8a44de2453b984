/*
 * Checks the text form of the title queue in both directions: which stored records read back as
 * entries, which come back empty, and what text is written. Reading is judged by writing the
 * result and the expected entries as text and comparing the two. The limit of twenty entries and
 * the round trip are tested separately.
 */
#include "kestrovale/desktop_ai/auto_title_queue_record.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

using Queue = QList<AutoTitleEntry>;

// Two queues count as equal here when their written records match, and a failed row prints both as
// JSON.
std::string describe(const Queue &queue)
{
    return AutoTitleQueueRecord::write(queue).toStdString();
}

TEST(AutoTitleQueueRecordTest, ReadsWhatItCanTrustAndNothingOfASpoiledRecord)
{
    struct Row {
        const char *name;
        QString stored;
        Queue expected;
    };
    // A bad id costs only its own entry, but tries of a wrong type cost the whole record: with
    // "tries":"1" in b, the sound entry a is lost too. Numbers end up within 0 to 2, so -4 gives 0
    // and 99 gives 2.
    const Row rows[] = {
        {"a list in order", uR"([{"id":"a","tries":0},{"id":"b","tries":2}])"_s, {{u"a"_s, 0}, {u"b"_s, 2}}},
        {"no tries is 0", uR"([{"id":"a"}])"_s, {{u"a"_s, 0}}},
        {"null tries is 0", uR"([{"id":"a","tries":null}])"_s, {{u"a"_s, 0}}},
        {"a fraction is truncated", uR"([{"id":"a","tries":1.9}])"_s, {{u"a"_s, 1}}},
        {"an id that is not text is skipped",
         uR"([{"id":7,"tries":1},{"tries":1},{"id":null},{"id":"b","tries":1}])"_s,
         {{u"b"_s, 1}}},
        {"text tries spoil the record", uR"([{"id":"a","tries":0},{"id":"b","tries":"1"}])"_s, {}},
        {"a list of tries spoils it", uR"([{"id":"a","tries":[1]}])"_s, {}},
        {"tries of a skipped entry still spoil it", uR"([{"id":"a"},{"id":3,"tries":true}])"_s, {}},
        {"an element that is not an object", uR"([{"id":"a"},"b"])"_s, {}},
        {"an object, not a list", uR"({"id":"a","tries":0})"_s, {}},
        {"not JSON", u"[{"_s, {}},
        {"empty text", u""_s, {}},
        {"an empty list", u"[]"_s, {}},
        {"negative tries count as none", uR"([{"id":"a","tries":-4}])"_s, {{u"a"_s, 0}}},
        {"tries past the last attempt leave one",
         uR"([{"id":"a","tries":1e300},{"id":"b","tries":99}])"_s,
         {{u"a"_s, 2}, {u"b"_s, 2}}},
        {"an id met again is skipped", uR"([{"id":"a","tries":1},{"id":"a","tries":0}])"_s, {{u"a"_s, 1}}},
    };
    for (const Row &row : rows)
        EXPECT_EQ(describe(AutoTitleQueueRecord::read(row.stored)), describe(row.expected)) << row.name;
}

TEST(AutoTitleQueueRecordTest, OfMoreThanTwentyEntriesTheNewestStay)
{
    QString stored = u"["_s;
    // The ids run from s1 to s23, oldest first; keeping 20 of 23 drops s1 to s3.
    for (int n = 1; n <= 23; ++n)
        stored += (n > 1 ? u","_s : u""_s) + uR"({"id":"s%1","tries":0})"_s.arg(n);
    stored += u"]"_s;
    const Queue queue = AutoTitleQueueRecord::read(stored);
    ASSERT_EQ(queue.size(), 20);
    EXPECT_EQ(queue.front().id, u"s4"_s);
    EXPECT_EQ(queue.back().id, u"s23"_s);
}

TEST(AutoTitleQueueRecordTest, WritesTheEntriesInOrderAndReadsThemBack)
{
    // The quotes in the second id have to be escaped in the text, while the ü stays as it is.
    const Queue queue{{u"b"_s, 1}, {u"a \"quoted\" ü"_s, 0}};
    const QString text = AutoTitleQueueRecord::write(queue);
    EXPECT_EQ(text, uR"([{"id":"b","tries":1},{"id":"a \"quoted\" ü","tries":0}])"_s);
    EXPECT_EQ(AutoTitleQueueRecord::read(text), queue);
    EXPECT_EQ(AutoTitleQueueRecord::write({}), u"[]"_s);
}

} // namespace

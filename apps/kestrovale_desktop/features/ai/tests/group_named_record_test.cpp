/*
 * Checks how a map of text marks is stored as one JSON object and read back. The parameterised
 * test feeds read() good and broken text, and the plain test sends a map through write() and then
 * read().
 */
#include "kestrovale/core/testing/row_name.h"
#include "kestrovale/desktop_ai/group_named_record.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

using Marks = QMap<QString, QString>;

struct ReadRow {
    const char *name;
    std::optional<QString> stored;
    Marks marks;
};

class GroupNamedRead : public ::testing::TestWithParam<ReadRow>
{};

TEST_P(GroupNamedRead, KeepsTextEntriesOfAnObject)
{
    EXPECT_EQ(GroupNamedRecord::read(GetParam().stored), GetParam().marks);
}

// Absent, broken or non-object text gives an empty map rather than an error. Inside an object a
// bad value costs its own entry alone: of p1 to p4, p4 holds text and survives.
INSTANTIATE_TEST_SUITE_P(
    DesktopAi, GroupNamedRead,
    ::testing::Values(ReadRow{"absent", std::nullopt, {}}, ReadRow{"not_json", u"{\"p1\":"_s, {}},
                      ReadRow{"a_list", u"[\"p1\",\"2:ab\"]"_s, {}}, ReadRow{"a_text", u"\"2:ab\""_s, {}},
                      ReadRow{"entries",
                              u"{\"p1\":\"2:ab\",\"p2\":\"3:cd\"}"_s,
                              {{u"p1"_s, u"2:ab"_s}, {u"p2"_s, u"3:cd"_s}}},
                      ReadRow{"values_not_text_are_skipped",
                              u"{\"p1\":2,\"p2\":null,\"p3\":[\"x\"],\"p4\":\"1:ff\"}"_s,
                              {{u"p4"_s, u"1:ff"_s}}}),
    RowName());

TEST(GroupNamedRecord, WritesOneObjectThatReadsBackEqual)
{
    // QMap sorts by key, so p1 is written before p2 although listed after it. The key with a quote
    // checks that escaping survives the round trip.
    const Marks marks{{u"p2"_s, u"3:cd"_s}, {u"p1"_s, u"2:ab"_s}, {u"Ü\"x"_s, u"1:0"_s}};
    const QString written = GroupNamedRecord::write(marks);
    EXPECT_TRUE(written.startsWith(u"{\"p1\":\"2:ab\",\"p2\":\"3:cd\""_s)) << written.toStdString();
    EXPECT_EQ(GroupNamedRecord::read(written), marks);
    EXPECT_EQ(GroupNamedRecord::write({}), u"{}"_s);
}

} // namespace

// The ref id behind a linked file's script.
#include "kestrovale/data/linked_file_records.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

TEST(LinkedFileRecords, TheRefIdOfALinkedFilesScript)
{
    EXPECT_EQ(linkedFileRefIdOf(u"file_abc"), u"abc"_s);
    EXPECT_EQ(linkedFileRefIdOf(u"file_"), std::nullopt);
    EXPECT_EQ(linkedFileRefIdOf(u"notion_abc"), std::nullopt);
}

#include "kestrovale/design/icons/icon_path_table.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::Literals::StringLiterals;

namespace {

TEST(IconPathTable, ParsesEachNameOnceAndKeepsItsOrder)
{
    const IconPathTable table{{u"plus", u"M12 5v14M5 12h14"}, {u"minus", u"M5 12h14"}};
    EXPECT_EQ(table.names(), (QList<QString>{u"plus"_s, u"minus"_s}));
    EXPECT_EQ(table.parseCount(), 0);
    const QPainterPath *first = &table.path(u"plus");
    EXPECT_EQ(first->elementCount(), 4);
    EXPECT_EQ(&table.path(u"plus"), first) << "the cached path itself";
    EXPECT_EQ(table.parseCount(), 1);
    table.path(u"minus");
    table.path(u"minus");
    EXPECT_EQ(table.parseCount(), 2);
}

TEST(IconPathTable, AnUnknownNameIsAnEmptyPathAndParsesNothing)
{
    const IconPathTable table{{u"plus", u"M12 5v14M5 12h14"}};
    EXPECT_TRUE(table.path(u"nope").isEmpty());
    EXPECT_FALSE(table.contains(u"nope"));
    EXPECT_FALSE(table.pathData(u"nope"));
    EXPECT_EQ(table.parseCount(), 0);
    EXPECT_EQ(*table.pathData(u"plus"), u"M12 5v14M5 12h14");
}

} // namespace

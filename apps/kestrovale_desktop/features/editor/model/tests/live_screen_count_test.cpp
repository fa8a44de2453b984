// How many screens show a read: display members and present targets, each
// device once.
#include "kestrovale/editor_model/live_screen_count.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// Checks liveScreenCount() against a table of members and present targets, where device ids from
// both lists are merged before counting. This helper fills in a fixed name, which plays no part in
// the count, and makes a display unless a row asks for another role.
HostMember member(const QString &peerId, const QString &deviceId, SessionRole role = SessionRole::display)
{
    return HostMember{peerId, deviceId, u"name"_s, role};
}

struct CountRow {
    const char *name;
    QList<HostMember> members;
    QStringList targets;
    int count;
};

TEST(LiveScreenCount, CountsEachScreenOnce)
{
    // In the second row devices "a" and "c" come from the members and "a" and "b" from the
    // targets, which makes three different screens. Without a device id the peer id stands in, so
    // two such members stay two screens and do not merge into one.
    const CountRow rows[] = {
        {"nothing", {}, {}, 0},
        {"a display member that is also a present target",
         {member(u"p1"_s, u"a"_s), member(u"p2"_s, u"c"_s)},
         {u"a"_s, u"b"_s},
         3},
        {"a display member without a device id counts by its peer",
         {member(u"p1"_s, u""_s), member(u"p2"_s, u""_s)},
         {},
         2},
        {"controllers and the host do not count",
         {member(u"p1"_s, u"x"_s, SessionRole::controller), member(u"p2"_s, u"y"_s, SessionRole::host)},
         {u"b"_s},
         1},
        {"a repeated present target", {}, {u"b"_s, u"b"_s}, 1},
        {"two connections of one device", {member(u"p1"_s, u"a"_s), member(u"p2"_s, u"a"_s)}, {}, 1},
    };
    for (const CountRow &row : rows)
        EXPECT_EQ(liveScreenCount(row.members, row.targets), row.count) << row.name;
}

} // namespace

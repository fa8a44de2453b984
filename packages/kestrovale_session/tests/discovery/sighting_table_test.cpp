/*
 * Checks the table that turns single sightings of service instances into the list of hosts to
 * show. Entries are grouped by sighting key, and of each group only the one with the highest
 * rename ordinal is visible; the others are kept, so that losing the shown one brings the next
 * back. The results of sighted and lost tell whether the visible list changed, not whether the
 * table did.
 */
#include "kestrovale/session/sighting_table.h"

#include <gtest/gtest.h>

#include <limits>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

// The non-empty sid makes each host a session, so two hosts with the same device id share one
// sighting key. The optional is dereferenced unchecked: the address must not be blank.
DiscoveredHost hostNamed(const QString &instanceName, const QString &deviceId = u"d1"_s,
                         const QString &address = u"10.0.0.2"_s)
{
    return *DiscoveredHost::resolved(instanceName, 4040, {{u"sid"_s, u"s"_s}, {u"hid"_s, deviceId}},
                                     {address});
}

QStringList visibleNames(const SightingTable &table)
{
    QStringList names;
    for (const DiscoveredHost &host : table.hosts())
        names.append(host.instanceName);
    return names;
}

TEST(SightingTable, ShowsTheRenamedRegistrationUntilItIsLost)
{
    SightingTable table;
    EXPECT_TRUE(table.sighted(hostNamed(u"Studio"_s)));
    // Same key, ordinal 2 against 1: the new entry takes over, and the old one stays behind it
    // until it is lost.
    EXPECT_TRUE(table.sighted(hostNamed(u"Studio (2)"_s)));
    EXPECT_EQ(visibleNames(table), QStringList{u"Studio (2)"_s});
    EXPECT_TRUE(table.lost(u"Studio (2)"_s));
    EXPECT_EQ(visibleNames(table), QStringList{u"Studio"_s});
    EXPECT_TRUE(table.lost(u"Studio"_s));
    EXPECT_TRUE(table.hosts().isEmpty());
    EXPECT_FALSE(table.lost(u"Studio"_s)) << "nothing left to lose";
}

TEST(SightingTable, AnOlderOrdinalArrivingLaterStaysHidden)
{
    SightingTable table;
    EXPECT_TRUE(table.sighted(hostNamed(u"Studio (3)"_s)));
    // A name without a number has ordinal 1, below the 3 already shown, so arriving later does not
    // help it.
    EXPECT_FALSE(table.sighted(hostNamed(u"Studio"_s)));
    EXPECT_EQ(visibleNames(table), QStringList{u"Studio (3)"_s});
    EXPECT_FALSE(table.lost(u"Studio"_s)) << "the hidden entry leaves without a change";
}

TEST(SightingTable, ASightingAgainReplacesItsEntryAndTellsOnlyAVisibleChange)
{
    SightingTable table;
    EXPECT_TRUE(table.sighted(hostNamed(u"Studio (2)"_s)));
    EXPECT_FALSE(table.sighted(hostNamed(u"Studio (2)"_s))) << "the same value again";
    // Entries are matched by instance name, so a new address replaces the old entry instead of
    // adding a second.
    EXPECT_TRUE(table.sighted(hostNamed(u"Studio (2)"_s, u"d1"_s, u"10.0.0.9"_s)));
    ASSERT_EQ(table.hosts().size(), 1);
    EXPECT_EQ(table.hosts().first().primaryAddress, u"10.0.0.9"_s);

    // A hidden entry changing its address changes nothing visible, and
    // stays one entry: losing the shown one shows its new address.
    EXPECT_FALSE(table.sighted(hostNamed(u"Studio"_s)));
    EXPECT_FALSE(table.sighted(hostNamed(u"Studio"_s, u"d1"_s, u"10.0.0.5"_s)));
    EXPECT_TRUE(table.lost(u"Studio (2)"_s));
    ASSERT_EQ(table.hosts().size(), 1);
    EXPECT_EQ(table.hosts().first().primaryAddress, u"10.0.0.5"_s);
}

TEST(SightingTable, KeepsKeysInFirstArrivalOrderAndTheSessionAndInboxApart)
{
    SightingTable table;
    table.sighted(hostNamed(u"B"_s, u"d2"_s));
    table.sighted(hostNamed(u"A"_s, u"d1"_s));
    // Without a sid this is an inbox, so it gets a key of its own although the device id is that
    // of A.
    table.sighted(*DiscoveredHost::resolved(u"A [inbox]"_s, 1, {{u"hid"_s, u"d1"_s}}, {u"10.0.0.2"_s}));
    table.sighted(*DiscoveredHost::resolved(u"Anon"_s, 1, {}, {u"10.0.0.3"_s}));
    // B (2) takes the place its key got when B arrived, so it is listed first and not last.
    table.sighted(hostNamed(u"B (2)"_s, u"d2"_s));
    EXPECT_EQ(visibleNames(table), (QStringList{u"B (2)"_s, u"A"_s, u"A [inbox]"_s, u"Anon"_s}));
    table.clear();
    EXPECT_TRUE(table.hosts().isEmpty());
}

TEST(SightingTable, ReadsTheRenameOrdinalOnlyFromATrailingNumberInParentheses)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    // The number needs a space and an opening parenthesis before it, ASCII digits only, and the
    // closing parenthesis at the very end; anything else gives 1. The part before may be empty, so
    // " (7)" is 7 while "(7)" is 1. Numbers past the qint64 range stop at the largest value
    // instead of wrapping or falling back to 1.
    const struct {
        QString name;
        qint64 ordinal;
    } rows[] = {
        {u"Studio"_s, 1},
        {u"Studio (2)"_s, 2},
        {u"Studio (12)"_s, 12},
        {u"Studio (0)"_s, 0},
        {u"Studio(2)"_s, 1},
        {u"Studio ()"_s, 1},
        {u"Studio (2) x"_s, 1},
        {u"Studio (-2)"_s, 1},
        {u"Studio (2a)"_s, 1},
        {u" (7)"_s, 7},
        {u"(7)"_s, 1},
        {u")"_s, 1},
        {QString(), 1},
        {u"Studio (9223372036854775807)"_s, largest},
        {u"Studio (9223372036854775808)"_s, largest},
        {u"Studio (99999999999999999999999999)"_s, largest},
        {u"Studio (١٢)"_s, 1},
    };
    for (const auto &row : rows)
        EXPECT_EQ(SightingTable::renameOrdinal(row.name), row.ordinal) << row.name.toStdString();
}

} // namespace

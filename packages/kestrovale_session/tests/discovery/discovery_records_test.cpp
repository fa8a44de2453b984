/*
 * Checks the pure steps of device discovery as plain function calls, with no network. One side
 * writes a device's TXT attributes and cuts its name to fit a service label; the other reads such
 * attributes, tells which service they announce and builds a DiscoveredHost from them. Dial
 * ordering is checked alone and again through DiscoveredHost::resolved, whose primary address is
 * the head of the ordered list. The tests share no state, so they can run in any order.
 */
#include "kestrovale/session/dial_order.h"
#include "kestrovale/session/discovered_host.h"
#include "kestrovale/session/discovery_records.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace Qt::StringLiterals;

namespace {

QStringList keysOf(const TxtAttributes &attributes)
{
    QStringList keys;
    for (const TxtAttribute &attribute : attributes)
        keys.append(attribute.key);
    return keys;
}

TEST(SessionTxt, WritesCapabilitiesAndKindOnlyWhenTheDeviceHasThem)
{
    const TxtAttributes bare = SessionTxt::record({}, u"d1"_s, DeviceKind::unknown, u"Studio"_s, u"abc"_s);
    // Compares the whole list, so the order of entries counts too. With no capabilities and an
    // unknown kind, the caps and dev entries are absent rather than empty.
    EXPECT_EQ(bare,
              (TxtAttributes{{u"name"_s, u"Studio"_s},
                             {u"sid"_s, u"abc"_s},
                             {u"pv"_s, u"4"_s},
                             {u"hid"_s, u"d1"_s}}));

    const TxtAttributes full = SessionTxt::record({DeviceCapability::media, DeviceCapability::display},
                                                  u"d1"_s, DeviceKind::desktop, u"Studio"_s, QString());
    EXPECT_EQ(keysOf(full), (QStringList{u"name"_s, u"sid"_s, u"pv"_s, u"hid"_s, u"caps"_s, u"dev"_s}));
    // Media was passed first, yet display is written first: the text does not follow the order of
    // the argument.
    EXPECT_EQ(txtValue(full, u"caps"), u"display,media"_s);
    EXPECT_EQ(txtValue(full, u"dev"), u"desktop"_s);
    // An empty session id still gets its sid entry, as the key list above shows; a reader takes
    // such a record for an inbox.
    EXPECT_EQ(txtValue(full, u"sid"), QString());
}

TEST(AdvertisedService, TellsTheKindFromMeshFlagThenSessionId)
{
    // Only the exact value 1 of mfx means mesh, and it is looked at before sid. With repeated keys
    // the first one decides, even when it is empty and a later one is not.
    const struct {
        const char *name;
        TxtAttributes txt;
        AdvertisedService expected;
    } rows[] = {
        {"mesh flag beats a session id", {{u"sid"_s, u"abc"_s}, {u"mfx"_s, u"1"_s}}, AdvertisedService::mesh},
        {"mesh flag alone", {{u"mfx"_s, u"1"_s}}, AdvertisedService::mesh},
        {"another mesh value is no mesh",
         {{u"mfx"_s, u"2"_s}, {u"sid"_s, u"abc"_s}},
         AdvertisedService::session},
        {"a session id", {{u"sid"_s, u"abc"_s}}, AdvertisedService::session},
        {"an empty session id", {{u"sid"_s, QString()}}, AdvertisedService::inbox},
        {"no session id", {}, AdvertisedService::inbox},
        {"the first of two session ids counts",
         {{u"sid"_s, QString()}, {u"sid"_s, u"x"_s}},
         AdvertisedService::inbox},
    };
    for (const auto &row : rows)
        EXPECT_EQ(advertisedServiceOf(row.txt), row.expected) << row.name;
}

TEST(AdvertisedService, CutsTheInstanceNameToOneLabelAtACodePoint)
{
    const QString suffix = u" [session]"_s;
    // A DNS label holds at most 63 bytes and the suffix takes 10 of them, all ASCII, which leaves
    // 53 for the name. That fits 26 two-byte letters (52 bytes), 17 three-byte ones (51) or 13
    // emoji (52); 52 letters a followed by é would need 54, so the whole é goes.
    const int budget = 63 - int(suffix.size());
    const struct {
        const char *name;
        QString displayName;
        QString expectedName;
    } rows[] = {
        {"short name kept", u"Studio"_s, u"Studio"_s},
        {"70 ASCII characters", QString(70, u'a'), QString(budget, u'a')},
        {"two-byte letters", QString(40, u'é'), QString(budget / 2, u'é')},
        {"three-byte letters", QString(30, u'€'), QString(budget / 3, u'€')},
        {"four-byte emoji never split", QString(u"😀"_s).repeated(20), QString(u"😀"_s).repeated(budget / 4)},
        {"a two-byte letter that would cross the limit", QString(budget - 1, u'a') + u'é',
         QString(budget - 1, u'a')},
        {"empty name", QString(), QString()},
    };
    for (const auto &row : rows) {
        const QString name = advertisedInstanceName(AdvertisedService::session, row.displayName);
        EXPECT_EQ(name, row.expectedName + suffix) << row.name;
        // Counted in UTF-8 bytes, because QString::size() counts UTF-16 units and would let
        // non-ASCII names run over.
        EXPECT_LE(name.toUtf8().size(), 63) << row.name;
    }
    EXPECT_EQ(advertisedInstanceName(AdvertisedService::inbox, u"Studio"_s), u"Studio [inbox]"_s);
    EXPECT_EQ(advertisedInstanceName(AdvertisedService::mesh, QString(70, u'b')).toUtf8().size(), 63);
}

TEST(DialOrder, TriesRoutableIpv4FirstAndLinkLocalLast)
{
    const struct {
        const char *name;
        QStringList addresses;
        QStringList expected;
    } rows[] = {
        {"mixed, trimmed and repeated",
         {u"fe80::1"_s, u"  192.168.1.7 "_s, u"127.0.0.1"_s, u"2001:db8::5"_s, u"192.168.1.7"_s,
          u"169.254.3.4"_s},
         {u"192.168.1.7"_s, u"2001:db8::5"_s, u"127.0.0.1"_s, u"fe80::1"_s, u"169.254.3.4"_s}},
        {"names rank with IPv4, in order",
         {u"::1"_s, u"studio.local"_s, u"10.0.0.2"_s},
         {u"studio.local"_s, u"10.0.0.2"_s, u"::1"_s}},
        {"upper-case link-local", {u"FE80::2"_s, u"2001:DB8::1"_s}, {u"2001:DB8::1"_s, u"FE80::2"_s}},
        {"blank ones dropped", {u" "_s, QString(), u"10.0.0.1"_s}, {u"10.0.0.1"_s}},
        {"nothing", {}, {}},
    };
    for (const auto &row : rows)
        EXPECT_EQ(orderDialAddresses(row.addresses), row.expected) << row.name;
}

TEST(DiscoveredHost, TakesItsNameAndIdFromTheRecordAndItsPrimaryFromDialOrder)
{
    // The name attribute is present but empty, which differs from a missing one: only a missing
    // name falls back to the instance name, as the second host shows.
    const std::optional<DiscoveredHost> host = DiscoveredHost::resolved(
        u"Studio [session]"_s, 4040, {{u"name"_s, QString()}, {u"sid"_s, u"s"_s}, {u"hid"_s, u"d1"_s}},
        {u"fe80::1"_s, u"10.0.0.2"_s, u"10.0.0.2"_s});
    ASSERT_TRUE(host);
    EXPECT_EQ(host->displayName, QString()) << "an empty name is kept";
    EXPECT_EQ(host->primaryAddress, u"10.0.0.2"_s);
    EXPECT_EQ(host->addresses, (QStringList{u"10.0.0.2"_s, u"fe80::1"_s}));
    EXPECT_EQ(host->deviceId(), u"d1"_s);
    EXPECT_EQ(host->sightingKey(), u"d1/session"_s);

    // An empty hid counts as no device id, so the sighting key is built from the instance name
    // instead.
    const std::optional<DiscoveredHost> anonymous = DiscoveredHost::resolved(u"Box [inbox]"_s, 1,
                                                                             {{u"hid"_s, QString()}},
                                                                             {u"10.0.0.3"_s});
    ASSERT_TRUE(anonymous);
    EXPECT_EQ(anonymous->displayName, u"Box [inbox]"_s);
    EXPECT_EQ(anonymous->deviceId(), std::nullopt);
    EXPECT_EQ(anonymous->sightingKey(), u"instance:Box [inbox]"_s);

    // The blank address is dropped, and with no address left to dial there is no host at all.
    EXPECT_FALSE(DiscoveredHost::resolved(u"Gone"_s, 1, {}, {u" "_s}));
}

} // namespace

/*
 * Checks how KnownDevicesStoreListing turns the entries of a SecureKnownDevicesStore into the list
 * of devices to show. Stored JSON is put into an in-memory secret store, the device store loads
 * it, and the listing is read back through the pointer it holds to that store. A device is listed
 * when it holds a token in either direction and is not forgotten, removed or excluded by its id.
 * Changes of the store reach the listing as listingChanged, which the fixture counts.
 */
#include "kestrovale/connectivity/known_devices_store_listing.h"
#include "kestrovale/connectivity/secure_known_devices_store.h"
#include "kestrovale/connectivity/testing/identity_fakes.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/memory_secret_store.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

// The members are declared in the order they need each other: the store uses secrets, random and
// clock, and the listing points at the store. Destruction runs the other way, so the listing goes
// before its store.
class KnownDevicesStoreListingTest : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    CountingRandomBytes random;
    SecureKnownDevicesStore store{
        secrets, [](const QString &id) { return id.startsWith(u"display:"); },
        SecureKnownDevicesStoreSettings{.wallClock = clock, .random = random.source(), .debugLog = {}}};
    KnownDevicesStoreListing listing{&store};
    int changes = 0;

    void SetUp() override
    {
        // Connected before a test loads anything, so the first load is counted too.
        QObject::connect(&listing, &KnownDeviceListing::listingChanged, [this] { ++changes; });
    }
    qint64 nowMs() const { return clock->currentUtc().microsecondsSinceEpoch() / 1000; }
    /// Loads a stored record of these entries (a JSON object's members).
    void loadStored(const QString &members)
    {
        // Takes the members without the outer braces and adds them here. The record has to be in
        // place before load() reads it.
        secrets->values.insert(u"connectivity.knownDevices.v1"_s, u"{"_s + members + u"}"_s);
        resultOf(store.load());
    }
};

// One row of the table: a stored entry and what the listing makes of it.
struct ListingCase {
    const char *label;
    QString id;
    /// The entry object as stored; `%1` stands for the time now in ms.
    QString entry;
    // Empty when the device must not be listed.
    std::optional<ListedDevice> listed;
};

TEST_F(KnownDevicesStoreListingTest, ListsExactlyTheDevicesThatAreNotForgottenAndHoldAToken)
{
    // The first two rows hold one token each, the token to join with or the one issued, and either
    // is enough. An entry without "ts" has no last-seen time, not a time of 0. The other rows each
    // have one reason to be left out, such as "Heard", which has a name and a kind but no token.
    const QList<ListingCase> cases{
        {"a linked device, with its stamp as last seen", u"pocket"_s,
         uR"({"name":"Pocket","kind":"phone","caps":"control,media","hostToken":"h","tier":"linked","ts":1700})"_s,
         ListedDevice{.id = u"pocket"_s,
                      .name = u"Pocket"_s,
                      .kind = DeviceKind::phone,
                      .capabilities = DeviceCapabilities::decode(u"control,media"),
                      .lastSeenMs = 1700,
                      .tier = DeviceTier::linked}},
        {"a paired screen holding only the token it issued, never stamped", u"tab"_s,
         uR"({"name":"Tab","kind":"tablet","caps":"display","memberToken":"m"})"_s,
         ListedDevice{.id = u"tab"_s,
                      .name = u"Tab"_s,
                      .kind = DeviceKind::tablet,
                      .capabilities = DeviceCapabilities::decode(u"display"),
                      .lastSeenMs = std::nullopt,
                      .tier = DeviceTier::screen}},
        {"forgotten, its tokens kept only to sign an owed notice", u"gone"_s,
         uR"({"name":"Gone","hostToken":"h","forgetWhenTold":true,"unlinkOwed":true,"unlinkOwedAt":%1})"_s,
         std::nullopt},
        {"a tombstone", u"removed"_s, uR"({"name":"","removed":true,"ts":0})"_s, std::nullopt},
        {"known without any token", u"heard"_s, uR"({"name":"Heard","kind":"phone","pv":3})"_s, std::nullopt},
        {"an excluded id", u"display:1"_s, uR"({"name":"Window","hostToken":"h"})"_s, std::nullopt},
    };
    for (const ListingCase &row : cases) {
        SCOPED_TRACE(row.label);
        // Each row gets an empty secret store and a new device store, so no entry of an earlier
        // row can be listed.
        secrets->values.clear();
        SecureKnownDevicesStore fresh{
            secrets, [](const QString &id) { return id.startsWith(u"display:"); },
            SecureKnownDevicesStoreSettings{.wallClock = clock, .random = random.source(), .debugLog = {}}};
        KnownDevicesStoreListing over{&fresh};
        // The inner arg() fills in the time first, and an entry without %1 stays as it is. The
        // outer one then builds the record, for example {"heard":{...}}.
        secrets->values.insert(u"connectivity.knownDevices.v1"_s,
                               u"{\"%1\":%2}"_s.arg(row.id, row.entry.arg(nowMs())));
        resultOf(fresh.load());
        const QList<ListedDevice> expected = row.listed ? QList<ListedDevice>{*row.listed}
                                                        : QList<ListedDevice>{};
        EXPECT_EQ(over.listedDevices(), expected);
    }
}

TEST_F(KnownDevicesStoreListingTest, KeepsTheStoresOrder)
{
    // The order fits neither the ids nor the names: sorting by either would put "a" (Amy) before
    // "b" (Zed). "x" has no token and drops out without disturbing the others.
    loadStored(
        uR"("b":{"name":"Zed","hostToken":"h"},"x":{"name":"NoToken"},"a":{"name":"Amy","memberToken":"m"})"_s);
    QStringList ids;
    for (const ListedDevice &device : listing.listedDevices())
        ids.append(device.id);
    EXPECT_EQ(ids, (QStringList{u"b"_s, u"a"_s}));
}

TEST_F(KnownDevicesStoreListingTest, TellsOfTheFirstLoadAndOfEveryChangeOfTheStore)
{
    loadStored(uR"("pocket":{"name":"Pocket","kind":"phone","caps":"control","hostToken":"h"})"_s);
    // One signal for the whole load, not one for each entry.
    EXPECT_EQ(changes, 1) << "the load that found entries";

    ASSERT_TRUE(store.remember(u"tab"_s, u"Tab"_s));
    EXPECT_EQ(changes, 2) << "a new pairing";
    ASSERT_EQ(listing.listedDevices().size(), 2);
    // A new pairing goes to the end, after the devices already stored.
    EXPECT_EQ(listing.listedDevices().last().id, u"tab"_s);

    store.forget(u"tab"_s);
    EXPECT_EQ(changes, 3) << "a forget";
    // The forgotten device leaves the list at once, without another load.
    ASSERT_EQ(listing.listedDevices().size(), 1);
    EXPECT_EQ(listing.listedDevices().first().id, u"pocket"_s);
}

TEST_F(KnownDevicesStoreListingTest, WithoutAStoreListsNothing)
{
    // A null store is allowed and gives an empty list.
    KnownDevicesStoreListing none{nullptr};
    EXPECT_TRUE(none.listedDevices().isEmpty());
}

} // namespace

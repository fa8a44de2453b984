/*
 * Pairing is played against a known-devices store whose secrets sit in memory and can be held back
 * from reading. Each test seeds the store's JSON record, then asks LazyPairing for a token or has
 * it remember a device, and compares the answer with the seeded token or a freshly drawn one. The
 * record must be inserted before the first ask, because that ask loads it. Fake randomness makes
 * new tokens predictable and countable.
 */
#include "kestrovale/connectivity/lazy_pairing.h"
#include "kestrovale/connectivity/testing/identity_fakes.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/memory_secret_store.h"

#include <gtest/gtest.h>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;

namespace {

class LazyPairingTest : public TestFixture
{
protected:
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    CountingRandomBytes random;
    // Needs `secrets`, `clock` and `random` initialised first, so the order of these fields
    // matters. The predicate picks out ids such as "display:w1", for which remember() gives no
    // token.
    std::shared_ptr<SecureKnownDevicesStore> store = std::make_shared<SecureKnownDevicesStore>(
        secrets, [](const QString &id) { return id.startsWith(u"display:"); },
        SecureKnownDevicesStoreSettings{.wallClock = clock, .random = random.source(), .debugLog = {}});
    int trustLoads = 0;
    LazyPairing pairing{store, [this] { ++trustLoads; }};

    template <typename T>
    T answer(QCoro::Task<T> task)
    {
        return resultOf(std::move(task));
    }
};

TEST_F(LazyPairingTest, AnswersWaitForTheStoredRecord)
{
    secrets->values.insert(u"connectivity.knownDevices.v1"_s,
                           uR"({"phone":{"name":"P","hostToken":"stored"}})"_s);
    secrets->holdReads();
    // Both asks start while the read is held, so neither can know yet that the phone has a token.
    auto asking = pairing.tokenFor(u"phone"_s);
    auto pairingAgain = pairing.remember(u"phone"_s, u"Phone"_s, u"stored"_s);
    EXPECT_EQ(trustLoads, 2) << "the hub hears of every ask made before the load";
    secrets->releaseReads();
    EXPECT_EQ(answer(std::move(asking)), u"stored"_s);
    EXPECT_EQ(answer(std::move(pairingAgain)), u"stored"_s)
        << "no second token while the first was being read";
    // The proven token equals the stored one, so it is handed back and no random bytes are drawn.
    EXPECT_EQ(*random.requests, 0);
    EXPECT_EQ(answer(pairing.tokenFor(u"tablet"_s)), std::nullopt);
    EXPECT_EQ(trustLoads, 2);
}

TEST_F(LazyPairingTest, ARemovedDeviceWithoutATokenPairsAgainByCode)
{
    // Both devices are marked removed; only "kept" still has a hostToken, and that alone decides
    // whether it may pair again.
    secrets->values.insert(u"connectivity.knownDevices.v1"_s,
                           uR"({"gone":{"name":"","removed":true,"ts":0},)"
                           uR"("kept":{"name":"K","hostToken":"h","removed":true}})"_s);
    const auto token = answer(pairing.remember(u"gone"_s, u"Back"_s, std::nullopt));
    ASSERT_TRUE(token);
    EXPECT_EQ(*token, CountingRandomBytes::hexOf(1, 24));
    EXPECT_FALSE(store->removedByUser(u"gone"_s));
    EXPECT_EQ(answer(pairing.remember(u"kept"_s, u"K"_s, std::nullopt)), std::nullopt);
    EXPECT_TRUE(store->removedByUser(u"kept"_s)) << "a token is left: the removal stands";
    EXPECT_EQ(answer(pairing.remember(u"display:w1"_s, u"W"_s, std::nullopt)), std::nullopt);
}

TEST_F(LazyPairingTest, AStoredTokenGoesOnlyToItsOwnProof)
{
    secrets->values.insert(
        u"connectivity.knownDevices.v1"_s,
        uR"({"paired":{"name":"P","hostToken":"held"},)"
        uR"("forgotten":{"name":"F","hostToken":"kept","forgetWhenTold":true,"removed":true,)"
        uR"("unlinkOwed":true,"unlinkOwedAt":1750000000000}})"_s);
    struct Row {
        const char *name;
        QString deviceId;
        std::optional<QString> proven;
        std::optional<QString> expected;
    };
    const Row rows[] = {
        {"the device proved its token", u"paired"_s, u"held"_s, u"held"_s},
        {"a PIN joiner claims a paired id", u"paired"_s, std::nullopt, std::nullopt},
        {"a proof of another token", u"paired"_s, u"other"_s, std::nullopt},
        {"a PIN joiner claims a forgotten id that keeps its token", u"forgotten"_s, std::nullopt,
         std::nullopt},
        {"a new id proved the PIN", u"newcomer"_s, std::nullopt, CountingRandomBytes::hexOf(1, 24)},
    };
    // The rows share one store and run in order. The newcomer still gets hexOf(1, 24), the value
    // the first new token has in the test above, after four rows that handed out no new token.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(answer(pairing.remember(row.deviceId, u"Joiner"_s, row.proven)), row.expected);
    }
    // The refused claims left the record alone: "held" is still the paired device's token.
    EXPECT_EQ(store->tokenFor(u"paired"_s), u"held"_s);
    EXPECT_EQ(store->tokenFor(u"forgotten"_s), std::nullopt) << "still forgotten";
}

} // namespace

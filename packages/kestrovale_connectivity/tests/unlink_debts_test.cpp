/*
 * Drives the repeated unlink notices through a fake channel and a virtual clock, so a minute of
 * retries passes without real waiting. The known-devices store says whether a device is owed a
 * notice, the preference-backed notices keep the debt, and the debts object sends revokes through
 * whatever channels the fixture offers at that moment. Tests first change the store (forget or
 * demote), then call `owe`, then advance the clock and compare the recorded revokes with what is
 * still owed.
 */
#include "kestrovale/connectivity/unlink_debts.h"
#include "kestrovale/core/testing/test_fixture.h"
#include "kestrovale/core/testing/virtual_clock.h"
#include "kestrovale/engine/testing/fake_host.h"
#include "kestrovale/engine/testing/memory_secret_store.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

using namespace kestrovale;
using namespace kestrovale::testing;
using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

class UnlinkDebtsTest : public TestFixture
{
public:
    // One clock serves as wall clock, monotonic clock and timer source, so a single `advance`
    // moves them together. The members below are built in declaration order, and several
    // initializers use earlier ones.
    std::shared_ptr<VirtualClock> clock = std::make_shared<VirtualClock>();
    QTemporaryDir folder;
    PreferenceStore preferences{std::make_shared<PreferenceBackend>(PreferenceBackendSettings{
        .file = folder.filePath(u"preferences.json"_s)})};
    std::shared_ptr<UnlinkNotices> notices = std::make_shared<UnlinkNotices>(preferences);
    std::shared_ptr<SecureKnownDevicesStore> store = std::make_shared<SecureKnownDevicesStore>(
        std::make_shared<MemorySecretStore>(), [](const QString &) { return false; },
        SecureKnownDevicesStoreSettings{.wallClock = clock, .random = {}, .debugLog = {}});
    /// Whether the phone is connected, and the forget flag of every revoke sent to it.
    bool connected = true;
    QList<bool> revokes;
    // Counts `onDebtsPaid` calls.
    int paid = 0;
    std::unique_ptr<UnlinkDebts> debts;

    // Leaves a linked phone and no debt. The edge-case test also calls this by hand for each row,
    // so it must work on a store that already knows the phone.
    void SetUp() override
    {
        resultOf(store->load());
        store->remember(u"phone"_s, u"Phone"_s);
        store->note(u"phone"_s, {DeviceCapability::control}, DeviceKind::phone);
        ASSERT_TRUE(store->link({u"phone"_s, u"Phone"_s, u"theirs"_s, *store->newToken()}));
        debts = std::make_unique<UnlinkDebts>(UnlinkDebtsSettings{
            .knownDevices = store,
            .notices = notices,
            .clock = clock,
            .timers = clock,
            .channels = [this] { return connected ? QList{phone()} : QList<UnlinkNoticeChannel>{}; },
            .onDebtsPaid = [this] { ++paid; }});
    }

    // The detached preference writes end before the fixture goes.
    void TearDown() override { drainEvents(); }

    UnlinkNoticeChannel phone()
    {
        return {u"phone"_s, [this](bool forget) {
                    revokes.append(forget);
                    return true;
                }};
    }
};

TEST_F(UnlinkDebtsTest, AForgottenDeviceIsToldFourTimesTwentySecondsApart)
{
    store->forget(u"phone"_s);
    debts->owe(u"phone"_s);
    EXPECT_EQ(revokes, QList{true}) << "the first notice goes at once and asks to forget";
    // Timers fire at 20, 40 and 60 s, which with the notice at 0 s makes four.
    clock->advance(60s);
    EXPECT_EQ(revokes, (QList{true, true, true, true}));
    EXPECT_TRUE(notices->owes(u"phone"_s));
    // The fourth notice does not settle the debt by itself; the step at 80 s sends nothing and
    // closes it.
    clock->advance(20s);
    EXPECT_FALSE(notices->owes(u"phone"_s)) << "four sent, the debt is settled";
    EXPECT_FALSE(store->owesUnlinkNotice(u"phone"_s));
    EXPECT_EQ(revokes.size(), 4);
    EXPECT_EQ(paid, 1);
    EXPECT_FALSE(debts->isTicking());
}

TEST_F(UnlinkDebtsTest, EdgesOfTheDebt)
{
    const struct {
        const char *name;
        std::function<void(UnlinkDebtsTest &)> between;
        // The count is 1 even when nothing more is due, because `owe` sends the first notice
        // before `between` runs.
        qsizetype revokesAfterAMinute;
        bool stillOwed;
    } rows[] = {
        {"the device ends the link itself", [](UnlinkDebtsTest &t) { t.debts->revokedBy(u"phone"_s); }, 1,
         false},
        {"linked again",
         [](UnlinkDebtsTest &t) {
             t.store->link({u"phone"_s, u"Phone"_s, u"again"_s, *t.store->newToken()});
         },
         1, false},
        // Away: nothing is sent, the debt waits for the device to come back.
        {"away", [](UnlinkDebtsTest &t) { t.connected = false; }, 1, true},
    };
    for (const auto &row : rows) {
        SetUp();
        revokes.clear();
        connected = true;
        store->demote(u"phone"_s);
        debts->owe(u"phone"_s);
        row.between(*this);
        clock->advance(60s);
        EXPECT_EQ(revokes.size(), row.revokesAfterAMinute) << row.name;
        EXPECT_EQ(notices->owes(u"phone"_s), row.stillOwed) << row.name;
        // The fallback `true` makes an empty list fail here too.
        EXPECT_EQ(revokes.value(0, true), false) << row.name << ": a demoted device is not asked to forget";
        // The debts object goes first, then pending writes finish, then the debt is settled: the
        // away row leaves one in the preferences, which outlive the row.
        debts.reset();
        drainEvents();
        resultOf(notices->settled(u"phone"_s));
    }
}

// The phone is still linked here, neither forgotten nor demoted, so `owe` alone must neither send
// nor record anything.
TEST_F(UnlinkDebtsTest, ADeviceOwedNothingIsNotTold)
{
    debts->owe(u"phone"_s);
    clock->advance(60s);
    EXPECT_TRUE(revokes.isEmpty());
    EXPECT_FALSE(notices->owes(u"phone"_s));
}

} // namespace

// The sliding windows that bound one address's connections and failed
// authentications.
#include "admission_ledger.h"

#include <gtest/gtest.h>

namespace kestrovale {
namespace {

const QString address = QStringLiteral("192.168.1.20");

TEST(AdmissionLedger, ThirtyConnectionsAMinuteThenOneMoreOnceTheFirstAgesOut)
{
    AdmissionLedger ledger;
    for (int i = 0; i < AdmissionLedger::connectionLimit; ++i) {
        // Asking and recording are separate steps. The times run 1 ms apart, so the entry at 1000
        // ages out alone before the one at 1001.
        ASSERT_TRUE(ledger.allows(address, 1000 + i));
        ledger.recordConnection(address, 1000 + i);
    }
    EXPECT_FALSE(ledger.allows(address, 1100));
    // An entry exactly at the window's edge still counts.
    EXPECT_FALSE(ledger.allows(address, 1000 + AdmissionLedger::connectionWindowMs));
    // One millisecond past the edge the entry from 1000 is out of the window, which leaves room
    // for one more connection.
    EXPECT_TRUE(ledger.allows(address, 1001 + AdmissionLedger::connectionWindowMs));
    EXPECT_TRUE(ledger.allows(QStringLiteral("192.168.1.21"), 1100));
}

TEST(AdmissionLedger, FifteenFailuresLockTheAddressOutForFiveMinutes)
{
    AdmissionLedger ledger;
    // The failures share the time 5000, so they leave the window together and not one by one. The
    // loop stops one short of the limit.
    for (int i = 0; i < AdmissionLedger::failureLimit - 1; ++i)
        ledger.recordAuthFailure(address, 5000);
    EXPECT_TRUE(ledger.allows(address, 5000));
    ledger.recordAuthFailure(address, 5000);
    EXPECT_FALSE(ledger.allows(address, 5000));
    EXPECT_FALSE(ledger.allows(address, 5000 + AdmissionLedger::failureWindowMs));
    EXPECT_TRUE(ledger.allows(address, 5001 + AdmissionLedger::failureWindowMs));
}

TEST(AdmissionLedger, TheUnknownAddressIsNeitherLimitedNorRecorded)
{
    AdmissionLedger ledger;
    // A hundred rounds are well over both limits, so a counted null address would be refused
    // below.
    for (int i = 0; i < 100; ++i) {
        ledger.recordConnection(QString(), 1);
        ledger.recordAuthFailure(QString(), 1);
    }
    EXPECT_TRUE(ledger.allows(QString(), 1));
    EXPECT_EQ(ledger.connectionAddressCount(), 0);
}

TEST(AdmissionLedger, StaleAddressesArePrunedOnceThereAreMoreThan256)
{
    AdmissionLedger ledger;
    // The inclusive bound records one address more than the threshold. The two numbers keep the
    // addresses distinct: index 256 gives 10.0.1.56.
    for (int i = 0; i <= AdmissionLedger::addressesBeforePruning; ++i)
        ledger.recordConnection(QStringLiteral("10.0.%1.%2").arg(i / 200).arg(i % 200), 0);
    ASSERT_EQ(ledger.connectionAddressCount(), AdmissionLedger::addressesBeforePruning + 1);
    // The question itself prunes, as nothing is recorded in between, and it leaves no entry for
    // the address it asks about.
    EXPECT_TRUE(ledger.allows(address, AdmissionLedger::connectionWindowMs + 1));
    EXPECT_EQ(ledger.connectionAddressCount(), 0);
}

} // namespace
} // namespace kestrovale

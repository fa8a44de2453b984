#pragma once

#include "admission_ledger.h"

#include <QString>

namespace kestrovale {

/// The host's bounds on guessing a credential, beside the LAN server's
/// bound per address: a claimed device id is shut out after as many failed
/// proofs within the same window as an address, and a hosting run stops
/// taking its PIN after a fixed number of failed proofs that tried it, so
/// that a guesser who changes address and id still has only a small chance
/// against 10,000 PINs. Times are milliseconds on a monotonic clock.
class ProofFailureLimits
{
public:
    explicit ProofFailureLimits(int pinFailureBudget) : m_pinFailureBudget(pinFailureBudget) {}

    /// Whether the device id may try a proof now; the empty id always may
    /// (the run's budget still bounds it).
    bool allows(const QString &deviceId, qint64 nowMs) { return m_devices.allows(deviceId, nowMs); }
    bool takesPin() const { return m_pinFailures < m_pinFailureBudget; }
    /// A new PIN starts with the whole budget.
    void renewPin() { m_pinFailures = 0; }
    /// Counts one failed proof; true when it was the one that used up the
    /// PIN's budget.
    bool recordFailure(const QString &deviceId, bool pinTried, qint64 nowMs);

private:
    AdmissionLedger m_devices;
    int m_pinFailureBudget;
    int m_pinFailures = 0;
};

} // namespace kestrovale

/*
 * Books a failed proof against the device id and, if the PIN was tried, its budget.
 */
#include "proof_failure_limits.h"

namespace kestrovale {

bool ProofFailureLimits::recordFailure(const QString &deviceId, bool pinTried, qint64 nowMs)
{
    m_devices.recordAuthFailure(deviceId, nowMs);
    if (!pinTried || !takesPin())
        return false;
    // With a budget of 3, only the third such failure returns true.
    ++m_pinFailures;
    return !takesPin();
}

} // namespace kestrovale

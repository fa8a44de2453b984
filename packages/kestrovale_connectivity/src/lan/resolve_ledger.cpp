/*
 * Counts one more try for each open entry and splits off those that have used up maxAttempts; with
 * a limit of 3, an entry starting at 0 comes back in again three times and is given up in the
 * fourth round.
 */
#include "kestrovale/connectivity/resolve_ledger.h"

namespace kestrovale {

ResolveLedger::Round ResolveLedger::nextRound()
{
    Round round;
    for (auto entry = m_attempts.begin(); entry != m_attempts.end();) {
        if (entry.value() < maxAttempts) {
            ++entry.value();
            round.again.append(entry.key());
            ++entry;
        } else {
            // Given up once and then forgotten: erase() returns the next entry, so the loop
            // doesn't step on here.
            round.givenUp.append(entry.key());
            entry = m_attempts.erase(entry);
        }
    }
    round.again.sort();
    round.givenUp.sort();
    return round;
}

} // namespace kestrovale

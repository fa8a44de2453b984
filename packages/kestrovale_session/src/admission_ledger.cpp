/*
 * Counts an address's recorded times within a sliding window and refuses it once a limit is
 * reached. `allows` prunes and counts but records nothing, so an attempt or failure counts only
 * through the two record methods.
 */
#include "admission_ledger.h"

#include <QStringList>

namespace kestrovale {

qsizetype AdmissionLedger::countWithin(QHash<QString, Times> &table, const QString &address, qint64 window,
                                       qint64 nowMs)
{
    const auto found = table.find(address);
    if (found == table.end())
        return 0;
    Times &times = found.value();
    // Relies on times being appended in rising order, oldest in front: at 100000 with a window of
    // 60000, 39999 goes and 40000 stays.
    while (!times.empty() && times.front() < nowMs - window)
        times.pop_front();
    if (times.empty()) {
        table.erase(found);
        return 0;
    }
    return qsizetype(times.size());
}

bool AdmissionLedger::allows(const QString &address, qint64 nowMs)
{
    if (address.isEmpty())
        return true;
    if (countWithin(m_failures, address, failureWindowMs, nowMs) >= failureLimit)
        return false;
    if (m_connections.size() > addressesBeforePruning) {
        // Loops over a copy of the keys, because `countWithin` may erase from the table.
        const QStringList addresses = m_connections.keys();
        for (const QString &each : addresses)
            countWithin(m_connections, each, connectionWindowMs, nowMs);
    }
    return countWithin(m_connections, address, connectionWindowMs, nowMs) < connectionLimit;
}

void AdmissionLedger::recordConnection(const QString &address, qint64 nowMs)
{
    if (!address.isEmpty())
        m_connections[address].push_back(nowMs);
}

void AdmissionLedger::recordAuthFailure(const QString &address, qint64 nowMs)
{
    if (!address.isEmpty())
        m_failures[address].push_back(nowMs);
}

} // namespace kestrovale

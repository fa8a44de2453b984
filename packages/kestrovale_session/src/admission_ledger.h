#pragma once

#include <QHash>
#include <QString>

#include <deque>

namespace kestrovale {

/// Per remote address, the times of accepted connections and of failed
/// authentications, each in a sliding window, so that one address can
/// neither flood the server with connections nor guess credentials
/// without end. Times are milliseconds on a monotonic clock; the empty
/// address (unknown) is never limited nor recorded.
class AdmissionLedger
{
public:
    static constexpr qint64 connectionWindowMs = 60'000;
    static constexpr int connectionLimit = 30;
    static constexpr qint64 failureWindowMs = 300'000;
    static constexpr int failureLimit = 15;
    /// Above this many addresses every connection list is pruned.
    static constexpr qsizetype addressesBeforePruning = 256;

    /// Tests the failure window, then the connection window.
    bool allows(const QString &address, qint64 nowMs);
    void recordConnection(const QString &address, qint64 nowMs);
    void recordAuthFailure(const QString &address, qint64 nowMs);

    qsizetype connectionAddressCount() const { return m_connections.size(); }

private:
    using Times = std::deque<qint64>;
    /// Drops the entries older than the window (one exactly at its edge
    /// stays) and the address when none is left; the count that remains.
    static qsizetype countWithin(QHash<QString, Times> &table, const QString &address, qint64 window,
                                 qint64 nowMs);

    QHash<QString, Times> m_connections;
    QHash<QString, Times> m_failures;
};

} // namespace kestrovale

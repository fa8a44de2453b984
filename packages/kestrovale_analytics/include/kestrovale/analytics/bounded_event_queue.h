#pragma once

#include "kestrovale/core/json.h"

#include <QList>

#include <memory>

namespace kestrovale {

/// The event records waiting for upload, oldest first. Long offline spells
/// drop the oldest records, so the queue and its state file stay bounded.
/// Records are held as shared constants, so that a snapshot for the state
/// file's background write costs the event loop no copy of 500 records.
class BoundedEventQueue
{
public:
    using Record = std::shared_ptr<const OrderedJson>;
    static constexpr qsizetype limit = 500;

    /// Appends the record, then drops the oldest beyond the limit; gives
    /// how many were dropped.
    qsizetype add(OrderedJson record);
    /// Empties the queue and takes each object of a JSON array (anything
    /// else is skipped), keeping the newest up to the limit.
    void restoreFrom(const OrderedJson &records);
    /// The records in order, as a JSON array.
    OrderedJson toJson() const;
    /// The records in order, shared: cheap to take, safe to read on
    /// another thread while the queue changes.
    QList<Record> snapshot() const { return m_records; }
    /// The records of a snapshot as a JSON array.
    static OrderedJson toJson(const QList<Record> &records);
    /// Up to `count` records from the head.
    QList<OrderedJson> head(qsizetype count) const;
    /// Drops up to `count` records from the head.
    void removeHead(qsizetype count);
    void clear() { m_records.clear(); }
    qsizetype size() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }

private:
    void trim();
    QList<Record> m_records;
};

} // namespace kestrovale

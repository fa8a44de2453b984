#include "kestrovale/analytics/bounded_event_queue.h"

#include <algorithm>
#include <utility>

namespace kestrovale {

qsizetype BoundedEventQueue::add(OrderedJson record)
{
    m_records.append(std::make_shared<const OrderedJson>(std::move(record)));
    const qsizetype before = m_records.size();
    trim();
    return before - m_records.size();
}

void BoundedEventQueue::restoreFrom(const OrderedJson &records)
{
    m_records.clear();
    if (!records.is_array())
        return;
    for (const OrderedJson &record : records) {
        if (record.is_object())
            m_records.append(std::make_shared<const OrderedJson>(record));
    }
    trim();
}

OrderedJson BoundedEventQueue::toJson() const
{
    return toJson(m_records);
}

OrderedJson BoundedEventQueue::toJson(const QList<Record> &records)
{
    OrderedJson array = OrderedJson::array();
    for (const Record &record : records)
        array.push_back(*record);
    return array;
}

QList<OrderedJson> BoundedEventQueue::head(qsizetype count) const
{
    QList<OrderedJson> records;
    for (qsizetype index = 0; index < std::min(count, m_records.size()); ++index)
        records.append(*m_records[index]);
    return records;
}

void BoundedEventQueue::removeHead(qsizetype count)
{
    m_records.remove(0, std::min(count, m_records.size()));
}

void BoundedEventQueue::trim()
{
    if (m_records.size() > limit)
        m_records.remove(0, m_records.size() - limit);
}

} // namespace kestrovale

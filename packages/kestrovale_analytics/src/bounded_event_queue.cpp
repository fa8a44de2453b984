#include "kestrovale/analytics/bounded_event_queue.h"

#include <algorithm>
#include <utility>

namespace kestrovale {

qsizetype BoundedEventQueue::add(OrderedJson record)
{
    m_records.append(std::move(record));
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
            m_records.append(record);
    }
    trim();
}

OrderedJson BoundedEventQueue::toJson() const
{
    OrderedJson records = OrderedJson::array();
    for (const OrderedJson &record : m_records)
        records.push_back(record);
    return records;
}

QList<OrderedJson> BoundedEventQueue::head(qsizetype count) const
{
    return m_records.mid(0, std::min(count, m_records.size()));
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

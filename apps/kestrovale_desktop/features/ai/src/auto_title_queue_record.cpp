#include "kestrovale/desktop_ai/auto_title_queue_record.h"

#include "kestrovale/core/json.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace kestrovale {

namespace {

/// A stored count of tries, or none when it is not a number. Values out of
/// range are held to the attempts a script can have, so that a doctored
/// record neither retries a script without end nor overflows.
std::optional<int> triesOf(const OrderedJson &value)
{
    if (value.is_null())
        return 0;
    if (value.is_number_integer()) {
        return int(std::clamp<qint64>(value.get<qint64>(), 0, AutoTitleQueueRecord::attempts - 1));
    }
    if (value.is_number_float()) {
        const double count = std::trunc(value.get<double>());
        return int(std::clamp(count, 0.0, double(AutoTitleQueueRecord::attempts - 1)));
    }
    return std::nullopt;
}

} // namespace

QList<AutoTitleEntry> AutoTitleQueueRecord::read(const QString &stored)
{
    const OrderedJson json = parseJson(stored);
    if (!json.is_array())
        return {};
    QList<AutoTitleEntry> queue;
    QSet<QString> seen;
    for (const OrderedJson &element : json) {
        if (!element.is_object())
            return {};
        std::optional<int> tries = 0;
        if (const auto found = element.find("tries"); found != element.end())
            tries = triesOf(*found);
        if (!tries)
            return {};
        const auto id = element.find("id");
        if (id == element.end())
            continue;
        const std::optional<QString> text = jsonText(*id);
        if (!text || seen.contains(*text))
            continue;
        seen.insert(*text);
        queue.append(AutoTitleEntry{.id = *text, .tries = *tries});
    }
    if (queue.size() > capacity)
        queue.remove(0, queue.size() - capacity);
    return queue;
}

QString AutoTitleQueueRecord::write(const QList<AutoTitleEntry> &queue)
{
    OrderedJson list = OrderedJson::array();
    for (const AutoTitleEntry &entry : queue)
        list.push_back(OrderedJson{{"id", toJsonString(entry.id)}, {"tries", entry.tries}});
    return fromJsonString(list.dump());
}

} // namespace kestrovale

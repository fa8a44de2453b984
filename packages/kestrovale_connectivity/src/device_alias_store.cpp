/*
 * Keeps the names given to devices in memory and as one JSON object in a preference, which is read
 * once at construction. A rename updates the memory, tells the listeners and then writes the whole
 * object.
 */
#include "kestrovale/connectivity/device_alias_store.h"

#include "kestrovale/core/json.h"
#include "kestrovale/core/white_space.h"

namespace kestrovale {

DeviceAliasStore::DeviceAliasStore(PreferenceStore preferences) : m_preferences(std::move(preferences))
{
    const std::optional<QString> text = m_preferences.getText(preferenceKey.toString());
    if (!text)
        return;
    const OrderedJson record = parseJson(*text);
    if (!record.is_object())
        return;
    for (const auto &[key, value] : record.items()) {
        // Entries whose value is not text are skipped; the rest still load.
        if (const auto alias = jsonText(value))
            m_aliases.insert(fromJsonString(key), *alias);
    }
}

QCoro::Task<void> DeviceAliasStore::rename(QString deviceId, QString name)
{
    const QString alias = trimText(name);
    if (alias.isEmpty()) {
        // A blank name takes the alias away; with none to remove, nothing is signalled or written.
        if (!m_aliases.remove(deviceId))
            co_return;
    } else {
        if (m_aliases.value(deviceId) == alias)
            co_return;
        m_aliases.insert(deviceId, alias);
    }
    Q_EMIT changed();
    OrderedJson record = OrderedJson::object();
    for (const auto &[id, text] : m_aliases)
        record[toJsonString(id)] = toJsonString(text);
    auto writing = m_preferences.setText(preferenceKey.toString(), fromJsonString(record.dump()));
    co_await writing;
}

} // namespace kestrovale

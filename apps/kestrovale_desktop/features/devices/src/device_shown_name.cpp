/*
 * Picks a device's display name: a non-empty alias if a store is given, then the known name, then
 * the id.
 */
#include "kestrovale/devices/device_shown_name.h"

#include "kestrovale/connectivity/device_alias_store.h"

namespace kestrovale {

QString deviceShownName(const DeviceAliasStore *aliases, const QString &deviceId, const QString &known)
{
    if (aliases)
        if (const std::optional<QString> alias = aliases->aliasFor(deviceId); alias && !alias->isEmpty())
            return *alias;
    return known.isEmpty() ? deviceId : known;
}

} // namespace kestrovale

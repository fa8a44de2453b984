#pragma once

#include "kestrovale/core/ordered_map.h"
#include "kestrovale/engine/observable.h"
#include "kestrovale/engine/preference_store.h"

#include <QString>
#include <QStringView>

#include <QCoroTask>

#include <optional>

namespace kestrovale {

/// The names the user gave other devices, on this computer only: a JSON
/// object of device id to name under "desk.deviceAliases". Read once when
/// made (a record that cannot be read starts empty); every change is told
/// to the listeners, then written, and a write that fails is ignored.
class DeviceAliasStore final : public Observable
{
    Q_OBJECT

public:
    static constexpr QStringView serviceKey = u"DeviceAliasStore";
    static constexpr QStringView preferenceKey = u"desk.deviceAliases";

    explicit DeviceAliasStore(PreferenceStore preferences);

    std::optional<QString> aliasFor(const QString &deviceId) const { return m_aliases.value(deviceId); }
    const OrderedMap<QString> &aliases() const { return m_aliases; }

    /// Sets the alias to the trimmed name, or removes it when that is empty;
    /// an alias that would not change neither notifies nor writes. Ends once
    /// the write finished or failed.
    QCoro::Task<void> rename(QString deviceId, QString name);

private:
    PreferenceStore m_preferences;
    OrderedMap<QString> m_aliases;
};

} // namespace kestrovale

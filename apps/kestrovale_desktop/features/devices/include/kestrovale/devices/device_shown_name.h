#pragma once

#include <QString>

namespace kestrovale {

class DeviceAliasStore;

/// The name a device goes by in what this computer asks and says of it: the
/// name the user gave it here, else `known` (the name it gave itself or the
/// one the hub knows it by), else its id. `aliases` may be null.
QString deviceShownName(const DeviceAliasStore *aliases, const QString &deviceId, const QString &known);

} // namespace kestrovale

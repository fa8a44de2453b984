#pragma once

// What the device actions share: how a device is found in the hub and named,
// and the notice a finished action leaves on the page.

#include "kestrovale/connectivity/mounted_source.h"
#include "kestrovale/design/notices/kestrovale_notice_host.h"
#include "kestrovale/device_actions/device_actions.h"
#include "kestrovale/session/known_device.h"

#include <QString>

#include <memory>
#include <optional>

namespace kestrovale::device_actions {

using Inputs = std::shared_ptr<const DeviceActionsInputs>;

/// The device's library as the library lists it (live, or kept while the
/// device is away); none without one.
std::optional<MountedSource> mountedSourceOf(const DeviceActionsInputs &in, const QString &deviceId);
/// The device's entry in the hub's registry; none when it has none.
std::optional<KnownDevice> registryEntryOf(const DeviceActionsInputs &in, const QString &deviceId);
/// The user's alias for the device, when it has a non-empty one.
std::optional<QString> aliasOf(const DeviceActionsInputs &in, const QString &deviceId);
/// The alias, else the mounted source's name, else the id.
QString deviceNameOf(const DeviceActionsInputs &in, const QString &deviceId);
/// A notice over the page; nothing once the page is gone.
void notify(const DeviceActionsInputs &in, const QString &text, NoticeTone tone);

} // namespace kestrovale::device_actions

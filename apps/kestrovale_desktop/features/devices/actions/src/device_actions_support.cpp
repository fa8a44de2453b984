/*
 * Finds a device in the hub by scanning its lists for the id, and turns a missing hub, a missing
 * store or an empty alias into "none". That lets the naming fall from one source to the next
 * without telling these cases apart.
 */
#include "device_actions_support.h"

#include "kestrovale/connectivity/device_alias_store.h"

namespace kestrovale::device_actions {

namespace {

std::optional<QString> nonEmpty(std::optional<QString> name)
{
    if (name && name->isEmpty())
        return std::nullopt;
    return name;
}

} // namespace

std::optional<MountedSource> mountedSourceOf(const DeviceActionsInputs &in, const QString &deviceId)
{
    if (!in.hub)
        return std::nullopt;
    // The first match wins, and it is returned as a copy, so the caller's value does not depend on
    // the hub's list.
    for (const MountedSource &source : in.hub->sources())
        if (source.deviceId == deviceId)
            return source;
    return std::nullopt;
}

std::optional<KnownDevice> registryEntryOf(const DeviceActionsInputs &in, const QString &deviceId)
{
    if (!in.hub)
        return std::nullopt;
    for (const KnownDevice &device : in.hub->knownDevices())
        if (device.id == deviceId)
            return device;
    return std::nullopt;
}

std::optional<QString> aliasOf(const DeviceActionsInputs &in, const QString &deviceId)
{
    return in.aliases ? nonEmpty(in.aliases->aliasFor(deviceId)) : std::nullopt;
}

QString deviceNameOf(const DeviceActionsInputs &in, const QString &deviceId)
{
    if (const std::optional<QString> alias = aliasOf(in, deviceId))
        return *alias;
    if (const std::optional<MountedSource> source = mountedSourceOf(in, deviceId);
        source && !source->name.isEmpty())
        return source->name;
    return deviceId;
}

// Takes the page as it is now, so it can be called after a wait without a check before it.
void notify(const DeviceActionsInputs &in, const QString &text, NoticeTone tone)
{
    if (in.page)
        showKestrovaleNotice(in.page, text, tone);
}

} // namespace kestrovale::device_actions

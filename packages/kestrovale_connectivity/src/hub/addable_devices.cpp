/*
 * Filters the device registry down to what can be offered for adding, and finds the session each
 * remaining device advertises. addableDevicesOf walks the registry once and calls standbyOf for
 * each device it keeps, with the sighted services and that device's own ended sessions. Neither
 * keeps state, so a new sighting or member shows only after another call.
 */
#include "addable_devices.h"

#include "kestrovale/session/discovery_records.h"

#include <variant>

using namespace Qt::StringLiterals;

namespace kestrovale {

std::optional<StandbySession> standbyOf(const QString &deviceId, const QList<DiscoveredHost> &sighted,
                                        const QSet<QString> &endedSessions)
{
    for (const DiscoveredHost &host : sighted) {
        // A service without a hid entry yields an empty optional, which equals no id, so it is
        // skipped.
        if (txtValue(host.txt, u"hid") != deviceId || host.service() != AdvertisedService::session)
            continue;
        const QString sessionId = txtValue(host.txt, u"sid").value_or(QString());
        // A desktop hosts one show at a time and can always be joined; a
        // phone's ended session stays advertised a while after it ended.
        if (txtValue(host.txt, u"dev") == u"desktop"_s || !endedSessions.contains(sessionId))
            return StandbySession{.address = host.primaryAddress, .port = host.port};
    }
    return std::nullopt;
}

QList<AddableDevice> addableDevicesOf(const QList<KnownDevice> &registry, const AddableContext &context)
{
    QList<AddableDevice> addable;
    for (const KnownDevice &device : registry) {
        const bool onLan = device.presence.sighted
            && std::holds_alternative<LanReachable>(device.presence.reachability);
        // An empty castHost equals no id and excludes nothing. The television test reads the
        // registry's paired flag, whereas the paired field below asks holdsToken.
        if (device.id == context.ownId || !onLan || context.members.contains(device.id)
            || context.castHost == device.id || (device.kind == DeviceKind::tv && !device.paired))
            continue;
        addable.append(AddableDevice{.id = device.id,
                                     .name = device.name,
                                     .kind = device.kind,
                                     .paired = context.holdsToken && context.holdsToken(device.id),
                                     .linked = device.tier == DeviceTier::linked,
                                     .standby = standbyOf(device.id, context.sighted,
                                                          context.endedSessions.value(device.id))});
    }
    return addable;
}

} // namespace kestrovale

/*
 * Works out the status line and the tap action for each nearby device in two passes, the first
 * counting names and the second building the rows.
 */
#include "add_device_nearby.h"

#include "kestrovale/l10n/app_localizations.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace kestrovale {

QList<NearbyRow> nearbyRowsOf(const QList<AddableDevice> &devices, const l10n::AppLocalizations &catalog)
{
    // The counts must be complete before any row is built, or the first of two namesakes would go
    // unmarked.
    QHash<QString, int> nameCounts;
    for (const AddableDevice &device : devices)
        ++nameCounts[device.name];

    QList<NearbyRow> rows;
    rows.reserve(devices.size());
    for (const AddableDevice &device : devices) {
        const bool duplicate = nameCounts.value(device.name) > 1;
        // With two devices named "Desk", a status "Connect" and the suffix "7f3a" give "Connect ·
        // 7f3a"; a unique name leaves "Connect".
        const auto marked = [&](QString status, const QString &suffix) {
            return duplicate ? status + u" · "_s + suffix : status;
        };
        NearbyRow row{.device = device, .status = {}, .tap = NearbyTap::none};
        if (device.linked) {
            // A linked device keeps the tap value none and gets no suffix, even when its name is
            // shared.
            row.status = catalog.sessionAlreadyMyDevice();
        } else if (device.standby && !device.standby->address.isEmpty() && device.standby->port > 0) {
            // A standby entry with an empty address or port 0 does not get here and is judged by
            // the paired and desktop tests below.
            row.status = marked(catalog.sourceConnectTap(), device.standby->address);
            row.tap = NearbyTap::askPin;
        } else if (!device.paired || device.kind == DeviceKind::desktop) {
            row.status = marked(catalog.addDeviceOpenThere(device.name),
                                AddDeviceCardState::shortId(device.id));
            row.tap = NearbyTap::openThere;
        } else {
            row.status = marked(catalog.sourceConnectTap(), AddDeviceCardState::shortId(device.id));
            row.tap = NearbyTap::callPaired;
        }
        rows.append(std::move(row));
    }
    return rows;
}

} // namespace kestrovale
